#include <sys/mman.h>

#include <csignal>

#include "platform/system.h"

namespace {

volatile std::sig_atomic_t hangUp = 0;

void noteHangUp(int) { hangUp = 1; }

}  // namespace

std::uint8_t* reserveAlignedPages(std::size_t bytes, std::size_t hugeAlignment) {
    const std::size_t span = bytes + hugeAlignment;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + hugeAlignment - 1) / hugeAlignment * hugeAlignment;
    if (aligned > start) munmap(raw, aligned - start);
    if (start + span > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), start + span - aligned - bytes);
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);  // a hint: small pages work too
    return reinterpret_cast<std::uint8_t*>(aligned);
}

void releasePages(std::uint8_t* base, std::size_t bytes) { munmap(base, bytes); }

void watchForHangUp() {
    hangUp = 0;
    struct sigaction action = {};
    action.sa_handler = noteHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
    // A display that goes away leaves a dead socket behind; writing to it must
    // come back as an error the lost-display watch sees, not end the process
    // before the records are saved.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool hungUp() { return hangUp != 0; }

std::tm localCalendarTime(long long unixTime) {
    const std::time_t time = static_cast<std::time_t>(unixTime);
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

void useStartingConsole() {}
