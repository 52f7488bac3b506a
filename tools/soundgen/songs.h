// The game's four songs, written as step patterns.
#pragma once

#include "sequencer.h"

namespace soundgen {

Song titleSong();     // 112 bpm, C major with lydian touches; one file
Song fastlaneSong();  // 150 bpm, A minor; MUGEN
Song timeSong();      // 160 bpm, D minor; TIME ATTACK
Song darkSong();      // 104 bpm, E phrygian; the dark variant

}  // namespace soundgen
