// Presses heard since the frame before, so a key or pad button that went down and up
// again between two frames still counts as held for one frame. Input is read as held
// keys once a frame; without this a short tap (a 12 ms Escape) could fall between two
// readings and be lost.
#pragma once

#include <cstdint>

class TapLatch {
public:
    void noteKey(int dikCode) {
        if (dikCode <= 0 || dikCode >= 256) return;
        keys_[dikCode] = 1;
        anyKey_ = true;
    }
    void notePadBits(std::uint32_t bits) { padBits_ |= bits; }
    // Once a frame, before the next presses are heard.
    void clear() {
        if (anyKey_) {
            for (std::uint8_t& key : keys_) key = 0;
        }
        anyKey_ = false;
        padBits_ = 0;
    }
    // The keyboard is read several times a frame, and nearly always no tap is waiting.
    void addKeys(char table[256]) const {
        if (!anyKey_) return;
        for (int k = 0; k < 256; ++k) {
            if (keys_[k] != 0) table[k] = 1;
        }
    }
    std::uint32_t padBits() const { return padBits_; }

private:
    std::uint8_t keys_[256] = {};
    bool anyKey_ = false;
    std::uint32_t padBits_ = 0;
};
