// The WAV header walk that decides whether a sound file is a WAV and how long it plays.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/common/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    inspectWavBytes(bytes);
    return 0;
}
