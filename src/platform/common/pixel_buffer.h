// Storage for decoded pictures. It is not cleared when allocated, since a
// decoder writes every pixel anyway, and large pictures are packed together
// on 2 MB pages where the system allows: on small pages the load of all the
// pictures takes some ten thousand page faults, more time than inflating them.
#pragma once

#include <cstddef>
#include <cstdint>

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer();

    // Room for count pixels of undefined value; false (and empty) when memory runs out.
    bool allocate(std::size_t count);
    void release();

    std::uint32_t* data() { return pixels_; }
    const std::uint32_t* data() const { return pixels_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::uint32_t& operator[](std::size_t i) { return pixels_[i]; }
    const std::uint32_t& operator[](std::size_t i) const { return pixels_[i]; }

private:
    std::uint32_t* pixels_ = nullptr;
    std::size_t count_ = 0;
    int slab_ = -1;  // the shared slab holding the pixels, or -1 for the heap
};
