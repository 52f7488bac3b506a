/*
 * Finds a sound file's kind and the length of one play. inspectSoundFile looks at the first bytes:
 * a RIFF/WAVE file is read whole and its chunks walked, while anything else, or a WAV the walk
 * refuses, is handed to Mp3Stream and measured by its frame count. Each step that fails gives an
 * Invalid result.
 */
#include "platform/common/sound_file.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/common/mp3_stream.h"

namespace {

// Put together byte by byte, so the result depends on neither the machine's byte order nor the
// alignment of p.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// RIFF/WAVE with a 'fmt ' chunk before its 'data' chunk.
SoundFileInfo inspectWavBytes(const std::vector<std::uint8_t>& bytes) {
    SoundFileInfo info;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return info;
    }
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t length = le32(chunk + 4);
        // A fmt chunk that is too short or cut off is skipped like an unknown one; byteRate then
        // stays 0 and the data chunk is refused.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16 && at + 8 + 16 <= bytes.size()) {
            const std::uint16_t format = le16(chunk + 8);
            const std::uint16_t channels = le16(chunk + 10);
            const std::uint32_t rate = le32(chunk + 12);
            const std::uint16_t bits = le16(chunk + 22);
            const bool supported = format == 1 || format == 3 || format == 0xFFFE;
            if (!supported || channels == 0 || rate == 0 || bits == 0) return info;
            // Bits round up to whole bytes: 44100 Hz, 2 channels and 16 bits give 176400 bytes a
            // second.
            byteRate = rate * channels * ((bits + 7u) / 8u);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return info;
            const std::uint64_t available = bytes.size() - at - 8;
            // A data chunk may declare more than the file holds; only the bytes present count
            // towards the length.
            const std::uint64_t data = length < available ? length : available;
            info.kind = SoundKind::Wav;
            // Rounds to the nearest millisecond: 1000 bytes at 176400 a second last 5.67 ms and
            // give 6.
            info.durationMs = static_cast<int>((data * 1000 + byteRate / 2) / byteRate);
            return info;
        }
        // Chunks start on even offsets, so an odd length has a pad byte after it: length 5 moves
        // on by 14.
        at += 8 + static_cast<std::size_t>(length) + (length & 1u);
    }
    return info;
}

namespace {

SoundFileInfo measureMp3(Mp3Stream& stream) {
    SoundFileInfo info;
    const long frames = stream.lengthInFrames();
    if (frames <= 0) return info;
    info.kind = SoundKind::Mp3;
    // Widened before the multiplication, since long has only 32 bits on some platforms.
    info.durationMs = static_cast<int>(static_cast<long long>(frames) * 1000 / Mp3Stream::OutputRate);
    return info;
}

bool startsLikeWav(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char head[12] = {};
    const bool riff = std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
                      std::memcmp(head + 8, "WAVE", 4) == 0;
    std::fclose(file);
    return riff;
}

}  // namespace

bool readWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

SoundFileInfo inspectSoundFile(const char* path, std::vector<std::uint8_t>* wavBytes) {
    if (path == nullptr) return {};
    if (startsLikeWav(path)) {
        std::vector<std::uint8_t> bytes;
        if (!readWholeFile(path, bytes)) return {};
        const SoundFileInfo wav = inspectWavBytes(bytes);
        if (wav.kind != SoundKind::Invalid) {
            // Handed over only once the WAV is accepted; in every other case the caller's vector
            // stays as it was.
            if (wavBytes != nullptr) *wavBytes = std::move(bytes);
            return wav;
        }
    }
    Mp3Stream stream;
    return stream.openFile(path) ? measureMp3(stream) : SoundFileInfo{};
}
