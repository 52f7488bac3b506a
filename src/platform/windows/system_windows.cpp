#include <windows.h>

#include "platform/system.h"

// VirtualAlloc already hands out zeroed pages on 64 KB boundaries that become
// resident when first written; huge pages need a privilege players do not have.
std::uint8_t* reserveAlignedPages(std::size_t bytes, std::size_t) {
    return static_cast<std::uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void releasePages(std::uint8_t* base, std::size_t) { VirtualFree(base, 0, MEM_RELEASE); }

// A window closing with the session reaches SDL as a quit event; there is no
// hang-up signal to watch.
void watchForHangUp() {}
bool hungUp() { return false; }
