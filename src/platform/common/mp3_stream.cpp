#include "platform/common/mp3_stream.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

// The header names the reader's types without mpg123's own: ssize_t is as wide
// as a pointer (long on Linux, long long on 64-bit Windows), off_t is long on both.
static_assert(std::is_same_v<std::ptrdiff_t, mpg123_ssize_t> && std::is_same_v<long, off_t>,
              "the reader callbacks are declared with ptrdiff_t for ssize_t and long for off_t");

namespace {

bool libraryReady() {
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

}  // namespace

Mp3Stream::~Mp3Stream() { close(); }

std::ptrdiff_t Mp3Stream::readCallback(void* self, void* buffer, std::size_t bytes) {
    Mp3Stream& stream = *static_cast<Mp3Stream*>(self);
    const std::size_t count = std::min(bytes, stream.size_ - stream.position_);
    std::memcpy(buffer, stream.data_ + stream.position_, count);
    stream.position_ += count;
    return static_cast<std::ptrdiff_t>(count);
}

long Mp3Stream::seekCallback(void* self, long offset, int whence) {
    Mp3Stream& stream = *static_cast<Mp3Stream*>(self);
    long base = 0;
    if (whence == SEEK_CUR) base = static_cast<long>(stream.position_);
    if (whence == SEEK_END) base = static_cast<long>(stream.size_);
    const long target = base + offset;
    if (target < 0 || target > static_cast<long>(stream.size_)) return -1;
    stream.position_ = static_cast<std::size_t>(target);
    return target;
}

bool Mp3Stream::open(const std::uint8_t* data, std::size_t size) {
    close();
    if (data == nullptr || size == 0) return false;
    data_ = data;
    size_ = size;
    position_ = 0;
    return start(true, nullptr);
}

bool Mp3Stream::openFile(const char* path) {
    close();
    if (path == nullptr) return false;
    data_ = nullptr;
    size_ = 0;
    return start(false, path);
}

bool Mp3Stream::start(bool fromMemory, const char* path) {
    if (!libraryReady()) return false;
    int error = 0;
    handle_ = mpg123_new(nullptr, &error);
    if (handle_ == nullptr) return false;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_param(handle_, MPG123_FORCE_RATE, OutputRate, 0.0);
    mpg123_format_none(handle_);
    mpg123_format(handle_, OutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    bool ok = false;
    if (fromMemory) {
        ok = mpg123_replace_reader_handle(handle_, &Mp3Stream::readCallback, &Mp3Stream::seekCallback, nullptr) ==
                 MPG123_OK &&
             mpg123_open_handle(handle_, this) == MPG123_OK;
    } else {
        ok = mpg123_open(handle_, path) == MPG123_OK;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    ok = ok && mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK && rate == OutputRate;
    if (!ok) close();
    return ok;
}

void Mp3Stream::close() {
    if (handle_ == nullptr) return;
    mpg123_close(handle_);
    mpg123_delete(handle_);
    handle_ = nullptr;
}

int Mp3Stream::read(std::int16_t* out, int frames) {
    if (handle_ == nullptr) return 0;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = static_cast<std::size_t>(frames) * 4;
    std::size_t total = 0;
    while (total < wanted) {
        std::size_t done = 0;
        const int result = mpg123_read(handle_, bytes + total, wanted - total, &done);
        total += done;
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK || done == 0) break;
    }
    return static_cast<int>(total / 4);
}

bool Mp3Stream::rewind() { return handle_ != nullptr && mpg123_seek(handle_, 0, SEEK_SET) >= 0; }

long Mp3Stream::lengthInFrames() {
    if (handle_ == nullptr) return 0;
    // A LAME or Xing header gives the exact length; only files without one are read through.
    long accurate = 0;
    if (mpg123_getstate(handle_, MPG123_ACCURATE, &accurate, nullptr) != MPG123_OK || accurate == 0)
        mpg123_scan(handle_);
    const off_t length = mpg123_length(handle_);
    return length > 0 ? static_cast<long>(length) : 0;
}
