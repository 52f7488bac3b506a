// The keys held in each frame of a replay, read from a text file:
//   FIRST[-LAST] KEY[,KEY...]    frames counted from 1, ranges inclusive, '#' starts a comment
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

constexpr std::size_t MaxScriptLineLength = 4096;

struct FrameInput {
    std::uint8_t keys[256] = {};   // entry k: DirectInput key k is down
    std::uint32_t padBits = 0;     // pad-side bits (buttons pad1..pad24)
};

class InputScript {
public:
    // On a problem, error names it (with "NAME:LINE: ") and false is returned.
    // Text from the file is quoted in at most 80 characters.
    bool parse(std::istream& in, const std::string& name, std::string& error);
    bool load(const std::string& path, std::string& error);

    int lastFrame() const { return lastFrame_; }

    // Frames must be asked for in increasing order.
    FrameInput inputFor(int frame);

private:
    struct Rule {
        int first;
        int last;
        std::vector<int> keys;
        std::uint32_t padBits;
    };
    bool parseLine(const std::string& line, Rule& rule, std::string& problem) const;

    std::vector<Rule> rules_;          // sorted by first frame
    std::size_t nextRule_ = 0;
    std::vector<const Rule*> active_;
    int lastFrame_ = 0;
};

// The DirectInput code of a key name ("x", "esc", ...), or -1.
int keyCodeForName(const std::string& name);
// The pad bit of "pad1".."pad24", or 0.
std::uint32_t padBitForName(const std::string& name);
