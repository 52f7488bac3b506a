#include "platform/common/image.h"

#include <deque>

namespace {

// A deque keeps earlier images in place while later ones are added.
std::deque<Image> images;
std::uint64_t generation = 0;

}  // namespace

void indexImageRuns(Image& image) {
    image.hasAlpha = false;
    image.rowRuns.assign(static_cast<std::size_t>(image.height) + 1, 0);
    image.runs.clear();
    for (int y = 0; y < image.height; ++y) {
        image.rowRuns[y] = static_cast<std::uint32_t>(image.runs.size());
        const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        int x = 0;
        while (x < image.width) {
            while (x < image.width && (row[x] >> 24) == 0) ++x;
            if (x == image.width) break;
            const int start = x;
            while (x < image.width && (row[x] >> 24) != 0) ++x;
            image.runs.push_back(static_cast<std::uint16_t>(start));
            image.runs.push_back(static_cast<std::uint16_t>(x));
        }
        for (int i = 0; i < image.width; ++i) {
            if ((row[i] >> 24) != 0xFF) image.hasAlpha = true;
        }
    }
    image.rowRuns[image.height] = static_cast<std::uint32_t>(image.runs.size());
    if (!image.hasAlpha) {
        image.rowRuns.clear();
        image.runs.clear();
    }
    image.rowRuns.shrink_to_fit();
    image.runs.shrink_to_fit();
}

int addImage(Image&& image) {
    images.push_back(std::move(image));
    return static_cast<int>(images.size());
}

const Image* imageFor(int handle) {
    if (handle < 1 || handle > static_cast<int>(images.size())) return nullptr;
    return &images[static_cast<std::size_t>(handle) - 1];
}

void clearImages() {
    images.clear();
    ++generation;
}

std::uint64_t imagesGeneration() { return generation; }
