// The options screen, over the pause menu or the title: sound, display, comfort and the
// keys and pad buttons of every action. Each change takes effect at once and is written to
// settings.ini as it is made.
//
// The screen is a list of rows in sections (SOUND, DISPLAY, COMFORT, CONTROLS, ONLINE); a row is a
// choice stepped with left and right, a binding with a key and a pad column, a text typed in
// (the board server's address, the player's name) or a command.
// A new section is new rows in Rows and new fields in Settings; the list scrolls to the cursor.
#pragma once

#include "menus/menu_input.h"

enum class OptionsResult { Stay, Leave };

void openOptionsScreen();  // the cursor on the first row, no key being waited for
OptionsResult optionsScreenInput(const MenuInput& input);
void drawOptionsScreen();
bool optionsScreenWaitsForKey();
// True once after a key or button was bound: what is held now reads differently, and the menu
// must not take the new binding's press as a fresh confirm.
bool optionsScreenTakeBindingChange();  // "press a key": Escape then cancels instead of leaving
