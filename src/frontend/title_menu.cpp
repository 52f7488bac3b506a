/*
 * Draws the title and runs its menu, one titleFrame call per frame. The credits must finish first;
 * then the backdrop, highlight and images are drawn from the shared title state, and an open panel
 * takes over the rest of the frame. With no panel open, the fade advances and, once it is full and
 * the menu unlocked, held directions move the cursor and confirm acts on it. Choices leave through
 * shared state: scene.next for MUGEN, scene.dark for the toggle, and a panel flag for the other
 * two.
 */
#include "frontend/title.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "shared/assets.h"
#include "shared/key_prompts.h"
#include "shared/scene_state.h"

namespace {

constexpr int MenuFadeStep = 5;
constexpr int MenuOpaqueAlpha = 255;
constexpr int HighlightFadeStep = 10;
constexpr int HighlightMaxAlpha = 230;
constexpr int DarkToggleAlpha = 100;
constexpr int PanelInputDelay = 30;

void keepTitleMusicPlaying(const FrameInput& input) {
    if (!input.playing(Loop::Title)) playSound(titleMusic, Play::Loop);
}

void drawTitleBackground() {
    const ImageId backdrop = scene.dark ? townDarkImage : titleBack1Image;
    setBlend(BlendAlpha, title.menuAlpha);
    drawImage(0, 0, backdrop, Keyed::Yes);
    drawImage(640, 0, backdrop, Keyed::Yes);
}

void drawSelectionHighlight() {
    setBlend(BlendAlpha, title.highlightAlpha);
    switch (title.menuSelection) {
        case MenuEntry::Mugen:
            drawImage(0, 0, titleRedImage, Keyed::Yes);
            break;
        case MenuEntry::TimeAttack:
            drawImage(690, 0, titleBlueImage, Keyed::Yes);
            break;
        case MenuEntry::DarkToggle:
            drawImage(290, 605, titleWhiteImage, Keyed::Yes);
            break;
        case MenuEntry::Records:
            drawImage(40, 0, titleGreen1Image, Keyed::Yes);
            drawImage(659, 0, titleGreen2Image, Keyed::Yes);
            break;
        default:
            break;
    }
}

void drawMenuImages() {
    setBlend(BlendAlpha, title.menuAlpha);
    drawImage(530, 440, titleRankingImage, Keyed::Yes);
    drawImage(380, 530, titleMugenImage, Keyed::Yes);
    drawImage(750, 530, titleTimeImage, Keyed::Yes);
    drawImage(630, 620, titleQuestionImage, Keyed::Yes);
    drawImage(590, 500, titleCommandImage, Keyed::Yes);
    drawImage(370, 60, titleLogoImage, Keyed::Yes);
    // The draws before this leave alpha blending on, so the images must come last in drawTitle, or
    // blending stays set for whatever follows.
    setBlend(BlendNone, 0);
}

void stepMenuFadeIn() {
    title.menuAlpha += MenuFadeStep;
    // From 0 the alpha takes 51 steps to 255; the last one lands on exactly 255, the value
    // menuAcceptsInput compares with.
    if (title.menuAlpha > 250) title.menuAlpha = MenuOpaqueAlpha;
    title.highlightAlpha += HighlightFadeStep;
    if (title.highlightAlpha > HighlightMaxAlpha) title.highlightAlpha = HighlightMaxAlpha;
}

bool menuAcceptsInput() { return title.menuAlpha == MenuOpaqueAlpha && !title.menuLocked; }

void selectEntryIfHeld(const FrameInput& input, int padBit, MenuEntry entry) {
    // Without the second test, a held direction would replay the sound and restart the highlight
    // from 0 every frame.
    if (!input.held(padBit) || title.menuSelection == entry) return;
    playSound(select2Sound, Play::Background);
    title.highlightAlpha = 0;
    title.menuSelection = entry;
}

// Held bits count, not presses: every direction down this frame moves the cursor,
// the last one tested wins.
void moveMenuCursor(const FrameInput& input) {
    selectEntryIfHeld(input, PadLeft, MenuEntry::Mugen);
    selectEntryIfHeld(input, PadRight, MenuEntry::TimeAttack);
    selectEntryIfHeld(input, PadDown, MenuEntry::DarkToggle);
    selectEntryIfHeld(input, PadUp, MenuEntry::Records);
}

void actOnSelection() {
    switch (title.menuSelection) {
        case MenuEntry::Mugen:
            // menuLocked stays set here, so the title running on under the closing curtain takes
            // no more input; titleReset clears it behind the curtain.
            scene.next = Scene::Mugen;
            break;
        case MenuEntry::TimeAttack:
            title.stageSelectOpen = true;
            break;
        case MenuEntry::DarkToggle:
            // The title fades back up in the new look before it listens again.
            title.menuLocked = false;
            // From 100 the fade needs 31 steps of 5 to reach 255, so input is ignored for 30
            // frames and taken again in the 31st.
            title.menuAlpha = DarkToggleAlpha;
            scene.dark = !scene.dark;
            break;
        case MenuEntry::Records:
            title.recordsOpen = true;
            break;
        default:
            break;
    }
}

void confirmIfHeld(const FrameInput& input) {
    if (!input.held(PadConfirm) || title.menuSelection == MenuEntry::None) return;
    playSound(select1Sound, Play::Background);
    // The panel that opens must not take the same held confirm as its own.
    title.menuRepeatDelay = PanelInputDelay;
    // Lock before acting: the dark toggle unlocks again inside actOnSelection, and locking
    // afterwards would undo that.
    title.menuLocked = true;
    actOnSelection();
}

void drawTitle() {
    drawTitleBackground();
    drawSelectionHighlight();
    drawMenuImages();
}

// Beside the "?" entry: whether Dark is on, in words, not only in the backdrop's colour.
constexpr int DarkLabelX = 662, DarkLabelY = 629, DarkLabelSize = 18;

void drawDarkIndicator() {
    setBlend(BlendAlpha, title.menuAlpha);
    setFontSize(DarkLabelSize);
    const std::uint32_t colour = scene.dark ? makeColor(200, 160, 255) : makeColor(225, 230, 245);
    drawPromptText(DarkLabelX, DarkLabelY, scene.dark ? "DARK: ON" : "DARK: OFF", colour, makeColor(0, 0, 1));
    setFontSize(DefaultFontSize);
    setBlend(BlendNone, 0);
}

// One line at the foot of the title: what confirms, what goes back, what opens the options,
// with the keys or buttons the player has bound.
constexpr int PromptCentreY = 700, PromptSize = 22;

void drawTitlePrompt(const FrameInput& input) {
    static const PromptItem menuItems[] = {
        {PromptKey::Confirm, "choose"}, {PromptKey::Back, "quit"}, {PromptKey::Options, "options"}};
    static const PromptItem listItems[] = {{PromptKey::Confirm, "start"}, {PromptKey::Left, "back"}};
    // With both flags set the stage list wins, matching the order in runOpenPanel.
    if (title.recordsOpen && !title.stageSelectOpen) return;
    const PromptItem* items = title.stageSelectOpen ? listItems : menuItems;
    const int count = title.stageSelectOpen ? 2 : 3;
    const bool pad = input.promptsShowPad();
    const int width = promptLineWidth(items, count, *input.prompts, pad, PromptSize);
    setBlend(BlendAlpha, title.menuAlpha);
    drawPromptLine((ScreenWidth - width) / 2, PromptCentreY, items, count, *input.prompts, pad, PromptSize);
    setBlend(BlendNone, 0);
}

// A panel over the title takes the frame's input in place of the menu.
bool runOpenPanel(const FrameInput& input) {
    if (title.stageSelectOpen) {
        stageSelectFrame(input);
        return true;
    }
    if (title.recordsOpen) {
        recordsFrame(input);
        return true;
    }
    return false;
}

}  // namespace

TitleResult titleFrame(const FrameInput& input) {
    // creditsFade is called only until creditsDone is set; in the frame it returns true, the title
    // is drawn at once.
    if (!title.creditsDone && !creditsFade()) return title.result;
    keepTitleMusicPlaying(input);
    drawTitle();
    drawDarkIndicator();
    // The panel is drawn over the title and the prompt over the panel. Returning here also holds
    // the menu's fade and cursor still while a panel is open.
    if (runOpenPanel(input)) {
        drawTitlePrompt(input);
        return title.result;
    }
    drawTitlePrompt(input);
    // Stepping comes after drawing, so a fade from 0 is first drawn at alpha 0. A panel opened by
    // the confirm below first runs in the next frame.
    stepMenuFadeIn();
    if (!menuAcceptsInput()) return title.result;
    moveMenuCursor(input);
    confirmIfHeld(input);
    return title.result;
}
