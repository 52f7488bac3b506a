/*
 * Turns strings into pictures and keeps them in a fixed table of slots. drawCachedText asks
 * renderedText for the picture; a miss takes a free slot or the least recently used one,
 * rasterises into it and then evicts others until the pixel total fits the budget. The fonts, the
 * table and its counters are shared without a lock, so calls must not overlap between threads.
 * Fonts are opened on first use, one per size, and clearTextCache leaves them open.
 */
#include "platform/common/text_cache.h"

#include "platform/common/canvas.h"
#include "platform/common/data_files.h"

#include <SDL_ttf.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// A copy that ships with the game (the Windows release carries one) comes
// before the system's.
constexpr const char* fontPaths[] = {
    "data/font/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr int MaxFontSize = 256;
constexpr int CacheSlots = 256;
// A readout that changes every frame leaves a trail of pictures nobody draws
// again; past this many bytes the oldest go.
constexpr std::size_t CacheBudgetBytes = std::size_t{1} << 20;

struct CachedText {
    std::string text;
    int size = 0;
    std::uint32_t colour = 0;
    std::uint32_t edge = 0;
    std::uint64_t lastUse = 0;
    bool used = false;
    Image image;
};

bool ttfReady = false;
bool ttfFailed = false;
// Indexed by the size itself, so entry 0 stays unused.
std::array<TTF_Font*, MaxFontSize + 1> fonts{};
std::array<CachedText, CacheSlots> cache;
std::uint64_t useCounter = 0;
long rasterisations = 0;
std::size_t cachedBytes = 0;

TTF_Font* fontOfSize(int size) {
    if (size < 1 || size > MaxFontSize || ttfFailed) return nullptr;
    if (!ttfReady) {
        if (TTF_Init() != 0) {
            // Remembered for good: after one failed start no later call tries SDL_ttf again.
            ttfFailed = true;
            return nullptr;
        }
        ttfReady = true;
    }
    if (fonts[size] == nullptr) {
        for (const char* path : fontPaths) {
            fonts[size] = TTF_OpenFont(dataFilePath(path).c_str(), size);
            if (fonts[size] != nullptr) break;
        }
    }
    return fonts[size];
}

SDL_Color sdlColour(std::uint32_t colour) {
    return SDL_Color{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                     255};
}

// Copies an ARGB8888 surface into the image's pixels.
bool copySurface(SDL_Surface* surface, Image& image) {
    if (!image.pixels.allocate(static_cast<std::size_t>(surface->w) * surface->h)) return false;
    image.width = surface->w;
    image.height = surface->h;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        // Row by row, because a surface's pitch can be wider than its pixels.
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * surface->w,
                    static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
    }
    SDL_UnlockSurface(surface);
    return true;
}

SDL_Surface* renderArgb(TTF_Font* font, const char* text, std::uint32_t colour) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, sdlColour(colour));
    if (rendered == nullptr) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    // The first surface is done with whether or not the conversion worked; the caller frees the
    // one returned.
    SDL_FreeSurface(rendered);
    return argb;
}

// Straight-alpha "over" of one pixel onto another.
std::uint32_t composite(std::uint32_t under, std::uint32_t over) {
    const std::uint32_t ao = over >> 24, au = under >> 24;
    if (ao == 255 || au == 0) return over;
    if (ao == 0) return under;
    // Both alphas are above 0 here, so out is never 0 as a divisor. White at alpha 128 over opaque
    // black gives out = 128 * 255 + 255 * 127 = 65025, hence alpha 255 and channels of 128.
    const std::uint32_t out = ao * 255 + au * (255 - ao);  // alpha * 255
    std::uint32_t result = (out / 255) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t co = (over >> shift) & 0xFF, cu = (under >> shift) & 0xFF;
        const std::uint32_t c = (co * ao * 255 + cu * au * (255 - ao) + out / 2) / out;
        result |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return result;
}

bool rasterise(const char* text, int size, std::uint32_t colour, std::uint32_t edge, Image& image) {
    TTF_Font* font = fontOfSize(size);
    if (font == nullptr || text[0] == '\0') return false;
    SDL_Surface* inner = renderArgb(font, text, colour);
    if (inner == nullptr) return false;
    if (edge == 0) {
        const bool copied = copySurface(inner, image);
        SDL_FreeSurface(inner);
        if (copied) indexImageRuns(image);
        return copied;
    }
    TTF_SetFontOutline(font, 1);
    SDL_Surface* outline = renderArgb(font, text, edge);
    // The font is shared by every string of this size, so the outline must be off again before the
    // next one is rendered, even when this rendering failed.
    TTF_SetFontOutline(font, 0);
    if (outline == nullptr) {
        SDL_FreeSurface(inner);
        return false;
    }
    Image body;
    const bool copied = copySurface(outline, image) && copySurface(inner, body);
    SDL_FreeSurface(inner);
    SDL_FreeSurface(outline);
    if (!copied) return false;
    // The outlined picture has a one-pixel margin, so the body goes in one pixel right and down;
    // the bounds keep it inside should the two sizes not match.
    for (int y = 0; y < body.height && y + 1 < image.height; ++y) {
        for (int x = 0; x < body.width && x + 1 < image.width; ++x) {
            std::uint32_t& out = image.pixels[static_cast<std::size_t>(y + 1) * image.width + x + 1];
            out = composite(out, body.pixels[static_cast<std::size_t>(y) * body.width + x]);
        }
    }
    indexImageRuns(image);
    return true;
}

CachedText* findCached(const char* text, int size, std::uint32_t colour, std::uint32_t edge) {
    for (CachedText& slot : cache) {
        if (slot.used && slot.size == size && slot.colour == colour && slot.edge == edge && slot.text == text)
            return &slot;
    }
    return nullptr;
}

std::size_t bytesOf(const CachedText& slot) { return slot.image.pixels.size() * sizeof(std::uint32_t); }

void forget(CachedText& slot) {
    // Must come before the reset, which drops the pixels being counted.
    cachedBytes -= bytesOf(slot);
    slot = CachedText{};
}

CachedText* oldestInUse(const CachedText* keep) {
    CachedText* oldest = nullptr;
    for (CachedText& slot : cache) {
        if (!slot.used || &slot == keep) continue;
        if (oldest == nullptr || slot.lastUse < oldest->lastUse) oldest = &slot;
    }
    return oldest;
}

CachedText& freeOrOldestSlot() {
    for (CachedText& slot : cache) {
        if (!slot.used) return slot;
    }
    // Reached only when every slot is in use, so there is always an oldest one to return.
    return *oldestInUse(nullptr);
}

void keepWithinBudget(const CachedText& newest) {
    while (cachedBytes > CacheBudgetBytes) {
        CachedText* oldest = oldestInUse(&newest);
        // Only the newest is left: a picture larger than the whole budget is kept, since the
        // caller is about to use it.
        if (oldest == nullptr) return;
        forget(*oldest);
    }
}

}  // namespace

const Image* renderedText(const char* text, int size, std::uint32_t colour, std::uint32_t edgeColour) {
    // The top byte is dropped so that colours differing only there share a slot, and an edge of
    // 0xFF000000 counts as no outline.
    colour &= 0xFFFFFFu;
    edgeColour &= 0xFFFFFFu;
    CachedText* slot = findCached(text, size, colour, edgeColour);
    if (slot == nullptr) {
        slot = &freeOrOldestSlot();
        forget(*slot);
        slot->used = true;
        slot->text = text;
        slot->size = size;
        slot->colour = colour;
        slot->edge = edgeColour;
        ++rasterisations;
        // A failure is cached too, as an empty image, so a string that cannot be rendered is not
        // tried again on each frame. The reset also drops an outline copied before a later step
        // failed.
        if (!rasterise(text, size, colour, edgeColour, slot->image)) slot->image = Image{};
        cachedBytes += bytesOf(*slot);
        // The new slot's lastUse is still 0 here, which would make it the oldest; passing it in
        // keeps it from being evicted at once.
        keepWithinBudget(*slot);
    }
    slot->lastUse = ++useCounter;
    // The pointer leads into the slot, so its picture lasts only until a later call evicts or
    // reuses that slot or the cache is cleared.
    return slot->image.width > 0 ? &slot->image : nullptr;
}

long textRasterisations() { return rasterisations; }

std::size_t textCacheBytes() { return cachedBytes; }

void clearTextCache() {
    for (CachedText& slot : cache) slot = CachedText{};
    cachedBytes = 0;
}

void drawCachedText(int x, int y, const char* text, int size, std::uint32_t colour, std::uint32_t edgeColour) {
    const Image* rendered = renderedText(text, size, colour, edgeColour);
    if (rendered == nullptr) return;
    // Moves an outlined picture back by its margin, so the letters land at the same place with or
    // without an edge. The mask must match the one in renderedText.
    const int shift = (edgeColour & 0xFFFFFFu) != 0 ? 1 : 0;
    canvasDrawImage(*rendered, x - shift, y - shift, 0, 0, rendered->width, rendered->height, true, false);
}
