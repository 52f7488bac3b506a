// The keys held in each frame of a replay, read from a text file:
//   FIRST[-LAST] KEY[,KEY...]    frames counted from 1, ranges inclusive, '#' starts a comment
// The grammar of a line is shared with replay files (replay/input_rules.h).
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "replay/input_rules.h"

constexpr std::size_t MaxScriptLineLength = 4096;

struct ScriptedInput {
    std::uint8_t keys[256] = {};  // entry k: DirectInput key k is down
    std::uint32_t padBits = 0;    // pad-side bits (buttons pad1..pad24)
    bool mouse = false;
};

class InputScript {
public:
    // On a problem, error names it (with "NAME:LINE: ") and false is returned.
    // Text from the file is quoted in at most 80 characters.
    bool parse(std::istream& in, const std::string& name, std::string& error);
    bool load(const std::string& path, std::string& error);
    // The keys of a replay's body.
    void useRules(std::vector<replay::InputRule> rules);

    int lastFrame() const { return lastFrame_; }

    // Frames must be asked for in increasing order.
    ScriptedInput inputFor(int frame);

private:
    std::vector<replay::InputRule> rules_;
    std::unique_ptr<replay::RuleCursor> cursor_;
    int lastFrame_ = 0;
};

// The DirectInput code of a key name ("x", "esc", ...), or -1.
int keyCodeForName(const std::string& name);
// The pad bit of "pad1".."pad24", or 0.
std::uint32_t padBitForName(const std::string& name);
