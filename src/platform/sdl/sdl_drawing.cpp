// Drawing for the window: the same canvas as the headless platform.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/common/canvas.h"
#include "platform/common/data_files.h"
#include "platform/common/image.h"
#include "platform/common/png_codec.h"
#include "platform/common/text_cache.h"
#include "platform/platform.h"

namespace {

int fontSize = DefaultFontSize;

}  // namespace

// The game goes on without a picture it cannot load, but the player is told
// which one and why (the decoder itself says why for a file that is there).
// A picture that starts as a good PNG decodes on a worker while the game goes
// on loading; one whose data turns out broken later draws nothing, as an
// invalid handle.
int loadImage(const char* path) {
    if (path == nullptr) return -1;
    const std::string file = dataFilePath(path);
    const std::string unopenable = whyUnopenable(file.c_str());
    if (!unopenable.empty()) {
        sayCannotLoad("image", file.c_str(), unopenable.c_str());
        return -1;
    }
    if (looksLikeDecodablePng(file.c_str())) return addImageDecodedInBackground(decodePngFile, file.c_str());
    Image image;
    if (!decodePngFile(file.c_str(), image)) return -1;
    return addImage(std::move(image));
}

int setBlend(int mode, int alpha) {
    canvasSetBlend(mode, alpha);
    return 0;
}

std::uint32_t makeColor(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           static_cast<std::uint32_t>(b & 0xFF);
}

int drawImage(int x, int y, int image, Keyed keyed) {
    const Image* picture = imageFor(image);
    if (picture == nullptr) return -1;
    canvasDrawImage(*picture, x, y, 0, 0, picture->width, picture->height, keyed == Keyed::Yes, false);
    return 0;
}

int drawImagePart(int dx, int dy, int sx, int sy, int w, int h, int image, Keyed keyed, Flip flip) {
    const Image* picture = imageFor(image);
    if (picture == nullptr) return -1;
    canvasDrawImage(*picture, dx, dy, sx, sy, w, h, keyed == Keyed::Yes, flip == Flip::Yes);
    return 0;
}

int drawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, Fill fill) {
    canvasDrawBox(x1, y1, x2, y2, colour, fill == Fill::Solid);
    return 0;
}

int drawLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
    canvasDrawLine(x1, y1, x2, y2, colour, thickness);
    return 0;
}

int setFontSize(int size) {
    fontSize = size;
    return 0;
}

int textWidth(const char* text) {
    const Image* rendered = text != nullptr ? renderedText(text, fontSize, 0xFFFFFF, 0) : nullptr;
    return rendered != nullptr ? rendered->width : 0;
}

int drawText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t edgeColour) {
    if (text == nullptr) return -1;
    drawCachedText(x, y, text, fontSize, colour, edgeColour);
    return 0;
}

