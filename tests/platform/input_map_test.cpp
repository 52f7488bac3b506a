/*
 * Follows input from SDL scan codes and controller state to the DirectInput key table and the pad
 * bits the game reads. The mapping tests call the conversion functions directly, while the later
 * ones set keys, pad bits and the mouse button on the headless platform and read them back as a
 * frame would. One table of keys serves both the mapping test and the check for any input. The
 * last test plays short scripts of presses, releases and frames to see that a quick tap is not
 * lost.
 */
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/keymap.h"
#include "platform/common/pad_map.h"
#include "platform/common/scancode_map.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

struct KeyCase {
    SDL_Scancode sdl;
    // The place of the key in the 256-entry table.
    int dik;
    std::uint32_t padBit;  // through the default key map, 0 for none
};

// Every key of the default map, anyInputDown's exceptions and a few others.
const KeyCase keyCases[] = {
    {SDL_SCANCODE_KP_2, 0x50, 0x1},   {SDL_SCANCODE_DOWN, 0xD0, 0x1},         {SDL_SCANCODE_KP_4, 0x4B, 0x2},
    {SDL_SCANCODE_LEFT, 0xCB, 0x2},   {SDL_SCANCODE_KP_6, 0x4D, 0x4},         {SDL_SCANCODE_RIGHT, 0xCD, 0x4},
    {SDL_SCANCODE_KP_8, 0x48, 0x8},   {SDL_SCANCODE_UP, 0xC8, 0x8},           {SDL_SCANCODE_Z, 0x2C, 0x10},
    {SDL_SCANCODE_X, 0x2D, 0x20},     {SDL_SCANCODE_C, 0x2E, 0x40},           {SDL_SCANCODE_A, 0x1E, 0x80},
    {SDL_SCANCODE_S, 0x1F, 0x100},    {SDL_SCANCODE_D, 0x20, 0x200},          {SDL_SCANCODE_Q, 0x10, 0x400},
    {SDL_SCANCODE_W, 0x11, 0x800},    {SDL_SCANCODE_ESCAPE, 0x01, 0x1000},    {SDL_SCANCODE_SPACE, 0x39, 0x2000},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, 0}, {SDL_SCANCODE_INTERNATIONAL2, 0x70, 0}, {SDL_SCANCODE_LANG5, 0x94, 0},
    {SDL_SCANCODE_RETURN, 0x1C, 0},   {SDL_SCANCODE_LSHIFT, 0x2A, 0},         {SDL_SCANCODE_F12, 0x58, 0},
    {SDL_SCANCODE_KP_ENTER, 0x9C, 0}, {SDL_SCANCODE_RCTRL, 0x9D, 0},
};

TEST(KeyMap, SdlScanCodesReachTheirDirectInputCodesAndPadBits) {
    for (const KeyCase& key : keyCases) {
        EXPECT_EQ(directInputCode(key.sdl), key.dik) << "scancode " << static_cast<int>(key.sdl);
        unsigned char state[SDL_NUM_SCANCODES] = {};
        state[key.sdl] = 1;
        char table[256];
        keyTableFromSdlState(state, SDL_NUM_SCANCODES, table);
        // The whole table is compared, so a key that also sets a second entry is caught.
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ(table[k], k == key.dik ? 1 : 0) << "scancode " << static_cast<int>(key.sdl);
        EXPECT_EQ(padBitsFromKeyboard(reinterpret_cast<const std::uint8_t*>(table)), key.padBit)
            << "scancode " << static_cast<int>(key.sdl);
    }
}

TEST(KeyMap, NoTwoKeysShareACodeExceptTheSynonyms) {
    int seen[256] = {};
    // Scan codes without a counterpart all give 0, which is why the loop below starts at 1.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) ++seen[directInputCode(s)];
    for (int dik = 1; dik < 256; ++dik) {
        const bool synonym = dik == 0x2B || dik == 0x70;  // backslash / non-US hash, the kana keys
        if (!synonym) {
            EXPECT_LE(seen[dik], 1) << std::hex << dik;
        }
    }
    // Codes just outside the range at either end give 0 as well and are not looked up.
    EXPECT_EQ(directInputCode(-1), 0);
    EXPECT_EQ(directInputCode(SDL_NUM_SCANCODES), 0);
}

TEST(AnyInputDown, IgnoresTheLockAndImeKeysOnly) {
    headless::reset();
    for (const KeyCase& key : keyCases) {
        headless::setKey(key.dik, true);
        const bool ignored = key.dik == 0x3A || key.dik == 0x70 || key.dik == 0x94;
        EXPECT_EQ(anyInputDown(), ignored ? 0 : 1) << std::hex << key.dik;
        // Released before the next key is tried, so that each answer belongs to one key.
        headless::setKey(key.dik, false);
    }
    headless::setPadBits(0x20);
    EXPECT_EQ(anyInputDown(), 1);
    // The pad is let go first, so the mouse button has to give the answer by itself.
    headless::setPadBits(0);
    headless::setMouseButton(true);
    EXPECT_EQ(anyInputDown(), 1);
    headless::reset();
}

TEST(PadMap, FaceButtonsAreMappedByPosition) {
    PadSnapshot pad;
    pad.south = true;
    EXPECT_EQ(padBitsFromController(pad), 0x20u);  // jump and confirm under the default masks
    pad = PadSnapshot{};
    pad.west = true;
    EXPECT_EQ(padBitsFromController(pad), 0x10u);  // the light
    pad = PadSnapshot{};
    // Pressed together: each button adds its own bit, and the exact comparison would show a
    // missing or an extra one.
    pad.east = pad.north = pad.leftShoulder = pad.rightShoulder = pad.back = pad.start = true;
    EXPECT_EQ(padBitsFromController(pad), 0x40u | 0x80u | 0x100u | 0x200u | 0x400u | 0x800u);
    pad = PadSnapshot{};
    // A trigger reports how far it is pulled, here fully, and still ends up as a single bit.
    pad.leftTrigger = 32767;
    pad.guide = true;
    EXPECT_EQ(padBitsFromController(pad), 0x4000u | 0x10000u);
}

TEST(PadMap, StickNeedsToLeaveTheDeadZoneAndDpadAgrees) {
    PadSnapshot pad;
    // A stick exactly at the limit still counts as centred, in both directions.
    pad.leftX = StickDeadZone;
    pad.leftY = -StickDeadZone;
    EXPECT_EQ(padBitsFromController(pad), 0u);
    pad.leftX = 32767;
    pad.leftY = 32767;
    // Positive y is down, so this gives right (0x4) and down (0x1), the same bits the arrow keys
    // have.
    EXPECT_EQ(padBitsFromController(pad), 0x4u | 0x1u);
    // The negative end reaches one further than the positive one, so its size does not fit the
    // same 16-bit type.
    pad.leftX = -32768;
    pad.leftY = -32768;
    EXPECT_EQ(padBitsFromController(pad), 0x2u | 0x8u);
    pad = PadSnapshot{};
    pad.dpadUp = pad.dpadLeft = true;
    EXPECT_EQ(padBitsFromController(pad), 0x8u | 0x2u);
    pad = PadSnapshot{};
    pad.dpadDown = pad.dpadRight = true;
    EXPECT_EQ(padBitsFromController(pad), 0x1u | 0x4u);
}

}  // namespace

// Input is read once a frame; a press let go again before the next reading must still be seen.
namespace taps {

// Frame is the moment the game looks at its input. Press and Release happen between two such
// moments.
enum class Step { Press, Release, Frame };

struct TapCase {
    const char* name;
    std::vector<Step> steps;
    // Needs one entry for each Frame step, as the whole list is compared.
    std::vector<bool> heldInFrames;  // what each Frame step sees
};

struct FrameSeen {
    bool key = false;
    bool pad = false;
    bool any = false;
};

// The platform's part of a frame: read the input, then hear the messages that end it.
FrameSeen playFrame() {
    FrameSeen seen;
    char table[256];
    readKeyboard(table);
    seen.key = table[0x2D] != 0;
    // Bit 0x10 is not the one key 0x2D has in the default map (0x20), so a pad reading cannot come
    // from that key.
    seen.pad = (readPad() & 0x10) != 0;
    seen.any = anyInputDown() != 0;
    // Comes after all three readings: it ends the frame, and a tap that was already let go is held
    // only until then.
    processMessages();
    return seen;
}

}  // namespace taps

TEST(NoLostTaps, AKeyOrButtonDownBetweenTwoFramesIsHeldForOneFrame) {
    using taps::Step;
    // A tap inside one frame is seen by the next reading and gone by the one after. Two taps
    // inside one frame merge into one, and a key let go and pressed again between two readings
    // looks held throughout.
    const taps::TapCase cases[] = {
        {"press and release inside one frame", {Step::Press, Step::Release, Step::Frame, Step::Frame}, {true, false}},
        {"press, a frame, release", {Step::Press, Step::Frame, Step::Release, Step::Frame}, {true, false}},
        {"held over three frames",
         {Step::Press, Step::Frame, Step::Frame, Step::Frame, Step::Release, Step::Frame},
         {true, true, true, false}},
        {"two taps in two frames",
         {Step::Press, Step::Release, Step::Frame, Step::Press, Step::Release, Step::Frame, Step::Frame},
         {true, true, false}},
        {"two taps inside one frame",
         {Step::Press, Step::Release, Step::Press, Step::Release, Step::Frame, Step::Frame},
         {true, false}},
        {"release then press again",
         {Step::Press, Step::Frame, Step::Release, Step::Press, Step::Frame, Step::Frame},
         {true, true, true}},
    };
    for (const taps::TapCase& c : cases) {
        // Each script runs once with the key and once with the pad button, and both must give the
        // same frames.
        for (const bool onPad : {false, true}) {
            // The last script ends with the key still down, so every run has to start from a clean
            // state.
            headless::reset();
            std::vector<bool> seen;
            for (const Step step : c.steps) {
                if (step == Step::Frame) {
                    const taps::FrameSeen frame = taps::playFrame();
                    seen.push_back(onPad ? frame.pad : frame.key);
                    // The check for any input must agree in each frame, including the one that
                    // sees a finished tap.
                    EXPECT_EQ(frame.any, seen.back()) << c.name << (onPad ? " (pad)" : " (key)");
                } else if (onPad) {
                    headless::setPadBits(step == Step::Press ? 0x10 : 0);
                } else {
                    headless::setKey(0x2D, step == Step::Press);
                }
            }
            EXPECT_EQ(seen, c.heldInFrames) << c.name << (onPad ? " (pad)" : " (key)");
        }
    }
    headless::reset();
}
