// What the window answers around the shared drawing calls: it draws every
// call, keeps no log, and tells the player of every picture it cannot load.
#include "platform/common/data_files.h"
#include "platform/common/draw_hooks.h"
#include "platform/common/image.h"
#include "platform/common/png_codec.h"

bool drawsPixels() { return true; }

bool checksPictureSizes() { return true; }

void noteCall(headless::Call, int, int, int, int, int, std::uint32_t, const char*) {}

void cannotOpenImage(const char* file, const char* why) { sayCannotLoad("image", file, why); }

// A picture that starts as a good PNG decodes on a worker while the game goes
// on loading; one whose data turns out broken later draws nothing, as an
// invalid handle.
int keepImage(const char* file) {
    if (looksLikeDecodablePng(file)) return addImageDecodedInBackground(decodePngFile, file);
    Image image;
    if (!decodePngFile(file, image)) return -1;
    return addImage(std::move(image));
}
