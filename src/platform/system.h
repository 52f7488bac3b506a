// The few services of the operating system the platform needs beyond SDL:
// memory for large pictures and word that the player's session is ending.
// One implementation per system, chosen at link time.
#pragma once

#include <cstddef>
#include <cstdint>

// bytes of zeroed memory on a hugeAlignment boundary, or nullptr. Pages become
// resident only when written; where the system can, it backs them with huge pages.
std::uint8_t* reserveAlignedPages(std::size_t bytes, std::size_t hugeAlignment);
void releasePages(std::uint8_t* base, std::size_t bytes);

// From now on a hang-up (the terminal or the session closing) is noted rather
// than ending the process, and a write to a closed connection fails rather than
// ending it, so the game can shut down normally and keep its records.
void watchForHangUp();
bool hungUp();
