// The few services of the operating system the platform needs beyond SDL:
// memory for large pictures, word that the player's session is ending and the
// local calendar.
// One implementation per system, chosen at link time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// bytes of zeroed memory on a hugeAlignment boundary, or nullptr. Pages become
// resident only when written; where the system can, it backs them with huge pages.
std::uint8_t* reserveAlignedPages(std::size_t bytes, std::size_t hugeAlignment);
void releasePages(std::uint8_t* base, std::size_t bytes);

// From now on a hang-up (the terminal or the session closing) is noted rather
// than ending the process, and a write to a closed connection fails rather than
// ending it, so the game can shut down normally and keep its records.
void watchForHangUp();
bool hungUp();

// The calendar time on the player's own clock of a moment given in seconds
// since 1970.
std::tm localCalendarTime(long long unixTime);

// A program without a console of its own (a Windows GUI program) writes its
// messages to the console it was started from, if any; elsewhere nothing changes.
void useStartingConsole();
