// PNG images as the platforms load them.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/common/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Lets the FILE-based decoder read the fuzzer's bytes from memory; opening for reading only
    // keeps the const_cast harmless.
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    Image image;
    decodePngStream(file, "fuzz.png", image);
    std::fclose(file);
    return 0;
}
