/*
 * Builds a complete sound file in memory, then writes it in one go, so a failed encode never
 * touches the disk. Mono samples become a 44-byte header plus 16-bit PCM, while stereo music
 * passes through LAME chunk by chunk. Both paths end in writeBytes, and false means that encoding,
 * opening, writing or closing failed.
 */
#include "audio_files.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "dsp.h"

namespace soundgen {

namespace {

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and so that an
    // error while flushing buffered data is reported too.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<double>& mono) {
    uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36.
    putLe(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 1, 2);  // mono
    putLe(out, kSampleRate, 4);
    putLe(out, kSampleRate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    putTag(out, "data");
    putLe(out, dataBytes, 4);
    for (double s : mono) {
        // After the clamp, 1.0 gives 32767 and -1.0 gives -32767, so the cast to int16_t cannot
        // overflow.
        long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        putLe(out, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
    }
    return writeBytes(path, out);
}

bool writeMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) return false;
    lame_set_num_channels(lame.get(), 2);
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kMp3Kbps);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // An ID3 tag written by LAME itself would sit ahead of the reserved frame, which must be at
    // the very start of out.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) return false;

    constexpr int kChunk = 8192;
    std::vector<uint8_t> out;
    // LAME's worst case is 1.25 bytes per sample plus 7200, here 17440 for 8192 samples.
    std::vector<uint8_t> buffer(static_cast<size_t>(kChunk + kChunk / 4 + 7200));
    for (size_t at = 0; at < left.size(); at += kChunk) {
        // Only left.size() ends the loop, so right must be at least as long.
        int n = static_cast<int>(std::min<size_t>(kChunk, left.size() - at));
        int bytes = lame_encode_buffer_ieee_float(lame.get(), left.data() + at, right.data() + at, n, buffer.data(),
                                                  static_cast<int>(buffer.size()));
        if (bytes < 0) return false;
        out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);
    }
    int bytes = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (bytes < 0) return false;
    out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);

    // The first frame was left empty for the tag, now that delay and padding are known.
    std::vector<uint8_t> tag(4096);
    size_t tagBytes = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagBytes == 0 || tagBytes > out.size()) return false;
    std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagBytes), out.begin());
    return writeBytes(path, out);
}

}  // namespace soundgen
