// The keys and pad buttons the player has bound, as the prompts on screen show them: a
// keycap with the key's name, or the pad's button drawn by its position. Drawn from a few
// boxes and the game's font, never baked into a picture, so a moved key shows where it went.
#pragma once

#include <cstdint>

enum class PromptKey { Jump, Light, Down, Left, Right, Up, Confirm, Back, Options, Pause, Retry };
constexpr int BoundActionCount = 6;  // Jump .. Up: the actions the player binds

// Whose buttons the prompts show.
enum class PromptSource { FollowLastDevice, Keyboard, Pad };

struct KeyPrompts {
    char keyNames[BoundActionCount][12] = {"X", "Z", "Down", "Left", "Right", "Up"};
    int padBits[BoundActionCount] = {0x20, 0x10, 0x1, 0x2, 0x4, 0x8};
    char retryKeyName[12] = "R";  // a pad always retries with its Back
    PromptSource source = PromptSource::FollowLastDevice;
    bool hintCards = true;

    bool showsPad(bool lastInputFromPad) const {
        return source == PromptSource::Pad || (source == PromptSource::FollowLastDevice && lastInputFromPad);
    }
};

// The prompts of a game with no settings: the game's own keys.
const KeyPrompts& defaultKeyPrompts();

// Draws the glyph of `key` centred on (centreX, centreY) at `size` pixels tall; returns its width.
int drawKeyGlyph(int centreX, int centreY, PromptKey key, const KeyPrompts& prompts, bool pad, int size);
int keyGlyphWidth(PromptKey key, const KeyPrompts& prompts, bool pad, int size);

// One line of prompts, "[glyph] label   [glyph] label", starting at x; returns the x after it.
struct PromptItem {
    PromptKey key;
    const char* label;
};
int drawPromptLine(int x, int centreY, const PromptItem* items, int count, const KeyPrompts& prompts, bool pad,
                   int size);
int promptLineWidth(const PromptItem* items, int count, const KeyPrompts& prompts, bool pad, int size);
