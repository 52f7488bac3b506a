#include "input_script.h"
#include "sim_options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "platform/file_store.h"

namespace {

struct KeyName {
    const char* name;
    int code;
};

constexpr KeyName KeyNames[] = {
    {"left", 0xCB}, {"right", 0xCD}, {"up", 0xC8}, {"down", 0xD0}, {"z", 0x2C},     {"x", 0x2D},   {"c", 0x2E},
    {"a", 0x1E},    {"s", 0x1F},     {"d", 0x20},  {"q", 0x10},    {"w", 0x11},     {"space", 0x39}, {"esc", 0x01},
};

constexpr int PadButtonCount = 24;
constexpr std::size_t QuotedLength = 80;

// Text from the file goes back to the terminal only in a short piece.
std::string shortQuote(const std::string& text) {
    if (text.size() <= QuotedLength) return "'" + text + "'";
    return "'" + text.substr(0, QuotedLength) + "'...";
}

// False at the end of the input; a line over the limit is cut at it, with tooLong set.
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        if (line.size() == MaxScriptLineLength) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool parseFrameNumber(const std::string& text, int& frame) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, frame);
    return ec == std::errc() && at == end && frame >= 1 && frame <= MaxFrames;
}

}  // namespace

int keyCodeForName(const std::string& name) {
    for (const KeyName& key : KeyNames) {
        if (name == key.name) return key.code;
    }
    return -1;
}

std::uint32_t padBitForName(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "pad") != 0) return 0;
    int button = 0;
    const char* end = name.data() + name.size();
    const auto [at, ec] = std::from_chars(name.data() + 3, end, button);
    if (ec != std::errc() || at != end || button < 1 || button > PadButtonCount || name[3] == '0') return 0;
    return 0x10u << (button - 1);
}

bool InputScript::parseLine(const std::string& line, Rule& rule, std::string& problem) const {
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string::npos) {
        problem = "expected FIRST[-LAST] KEY[,KEY...]";
        return false;
    }
    const std::string frames = line.substr(0, space);
    const std::size_t dash = frames.find('-');
    const std::string firstText = frames.substr(0, dash);
    const std::string lastText = dash == std::string::npos ? firstText : frames.substr(dash + 1);
    if (!parseFrameNumber(firstText, rule.first) || !parseFrameNumber(lastText, rule.last) || rule.last < rule.first) {
        problem = "bad frame range " + shortQuote(frames);
        return false;
    }
    rule.keys.clear();
    rule.padBits = 0;
    const std::string keys = trimmed(line.substr(space));
    std::size_t from = 0;
    while (from <= keys.size()) {
        const std::size_t comma = std::min(keys.find(',', from), keys.size());
        const std::string name = trimmed(keys.substr(from, comma - from));
        const int code = keyCodeForName(name);
        const std::uint32_t padBit = padBitForName(name);
        if (code < 0 && padBit == 0) {
            problem = "unknown key " + shortQuote(name);
            return false;
        }
        if (code >= 0) rule.keys.push_back(code);
        rule.padBits |= padBit;
        from = comma + 1;
    }
    return true;
}

bool InputScript::parse(std::istream& in, const std::string& name, std::string& error) {
    rules_.clear();
    active_.clear();
    nextRule_ = 0;
    lastFrame_ = 0;
    std::string line;
    bool tooLong = false;
    for (int number = 1; readLine(in, line, tooLong); ++number) {
        if (tooLong) {
            error = name + ":" + std::to_string(number) + ": line longer than " + std::to_string(MaxScriptLineLength) +
                    " characters: " + shortQuote(line);
            return false;
        }
        const std::string content = trimmed(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        Rule rule;
        std::string problem;
        if (!parseLine(content, rule, problem)) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        lastFrame_ = std::max(lastFrame_, rule.last);
        rules_.push_back(std::move(rule));
    }
    std::stable_sort(rules_.begin(), rules_.end(), [](const Rule& a, const Rule& b) { return a.first < b.first; });
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    // A device or a pipe could feed lines for ever; a directory would read as an empty script.
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) && !isRegularFile(path.c_str())) {
        error = "input file " + shortQuote(path) + " is not a regular file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read input file " + shortQuote(path);
        return false;
    }
    return parse(in, path, error);
}

FrameInput InputScript::inputFor(int frame) {
    while (nextRule_ < rules_.size() && rules_[nextRule_].first <= frame) active_.push_back(&rules_[nextRule_++]);
    std::erase_if(active_, [frame](const Rule* rule) { return rule->last < frame; });
    FrameInput input;
    for (const Rule* rule : active_) {
        for (int code : rule->keys) input.keys[code] = 1;
        input.padBits |= rule->padBits;
    }
    return input;
}
