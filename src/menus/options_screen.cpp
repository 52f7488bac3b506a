/*
 * Runs the options menu from one table of rows, which both the input half and the drawing half
 * walk. Input goes to a pending key binding first, then to text being typed, and otherwise moves
 * the cursor and acts on its row; changes to the settings go through changePlayerSettings. Drawing
 * reads the settings back through playerSettings and scrolls the list to the cursor. Both halves
 * share one state object, which openOptionsScreen resets, and a changed binding raises a flag
 * there for the caller to collect.
 */
#include "menus/options_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "menus/menu_look.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "records/online_rules.h"
#include "records/player_settings.h"
#include "shared/assets.h"
#include "shared/key_prompts.h"

namespace {

// The kind decides which fields of a Row are used, how actOnRow answers a press and what drawRow
// puts beside the label.
enum class RowKind { Choice, Binding, Command, Text };

// One line of the menu. A Choice needs shown and step, which are called without a null check when
// it is drawn or stepped; Binding and Text rows use action as an index; a Command without a
// function leaves the screen.
struct Row {
    const char* section;  // shown above the row when it starts a section, else nullptr
    const char* label;
    RowKind kind;
    std::string (*shown)(const Settings&);   // a choice's value
    void (*step)(Settings&, int direction);  // a choice's left (-1) or right and confirm (+1)
    int action;                              // a binding's KeyAction, a text's TextField
    void (*command)();
};

// The texts a player types: the board server's address and the name shown on its boards.
enum class TextField { Server, Name };
// Ties a typed text to its Settings member, its length limit and a check that returns an empty
// string when the text is good.
struct TextRule {
    std::string Settings::*value;
    int longest;
    std::string (*problem)(std::string_view);
};
// Indexed by TextField, so the order here must follow that enum.
const TextRule TextRules[] = {{&Settings::onlineServer, LongestServerAddress, serverAddressProblem},
                              {&Settings::onlineName, LongestPlayerName, playerNameProblem}};

constexpr int VolumeStep = 10;

std::string percent(int value) { return std::to_string(value) + "%"; }

// Clamps instead of wrapping: 95 stepped up becomes 100, and the next step down gives 90, not 95.
void stepVolume(int& volume, int direction) {
    volume += direction * VolumeStep;
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
}

// Steps through WindowScales and stops at either end. A scale that is not in the table counts as
// the entry at index 2, and the step is then taken from there.
int nextScale(int scale, int direction) {
    constexpr int count = sizeof WindowScales / sizeof WindowScales[0];
    int index = 0;
    while (index < count && WindowScales[index] != scale) ++index;
    if (index == count) index = 2;
    index += direction;
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    return WindowScales[index];
}

// Wraps around three devices, so the enum must hold the values 0 to 2. Adding 3 keeps the
// remainder from going negative: device 0 stepped left is (0 - 1 + 3) % 3 = 2.
PromptDevice nextPrompts(PromptDevice device, int direction) {
    const int value = (static_cast<int>(device) + direction + 3) % 3;
    return static_cast<PromptDevice>(value);
}

const char* promptsName(PromptDevice device) {
    switch (device) {
        case PromptDevice::Keyboard:
            return "KEYBOARD";
        case PromptDevice::Pad:
            return "PAD";
        default:
            return "LAST USED";
    }
}

// Declared early because the Rows table points to it, while its body needs the options state
// defined after the table.
void resetBindings();

// The retry key's row, after the six actions: a key of its own, and a pad's Back always.
constexpr int RetryBinding = KeyActionCount;
constexpr int BindingCount = KeyActionCount + 1;

// The retry key is stored apart from the keys array, so code that takes a binding number must come
// through here or test for RetryBinding itself.
const std::string& boundKey(const Settings& s, int binding) {
    return binding == RetryBinding ? s.retryKey : s.keys[binding];
}

// The cast relies on PromptKey starting with the actions in the same order as the bindings.
PromptKey promptFor(int binding) {
    return binding == RetryBinding ? PromptKey::Retry : static_cast<PromptKey>(binding);
}

// The words settings.ini takes for the ghost, in the order the row steps through them.
constexpr const char* GhostWords[] = {"best", "target", "board", "none"};
// Captions for GhostWords, matched by index; a new word needs a caption at the same place and a
// higher GhostWordCount.
constexpr const char* GhostShown[] = {"YOUR BEST", "SHIPPED TARGET", "BOARD'S FIRST PLACE", "NONE"};
constexpr int GhostWordCount = 4;

// Ignores the case of the word given, while the table must stay in lower case since only one side
// is lowered. An unknown word counts as index 0, \"best\".
int ghostIndex(const std::string& word) {
    for (int i = 0; i < GhostWordCount; ++i) {
        // Equal lengths are checked first, which keeps std::equal from running past the end of a
        // shorter table word.
        if (word.size() == std::string_view(GhostWords[i]).size() &&
            std::equal(word.begin(), word.end(), GhostWords[i],
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return i;
    }
    return 0;
}

std::string ghostShown(const std::string& word) { return GhostShown[ghostIndex(word)]; }

// Adding the count before the remainder lets the row wrap to the left: \"best\" stepped by -1 is
// (0 - 1 + 4) % 4 = 3, \"none\".
std::string nextGhost(const std::string& word, int direction) {
    return GhostWords[(ghostIndex(word) + direction + GhostWordCount) % GhostWordCount];
}

// The order here is the order on screen and the order the cursor takes. The numbers 0 to 5 in the
// binding rows index Settings::keys and padButtons, so they stay with their action when rows are
// moved. A section name belongs on the first row of its group, because rowTop adds the heading's
// space there.
const Row Rows[] = {
    {"SOUND", "Music volume", RowKind::Choice, [](const Settings& s) { return percent(s.musicVolume); },
     [](Settings& s, int d) { stepVolume(s.musicVolume, d); }, 0, nullptr},
    {nullptr, "Effects volume", RowKind::Choice, [](const Settings& s) { return percent(s.effectsVolume); },
     [](Settings& s, int d) { stepVolume(s.effectsVolume, d); }, 0, nullptr},
    {"DISPLAY", "Screen", RowKind::Choice,
     [](const Settings&) { return std::string(isFullScreen() ? "FULL SCREEN" : "WINDOW"); },
     [](Settings& s, int) { s.screen = isFullScreen() ? ScreenChoice::Window : ScreenChoice::FullScreen; }, 0, nullptr},
    {nullptr, "Window size", RowKind::Choice, [](const Settings& s) { return percent(s.windowScale); },
     [](Settings& s, int d) { s.windowScale = nextScale(s.windowScale, d); }, 0, nullptr},
    {nullptr, "Pacing", RowKind::Choice,
     [](const Settings& s) { return std::string(s.pacing == Pacing::Vsync ? "DISPLAY (VSYNC)" : "TIMER"); },
     [](Settings& s, int) { s.pacing = s.pacing == Pacing::Vsync ? Pacing::Timer : Pacing::Vsync; }, 0, nullptr},
    {"COMFORT", "Hint cards", RowKind::Choice,
     [](const Settings& s) { return std::string(s.hintCards ? "SHOWN" : "HIDDEN"); },
     [](Settings& s, int) { s.hintCards = !s.hintCards; }, 0, nullptr},
    {nullptr, "Button prompts", RowKind::Choice, [](const Settings& s) { return std::string(promptsName(s.prompts)); },
     [](Settings& s, int d) { s.prompts = nextPrompts(s.prompts, d); }, 0, nullptr},
    {"CONTROLS", "Jump", RowKind::Binding, nullptr, nullptr, 0, nullptr},
    {nullptr, "Light", RowKind::Binding, nullptr, nullptr, 1, nullptr},
    {nullptr, "Down: dive, slide", RowKind::Binding, nullptr, nullptr, 2, nullptr},
    {nullptr, "Left", RowKind::Binding, nullptr, nullptr, 3, nullptr},
    {nullptr, "Right", RowKind::Binding, nullptr, nullptr, 4, nullptr},
    {nullptr, "Up", RowKind::Binding, nullptr, nullptr, 5, nullptr},
    {nullptr, "Retry", RowKind::Binding, nullptr, nullptr, RetryBinding, nullptr},
    {nullptr, "Reset keys and buttons", RowKind::Command, nullptr, nullptr, 0, resetBindings},
    {"ONLINE", "Send runs to the board", RowKind::Choice,
     [](const Settings& s) { return std::string(s.online ? "ON" : "OFF"); },
     [](Settings& s, int) { s.online = !s.online; }, 0, nullptr},
    {nullptr, "Server", RowKind::Text, nullptr, nullptr, static_cast<int>(TextField::Server), nullptr},
    {nullptr, "Player name", RowKind::Text, nullptr, nullptr, static_cast<int>(TextField::Name), nullptr},
    {nullptr, "TIME ATTACK ghost", RowKind::Choice, [](const Settings& s) { return ghostShown(s.ghost); },
     [](Settings& s, int d) { s.ghost = nextGhost(s.ghost, d); }, 0, nullptr},
    {nullptr, "Back", RowKind::Command, nullptr, nullptr, 0, nullptr},
};
constexpr int RowCount = sizeof Rows / sizeof Rows[0];

enum class Column { Key, Pad };

// What the screen remembers between frames. waiting and typing are modes that take over the input,
// and both refer to the row under the cursor, which therefore must not move while either is set.
struct OptionsState {
    int cursor = 0;
    Column column = Column::Key;
    bool waiting = false;  // "press a key" for the binding under the cursor
    std::string message;   // why a key was refused
    bool bindingChanged = false;
    bool typing = false;  // the text under the cursor is being typed
    std::string typed;
    int scroll = 0;  // how far the rows are moved up to keep the cursor's row on the plate
};

OptionsState options;

// Copies just the bindings from a default Settings, so volumes, display and online choices survive
// the reset.
void resetBindings() {
    options.bindingChanged = true;
    changePlayerSettings([](Settings& s) {
        const Settings defaults;
        s.keys = defaults.keys;
        s.padButtons = defaults.padButtons;
        s.retryKey = defaults.retryKey;
    });
}

// --- acting ----------------------------------------------------------------------------

// Turned on without an address or a name, nothing can be sent: say so at once.
std::string onlineProblem(const Settings& s) {
    if (!s.online) return "";
    std::string problem = serverAddressProblem(s.onlineServer);
    // The name is checked once the address passes, so one problem is shown at a time.
    if (problem.empty()) problem = playerNameProblem(s.onlineName);
    return problem.empty() ? "" : "Nothing is sent until this is mended: " + problem;
}

// Applies the step, then replaces the message: it is cleared unless online sending is on and still
// lacks a usable address or name. This runs for each choice row, so the warning also returns when
// an unrelated choice is changed.
void stepChoice(const Row& row, int direction) {
    changePlayerSettings([&](Settings& s) { row.step(s, direction); });
    options.message = onlineProblem(playerSettings());
    playSound(select2Sound, Play::Background);
    // The effects volume is heard at once, on the sound the menus make.
    if (row.step != nullptr && std::string(row.label) == "Effects volume") playSound(select1Sound, Play::Background);
}

// A refused key leaves waiting set, so the player can press another one straight away; a good key
// ends the wait and raises bindingChanged. The name is what gets stored, which is why a code
// without one is refused.
void bindKey(int binding, int code) {
    const std::string name = keyNameFromCode(code);
    if (keyKeptByTheGame(code)) {
        options.message = "Esc, P, M and O belong to the game";
        return;
    }
    if (name.empty()) {
        options.message = "That key cannot be used; try another";
        return;
    }
    changePlayerSettings([&](Settings& s) {
        if (binding == RetryBinding) s.retryKey = name;
        else s.keys[binding] = name;
    });
    options.bindingChanged = true;
    options.waiting = false;
    options.message.clear();
    playSound(select1Sound, Play::Background);
}

// Works as bindKey does for the pad, except on the retry row: no button can be accepted there, so
// the wait ends with the message instead of going on.
void bindPadButton(int action, std::uint32_t bit) {
    if (action == RetryBinding) {
        options.message = "A pad retries with its Back button";
        options.waiting = false;
        return;
    }
    const std::string name = padButtonName(static_cast<int>(bit));
    if (name.empty()) {
        options.message = "Start, Back and Guide belong to the game";
        return;
    }
    changePlayerSettings([&](Settings& s) { s.padButtons[action] = name; });
    options.bindingChanged = true;
    options.waiting = false;
    options.message.clear();
    playSound(select1Sound, Play::Background);
}

// Escape on the keyboard or Back on the pad gives up waiting; any other key or button is bound.
void waitForBinding(const MenuInput& input) {
    const Row& row = Rows[options.cursor];
    // Tested before anything is bound, and in both columns, so a player waiting for a pad button
    // can still cancel from the keyboard.
    if (input.keyPressed == DikEscape || input.padPressed == PadBack) {
        options.waiting = false;
        options.message.clear();
        return;
    }
    // A press from the device of the other column is ignored and the wait goes on.
    if (options.column == Column::Key && input.keyPressed > 0) bindKey(row.action, input.keyPressed);
    if (options.column == Column::Pad && input.padPressed != 0) bindPadButton(row.action, input.padPressed);
}

// --- typing -----------------------------------------------------------------------------

void startTyping(const Row& row) {
    // Typing works on a copy in options.typed; the stored setting stays as it was until Enter
    // accepts the copy.
    options.typing = true;
    options.typed = playerSettings().*TextRules[row.action].value;
    options.message.clear();
    startTextEntry(true);
}

// Clears the mode and turns text entry off together. Leaving typing by another path would have to
// do both as well.
void stopTyping() {
    options.typing = false;
    startTextEntry(false);
}

// Enter keeps the text when it is good (or empty: not set), Escape or the pad's Back keeps the old one.
void typeText(const MenuInput& input) {
    const TextRule& rule = TextRules[Rows[options.cursor].action];
    char typed[80];
    const int count = takeTypedText(typed, sizeof typed);
    // Characters beyond the rule's length are dropped, so a long paste is cut at the limit rather
    // than refused.
    for (int i = 0; i < count && static_cast<int>(options.typed.size()) < rule.longest; ++i) options.typed += typed[i];
    // keyPressed reports a key going down, so holding Backspace removes one character, not a run
    // of them.
    if (input.keyPressed == DikBackspace && !options.typed.empty()) options.typed.pop_back();
    if (input.keyPressed == DikEscape || input.padPressed == PadBack) {
        stopTyping();
        options.message.clear();
        return;
    }
    if (input.keyPressed != DikEnter && input.keyPressed != DikPadEnter) return;
    // An empty text skips the check, which lets a player clear the address or the name.
    const std::string problem = options.typed.empty() ? "" : rule.problem(options.typed);
    // A bad text keeps the typing mode open with the reason shown, so it can be corrected instead
    // of typed again.
    if (!problem.empty()) {
        options.message = problem;
        return;
    }
    changePlayerSettings([&](Settings& s) { s.*rule.value = options.typed; });
    stopTyping();
    options.message = onlineProblem(playerSettings());
    playSound(select1Sound, Play::Background);
}

// Wraps at both ends: from row 0, a step of -1 gives RowCount - 1, the Back row. The message goes
// too, since it was about the row being left.
void moveCursor(int step) {
    options.cursor = (options.cursor + step + RowCount) % RowCount;
    options.message.clear();
    playSound(select2Sound, Play::Background);
}

// Works on the row under the cursor after any move in the same frame. Left wins if left and right
// arrive together, and Leave comes back just for a confirmed command that has no function.
OptionsResult actOnRow(const MenuInput& input) {
    const Row& row = Rows[options.cursor];
    const int direction = input.left ? -1 : input.right ? 1 : 0;
    switch (row.kind) {
        case RowKind::Choice:
            if (direction != 0) stepChoice(row, direction);
            else if (input.confirm) stepChoice(row, 1);
            break;
        case RowKind::Binding:
            // On a binding, left and right pick the key or pad column; the column is kept when the
            // cursor moves to another binding.
            if (direction != 0) options.column = direction < 0 ? Column::Key : Column::Pad;
            if (input.confirm) {
                options.waiting = true;
                options.message.clear();
            }
            break;
        case RowKind::Text:
            if (input.confirm) startTyping(row);
            break;
        case RowKind::Command:
            if (!input.confirm) break;
            playSound(select1Sound, Play::Background);
            if (row.command == nullptr) return OptionsResult::Leave;
            row.command();
            break;
    }
    return OptionsResult::Stay;
}

// The two modes return early so that arrows, Enter and Backspace reach the binding or the text
// instead of moving the cursor or closing the screen. Back is tested before movement, so it wins
// over a direction in the same frame.
OptionsResult takeInput(const MenuInput& input) {
    if (options.waiting) {
        waitForBinding(input);
        return OptionsResult::Stay;
    }
    if (options.typing) {
        typeText(input);
        return OptionsResult::Stay;
    }
    if (input.back) return OptionsResult::Leave;
    if (input.up) moveCursor(-1);
    if (input.down) moveCursor(1);
    return actOnRow(input);
}

// --- drawing ---------------------------------------------------------------------------

constexpr int PlateLeft = 250, PlateRight = 1030, PlateTop = 24, PlateBottom = 700;
constexpr int LabelX = 300, ValueX = 640, KeyColumnX = 700, PadColumnX = 860;
constexpr int FirstRowTop = 96, RowHeight = 27, SectionGap = 24;
constexpr int RowsBottom = PlateBottom - 66;  // the rows scroll above the message and the prompts
// The room for a typed text: 1030 - 40 - 640 = 350 pixels.
constexpr int ValueWidth = PlateRight - 40 - ValueX;
constexpr int GlyphSize = 26;

// The other binding on the same key (or pad input) as this one, or -1.
int sharedWith(int binding, Column column) {
    const Settings& s = playerSettings();
    // The pad's Back, which retries, cannot be bound to an action.
    if (column == Column::Pad && binding == RetryBinding) return -1;
    // Keys are compared with the retry key as well, but padButtons is read for the six actions
    // alone, so the pad's loop stops one earlier.
    const int last = column == Column::Key ? BindingCount : KeyActionCount;
    for (int other = 0; other < last; ++other) {
        if (other == binding) continue;
        // Compares the codes behind the names, so two different names that give the same code
        // still count as shared. The first match is returned; with three bindings on one key, the
        // label names the lowest-numbered other one.
        const bool same = column == Column::Key
                              ? keyCodeFromName(boundKey(s, other)) == keyCodeFromName(boundKey(s, binding))
                              : padButtonBit(s.padButtons[other]) == padButtonBit(s.padButtons[binding]);
        if (same) return other;
    }
    return -1;
}

// chosen here means the cell, not the row: the caller passes true for the column under the cursor,
// so the other column keeps its glyph while this one asks for a press.
void drawBindingCell(const Row& row, Column column, int centreX, int middle, bool chosen) {
    const KeyPrompts& prompts = playerKeyPrompts();
    const bool pad = column == Column::Pad;
    if (chosen && options.waiting) {
        menulook::drawCentredLine(centreX, middle - 11, pad ? "press a button" : "press a key",
                                  makeColor(255, 236, 140), 18);
        return;
    }
    if (chosen) drawBox(centreX - 60, middle - 14, centreX + 60, middle + 14, makeColor(60, 84, 170), Fill::Solid);
    drawKeyGlyph(centreX, middle, promptFor(row.action), prompts, pad, GlyphSize);
    const int other = sharedWith(row.action, column);
    if (other >= 0) {
        // In binding order, with RETRY last to match RetryBinding.
        static const char* const names[BindingCount] = {"JUMP", "LIGHT", "DOWN", "LEFT", "RIGHT", "UP", "RETRY"};
        char also[24];
        std::snprintf(also, sizeof also, "also %s", names[other]);
        menulook::drawLine(centreX + 36, middle - 8, also, menulook::warningColour(), 13);
    }
}

// A long address shows its end, where the typing is.
void drawTextValue(const Row& row, int top, bool chosen) {
    const bool typing = chosen && options.typing;
    std::string value = typing ? options.typed + "_" : playerSettings().*TextRules[row.action].value;
    const bool unset = value.empty();
    if (unset) value = "NOT SET";
    // textWidth must measure at the size drawLine will use. Characters then go from the front
    // until the text fits ValueWidth, and the length test ends the loop at four characters even if
    // those are still too wide.
    setFontSize(menulook::LineSize);
    while (value.size() > 4 && textWidth(value.c_str()) > ValueWidth) value.erase(0, 1);
    setFontSize(DefaultFontSize);
    const std::uint32_t colour = typing   ? makeColor(255, 236, 140)
                                 : unset  ? menulook::dimColour()
                                 : chosen ? makeColor(255, 236, 140)
                                          : menulook::textColour();
    menulook::drawLine(ValueX, top, value.c_str(), colour);
}

void drawRow(int index, int top) {
    const Row& row = Rows[index];
    const bool chosen = index == options.cursor;
    // The bar is solid, so it has to be drawn before the label and value that sit on it.
    if (chosen) menulook::drawChosenBar(PlateLeft + 20, top - 3, PlateRight - 20, top + RowHeight - 5);
    menulook::drawLine(LabelX, top, row.label, menulook::textColour());
    const int middle = top + 11;
    switch (row.kind) {
        case RowKind::Choice: {
            const std::string value = "<  " + row.shown(playerSettings()) + "  >";
            menulook::drawLine(ValueX, top, value.c_str(), chosen ? makeColor(255, 236, 140) : menulook::textColour());
            break;
        }
        case RowKind::Binding:
            drawBindingCell(row, Column::Key, KeyColumnX, middle, chosen && options.column == Column::Key);
            drawBindingCell(row, Column::Pad, PadColumnX, middle, chosen && options.column == Column::Pad);
            break;
        case RowKind::Text:
            drawTextValue(row, top, chosen);
            break;
        case RowKind::Command:
            break;
    }
}

// Where each row and its section's heading stand on the unscrolled list.
int rowTop(int index, int* headingTop = nullptr) {
    // Adds up the rows before this one. Row 0 has its heading at 96 and its own top at 120; row 2
    // opens a section, so its heading is at 120 + 27 + 27 + 12 = 186 and its top at 210.
    // headingTop is written just for a row that starts a section, so callers set it to -1 first.
    int top = FirstRowTop;
    for (int i = 0; i <= index; ++i) {
        if (Rows[i].section != nullptr) {
            top += i == 0 ? 0 : SectionGap / 2;
            if (headingTop != nullptr && i == index) *headingTop = top;
            top += SectionGap;
        }
        if (i < index) top += RowHeight;
    }
    return top;
}

// The cursor's row (and its section's heading) stays in sight; the list moves no further than it must.
void scrollToCursor() {
    int headingTop = -1;
    const int top = rowTop(options.cursor, &headingTop);
    // A row that opens a section brings its heading along when the list scrolls up, so the heading
    // is what must fit at the top.
    const int wanted = headingTop >= 0 ? headingTop : top;
    if (wanted - options.scroll < FirstRowTop) options.scroll = wanted - FirstRowTop;
    // For the Back row, top is 777, so the scroll becomes 777 + 27 - 634 = 170. Wrapping to the
    // first row then brings it back to 0 through the line above.
    if (top + RowHeight - options.scroll > RowsBottom) options.scroll = top + RowHeight - RowsBottom;
}

// Needs a row with a section name; drawRows makes sure of that by testing headingTop. The column
// captions hang on the exact text CONTROLS, so renaming that section in Rows means changing it
// here.
void drawHeading(int index, int top) {
    menulook::drawLine(LabelX - 20, top, Rows[index].section, menulook::accentColour(), menulook::HeadingSize);
    if (std::string(Rows[index].section) == "CONTROLS") {
        menulook::drawCentredLine(KeyColumnX, top, "KEY", menulook::accentColour(), menulook::HeadingSize);
        menulook::drawCentredLine(PadColumnX, top, "PAD", menulook::accentColour(), menulook::HeadingSize);
    }
}

void drawRows() {
    // The scroll must be settled first, since the positions below subtract it.
    scrollToCursor();
    // Rows that would stick out at either end are left out whole, so nothing is drawn over the
    // title or the footer.
    const auto inSight = [](int top) { return top >= FirstRowTop && top + RowHeight <= RowsBottom; };
    for (int i = 0; i < RowCount; ++i) {
        int headingTop = -1;
        const int top = rowTop(i, &headingTop) - options.scroll;
        // Heading and row are tested apart: at the bottom edge a heading can show while its first
        // row does not yet fit.
        if (headingTop >= 0 && inSight(headingTop - options.scroll)) drawHeading(i, headingTop - options.scroll);
        if (inSight(top)) drawRow(i, top);
    }
}

void drawFooter() {
    if (!options.message.empty()) {
        menulook::drawCentredLine(ScreenWidth / 2, PlateBottom - 58, options.message.c_str(), menulook::warningColour(),
                                  16);
    }
    // Typing, every key types but these two, whatever the bindings say.
    if (options.typing) {
        menulook::drawCentredLine(ScreenWidth / 2, PlateBottom - 30, "Enter keeps it, Esc leaves it as it was",
                                  menulook::textColour(), 18);
        return;
    }
    const KeyPrompts& prompts = playerKeyPrompts();
    // The prompts follow the chosen device setting and the last input, so the line can change from
    // keys to buttons while the screen is open.
    const bool pad = prompts.showsPad(lastInputFromPad() != 0);
    // Waiting for a button, the pad's Back cancels (its east face could be the button wanted).
    const PromptItem waiting[] = {{pad ? PromptKey::Options : PromptKey::Back, "cancel"}};
    static const PromptItem browsing[] = {{PromptKey::Confirm, "choose"}, {PromptKey::Back, "back"}};
    const PromptItem* items = options.waiting ? waiting : browsing;
    const int count = options.waiting ? 1 : 2;
    // Measured with the same items, device and size as the drawing, or the line would sit off
    // centre.
    const int width = promptLineWidth(items, count, prompts, pad, 22);
    drawPromptLine(ScreenWidth / 2 - width / 2, PlateBottom - 24, items, count, prompts, pad, 22);
}

void drawOptionsPlate() {
    menulook::drawPlate(PlateLeft, PlateTop, PlateRight, PlateBottom);
    menulook::drawTitle("OPTIONS", ScreenWidth / 2, PlateTop + 16);
    drawRows();
    drawFooter();
}

}  // namespace

void openOptionsScreen() {
    // Must come before the reset below, which clears the typing flag and with it the record that
    // text entry is still on.
    if (options.typing) startTextEntry(false);
    options = OptionsState{};
}

OptionsResult optionsScreenInput(const MenuInput& input) { return takeInput(input); }

void drawOptionsScreen() { drawOptionsPlate(); }

// True while presses belong to a binding or a text, so a caller can hold back its own use of those
// keys.
bool optionsScreenWaitsForKey() { return options.waiting || options.typing; }

// Reads and clears the flag, so several changes between two calls are reported once.
// openOptionsScreen clears it too, so a change has to be collected before the screen is opened
// again.
bool optionsScreenTakeBindingChange() {
    const bool changed = options.bindingChanged;
    options.bindingChanged = false;
    return changed;
}
