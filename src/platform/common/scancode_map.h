// SDL's keyboard scan codes to the DirectInput scan codes the game indexes
// its key table with.
#pragma once

// The DirectInput code of an SDL scan code, 0 for keys the game has no code for.
int directInputCode(int sdlScancode);

// Fills table[dik] from SDL's keyboard state array (numKeys entries).
void keyTableFromSdlState(const unsigned char* sdlState, int numKeys, char table[256]);
