// Writing sound files: 16-bit PCM WAV for effects, MP3 through LAME for music.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

bool writeWav(const std::string& path, const std::vector<double>& mono);

// CBR with the LAME tag, which carries the encoder delay and padding so that a
// gapless decoder returns exactly the samples given here.
bool writeMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right);

constexpr int kMp3Kbps = 192;

}  // namespace soundgen
