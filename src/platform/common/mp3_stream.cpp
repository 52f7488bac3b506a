/*
 * Streams an MP3 through mpg123, which pulls the compressed data either from a file it opens or
 * from a caller's memory block by way of two callbacks. Both ways of opening close any earlier
 * stream, then share startDecoding, which pins the output to 16-bit stereo at OutputRate and
 * refuses input whose format cannot be read. A stream that failed to open has no decoder_, and
 * read, rewind and lengthInFrames answer 0 or false for it.
 */
#include "platform/common/mp3_stream.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

struct Mp3Stream::Decoder {
    mpg123_handle* handle = nullptr;
    // The bytes read from memory, when the stream was opened on them.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

namespace {

bool libraryReady() {
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

mpg123_ssize_t readFromMemory(void* from, void* buffer, std::size_t bytes) {
    auto& source = *static_cast<Mp3Stream::Decoder*>(from);
    // At the end of the data count is 0, which mpg123 takes as end of file.
    const std::size_t count = std::min(bytes, source.size - source.position);
    std::memcpy(buffer, source.data + source.position, count);
    source.position += count;
    return static_cast<mpg123_ssize_t>(count);
}

off_t seekInMemory(void* from, off_t offset, int whence) {
    auto& source = *static_cast<Mp3Stream::Decoder*>(from);
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(source.position);
    if (whence == SEEK_END) base = static_cast<off_t>(source.size);
    const off_t target = base + offset;
    // Landing exactly on size is allowed, as the end of the data. Anything beyond is refused,
    // which also keeps size - position in readFromMemory from wrapping. With 1000 bytes, SEEK_END
    // and -128 give 872.
    if (target < 0 || target > static_cast<off_t>(source.size)) return -1;
    source.position = static_cast<std::size_t>(target);
    return target;
}

bool startDecoding(Mp3Stream::Decoder& decoder, const char* path) {
    int error = 0;
    decoder.handle = mpg123_new(nullptr, &error);
    if (decoder.handle == nullptr) return false;
    mpg123_handle* handle = decoder.handle;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_param(handle, MPG123_FORCE_RATE, Mp3Stream::OutputRate, 0.0);
    // Clearing the accepted formats first leaves the one below as the only output mpg123 may
    // choose, so read can count on 4 bytes a frame.
    mpg123_format_none(handle);
    mpg123_format(handle, Mp3Stream::OutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    bool ok = false;
    if (path == nullptr) {
        ok = mpg123_replace_reader_handle(handle, &readFromMemory, &seekInMemory, nullptr) == MPG123_OK &&
             mpg123_open_handle(handle, &decoder) == MPG123_OK;
    } else {
        ok = mpg123_open(handle, path) == MPG123_OK;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    // Asking for the format makes mpg123 parse up to the first frame, so data that is not an MP3
    // fails here rather than in read.
    return ok && mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate == Mp3Stream::OutputRate;
}

}  // namespace

Mp3Stream::~Mp3Stream() { close(); }

bool Mp3Stream::open(const std::uint8_t* data, std::size_t size) {
    close();
    if (data == nullptr || size == 0 || !libraryReady()) return false;
    decoder_ = new Decoder{nullptr, data, size, 0};
    // close also frees a handle left by a failed start and resets decoder_ to null, which the
    // return below tests.
    if (!startDecoding(*decoder_, nullptr)) close();
    return decoder_ != nullptr;
}

bool Mp3Stream::openFile(const char* path) {
    close();
    if (path == nullptr || !libraryReady()) return false;
    decoder_ = new Decoder{};
    if (!startDecoding(*decoder_, path)) close();
    return decoder_ != nullptr;
}

void Mp3Stream::close() {
    if (decoder_ == nullptr) return;
    if (decoder_->handle != nullptr) {
        mpg123_close(decoder_->handle);
        mpg123_delete(decoder_->handle);
    }
    delete decoder_;
    decoder_ = nullptr;
}

int Mp3Stream::read(std::int16_t* out, int frames) {
    if (decoder_ == nullptr) return 0;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = static_cast<std::size_t>(frames) * 4;
    std::size_t total = 0;
    while (total < wanted) {
        std::size_t done = 0;
        const int result = mpg123_read(decoder_->handle, bytes + total, wanted - total, &done);
        total += done;
        // A format notice is not an error and may come without data, so the loop goes on.
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK || done == 0) break;
    }
    return static_cast<int>(total / 4);
}

bool Mp3Stream::rewind() { return decoder_ != nullptr && mpg123_seek(decoder_->handle, 0, SEEK_SET) >= 0; }

long Mp3Stream::lengthInFrames() {
    if (decoder_ == nullptr) return 0;
    // A LAME or Xing header gives the exact length; only files without one are read through.
    long accurate = 0;
    if (mpg123_getstate(decoder_->handle, MPG123_ACCURATE, &accurate, nullptr) != MPG123_OK || accurate == 0)
        mpg123_scan(decoder_->handle);
    const off_t length = mpg123_length(decoder_->handle);
    return length > 0 ? static_cast<long>(length) : 0;
}
