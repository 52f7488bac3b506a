// The drawing calls both platforms share: each checks its arguments, notes
// the call with the platform and draws into the canvas.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/common/canvas.h"
#include "platform/common/data_files.h"
#include "platform/common/draw_hooks.h"
#include "platform/common/image.h"
#include "platform/common/png_codec.h"
#include "platform/common/text_cache.h"
#include "platform/common/unseen.h"
#include "platform/platform.h"

namespace {

// Measuring and drawing both read this, so a size must be set before the text it is meant for is
// measured or drawn.
int fontSize = DefaultFontSize;

// A picture's header tells its size in its first bytes: one of another size
// than the game's, or a bomb of a few bytes declaring gigabytes of pixels, is
// refused before anything is decoded. A header that is no PNG's is left to
// the decoder, which says what is wrong with it.
bool headerFits(const char* file, int width, int height) {
    int declaredWidth = 0, declaredHeight = 0;
    if (!readPngSize(file, declaredWidth, declaredHeight)) return true;
    // Both sides must be positive to count as known, so the 0, 0 from loadImage falls back to the
    // general limit.
    const bool known = width > 0 && height > 0 && checksPictureSizes();
    // Where 640 x 480 is known, a 640 x 481 file is refused; with no known size it passes unless a
    // side is over LargestImageSide.
    if (known ? declaredWidth == width && declaredHeight == height
              : declaredWidth <= LargestImageSide && declaredHeight <= LargestImageSide) {
        return true;
    }
    const std::string why = std::to_string(declaredWidth) + " x " + std::to_string(declaredHeight) + " pixels, where " +
                            (known ? "the game's picture is " + std::to_string(width) + " x " + std::to_string(height)
                                   : "no picture may be over " + std::to_string(LargestImageSide) + " a side");
    sayCannotLoad("image", file, why.c_str());
    return false;
}

}  // namespace

void resetDrawing() {
    fontSize = DefaultFontSize;
    canvasSetBlend(BlendNone, 0);
}

// The game goes on without a picture it cannot load (the decoder itself says
// why for a file that is there).
ImageId loadImage(const char* path) { return loadImageOfSize(path, 0, 0); }

ImageId loadImageOfSize(const char* path, int width, int height) {
    if (path == nullptr) return ImageId::None;
    const std::string file = dataFilePath(path);
    const std::string unopenable = whyUnopenable(file.c_str());
    if (!unopenable.empty()) {
        cannotOpenImage(file.c_str(), unopenable.c_str());
        return ImageId::None;
    }
    if (!headerFits(file.c_str(), width, height)) return ImageId::None;
    const int handle = keepImage(file.c_str());
    if (handle < 0) return ImageId::None;
    // The log gets the path as the game gave it, not the mapped file, so the chosen data folder
    // does not show in it. A refused picture is not noted.
    noteCall(headless::Call::LoadImage, handle, 0, 0, 0, 0, 0, path);
    return ImageId{handle};
}

void platform_detail::setBlendSeen(int mode, int alpha) {
    // Canvas and log get the same clamped value: 300 becomes 255 and -5 becomes 0.
    const int clamped = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    canvasSetBlend(mode, clamped);
    noteCall(headless::Call::SetBlend, -1, mode, clamped, 0, 0, 0, nullptr);
}

std::uint32_t makeColor(int r, int g, int b) {
    // Packs 0xRRGGBB with the top byte zero. Each channel keeps its low eight bits and is not
    // clamped, so 256 becomes 0 and -1 becomes 255.
    return (static_cast<std::uint32_t>(r & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           static_cast<std::uint32_t>(b & 0xFF);
}

int drawImage(int x, int y, ImageId image, Keyed keyed) {
    // An idle call reports success without looking the handle up, so even a bad one gives 0 here.
    if (drawingIdle()) return 0;
    // Noted before the lookup, so a call with a bad handle is logged too. The lookup does not
    // depend on drawsPixels(), which keeps the returned status the same when no pixels are wanted.
    noteCall(headless::Call::DrawImage, static_cast<int>(image), x, y, 0, 0, 0, nullptr);
    const Image* picture = imageFor(static_cast<int>(image));
    if (picture == nullptr) return -1;
    if (drawsPixels())
        canvasDrawImage(*picture, x, y, 0, 0, picture->width, picture->height, keyed == Keyed::Yes, false);
    return 0;
}

void platform_detail::drawImagePartSeen(int dx, int dy, int sx, int sy, int w, int h, ImageId image, Keyed keyed,
                                        Flip flip, int& status) {
    // The log holds both positions but not w, h, keyed or flip.
    noteCall(headless::Call::DrawImagePart, static_cast<int>(image), dx, dy, sx, sy, 0, nullptr);
    const Image* picture = imageFor(static_cast<int>(image));
    status = picture == nullptr ? -1 : 0;
    if (picture != nullptr && drawsPixels())
        canvasDrawImage(*picture, dx, dy, sx, sy, w, h, keyed == Keyed::Yes, flip == Flip::Yes);
}

void drawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, Fill fill) {
    if (drawingIdle()) return;
    // The fill is not passed on, so a solid box and an outline with the same corners and colour
    // log alike.
    noteCall(headless::Call::DrawBox, -1, x1, y1, x2, y2, colour, nullptr);
    if (drawsPixels()) canvasDrawBox(x1, y1, x2, y2, colour, fill == Fill::Solid);
}

void platform_detail::drawLineSeen(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
    // Thickness is left out of the log entry.
    noteCall(headless::Call::DrawLine, -1, x1, y1, x2, y2, colour, nullptr);
    if (drawsPixels()) canvasDrawLine(x1, y1, x2, y2, colour, thickness);
}

void setFontSize(int size) {
    // While this holds, the stored size stays as it was and nothing is noted.
    if (playingUnseen()) return;
    fontSize = size;
    noteCall(headless::Call::SetFontSize, -1, size, 0, 0, 0, 0, nullptr);
}

int textWidth(const char* text) {
    // Measures by rendering the text and reading the picture's width, whether or not pixels are
    // drawn. Null text or a failed rendering measures 0.
    const Image* rendered = text != nullptr ? renderedText(text, fontSize, 0xFFFFFF, 0) : nullptr;
    return rendered != nullptr ? rendered->width : 0;
}

void drawText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t edgeColour) {
    if (text == nullptr) return;
    if (drawingIdle()) return;
    noteCall(headless::Call::DrawText, -1, x, y, fontSize, 0, colour, text);
    if (drawsPixels()) drawCachedText(x, y, text, fontSize, colour, edgeColour);
}

// Unlike drawText this does not ask drawingIdle(), so a prompt is noted and drawn even when other
// drawing is skipped.
void drawPromptText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t edgeColour) {
    if (text == nullptr) return;
    noteCall(headless::Call::DrawPromptText, -1, x, y, fontSize, 0, colour, text);
    if (drawsPixels()) drawCachedText(x, y, text, fontSize, colour, edgeColour);
}

namespace {

// Empty until the first keepScreen, which showKeptScreen takes to mean there is nothing to show.
std::vector<std::uint32_t> keptScreen;

}  // namespace

void keepScreen() {
    const std::uint32_t* pixels = canvasPixels();
    // A full copy, so later drawing does not alter it; keeping again replaces the earlier screen.
    keptScreen.assign(pixels, pixels + static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
}

void showKeptScreen() {
    if (keptScreen.empty() || !drawsPixels()) return;
    // Both sides are ScreenWidth x ScreenHeight pixels, so the copy covers the whole canvas. The
    // kept screen stays and can be shown again.
    std::copy(keptScreen.begin(), keptScreen.end(), canvasPixels());
}
