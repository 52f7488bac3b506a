/*
 * Breaks a JSON state line into named field values, reduces frames to hashes, and turns those
 * hashes into digest text and back. A line goes through splitStateLine into digestFrame, which
 * lists just the fields that differ from the previous frame; formatDigestFile prints the result
 * and parseDigestFile reads it. Fields are stored by number, so frames make sense only together
 * with the FieldNames table that numbered them. When a line hash disagrees, differingFields
 * rebuilds the expected field hashes from the frame before plus the recorded changes.
 */
#include "replay_digest.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// The 64-bit FNV-1a parameters. Changing either one makes existing digests stop matching.
constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FnvPrime = 0x100000001b3ULL;

std::uint64_t fnv(const std::string& text) {
    std::uint64_t h = FnvOffset;
    for (const unsigned char c : text) h = (h ^ c) * FnvPrime;
    return h;
}

// The index just past the JSON value that starts at i (the lines hold no spaces).
std::size_t skipValue(const std::string& s, std::size_t i) {
    if (i >= s.size()) return i;
    if (s[i] == '"') {
        // A backslash skips the character after it, so an escaped quote does not end the string.
        for (++i; i < s.size() && s[i] != '"'; ++i) {
            if (s[i] == '\\') ++i;
        }
        return i + 1;
    }
    if (s[i] == '{' || s[i] == '[') {
        int depth = 0;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"') {
                // Strings are jumped over whole, so brackets inside them do not count towards the
                // depth. The -1 makes up for the loop's own ++i.
                i = skipValue(s, i) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return i;
    }
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
    return i;
}

// Calls visit(key, valueBegin, valueEnd) for each member of the object at i; returns the index past it.
template <typename Visit>
std::size_t forEachMember(const std::string& s, std::size_t i, Visit visit) {
    // A value that is not an object is stepped over without any visit.
    if (i >= s.size() || s[i] != '{') return skipValue(s, i);
    ++i;
    while (i < s.size() && s[i] != '}') {
        const std::size_t keyEnd = skipValue(s, i);
        // Drops both quotes: for "hp" starting at i, keyEnd is i + 4, and the 2 characters from i
        // + 1 are the key.
        const std::string key = s.substr(i + 1, keyEnd - i - 2);
        const std::size_t valueBegin = keyEnd + 1;  // past the ':'
        const std::size_t valueEnd = skipValue(s, valueBegin);
        visit(key, valueBegin, valueEnd);
        i = valueEnd;
        if (i < s.size() && s[i] == ',') ++i;
    }
    return i + 1;
}

// Pads with zeros to at least the given number of digits (10 with 2 digits gives 0a); a wider
// value is not cut.
std::string hex(std::uint64_t value, int digits) {
    char text[20];
    std::snprintf(text, sizeof text, "%0*" PRIx64, digits, value);
    return text;
}

// Returns null for an absent field, which keeps it distinct from a present one. The pointer refers
// into the map.
const std::string* valueOf(const FieldValues& fields, const std::string& path) {
    const auto found = fields.find(path);
    return found == fields.end() ? nullptr : &found->second;
}

// An absent field hashes as an empty value, so a field that goes away counts as a change.
std::uint8_t fieldHashIn(const FieldValues& fields, const std::string& path) {
    const std::string* value = valueOf(fields, path);
    return hashField(value ? *value : std::string());
}

}  // namespace

// Flattens one level only: {"frame":3,"player":{"x":1,"pos":[2,3]}} gives player.x = 1 and
// player.pos = [2,3]. Anything nested deeper stays as raw text in its field.
FieldValues splitStateLine(const std::string& line) {
    FieldValues fields;
    forEachMember(line, 0, [&](const std::string& key, std::size_t begin, std::size_t end) {
        // The frame number would otherwise be listed as a change whenever it moves on. It still
        // counts in the line hash.
        if (key == "frame") return;
        if (line[begin] != '{') {
            fields[key] = line.substr(begin, end - begin);
            return;
        }
        forEachMember(line, begin, [&](const std::string& inner, std::size_t innerBegin, std::size_t innerEnd) {
            fields[key + "." + inner] = line.substr(innerBegin, innerEnd - innerBegin);
        });
        // An empty object still shows as a field of its own.
        if (end - begin == 2) fields[key] = "{}";
    });
    return fields;
}

// A number is the path's position in list, given out in order of first request. list and index
// must grow together, and entries must not be reordered, since recorded frames refer to them by
// number.
int FieldNames::numberOf(const std::string& path) {
    const auto found = index.find(path);
    if (found != index.end()) return found->second;
    const int number = static_cast<int>(list.size());
    list.push_back(path);
    index[path] = number;
    return number;
}

std::uint32_t hashLine(const std::string& text) {
    const std::uint64_t h = fnv(text);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Eight bits are enough: a field hash only points at the fields that moved,
// the line hash is what finds a difference.
std::uint8_t hashField(const std::string& text) {
    // XORs the four bytes together: 0x12345678 becomes 0x08.
    const std::uint32_t h = hashLine(text);
    return static_cast<std::uint8_t>(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24));
}

std::uint32_t hashPicture(const std::uint32_t* pixels, std::size_t count) {
    std::uint64_t h = FnvOffset;
    // Mixes in a whole 32-bit pixel per step, not single bytes, so count is in pixels.
    for (std::size_t i = 0; i < count; ++i) h = (h ^ pixels[i]) * FnvPrime;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::uint32_t foldStateDigest(std::uint64_t digest) { return static_cast<std::uint32_t>(digest ^ (digest >> 32)); }

// With an empty previous, as for the first frame, every field is listed. The state and picture
// hashes are left unset for the caller to fill in, and names grows when a new path changes.
FrameDigest digestFrame(const std::string& line, const FieldValues& fields, const FieldValues& previous,
                        FieldNames& names) {
    FrameDigest digest;
    digest.line = hashLine(line);
    // The union of both frames, so vanished fields are seen too. Its sorted order makes the
    // numbering of new names repeatable.
    std::set<std::string> paths;
    for (const auto& [path, value] : fields) paths.insert(path);
    for (const auto& [path, value] : previous) paths.insert(path);
    for (const std::string& path : paths) {
        const std::string* now = valueOf(fields, path);
        const std::string* before = valueOf(previous, path);
        if (now != nullptr && before != nullptr && *now == *before) continue;
        digest.changed.emplace_back(names.numberOf(path), fieldHashIn(fields, path));
    }
    return digest;
}

// Frames carry no number of their own; their order is what identifies them. Names are separated by
// spaces, so a name must not contain any.
std::string formatDigestFile(const FieldNames& names, const std::vector<FrameDigest>& frames) {
    std::string out =
        "# Golden replay digest, written by replay_check --regenerate. One line per frame: the state\n"
        "# line's hash, sSTATE the whole game state's, pPICTURE every 60 frames, then FIELD:HASH for\n"
        "# each field of the line that changed.\n"
        "fields";
    for (const std::string& name : names.list) out += " " + name;
    out += "\n";
    for (const FrameDigest& frame : frames) {
        out += hex(frame.line, 8);
        if (frame.state) out += " s" + hex(*frame.state, 8);
        if (frame.picture) out += " p" + hex(*frame.picture, 8);
        // Appended piece by piece: GCC 12 at -O3 takes " " + std::string for an overlapping copy.
        for (const auto& [number, hash] : frame.changed) {
            out += ' ';
            out += std::to_string(number);
            out += ':';
            out += hex(hash, 2);
        }
        out += "\n";
    }
    return out;
}

bool parseDigestFile(const std::string& text, DigestFile& digest, std::string& error) {
    digest = DigestFile{};
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts comments and blank lines too, so the error points at the real line of the file.
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        // Reading the names in written order gives them the same numbers again. This line has to
        // come before the frames, whose field numbers are checked against it.
        if (word == "fields") {
            while (words >> word) digest.names.numberOf(word);
            continue;
        }
        FrameDigest frame;
        bool ok = std::sscanf(word.c_str(), "%8" SCNx32, &frame.line) == 1;
        while (ok && words >> word) {
            unsigned number = 0;
            unsigned hash = 0;
            std::uint32_t picture = 0;
            std::uint32_t state = 0;
            // Field entries start with a digit, so the p and s prefixes cannot be confused with
            // them.
            if (word[0] == 'p' && std::sscanf(word.c_str() + 1, "%8" SCNx32, &picture) == 1) {
                frame.picture = picture;
            } else if (word[0] == 's' && std::sscanf(word.c_str() + 1, "%8" SCNx32, &state) == 1) {
                frame.state = state;
            } else if (std::sscanf(word.c_str(), "%u:%2x", &number, &hash) == 2 && number < digest.names.list.size()) {
                frame.changed.emplace_back(static_cast<int>(number), static_cast<std::uint8_t>(hash));
            } else {
                ok = false;
            }
        }
        if (!ok) {
            error = "digest line " + std::to_string(lineNumber) + " cannot be read";
            return false;
        }
        digest.frames.push_back(std::move(frame));
    }
    return true;
}

bool readDigestFile(const std::string& path, DigestFile& digest, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "no digest " + path + " (make one with --regenerate)";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseDigestFile(text.str(), digest, error);
}

// Relies on the frame before having matched, so that its values stand for the recorded ones. A
// field hash has only 256 values, so a changed field can collide and the result may be empty
// although the lines differ.
std::vector<std::string> differingFields(const FieldValues& before, const FieldValues& now, const DigestFile& stored,
                                         std::size_t index, const FieldNames& names) {
    std::map<std::string, std::uint8_t> expected;
    for (const auto& [path, value] : before) expected[path] = hashField(value);
    // A field that is new in this frame is expected to be absent, so it is reported unless the
    // recording lists it with a matching hash.
    for (const auto& [path, value] : now) expected.try_emplace(path, hashField(std::string()));
    if (index < stored.frames.size()) {
        // Recorded changes override the carried-over hashes. names must keep the stored numbering,
        // though it may have grown since.
        for (const auto& [number, hash] : stored.frames[index].changed) expected[names.list[number]] = hash;
    }
    std::vector<std::string> differing;
    for (const auto& [path, hash] : expected) {
        if (fieldHashIn(now, path) != hash) differing.push_back(path);
    }
    return differing;
}
