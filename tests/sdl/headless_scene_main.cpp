// Writes the reference scene as drawn by the headless platform to a PNG, for
// the window test to compare with.
#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "sdl/reference_scene.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s picture-directory output.png\n", argv[0]);
        return 2;
    }
    headless::reset();
    drawReferenceScene(argv[1]);
    return headless::writePng(argv[2]) ? 0 : 1;
}
