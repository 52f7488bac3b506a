/*
 * Builds an .ico file in memory and writes it to disk. iconPng draws and encodes each size, then
 * windowsIconFile puts a header and a table of entries in front of the PNG data. An empty byte
 * vector stands for failure all the way up, from a single picture to the whole file, and
 * writeWindowsIcon then returns false before it opens the path.
 */
#include "windows_icon.h"

#include <cairo.h>

#include <cstdio>

#include "artwork.h"

namespace {

// Small sizes get their own drawing rather than a shrunken 256: the trail stays a clean stroke
// at 16 px instead of a smear.
constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int IconCount = sizeof(IconSizes) / sizeof(IconSizes[0]);
constexpr std::uint32_t DirectorySize = 6;
constexpr std::uint32_t EntrySize = 16;

// Cairo may deliver one picture in several pieces, so each call appends.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> iconPng(int size) {
    cairo_surface_t* icon = drawWindowIcon(size);
    cairo_surface_flush(icon);
    std::vector<std::uint8_t> png;
    // Clearing drops a half-written picture, so the caller can test for empty.
    if (cairo_surface_write_to_png_stream(icon, appendBytes, &png) != CAIRO_STATUS_SUCCESS) png.clear();
    cairo_surface_destroy(icon);
    return png;
}

void putLe16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

// Low half first: 118 is written as the bytes 76 00 00 00 in hex.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putLe16(out, value & 0xffff);
    putLe16(out, value >> 16);
}

// An entry's width and height are one byte each, so 256 is written as 0.
std::uint8_t sizeByte(int size) { return static_cast<std::uint8_t>(size >= 256 ? 0 : size); }

}  // namespace

std::vector<std::uint8_t> windowsIconFile() {
    std::vector<std::uint8_t> pngs[IconCount];
    for (int i = 0; i < IconCount; ++i) {
        pngs[i] = iconPng(IconSizes[i]);
        if (pngs[i].empty()) return {};
    }
    std::vector<std::uint8_t> file;
    putLe16(file, 0);  // reserved
    putLe16(file, 1);  // an icon, not a cursor
    putLe16(file, IconCount);
    // Picture data starts right after the table: 6 + 16 * 7 = 118 is the first offset, and each
    // entry moves it on by its picture's size. The loop that appends the pictures must keep the
    // same order.
    std::uint32_t offset = DirectorySize + EntrySize * IconCount;
    for (int i = 0; i < IconCount; ++i) {
        file.push_back(sizeByte(IconSizes[i]));
        file.push_back(sizeByte(IconSizes[i]));
        file.push_back(0);  // no palette
        file.push_back(0);
        putLe16(file, 1);   // planes
        putLe16(file, 32);  // bits per pixel
        putLe32(file, static_cast<std::uint32_t>(pngs[i].size()));
        putLe32(file, offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const std::vector<std::uint8_t>& png : pngs) file.insert(file.end(), png.begin(), png.end());
    return file;
}

bool writeWindowsIcon(const char* path) {
    const std::vector<std::uint8_t> bytes = windowsIconFile();
    if (bytes.empty()) return false;
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(out) == 0 && written;
}
