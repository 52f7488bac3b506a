/*
 * Copies the state a run starts from into a replay header and puts part of it back. Capturing
 * reads the live globals through two name tables, one for runner flags and one for ints; applying
 * walks the same tables, so a value added to a table is both saved and restored. Mode, stage, dark
 * and seed are only written to the header here; applyRunInheritance does not restore them.
 */
#include "game/replay_header.h"
#include "level/level_state.h"

#include <cstring>

#include "level/chunk.h"
#include "records/replay_shelf.h"
#include "records/save_file.h"
#include "run/hud.h"
#include "run/light_effects.h"
#include "runner/runner.h"
#include "shared/random.h"
#include "shared/scene_state.h"

namespace {

struct InheritedInt {
    const char* name;
    int* value;
};

struct InheritedFlag {
    const char* name;
    std::uint8_t Runner::*flag;
};

// The names are stored in the header and matched on the way back, so a renamed entry no longer
// finds its value in an older replay.
constexpr InheritedFlag InheritedFlags[] = {
    {"slowed", &Runner::slowed},
    {"sliding", &Runner::sliding},
    {"firstJumpPose", &Runner::firstJumpPose},
    {"secondJumpPose", &Runner::secondJumpPose},
};

const InheritedInt InheritedInts[] = {
    {"streakTimer", &effects.streakTimer},
    {"hintUpperFrame", &hint.upperFrame},
    {"hintLowerFrame", &hint.lowerFrame},
    {"hintSlide", &hint.slide},
    {"hintTimer", &hint.timer},
    {"hintShownUpper", &hint.shownUpper},
    {"chunkVariant", &level.chunk.variant},
    {"currentPattern", &level.currentPattern},
};

void masksFromGame(std::array<std::int32_t, replay::KeyMaskCount>& masks) {
    // The masks are copied as raw bytes, so their total size must match the header's array.
    static_assert(sizeof(KeyMasks) == sizeof(std::int32_t) * replay::KeyMaskCount);
    std::memcpy(masks.data(), &saveData.keyMasks, sizeof(KeyMasks));
}

}  // namespace

replay::Header headerForRunStart() {
    replay::Header header;
    header.game = gameVersion();
    const bool timeAttack = scene.current == Scene::TimeAttack;
    header.mode = timeAttack ? replay::Mode::TimeAttack : replay::Mode::Mugen;
    header.stage = timeAttack ? scene.stage : 0;
    header.dark = scene.dark;
    header.seed = gameRandom.state;
    captureRunInheritance(header);
    return header;
}

void captureRunInheritance(replay::Header& header) {
    masksFromGame(header.keyMasks);
    header.carry.clear();
    for (const InheritedFlag& flag : InheritedFlags) {
        const int value = runner.*flag.flag;
        if (value != 0) header.carry.emplace_back(flag.name, value);
    }
    for (const InheritedInt& item : InheritedInts) {
        if (*item.value != 0) header.carry.emplace_back(item.name, *item.value);
    }
}

// A name the game does not know is left alone: an older game may carry less.
void applyRunInheritance(const replay::Header& header) {
    saveData.keyMasks = keyMasksFrom(header.keyMasks);
    // Cleared first because zeros are not stored: a run that began with hintSlide 0 has no such
    // entry, and the value left by the last run would stay.
    for (const InheritedFlag& flag : InheritedFlags) {
        runner.*flag.flag = 0;
    }
    for (const InheritedInt& item : InheritedInts) *item.value = 0;
    for (const auto& [name, value] : header.carry) {
        for (const InheritedFlag& flag : InheritedFlags) {
            if (name == flag.name) runner.*flag.flag = static_cast<std::uint8_t>(value != 0);
        }
        for (const InheritedInt& item : InheritedInts) {
            if (name == item.name) *item.value = value;
        }
    }
}
