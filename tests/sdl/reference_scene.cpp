/*
 * Writes two generated pictures to disk, loads them back and issues one fixed series of draw
 * calls: images cut off by the screen edges, blended parts, boxes, lines and text. Neither time
 * nor chance enters into it, so two platforms given the same calls can be compared pixel by pixel.
 * Blend mode and font size carry over from call to call, so the order of the lines matters and
 * both are set back after use.
 */
#include "sdl/reference_scene.h"

#include <cstdint>
#include <vector>

#include "platform/common/png_codec.h"
#include "platform/platform.h"

namespace {

std::string writePicture(const std::string& path, int w, int h, bool withAlpha) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Opacity rises from 0 in the left column to 255 in the right one: at w = 64, x = 32
            // gives 8160 / 63 = 129. This needs w to be at least 2.
            const std::uint32_t alpha = withAlpha ? static_cast<std::uint32_t>((x * 255) / (w - 1)) : 255u;
            const std::uint32_t r = static_cast<std::uint32_t>(x * 7) & 0xFF,
                                g = static_cast<std::uint32_t>(y * 5) & 0xFF;
            pixels[static_cast<std::size_t>(y) * w + x] = (alpha << 24) | (r << 16) | (g << 8) | 0x40u;
        }
    }
    encodePngFile(path.c_str(), pixels.data(), w, h);
    return path;
}

}  // namespace

void drawReferenceScene(const std::string& directory) {
    const ImageId opaque = loadImage(writePicture(directory + "/scene-opaque.png", 200, 120, false).c_str());
    const ImageId translucent = loadImage(writePicture(directory + "/scene-alpha.png", 64, 64, true).c_str());
    clearScreen();
    drawImage(-30, -20, opaque, Keyed::Yes);
    drawImage(1200, 650, opaque, Keyed::Yes);
    setBlend(BlendAlpha, 140);
    drawImage(300, 100, opaque, Keyed::Yes);
    setBlend(BlendNone, 0);
    for (int i = 0; i < 12; ++i) {
        setBlend(BlendAlpha, 20 * i);
        drawImagePart(100 + i * 70, 400, 8, 8, 48, 48, translucent, Keyed::Yes, i % 2 == 1 ? Flip::Yes : Flip::No);
    }
    setBlend(BlendAlpha, 100);
    drawBox(600, 50, 900, 300, makeColor(255, 200, 0), Fill::Solid);
    setBlend(BlendNone, 0);
    drawBox(620, 70, 880, 280, makeColor(0, 200, 255), Fill::Outline);
    for (int i = 0; i < 40; ++i) {
        // At i = 39 the blend value is 216 and the colour parts are 60 and 234, so all stay within
        // 0 to 255.
        setBlend(BlendAlpha, 60 + i * 4);
        drawLine(1000, 500, 1000 + i * 7, 700 - i * 9, makeColor(255, 255 - i * 5, i * 6), 1 + i % 3);
    }
    setBlend(BlendNone, 0);
    setFontSize(32);
    drawText(700, 600, " Ready ", makeColor(255, 255, 255), 0);
    setFontSize(DefaultFontSize);
    drawText(20, 680, "RANGE : 1234.5 M", makeColor(255, 255, 255), makeColor(0, 0, 80));
}
