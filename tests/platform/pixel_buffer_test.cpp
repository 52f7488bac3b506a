/*
 * Checks that pixel buffers keep their contents apart and hand them over on a move. fill() stamps
 * a buffer with one value and holds() looks for it at the same places, so memory shared by two
 * live buffers shows up as a wrong stamp. Both need a non-empty buffer, because they index size()
 * - 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/pixel_buffer.h"

namespace {

constexpr std::size_t Megabyte = std::size_t{1} << 20;

void fill(PixelBuffer& buffer, std::uint32_t value) {
    for (std::size_t i = 0; i < buffer.size(); i += 997) buffer[i] = value;
    buffer[buffer.size() - 1] = value;
}

bool holds(const PixelBuffer& buffer, std::uint32_t value) {
    for (std::size_t i = 0; i < buffer.size(); i += 997) {
        if (buffer[i] != value) return false;
    }
    return buffer[buffer.size() - 1] == value;
}

// Pictures of every size, more than one shared block can hold, freed out of order.
TEST(PixelBuffer, BuffersOfAllSizesKeepTheirOwnPixels) {
    const std::size_t sizes[] = {1,
                                 1000,
                                 64 * 1024,
                                 300 * 1024,
                                 2 * Megabyte / 4,
                                 5 * Megabyte,
                                 15 * Megabyte,
                                 7 * Megabyte,
                                 20 * Megabyte,
                                 70 * Megabyte / 4 * 4,
                                 3 * Megabyte};
    std::vector<PixelBuffer> buffers(std::size(sizes));
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        // The table is in bytes and allocate() counts pixels: 1 byte asks for 1 / 4 + 1 = 1 pixel,
        // 1000 bytes for 251, so no request is zero.
        ASSERT_TRUE(buffers[i].allocate(sizes[i] / 4 + 1));
        fill(buffers[i], 0xA0000000u + static_cast<std::uint32_t>(i));
    }
    // Frees indices 0, 2, ... 10, so the 6 MB requests below are made while 1, 3, ... 9 still hold
    // their stamps.
    for (std::size_t i = 0; i < buffers.size(); i += 2) buffers[i].release();
    std::vector<PixelBuffer> more(3);
    for (std::size_t i = 0; i < more.size(); ++i) {
        ASSERT_TRUE(more[i].allocate(6 * Megabyte / 4));
        fill(more[i], 0xB0000000u + static_cast<std::uint32_t>(i));
    }
    for (std::size_t i = 1; i < buffers.size(); i += 2)
        EXPECT_TRUE(holds(buffers[i], 0xA0000000u + static_cast<std::uint32_t>(i))) << i;
    for (std::size_t i = 0; i < more.size(); ++i)
        EXPECT_TRUE(holds(more[i], 0xB0000000u + static_cast<std::uint32_t>(i))) << i;
}

TEST(PixelBuffer, MovingHandsOverThePixels) {
    PixelBuffer first;
    ASSERT_TRUE(first.allocate(Megabyte));
    fill(first, 7);
    PixelBuffer second(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first.data(), nullptr);
    ASSERT_EQ(second.size(), Megabyte);
    EXPECT_TRUE(holds(second, 7));
    PixelBuffer third;
    ASSERT_TRUE(third.allocate(10));
    // The target already owns 10 pixels, which covers assignment over a buffer in use.
    third = std::move(second);
    EXPECT_TRUE(holds(third, 7));
    // Asking for no pixels succeeds and empties a buffer that held some.
    EXPECT_TRUE(third.allocate(0));
    EXPECT_TRUE(third.empty());
}

}  // namespace
