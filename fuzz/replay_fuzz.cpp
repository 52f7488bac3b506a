// Replay files: every file the reader takes must write back to text it takes
// again the same way, and play out its keys and clock without trouble.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "replay/input_rules.h"
#include "replay/replay_file.h"

namespace {

bool parse(const std::string& text, replay::ReplayFile& replay, std::string& error) {
    std::istringstream in(text);
    return replay::parseReplay(in, "fuzz.replay", replay, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    replay::ReplayFile replay;
    std::string error;
    if (!parse(std::string(reinterpret_cast<const char*>(data), size), replay, error)) {
        if (error.size() > 200) std::abort();  // an error never echoes much of the file
        return 0;
    }
    const std::string written = replay::formatReplay(replay);
    replay::ReplayFile again;
    if (!parse(written, again, error)) std::abort();
    if (replay::formatReplay(again) != written) std::abort();
    replay::RuleCursor cursor(replay.rules);
    const int last = replay.endFrame < 1000 ? replay.endFrame : 1000;
    for (int frame = 1; frame <= last + 1; ++frame) {
        cursor.keysFor(frame);
        replay.millisFor(frame);
    }
    return 0;
}
