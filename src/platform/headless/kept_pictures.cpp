#include "platform/headless/kept_pictures.h"

#include <cstdio>
#include <map>
#include <string>

#include "platform/common/png_codec.h"

namespace {

struct KeptPicture {
    std::string bytes;  // the file as it was decoded
    std::shared_ptr<const Image> image;
};

// By path. The game's own pictures are about 15 MB of pixels, read once; a
// picture replaced under its name lets go of the old one once no handle
// shows it.
std::map<std::string, KeptPicture> kept;

// Empty when the file cannot be read; the decoder then says why.
std::string fileBytes(const char* path) {
    std::string bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) bytes.clear();
    return bytes;
}

}  // namespace

std::shared_ptr<const Image> keptPicture(const char* file) {
    std::string bytes = fileBytes(file);
    const auto found = kept.find(file);
    if (found != kept.end() && !bytes.empty() && found->second.bytes == bytes) return found->second.image;
    auto image = std::make_shared<Image>();
    if (!decodePngFile(file, *image)) return nullptr;
    KeptPicture& picture = kept[file];
    picture.bytes = std::move(bytes);
    picture.image = std::move(image);
    return picture.image;
}
