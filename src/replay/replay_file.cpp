/*
 * Reads, checks and writes replays as text, and builds one from a run frame by frame. loadReplay
 * checks the file and hands its stream to parseReplay, which takes the header from the first line,
 * sends later lines to the rule, clock or end parser, and compares the rules with the end frame
 * once everything is read. formatReplay writes the same layout back. ReplayBuilder needs begin
 * first, then addFrame for each frame in turn, then finish. Bad input makes the parsers return
 * false, and parseReplay puts the file name and line number in front of the problem.
 */
#include "replay/replay_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "replay/float_text.h"

namespace replay {

namespace {

constexpr const char* Magic = "prismdash-replay";
// The position of a character is the clock step it stands for: '0' is 0, 'G' is 16, 'H' is 17 and
// 'z' is 61. Reader and writer share the string, so another order would change the meaning of
// replays already written.
constexpr const char* DeltaDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int DeltaDigitCount = 62;
// Readings per clock line when writing; the reader takes lines of other lengths too.
constexpr int ClockLineFrames = 120;

// The whole text must be the number: from_chars skips no blanks and takes no '+', and the check on
// the end refuses "12x". For an unsigned Number a '-' is refused as well.
template <typename Number>
bool parseNumber(const std::string& text, Number& value, int base = 10) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && ec == std::errc() && at == end;
}

bool parseFloat(const std::string& text, float& value) { return parseFloatText(text, value); }

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool parseMasks(const std::string& text, Header& header) {
    std::istringstream in(text);
    std::string item;
    int index = 0;
    while (std::getline(in, item, ',')) {
        std::uint32_t mask = 0;
        if (index >= KeyMaskCount || !parseNumber(item, mask, 16)) return false;
        // Read as unsigned and then converted, so that a mask with the top bit set, such as
        // 80000000, is not refused as too large for a signed number.
        header.keyMasks[index++] = static_cast<std::int32_t>(mask);
    }
    // getline gives no empty item after a final comma, so that comma has to be looked for
    // separately. The count is compared first, which keeps back() away from an empty text.
    return index == KeyMaskCount && text.back() != ',';
}

bool parseCarry(const std::string& text, Header& header) {
    std::istringstream in(text);
    std::string item;
    header.carry.clear();
    while (std::getline(in, item, ',')) {
        const std::size_t colon = item.find(':');
        int value = 0;
        // An item is NAME:VALUE, split at its first colon, with a name that is not empty and a
        // value that may be negative: "a:3,b:-1" gives two entries.
        if (colon == 0 || colon == std::string::npos || !parseNumber(item.substr(colon + 1), value)) return false;
        header.carry.emplace_back(item.substr(0, colon), value);
    }
    return !header.carry.empty() && text.back() != ',';
}

// Fields are stored before or while they are checked, so after a false the header may hold a
// refused value. A key not listed here is an error and is not skipped.
bool applyHeaderField(const std::string& key, const std::string& value, Header& header) {
    if (key == "game") {
        header.game = value;
        return !value.empty();
    }
    if (key == "mode") {
        header.mode = value == "timeattack" ? Mode::TimeAttack : Mode::Mugen;
        return value == "mugen" || value == "timeattack";
    }
    if (key == "stage") return parseNumber(value, header.stage) && header.stage >= 1 && header.stage <= 3;
    if (key == "variant") {
        header.dark = value == "dark";
        return value == "dark" || value == "normal";
    }
    // All 16 hex digits are required, leading zeros included, which is how formatHeader writes the
    // seed.
    if (key == "seed") return value.size() == 16 && parseNumber(value, header.seed, 16);
    if (key == "masks") return parseMasks(value, header);
    if (key == "carry") return parseCarry(value, header);
    if (key == "clock") return parsePace(value, header.paceNumerator, header.paceDenominator);
    return false;
}

bool parseHeader(const std::string& line, Header& header, std::string& problem) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty() || words[0] != Magic) {
        problem = "not a replay: the first line must start with '" + std::string(Magic) + "'";
        return false;
    }
    int version = 0;
    if (words.size() < 2 || !parseNumber(words[1], version) || version != FormatVersion) {
        problem = "replay format " + (words.size() < 2 ? std::string("missing") : shortQuote(words[1])) +
                  ", this game reads format " + std::to_string(FormatVersion);
        return false;
    }
    std::map<std::string, bool> seen;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        const std::string key = words[i].substr(0, equals);
        // seen[key] adds a false entry on first sight, so only a repeated key is refused here. The
        // test for a missing '=' must come first, because the value is cut out relative to its
        // position.
        if (equals == std::string::npos || seen[key] || !applyHeaderField(key, words[i].substr(equals + 1), header)) {
            problem = "bad header field " + shortQuote(words[i]);
            return false;
        }
        seen[key] = true;
    }
    // masks, carry and clock may be missing; the header then keeps the values it had before
    // parsing.
    for (const char* required : {"game", "mode", "variant", "seed"}) {
        if (!seen[required]) {
            problem = std::string("the header has no ") + required;
            return false;
        }
    }
    // Refuses both mismatches at once: a timeattack replay without a stage, and a mugen replay
    // with one.
    if ((header.mode == Mode::TimeAttack) != seen["stage"]) {
        problem =
            header.mode == Mode::TimeAttack ? "a timeattack replay needs stage=1..3" : "only timeattack has a stage";
        return false;
    }
    return true;
}

int deltaDigitValue(char c) {
    // The search covers exactly the 62 digits and not the terminating zero, so a zero byte in the
    // file is no digit.
    const char* at = std::char_traits<char>::find(DeltaDigits, DeltaDigitCount, c);
    return at == nullptr ? -1 : static_cast<int>(at - DeltaDigits);
}

// Each step is added to the reading before it, so the clock must already hold one; parseClockLine
// sees to that. After a reading of 1000, "GG{100}H" adds 1016, 1032, 1132 and 1149.
bool parseDeltas(const std::string& text, ClockTrack& clock, std::string& problem) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        int delta = deltaDigitValue(text[i]);
        // Braces hold a step that no single digit can express, negative ones included. '{' itself
        // is no digit, so delta is -1 here until the number between the braces replaces it.
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close == std::string::npos || !parseNumber(text.substr(i + 1, close - i - 1), delta)) {
                problem = "bad clock step at " + shortQuote(text.substr(i, 16));
                return false;
            }
            i = close;
        } else if (delta < 0) {
            problem = "bad clock step " + shortQuote(std::string(1, text[i]));
            return false;
        }
        // Tested before every step, so one long line cannot push the clock past the limit.
        if (clock.lastFrame() >= LongestRunFrames) {
            problem = "the clock runs past frame " + std::to_string(LongestRunFrames) +
                      ", longer than any run a replay holds";
            return false;
        }
        // Wraps like the platform's millisecond counter does.
        clock.add(
            static_cast<int>(static_cast<std::uint32_t>(clock.readings().back()) + static_cast<std::uint32_t>(delta)));
    }
    return true;
}

bool parseClockLine(const std::vector<std::string>& words, ClockTrack& clock, std::string& problem) {
    int first = 0;
    int value = 0;
    if (words.size() < 3 || words.size() > 4 || !parseNumber(words[1], first) || first < 1 ||
        first > LongestRunFrames || !parseNumber(words[2], value)) {
        problem = "expected clock FIRST VALUE [STEPS]";
        return false;
    }
    // Readings are stored by position, without frame numbers, so a gap or an overlap would shift
    // the later ones. After a line for frames 1 to 120 the next has to start at 121.
    if (!clock.empty() && first != clock.lastFrame() + 1) {
        problem = "this clock line starts at frame " + std::to_string(first) + ", the one before stopped at frame " +
                  std::to_string(clock.lastFrame());
        return false;
    }
    if (clock.empty()) {
        clock.start(first, value);
    } else {
        // VALUE is a full reading and not a step, so each line can be read without adding up the
        // lines before it.
        clock.add(value);
    }
    return words.size() < 4 || parseDeltas(words[3], clock, problem);
}

// words is the whole end line, so the kind is the third word, as in "end 900 time 4512". range and
// time need exactly one value after it; fell and unfinished allow none.
bool parseResult(const std::vector<std::string>& words, Result& result) {
    const std::string kind = words.size() > 2 ? words[2] : "";
    if (kind == "range" && words.size() == 4) {
        result.kind = Result::Kind::Range;
        return parseFloat(words[3], result.range);
    }
    if (kind == "time" && words.size() == 4) {
        result.kind = Result::Kind::Time;
        return parseNumber(words[3], result.centis) && result.centis >= 0;
    }
    result.kind = kind == "fell" ? Result::Kind::Fell : Result::Kind::Unfinished;
    return words.size() == 3 && (kind == "fell" || kind == "unfinished");
}

bool parseEndLine(const std::vector<std::string>& words, ReplayFile& replay, std::string& problem) {
    if (words.size() < 3 || !parseNumber(words[1], replay.endFrame) || replay.endFrame < 1 ||
        !parseResult(words, replay.result)) {
        problem = "expected end FRAME range D|time C|fell|unfinished";
        return false;
    }
    if (replay.endFrame > LongestRunFrames) {
        problem = "the run ends in frame " + std::to_string(replay.endFrame) +
                  ", past the longest run a replay holds (" + std::to_string(LongestRunFrames) + " frames)";
        return false;
    }
    const bool mugen = replay.header.mode == Mode::Mugen;
    // True when just one of the two holds: a range belongs to mugen, and the other three kinds
    // belong to timeattack.
    if (mugen != (replay.result.kind == Result::Kind::Range)) {
        problem = mugen ? "a mugen run ends with a range" : "a timeattack run ends with time, fell or unfinished";
        return false;
    }
    return true;
}

// Lines longer than LongestLine are cut there and reported, so a file with no
// line ends cannot grow a line without bound; `bytes` counts what was read.
bool readLine(std::istream& in, std::string& line, bool& tooLong, std::uintmax_t& bytes) {
    line.clear();
    tooLong = false;
    char c;
    bool any = false;
    while (in.get(c)) {
        any = true;
        ++bytes;
        if (c == '\n') return true;
        // Checked after the line end, so a line of exactly LongestLine characters still passes.
        // The rest of a longer line stays unread in the stream, and the caller has to stop there.
        if (line.size() >= LongestLine) {
            tooLong = true;
            return true;
        }
        line += c;
    }
    // A last line without a line end still counts; false means that nothing was left to read.
    return any;
}

// One body line: a rule, a clock line or the end.
bool parseBodyLine(const std::string& content, ReplayFile& replay, bool& ended, std::string& problem) {
    if (ended) {
        problem = "nothing may follow the end line";
        return false;
    }
    const std::vector<std::string> words = splitWords(content);
    // Other white space than blanks and tabs (a form feed, a vertical tab) still makes a blank line.
    if (words.empty()) return true;
    if (words[0] == "clock") return parseClockLine(words, replay.clock, problem);
    if (words[0] == "end") {
        ended = true;
        return parseEndLine(words, replay, problem);
    }
    // Whatever does not start with "clock" or "end" is taken for a rule, so a misspelt word is
    // reported as a bad frame range or a bad rule.
    InputRule rule;
    if (!parseInputRule(content, rule, problem)) return false;
    replay.rules.push_back(std::move(rule));
    return true;
}

// These checks wait until the file is read, because rules stand before the end line and the end
// frame is not known while they are parsed.
bool checkWhole(const ReplayFile& replay, std::string& problem) {
    for (const InputRule& rule : replay.rules) {
        if (rule.last > replay.endFrame) {
            problem = "keys held in frame " + std::to_string(rule.last) + ", after the end in frame " +
                      std::to_string(replay.endFrame);
            return false;
        }
    }
    if (replay.endFrame < RunFirstFrame) {
        problem = "the run ends in frame " + std::to_string(replay.endFrame) + ", before its first frame " +
                  std::to_string(RunFirstFrame);
        return false;
    }
    return true;
}

std::string tooLargeProblem() {
    return "larger than " + std::to_string(LargestReplayBytes / (1024 * 1024)) +
           " MB, more than any run a replay holds";
}

// The versions of the game whose runs play alike, frame for frame: "0" is
// every build before the game had a version number. A version that changes
// how a run plays is left out of the list of the one after it.
constexpr const char* AlikeVersions[] = {"0", "1.0.0"};

bool knownAlike(const std::string& version) {
    return std::find(std::begin(AlikeVersions), std::end(AlikeVersions), version) != std::end(AlikeVersions);
}

// digits is the least width, filled with zeros: 0x2 becomes "2" with 1 and "0000000000000002" with
// 16.
std::string hex(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// Writes masks, carry and clock only where they differ from the usual values or are not empty,
// which keeps the first line short. The order is fixed, though parseHeader accepts the fields in
// any order.
std::string formatHeader(const Header& header) {
    std::string text = std::string(Magic) + " " + std::to_string(FormatVersion) + " game=" + header.game;
    text += header.mode == Mode::TimeAttack ? " mode=timeattack stage=" + std::to_string(header.stage) : " mode=mugen";
    text += header.dark ? " variant=dark" : " variant=normal";
    text += " seed=" + hex(header.seed, 16);
    if (header.keyMasks != DefaultKeyMasks) {
        text += " masks=";
        for (int i = 0; i < KeyMaskCount; ++i)
            text += (i ? "," : "") + hex(static_cast<std::uint32_t>(header.keyMasks[i]), 1);
    }
    for (std::size_t i = 0; i < header.carry.size(); ++i) {
        text += (i ? "," : " carry=") + header.carry[i].first + ":" + std::to_string(header.carry[i].second);
    }
    if (header.paceNumerator != 1000 || header.paceDenominator != 60) {
        text += " clock=" + std::to_string(header.paceNumerator) + "/" + std::to_string(header.paceDenominator);
    }
    return text + "\n";
}

// The counterpart of parseDeltas: 17 becomes "H", 61 becomes "z", while 62 becomes "{62}" and -5
// becomes "{-5}".
void appendDelta(std::string& text, int delta) {
    if (delta >= 0 && delta < DeltaDigitCount) {
        text += DeltaDigits[delta];
    } else {
        // Appended piece by piece: GCC 12 at -O3 takes "{" + std::string for an overlapping copy.
        text += '{';
        text += std::to_string(delta);
        text += '}';
    }
}

// Every line begins with a full reading, followed by steps for the rest: 250 readings from frame 1
// give lines starting at frames 1, 121 and 241, the last with 9 steps.
std::string formatClock(const ClockTrack& clock) {
    std::string text;
    const std::vector<int>& readings = clock.readings();
    for (std::size_t from = 0; from < readings.size(); from += ClockLineFrames) {
        text += "clock " + std::to_string(clock.firstFrame() + static_cast<int>(from)) + " " +
                std::to_string(readings[from]);
        const std::size_t to = std::min(readings.size(), from + ClockLineFrames);
        // A line with a single reading has no steps, so it gets no blank at its end.
        if (to > from + 1) text += ' ';
        for (std::size_t i = from + 1; i < to; ++i) {
            // Subtracted as unsigned to match the addition in parseDeltas: a counter going from
            // 2147483647 to -2147483648 gives a step of 1 instead of overflowing.
            appendDelta(text, static_cast<int>(static_cast<std::uint32_t>(readings[i]) -
                                               static_cast<std::uint32_t>(readings[i - 1])));
        }
        text += '\n';
    }
    return text;
}

}  // namespace

// Takes milliseconds per frame as a fraction, a decimal or a whole number: "1000/60" stays 1000
// and 60, "16.67" becomes 1667 and 100, "17" becomes 17 and 1. A point needs one to six digits
// behind it but none in front, so ".5" is 5 and 10. A zero denominator is refused, since
// ReplayFile::millisFor divides by it.
bool parsePace(const std::string& text, std::uint64_t& numerator, std::uint64_t& denominator) {
    std::uint64_t top = 0;
    std::uint64_t bottom = 1;
    const std::size_t slash = text.find('/');
    const std::size_t point = text.find('.');
    if (slash != std::string::npos) {
        if (!parseNumber(text.substr(0, slash), top) || !parseNumber(text.substr(slash + 1), bottom)) return false;
    } else if (point != std::string::npos) {
        const std::string whole = text.substr(0, point);
        const std::string fraction = text.substr(point + 1);
        if (fraction.empty() || fraction.size() > 6) return false;
        std::uint64_t wholeValue = 0;
        std::uint64_t fractionValue = 0;
        if ((!whole.empty() && !parseNumber(whole, wholeValue)) || !parseNumber(fraction, fractionValue)) return false;
        for (std::size_t i = 0; i < fraction.size(); ++i) bottom *= 10;
        top = wholeValue * bottom + fractionValue;
    } else if (!parseNumber(text, top)) {
        return false;
    }
    // Keeps frame x numerator inside 64 bits for any frame number an int holds.
    if (bottom == 0 || bottom > 1000000 || top > 100000000000ull) return false;
    // Written only at this point, so a refused text leaves the caller's pace as it was.
    numerator = top;
    denominator = bottom;
    return true;
}

std::string formatResult(const Result& result) {
    switch (result.kind) {
        case Result::Kind::Range: {
            // floatText gives digits that read back to the same float, so the range survives
            // saving and loading unchanged.
            return "range " + floatText(result.range);
        }
        case Result::Kind::Time:
            return "time " + std::to_string(result.centis);
        case Result::Kind::Fell:
            return "fell";
        case Result::Kind::Unfinished:
            break;
    }
    return "unfinished";
}

// For people to read, not for the file: a range of 1234 shows as "12.34 m", and 12345 hundredths
// of a second show as "2:03:45".
std::string describeResult(const Result& result) {
    char text[48];
    switch (result.kind) {
        case Result::Kind::Range:
            std::snprintf(text, sizeof text, "%.2f m", static_cast<double>(result.range) / 100.0);
            return text;
        case Result::Kind::Time:
            std::snprintf(text, sizeof text, "%d:%02d:%02d", result.centis / 6000, result.centis / 100 % 60,
                          result.centis % 100);
            return text;
        default:
            return formatResult(result);
    }
}

void ClockTrack::start(int frame, int millis) {
    first_ = frame;
    readings_.assign(1, millis);
}

void ClockTrack::add(int millis) { readings_.push_back(millis); }

// Frames outside the recorded stretch get the nearest reading: with three readings from frame 10
// on, frame 5 gets the first and frame 40 the third. An empty track gives 0.
int ClockTrack::millisFor(int frame) const {
    if (readings_.empty()) return 0;
    if (frame <= first_) return readings_.front();
    if (frame >= lastFrame()) return readings_.back();
    return readings_[static_cast<std::size_t>(frame - first_)];
}

int ReplayFile::millisFor(int frame) const {
    if (!clock.empty()) return clock.millisFor(frame);
    // Frames count from 1, so frame 1 is at 0 ms. Multiplying before dividing keeps the rounding
    // from adding up: at 1000/60, frames 2, 3 and 4 fall on 16, 33 and 50 ms.
    const std::uint64_t elapsed = static_cast<std::uint64_t>(frame - 1) * header.paceNumerator / header.paceDenominator;
    // Keeps the low 31 bits, so a very long run starts again from 0 instead of turning negative.
    return static_cast<int>(elapsed & 0x7FFFFFFFu);
}

bool parseReplay(std::istream& in, const std::string& name, ReplayFile& replay, std::string& error) {
    replay = ReplayFile{};
    std::string line;
    bool tooLong = false;
    bool ended = false;
    int number = 0;
    std::uintmax_t bytes = 0;
    auto fail = [&](const std::string& problem) {
        error = name + ":" + std::to_string(number) + ": " + problem;
        return false;
    };
    while (readLine(in, line, tooLong, bytes)) {
        ++number;
        // Counted while reading as well, since a stream passed in directly has had no size check,
        // and loadReplay goes on when the size cannot be found.
        if (bytes > LargestReplayBytes) return fail(tooLargeProblem());
        if (tooLong) return fail("line longer than " + std::to_string(LongestLine) + " characters");
        if (number == 1) {
            std::string problem;
            // The header is not cut at '#', unlike the lines after it, so a '#' there belongs to
            // its field.
            if (!parseHeader(trimmed(line), replay.header, problem)) return fail(problem);
            continue;
        }
        // Everything from '#' on is a comment: "12-30 x # jump" leaves "12-30 x". Trimming also
        // removes the carriage return of a Windows line end.
        const std::string content = trimmed(line.substr(0, line.find('#')));
        std::string problem;
        if (!content.empty() && !parseBodyLine(content, replay, ended, problem)) return fail(problem);
    }
    if (number == 0) return fail("empty file, not a replay");
    std::string problem;
    // A file cut off between two lines would otherwise look complete; the end line shows that all
    // of it arrived.
    if (!ended) return fail("no end line: the replay stops short");
    if (!checkWhole(replay, problem)) return fail(problem);
    return true;
}

bool loadReplay(const std::string& path, ReplayFile& replay, std::string& error) {
    std::error_code failed;
    // Turns away directories and devices before they are opened; the error_code overload reports
    // failures without throwing.
    if (!std::filesystem::is_regular_file(path, failed)) {
        error = "cannot read replay " + quotedPath(path) + ": not a readable file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    if (!failed && size > LargestReplayBytes) {
        error = "cannot read replay " + quotedPath(path) + ": " + tooLargeProblem();
        return false;
    }
    // Binary mode keeps line ends as they are in the file, so the bytes counted while reading
    // match its real size.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read replay " + quotedPath(path);
        return false;
    }
    return parseReplay(in, path, replay, error);
}

std::string formatReplay(const ReplayFile& replay) {
    std::string text = formatHeader(replay.header);
    text += formatClock(replay.clock);
    std::vector<const InputRule*> rules;
    for (const InputRule& rule : replay.rules) rules.push_back(&rule);
    // ReplayBuilder stores a rule when its keys are let go, so a key held in frames 20-30 comes
    // before one held in 10-50. Sorting puts the lines in order of their first frame, and rules
    // with the same one keep their order.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const InputRule* a, const InputRule* b) { return a->first < b->first; });
    for (const InputRule* rule : rules) text += formatInputRule(*rule) + "\n";
    text += "end " + std::to_string(replay.endFrame) + " " + formatResult(replay.result) + "\n";
    return text;
}

// An empty text means that the run left in the frame the end line names.
std::string endLineLie(const ReplayFile& replay, int frameRunLeft) {
    if (frameRunLeft == replay.endFrame) return {};
    return "the run left for the title in frame " + std::to_string(frameRunLeft) + ", but the end line says frame " +
           std::to_string(replay.endFrame) + ": the replay is not the run it claims";
}

bool playsAlike(const std::string& recorder, const std::string& player) {
    return recorder == player || (knownAlike(recorder) && knownAlike(player));
}

// Only a warning, empty when the two versions are known to play alike; the replay can still be
// played.
std::string otherVersionWarning(const std::string& name, const Header& header, const std::string& player) {
    if (playsAlike(header.game, player)) return {};
    return name + ": recorded by version " + shortQuote(header.game) + " of the game, this is " + player +
           ": it plays, but the run may go otherwise";
}

void ReplayBuilder::begin(const Header& header, int firstFrame) {
    replay_ = ReplayFile{};
    replay_.header = header;
    // An hour of play before the clock's storage has to grow.
    replay_.clock.reserve(60 * 60 * 60);
    for (Press& press : presses_) press = Press{};
    // One before the first frame, because addFrame counts up before it uses the number.
    frame_ = firstFrame - 1;
}

// Writes the rule for a stretch that ends in lastFrame, or does nothing if the input is not down.
// Indexes 0 to 13 are the named keys, 14 to 37 are pad1 to pad24, and the mouse comes after them;
// addFrame uses the same layout, so the two must change together.
void ReplayBuilder::closePress(int index, int lastFrame) {
    Press& press = presses_[index];
    if (!press.down) return;
    press.down = false;
    InputRule rule;
    rule.first = press.since;
    rule.last = lastFrame;
    if (index < NamedKeyCount) {
        rule.keys.push_back(namedKeyCode(index));
    } else if (index < NamedKeyCount + PadButtonCount) {
        rule.padBits = 0x10u << (index - NamedKeyCount);
    } else {
        rule.mouse = true;
    }
    // Keys pressed and let go together share one line.
    if (!replay_.rules.empty()) {
        InputRule& previous = replay_.rules.back();
        // Only the rule stored last is compared. x and pad1 both held in frames 10-20 become
        // "10-20 x,pad1", unless a rule with another range was stored between them.
        if (previous.first == rule.first && previous.last == rule.last) {
            previous.keys.insert(previous.keys.end(), rule.keys.begin(), rule.keys.end());
            previous.padBits |= rule.padBits;
            previous.mouse = previous.mouse || rule.mouse;
            return;
        }
    }
    replay_.rules.push_back(std::move(rule));
}

// Has to be called once for every frame, without gaps, since frames are numbered by counting the
// calls.
void ReplayBuilder::addFrame(const HeldKeys& held, int millis) {
    ++frame_;
    if (replay_.clock.empty()) {
        replay_.clock.start(frame_, millis);
    } else {
        replay_.clock.add(millis);
    }
    for (int index = 0; index < TrackedCount; ++index) {
        bool down = false;
        if (index < NamedKeyCount) {
            down = held.keys[namedKeyCode(index)] != 0;
        } else if (index < NamedKeyCount + PadButtonCount) {
            down = (held.padBits & (0x10u << (index - NamedKeyCount))) != 0;
        } else {
            down = held.mouse;
        }
        // An input that is already down keeps its first frame. Down in frames 10 to 12 and up in
        // 13, it is closed with frame 12, the last in which it was held.
        if (down && !presses_[index].down) presses_[index] = Press{true, frame_};
        if (!down) closePress(index, frame_ - 1);
    }
}

ReplayFile ReplayBuilder::finish(const Result& result) {
    // Inputs still down were held in the last frame too, so they end with frame_ itself and not
    // the one before. No rule then reaches past endFrame, as checkWhole demands.
    for (int index = 0; index < TrackedCount; ++index) closePress(index, frame_);
    replay_.endFrame = frame_;
    replay_.result = result;
    // The replay is moved out, so the builder needs a new begin before it takes more frames.
    return std::move(replay_);
}

}  // namespace replay
