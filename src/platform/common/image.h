// A decoded picture in the canvas's pixel format (0xAARRGGBB, straight alpha),
// with the runs of visible pixels of each row so that transparent areas cost
// nothing to draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/pixel_buffer.h"

struct Image {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;               // false: every pixel is opaque, drawn without blending
    PixelBuffer pixels;                  // width * height
    std::vector<std::uint32_t> rowRuns;  // height + 1 offsets into runs
    std::vector<std::uint16_t> runs;     // pairs [start, end) of pixels with nonzero alpha
    std::string path;
};

// Fills hasAlpha and the runs from the pixels.
void indexImageRuns(Image& image);

// Image handles shared by both platforms: 1..n, -1 invalid.
int addImage(Image&& image);
// A handle for a picture kept elsewhere, shared rather than copied; it lives
// on after clearImages() for as long as its keeper keeps it.
int addSharedImage(std::shared_ptr<const Image> image);
// A handle at once for a picture that `decode` fills on a worker thread, a few
// at a time (or at once, where decodeWorkerCount() is 0); imageFor waits for it. A picture whose decoding fails is
// nullptr, like an invalid handle.
int addImageDecodedInBackground(bool (*decode)(const char* path, Image& image), const char* path);
const Image* imageFor(int handle);
// The decoding threads a platform runs: a web page has none without
// cross-origin isolation, so it decodes in the caller. Chosen at link time.
int decodeWorkerCount();
void clearImages();
// Changes whenever the images are cleared, so that anything kept about an
// image's address can tell a new image at the same address from the old one.
std::uint64_t imagesGeneration();
