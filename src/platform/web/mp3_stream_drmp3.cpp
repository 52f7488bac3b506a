// The web build's MP3 reader: dr_mp3 (from SDL2_mixer's source), with the
// encoder's delay and padding cut as mpg123 cuts them, so every sound lasts
// exactly as long as in the other builds and loops without a gap.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/common/mp3_stream.h"

#define DR_MP3_IMPLEMENTATION
#define DR_MP3_NO_STDIO
#include "dr_mp3.h"

namespace {

constexpr long DecoderDelay = 529;  // samples every MP3 decoder's filter bank adds in front

// What the LAME header of the first frame says about the track.
struct TrackTag {
    bool found = false;
    long frames = 0;  // MP3 frames after the header's own
    long delay = 0;   // the encoder's silence in front
    long padding = 0;
    long samplesPerFrame = 1152;
};

std::size_t id3Size(const std::uint8_t* bytes, std::size_t size) {
    if (size < 10 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3') return 0;
    return 10 + ((bytes[6] & 0x7Fu) << 21 | (bytes[7] & 0x7Fu) << 14 | (bytes[8] & 0x7Fu) << 7 | (bytes[9] & 0x7Fu));
}

std::uint32_t bigEndian(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
}

TrackTag readTrackTag(const std::uint8_t* bytes, std::size_t size) {
    TrackTag tag;
    const std::size_t frame = id3Size(bytes, size);
    if (frame + 4 > size || bytes[frame] != 0xFF || (bytes[frame + 1] & 0xE0) != 0xE0) return tag;
    const bool mpeg1 = (bytes[frame + 1] & 0x18) == 0x18;
    const bool mono = (bytes[frame + 3] & 0xC0) == 0xC0;
    tag.samplesPerFrame = mpeg1 ? 1152 : 576;
    const std::size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    std::size_t at = frame + 4 + sideInfo;
    if (at + 8 > size) return tag;
    const bool xing = std::equal(bytes + at, bytes + at + 4, "Xing") || std::equal(bytes + at, bytes + at + 4, "Info");
    if (!xing) return tag;
    const std::uint32_t flags = bigEndian(bytes + at + 4);
    at += 8;
    if ((flags & 1u) == 0) return tag;
    tag.frames = static_cast<long>(bigEndian(bytes + at));
    at += 4;
    if (flags & 2u) at += 4;
    if (flags & 4u) at += 100;
    if (flags & 8u) at += 4;
    tag.found = true;
    if (at + 24 > size) return tag;
    const std::uint8_t* delays = bytes + at + 21;
    tag.delay = delays[0] << 4 | delays[1] >> 4;
    tag.padding = (delays[1] & 0x0F) << 8 | delays[2];
    return tag;
}

}  // namespace

struct Mp3Stream::Decoder {
    drmp3 mp3{};
    std::vector<std::uint8_t> fileBytes;  // the whole file, when opened by path
    long skip = 0;                        // decoded frames in front of the track
    long length = -1;                     // the track's frames, -1 until known
    long delivered = 0;
    std::vector<std::int16_t> scratch;
};

namespace {

bool startDecoding(Mp3Stream::Decoder& decoder, const std::uint8_t* data, std::size_t size) {
    if (!drmp3_init_memory(&decoder.mp3, data, size, nullptr)) return false;
    if (decoder.mp3.sampleRate != Mp3Stream::OutputRate || decoder.mp3.channels < 1 || decoder.mp3.channels > 2) {
        drmp3_uninit(&decoder.mp3);
        return false;
    }
    const TrackTag tag = readTrackTag(data, size);
    if (tag.found) {
        // dr_mp3 plays the header's frame as silence: it is cut with the delays.
        decoder.skip = tag.samplesPerFrame + tag.delay + DecoderDelay;
        decoder.length = std::max(0L, tag.frames * tag.samplesPerFrame - tag.delay - tag.padding);
    }
    return true;
}

// Reads frames as 16-bit stereo; fewer only at the end of the decoded data.
long readStereo(Mp3Stream::Decoder& decoder, std::int16_t* out, long frames) {
    if (decoder.mp3.channels == 2) {
        return static_cast<long>(drmp3_read_pcm_frames_s16(&decoder.mp3, static_cast<drmp3_uint64>(frames), out));
    }
    decoder.scratch.resize(static_cast<std::size_t>(frames));
    const long got = static_cast<long>(
        drmp3_read_pcm_frames_s16(&decoder.mp3, static_cast<drmp3_uint64>(frames), decoder.scratch.data()));
    for (long i = 0; i < got; ++i) out[2 * i] = out[2 * i + 1] = decoder.scratch[static_cast<std::size_t>(i)];
    return got;
}

bool skipToTrackStart(Mp3Stream::Decoder& decoder) {
    if (!drmp3_seek_to_pcm_frame(&decoder.mp3, static_cast<drmp3_uint64>(decoder.skip))) return false;
    decoder.delivered = 0;
    return true;
}

}  // namespace

Mp3Stream::~Mp3Stream() { close(); }

bool Mp3Stream::open(const std::uint8_t* data, std::size_t size) {
    close();
    if (data == nullptr || size == 0) return false;
    decoder_ = new Decoder{};
    if (!startDecoding(*decoder_, data, size)) {
        delete decoder_;
        decoder_ = nullptr;
        return false;
    }
    skipToTrackStart(*decoder_);
    return true;
}

bool Mp3Stream::openFile(const char* path) {
    close();
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    auto* decoder = new Decoder{};
    std::uint8_t block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        decoder->fileBytes.insert(decoder->fileBytes.end(), block, block + got);
    std::fclose(file);
    if (decoder->fileBytes.empty() || !startDecoding(*decoder, decoder->fileBytes.data(), decoder->fileBytes.size())) {
        delete decoder;
        return false;
    }
    decoder_ = decoder;
    skipToTrackStart(*decoder_);
    return true;
}

void Mp3Stream::close() {
    if (decoder_ == nullptr) return;
    drmp3_uninit(&decoder_->mp3);
    delete decoder_;
    decoder_ = nullptr;
}

int Mp3Stream::read(std::int16_t* out, int frames) {
    if (decoder_ == nullptr || frames <= 0) return 0;
    long wanted = frames;
    if (decoder_->length >= 0) wanted = std::min(wanted, decoder_->length - decoder_->delivered);
    if (wanted <= 0) return 0;
    const long got = readStereo(*decoder_, out, wanted);
    decoder_->delivered += got;
    return static_cast<int>(got);
}

bool Mp3Stream::rewind() { return decoder_ != nullptr && skipToTrackStart(*decoder_); }

long Mp3Stream::lengthInFrames() {
    if (decoder_ == nullptr) return 0;
    if (decoder_->length < 0) {
        const long all = static_cast<long>(drmp3_get_pcm_frame_count(&decoder_->mp3));
        decoder_->length = std::max(0L, all - decoder_->skip);
        const long at = decoder_->delivered;
        skipToTrackStart(*decoder_);
        std::vector<std::int16_t> discard(static_cast<std::size_t>(at) * 2);
        read(discard.data(), static_cast<int>(at));
    }
    return decoder_->length;
}
