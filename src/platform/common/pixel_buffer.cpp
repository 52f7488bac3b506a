/*
 * Gives pictures their pixel memory, large ones from shared slabs of reserved pages and the rest
 * from malloc. A slab only moves its used mark forward and counts its live pictures; space is not
 * reused piecemeal, but the whole slab goes back when the count reaches zero. slab_ records where
 * a buffer came from, so release can return it to the right place, and moving a buffer passes that
 * ownership on and leaves the source empty.
 */
#include "platform/common/pixel_buffer.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/system.h"

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t SlabBytes = std::size_t{64} << 20;  // every picture of the game fits in one
// 256 KB is 65536 pixels, such as a 256 x 256 picture; anything smaller goes to malloc.
constexpr std::size_t SmallestInSlab = std::size_t{256} << 10;
constexpr std::size_t Alignment = 64;

// Address space reserved on 2 MB boundaries and handed out front to back.
// Only what is written becomes resident, so at most the last 2 MB page is
// partly unused. A slab is returned to the system when its last picture goes.
struct Slab {
    std::uint8_t* base = nullptr;
    std::size_t bytes = 0;
    std::size_t used = 0;
    int live = 0;
};

std::array<Slab, 8> slabs;

std::size_t roundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

// AddressSanitizer watches heap blocks only, so its builds keep pictures there.
constexpr bool slabsAllowed() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

bool openSlab(Slab& slab, std::size_t atLeast) {
    // A picture larger than the usual slab gets one of its own size: 65 MB becomes 66 MB, while 1
    // MB opens the usual 64 MB.
    const std::size_t bytes = roundUp(atLeast > SlabBytes ? atLeast : SlabBytes, HugePage);
    slab.base = reserveAlignedPages(bytes, HugePage);
    if (slab.base == nullptr) return false;
    slab.bytes = bytes;
    slab.used = 0;
    slab.live = 0;
    return true;
}

std::uint32_t* takeFromSlab(std::size_t bytes, int& which) {
    bytes = roundUp(bytes, Alignment);
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        Slab& slab = slabs[i];
        // Slots are tried in order, an unopened one being opened on the way. When the system
        // refuses the pages, null sends allocate to malloc.
        if (slab.base == nullptr && !openSlab(slab, bytes)) return nullptr;
        if (slab.bytes - slab.used < bytes) continue;
        std::uint8_t* memory = slab.base + slab.used;
        slab.used += bytes;
        ++slab.live;
        which = static_cast<int>(i);
        return reinterpret_cast<std::uint32_t*>(memory);
    }
    return nullptr;
}

void giveBackToSlab(int which) {
    Slab& slab = slabs[static_cast<std::size_t>(which)];
    if (--slab.live > 0) return;
    releasePages(slab.base, slab.bytes);
    // A null base marks the slot as free for takeFromSlab to open again.
    slab = Slab{};
}

}  // namespace

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      slab_(std::exchange(other.slab_, -1)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        pixels_ = std::exchange(other.pixels_, nullptr);
        count_ = std::exchange(other.count_, 0);
        slab_ = std::exchange(other.slab_, -1);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { release(); }

bool PixelBuffer::allocate(std::size_t count) {
    release();
    if (count == 0) return true;
    // The limit keeps both the multiplication below and the rounding up in the slab code from
    // overflowing.
    if (count > SIZE_MAX / 2 / sizeof(std::uint32_t)) return false;
    const std::size_t bytes = count * sizeof(std::uint32_t);
    std::uint32_t* memory = nullptr;
    int slab = -1;
    if (slabsAllowed() && bytes >= SmallestInSlab) memory = takeFromSlab(bytes, slab);
    if (memory == nullptr) memory = static_cast<std::uint32_t*>(std::malloc(bytes));
    if (memory == nullptr) return false;
    pixels_ = memory;
    count_ = count;
    slab_ = slab;
    return true;
}

void PixelBuffer::release() {
    if (slab_ >= 0) {
        giveBackToSlab(slab_);
    } else {
        std::free(pixels_);
    }
    pixels_ = nullptr;
    count_ = 0;
    slab_ = -1;
}
