/*
 * Turns a text script, or a list of rules made elsewhere, into the input held in each frame. load
 * checks and opens the file and hands it to parse, which makes one rule per line that has content;
 * useRules takes the rules as they are. On success both ways leave the rules, the last frame they
 * reach and a fresh cursor. inputFor then asks that cursor, so the rules go in before the frames
 * are asked for.
 */
#include "input_script.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/file_store.h"

int keyCodeForName(const std::string& name) { return replay::keyCodeForName(name); }

std::uint32_t padBitForName(const std::string& name) { return replay::padBitForName(name); }

namespace {

// False at the end of the input; a line over the limit is cut at it, with tooLong set.
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        // A last line without a newline still counts; only an end with nothing read stops the loop
        // in parse.
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        // Tested before the push, so 4096 characters pass and one more trips the limit. This also
        // bounds memory for a file without newlines.
        if (line.size() == MaxScriptLineLength) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

bool InputScript::parse(std::istream& in, const std::string& name, std::string& error) {
    rules_.clear();
    lastFrame_ = 0;
    std::string line;
    bool tooLong = false;
    for (int number = 1; readLine(in, line, tooLong); ++number) {
        if (tooLong) {
            error = name + ":" + std::to_string(number) + ": line longer than " + std::to_string(MaxScriptLineLength) +
                    " characters: " + replay::shortQuote(line);
            return false;
        }
        // Without a '#', find gives npos and substr keeps the whole line. Skipped lines still
        // count in the line number.
        const std::string content = replay::trimmed(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        replay::InputRule rule;
        std::string problem;
        if (!replay::parseInputRule(content, rule, problem)) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        // Read before the rule is moved away. The largest end wins whatever the order of the
        // lines: 5-20 followed by 8-10 leaves 20.
        lastFrame_ = std::max(lastFrame_, rule.last);
        rules_.push_back(std::move(rule));
    }
    cursor_ = std::make_unique<replay::RuleCursor>(rules_);
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    // A device or a pipe could feed lines for ever; a directory would read as an empty script.
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) && !isRegularFile(path.c_str())) {
        error = "input file " + replay::shortQuote(path) + " is not a regular file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read input file " + replay::shortQuote(path);
        return false;
    }
    return parse(in, path, error);
}

void InputScript::useRules(std::vector<replay::InputRule> rules) {
    rules_ = std::move(rules);
    lastFrame_ = 0;
    for (const replay::InputRule& rule : rules_) lastFrame_ = std::max(lastFrame_, rule.last);
    cursor_ = std::make_unique<replay::RuleCursor>(rules_);
}

ScriptedInput InputScript::inputFor(int frame) {
    // With no script loaded the list is empty, and the cursor is made here on first use.
    if (!cursor_) cursor_ = std::make_unique<replay::RuleCursor>(rules_);
    const replay::HeldKeys held = cursor_->keysFor(frame);
    ScriptedInput input;
    std::memcpy(input.keys, held.keys, sizeof input.keys);
    input.padBits = held.padBits;
    input.mouse = held.mouse;
    return input;
}
