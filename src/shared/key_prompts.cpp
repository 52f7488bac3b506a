/*
 * Measures and draws the key prompts: a glyph for a key or pad button, alone or in a line with
 * labels. On the keyboard a glyph is a keycap with a name; on the pad the button's bit selects a
 * diamond, a cross or a named pill. Widths come from the same helpers the drawing uses, so a
 * caller can measure a line before placing it. The font size is shared platform state: the helpers
 * here that change it put DefaultFontSize back, and text must be measured while its own size is
 * set.
 */
#include "shared/key_prompts.h"

#include "platform/platform.h"

namespace {

constexpr int ItemGap = 10;  // between a glyph and its label
constexpr int LineGap = 28;  // between two items of a line
constexpr int PadDirectionBits = 0xF;

struct Shades {
    std::uint32_t outline, face, label, lit, dim;
};

Shades shades() {
    return {makeColor(8, 10, 28), makeColor(236, 240, 252), makeColor(18, 26, 70), makeColor(255, 236, 140),
            makeColor(96, 104, 140)};
}

// These keys keep their names whatever the key settings say; nullptr sends the caller on to the
// configurable names.
const char* fixedKeyName(PromptKey key) {
    switch (key) {
        case PromptKey::Back:
            return "Esc";
        case PromptKey::Options:
            return "O";
        case PromptKey::Pause:
            return "P";
        default:
            return nullptr;
    }
}

const char* keyName(PromptKey key, const KeyPrompts& prompts) {
    if (const char* fixed = fixedKeyName(key)) return fixed;
    if (key == PromptKey::Retry) return prompts.retryKeyName;
    // Confirm borrows the name of action 0. The other keys index the table by their enum value, so
    // the order of PromptKey and that of keyNames and padBits must agree.
    const int action = key == PromptKey::Confirm ? 0 : static_cast<int>(key);
    return prompts.keyNames[action];
}

// The pad's own bit for the menus' fixed keys: Back is the east face, Options and Retry are
// Back/Select.
int padBit(PromptKey key, const KeyPrompts& prompts) {
    switch (key) {
        case PromptKey::Back:
            return 0x40;
        case PromptKey::Options:
        case PromptKey::Retry:
            return 0x400;
        case PromptKey::Pause:
            return 0x800;
        case PromptKey::Confirm:
            return prompts.padBits[0];
        default:
            return prompts.padBits[static_cast<int>(key)];
    }
}

// Shoulders, triggers, sticks and the middle buttons carry a short name on a dark pill.
const char* pillName(int bit) {
    switch (bit) {
        case 0x100:
            return "LB";
        case 0x200:
            return "RB";
        case 0x400:
            return "BACK";
        case 0x800:
            return "START";
        case 0x1000:
            return "L3";
        case 0x2000:
            return "R3";
        case 0x4000:
            return "LT";
        case 0x8000:
            return "RT";
        default:
            // Also reached when the bit is 0, as for an action with no button.
            return "?";
    }
}

// A range check that expects a single bit: 0x10, 0x20, 0x40 or 0x80.
bool isFaceButton(int bit) { return bit >= 0x10 && bit <= 0x80; }

// 11/20 of the glyph's size, but never below 9: size 30 gives 16, while size 16 would give 8 and
// is raised to 9.
int labelSize(int size) { return size * 11 / 20 > 9 ? size * 11 / 20 : 9; }

// Leaves the default font size behind, not the one set before the call, so a caller must set its
// own size afterwards.
int textWidthAt(const char* text, int fontSize) {
    setFontSize(fontSize);
    const int width = textWidth(text);
    setFontSize(DefaultFontSize);
    return width;
}

// At least as wide as it is high, so a single letter gets a square cap. At size 30, a name 10 wide
// stays at 30 and one 20 wide gives 35.
int keycapWidth(const char* name, int size) {
    const int inner = textWidthAt(name, labelSize(size)) + size / 2;
    return inner > size ? inner : size;
}

void drawKeycap(int centreX, int centreY, const char* name, int size) {
    const Shades s = shades();
    // Measured before the label's font size is set below, because measuring resets the font.
    const int width = keycapWidth(name, size);
    const int left = centreX - width / 2, top = centreY - size / 2;
    // The same box a tenth of the size lower, drawn first so that its bottom edge shows under the
    // face as the key's side.
    drawBox(left, top + size / 10, left + width, top + size + size / 10, s.outline, Fill::Solid);
    drawBox(left, top, left + width, top + size, s.face, Fill::Solid);
    drawBox(left, top, left + width, top + size, s.outline, Fill::Outline);
    setFontSize(labelSize(size));
    drawPromptText(centreX - textWidth(name) / 2, centreY - labelSize(size) * 6 / 10, name, s.label, 0);
    setFontSize(DefaultFontSize);
}

// The dot is a square, reaching from radius before the centre to radius + 1 past it.
void drawDot(int cx, int cy, int radius, std::uint32_t colour) {
    drawBox(cx - radius, cy - radius, cx + radius + 1, cy + radius + 1, colour, Fill::Solid);
}

// Four buttons in a diamond (or four arms of a cross), the one meant lit and large: the same
// picture on every make of pad, whatever its buttons are called.
void drawDiamond(int centreX, int centreY, int lit, int size, bool cross) {
    const Shades s = shades();
    const int reach = size * 32 / 100;
    struct Spot {
        int dx, dy, bit;
    };
    // dy = -1 is up, so these run top, left, right, bottom; the arms below keep the same order
    // with the direction bits.
    const Spot faces[4] = {{0, -1, 0x80}, {-1, 0, 0x10}, {1, 0, 0x40}, {0, 1, 0x20}};
    const Spot arms[4] = {{0, -1, 0x8}, {-1, 0, 0x2}, {1, 0, 0x4}, {0, 1, 0x1}};
    drawBox(centreX - size / 2, centreY - size / 2, centreX + size / 2, centreY + size / 2, s.outline, Fill::Solid);
    if (cross) {
        drawBox(centreX - size / 8, centreY - reach - size / 8, centreX + size / 8 + 1, centreY + reach + size / 8 + 1,
                s.dim, Fill::Solid);
        drawBox(centreX - reach - size / 8, centreY - size / 8, centreX + reach + size / 8 + 1, centreY + size / 8 + 1,
                s.dim, Fill::Solid);
    }
    for (const Spot& spot : cross ? arms : faces) {
        const int x = centreX + spot.dx * reach, y = centreY + spot.dy * reach;
        // The outline dot is one larger and goes first, leaving a dark rim. At size 30 the lit dot
        // has radius 6 and its rim 7, against 3 for an unlit button.
        if (spot.bit == lit) {
            drawDot(x, y, size / 5 + 1, s.outline);
            // An unlit arm gets no dot, since the cross drawn above already shows it.
            drawDot(x, y, size / 5, s.lit);
        } else if (!cross) {
            drawDot(x, y, size / 9, s.dim);
        }
    }
}

int pillWidth(int bit, int size) { return keycapWidth(pillName(bit), size); }

void drawPill(int centreX, int centreY, int bit, int size) {
    const Shades s = shades();
    const char* name = pillName(bit);
    const int width = pillWidth(bit, size);
    const int left = centreX - width / 2, top = centreY - size / 2;
    drawBox(left, top, left + width, top + size, s.outline, Fill::Solid);
    drawBox(left + 1, top + 1, left + width - 1, top + size - 1, s.dim, Fill::Outline);
    setFontSize(labelSize(size));
    drawPromptText(centreX - textWidth(name) / 2, centreY - labelSize(size) * 6 / 10, name, s.lit, 0);
    setFontSize(DefaultFontSize);
}

}  // namespace

const KeyPrompts& defaultKeyPrompts() {
    // Created on first use and kept until the program ends, so a FrameInput may hold its address
    // as a default.
    static const KeyPrompts prompts;
    return prompts;
}

int keyGlyphWidth(PromptKey key, const KeyPrompts& prompts, bool pad, int size) {
    if (!pad) return keycapWidth(keyName(key, prompts), size);
    const int bit = padBit(key, prompts);
    // Must sort the bits as drawKeyGlyph does: diamonds and crosses are as wide as size, while
    // pills grow with their name.
    return isFaceButton(bit) || (bit & PadDirectionBits) != 0 ? size : pillWidth(bit, size);
}

// Takes the glyph's centre, not its left edge, and returns its width. Face buttons are tested
// before directions.
int drawKeyGlyph(int centreX, int centreY, PromptKey key, const KeyPrompts& prompts, bool pad, int size) {
    if (!pad) {
        drawKeycap(centreX, centreY, keyName(key, prompts), size);
    } else {
        const int bit = padBit(key, prompts);
        if (isFaceButton(bit)) drawDiamond(centreX, centreY, bit, size, false);
        else if ((bit & PadDirectionBits) != 0) drawDiamond(centreX, centreY, bit, size, true);
        else drawPill(centreX, centreY, bit, size);
    }
    return keyGlyphWidth(key, prompts, pad, size);
}

// Adds up the same steps as drawPromptLine, and a change to one needs the other. Two glyphs of 30
// with labels of 40 and 50 give 30 + 10 + 40 + 28 + 30 + 10 + 50 = 198. No items give 0.
int promptLineWidth(const PromptItem* items, int count, const KeyPrompts& prompts, bool pad, int size) {
    int width = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) width += LineGap;
        width += keyGlyphWidth(items[i].key, prompts, pad, size) + ItemGap + textWidthAt(items[i].label, size * 3 / 4);
    }
    return width;
}

// Starts at the left edge x and returns the x just after the last label, or x unchanged when count
// is 0.
int drawPromptLine(int x, int centreY, const PromptItem* items, int count, const KeyPrompts& prompts, bool pad,
                   int size) {
    const std::uint32_t white = makeColor(240, 242, 255);
    for (int i = 0; i < count; ++i) {
        if (i > 0) x += LineGap;
        const int glyph = keyGlyphWidth(items[i].key, prompts, pad, size);
        drawKeyGlyph(x + glyph / 2, centreY, items[i].key, prompts, pad, size);
        x += glyph + ItemGap;
        // Set after the glyph is drawn, because drawing a keycap or pill resets the font; the
        // label is then drawn and measured at this size.
        setFontSize(size * 3 / 4);
        drawPromptText(x, centreY - size * 3 / 4 * 6 / 10, items[i].label, white, makeColor(0, 0, 0));
        x += textWidth(items[i].label);
        setFontSize(DefaultFontSize);
    }
    return x;
}
