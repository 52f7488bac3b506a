// Levels the two layers of a song with one gain curve, so that the full song
// (base plus light) reaches the same loudness on every track and its peaks
// stay under the ceiling; each layer alone then stays under it too.
#pragma once

#include <vector>

namespace soundgen {

struct StereoMix {
    std::vector<double> left, right;
};

struct StereoBuffer;
struct RenderedSong;

constexpr double kMusicRmsDb = -16.0;
constexpr double kMusicCeilingDb = -2.0;  // MP3 coding adds a little overshoot

RenderedSong levelLayers(const StereoMix& base, const StereoMix& light);

double rmsDb(const std::vector<float>& left, const std::vector<float>& right);
double peakDb(const std::vector<float>& left, const std::vector<float>& right);

}  // namespace soundgen
