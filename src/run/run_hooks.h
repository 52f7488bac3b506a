// The points of a run where what is added around the game acts. Each starts
// empty, and with all of them empty a run plays and draws what it always did:
// the run calls out here and never knows what answers.
#pragma once

struct RunHooks {
    void (*chunkWritten)() = nullptr;             // a chunk was written this frame
    void (*drawBehindRunner)() = nullptr;         // every run frame, after the blocks, before the runner
    void (*drawOverHud)() = nullptr;              // every run frame, after the HUD
    void (*rangeKept)(float distance) = nullptr;  // each frame of a MUGEN run's end
    void (*drawResult)(int alpha) = nullptr;      // on the run-end overlay, under its banner bars
    // The result drawn there says itself where the keys lead, in place of the run's own prompt.
    bool (*resultHasItsPrompt)() = nullptr;
};

RunHooks& runHooks();
