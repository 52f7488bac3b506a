/*
 * Asks SDL for the program's folder once and keeps the answer, an empty string if that fails.
 */
#include <SDL.h>

#include <string>

#include "platform/platform.h"

const char* programFolder() {
    static std::string folder;
    static bool asked = false;
    if (!asked) {
        asked = true;
        if (char* base = SDL_GetBasePath()) {
            folder = base;
            SDL_free(base);
        }
    }
    return folder.c_str();
}
