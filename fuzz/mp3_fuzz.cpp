// Music as it streams: opened, measured, decoded to the end, rewound and decoded again.
#include <cstddef>
#include <cstdint>

#include "platform/common/mp3_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Mp3Stream stream;
    if (!stream.open(data, size)) return 0;
    stream.lengthInFrames();
    std::int16_t samples[2 * 1024];
    for (int pass = 0; pass < 2; ++pass) {
        // A broken stream may decode for ever; a few seconds of music is enough to meet every frame kind.
        for (int block = 0; block < 256 && stream.read(samples, 1024) > 0; ++block) {
        }
        if (!stream.rewind()) break;
    }
    return 0;
}
