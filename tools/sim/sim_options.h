// The headless player's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay_file.h"
#include "shared/scene_state.h"

struct Screenshot {
    int frame;
    std::string path;
};

// A run chosen on the command line instead of through the title menu.
struct StartChoice {
    Scene scene = Scene::Title;  // no choice: the title runs as usual
    int stage = 0;               // TIME ATTACK stage 1..3
};

struct SimOptions {
    int frames = -1;  // -1: the last frame of the input, or DefaultFrames without input
    std::string inputPath;
    std::uint64_t seed = 1;
    std::uint64_t clockNumerator = 1000;  // milliseconds per frame, as an exact fraction
    std::uint64_t clockDenominator = 60;
    std::string directory;
    std::string statePath;
    int stateEvery = 1;
    std::vector<Screenshot> screenshots;
    StartChoice start;
    bool dark = false;
    std::string replayPath;         // a recorded run: its header stands for --seed, --start, --dark and the clock
    bool verify = false;            // the replay must give the result it records
    replay::ClockTrack clockTrack;  // a recorded clock; when set it replaces the even pace above
    bool noDraw = false;
    bool race = false;  // show the race (splits, records, markers, prompts) and race ghosts, as the game does
    std::string ghost;  // best, target, none or a replay file; implies race
    bool bench = false;
    int snapshotAt = 0;  // 0: none; else the frame after which the game is copied
    bool help = false;
};

constexpr int DefaultFrames = 600;
constexpr int MaxFrames = 100000000;      // about 19 days of play
constexpr int MaxInputFrames = 10000000;  // longer runs than the input's own (two days) need --frames

// On a problem, error names it and false is returned.
bool parseSimOptions(int argc, const char* const argv[], SimOptions& options, std::string& error);

// The clock in the given frame (frames counted from 1; the first frame sees 0).
int clockForFrame(const SimOptions& options, int frame);

extern const char* const SimUsage;
