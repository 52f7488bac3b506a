// The headless player's input files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    InputScript script;
    std::string error;
    if (!script.parse(in, "fuzz.txt", error)) {
        if (error.size() > 200) std::abort();  // an error never echoes much of the file
        return 0;
    }
    const int last = script.lastFrame() < 1000 ? script.lastFrame() : 1000;
    for (int frame = 1; frame <= last + 1; ++frame) script.inputFor(frame);
    return 0;
}
