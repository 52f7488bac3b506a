#include <windows.h>

#include <cstdio>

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

std::tm localCalendarTime(long long unixTime) {
    const std::time_t time = static_cast<std::time_t>(unixTime);
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

namespace {

// A stream already sent to a file or a pipe stays there.
bool goesNowhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

}  // namespace

void useStartingConsole() {
    const bool out = goesNowhere(STD_OUTPUT_HANDLE), err = goesNowhere(STD_ERROR_HANDLE);
    if ((!out && !err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (out) std::freopen("CONOUT$", "w", stdout);
    if (err) std::freopen("CONOUT$", "w", stderr);
}
