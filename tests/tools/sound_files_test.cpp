// Checks the generated sound files in the build tree as the game will hear
// them: MP3s go through the platform's music stream (libmpg123, gapless).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/mp3_stream.h"

namespace {

constexpr long kRate = 44100;
// About 0.891 of full scale. Decibels of an amplitude divide by 20, those of a power by 10.
const double kMinusOneDb = std::pow(10.0, -1.0 / 20.0);

std::string buildPath(const std::string& relative) { return std::string(PRISMDASH_BUILD_DIR) + "/" + relative; }

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts in stereo frames, so each one read adds two floats. It stops early when the stream
// returns zero or less, which means samples may end up shorter than asked; callers that need an
// exact length have to check it.
void appendFrames(Mp3Stream& stream, std::vector<float>& samples, long frames) {
    std::vector<std::int16_t> buffer(4096 * 2);
    for (long done = 0; done < frames;) {
        int got = stream.read(buffer.data(), static_cast<int>(std::min<long>(4096, frames - done)));
        if (got <= 0) break;
        // Dividing by 32768 maps the 16-bit range to -1 up to just below 1.
        for (int i = 0; i < got * 2; ++i) samples.push_back(buffer[static_cast<size_t>(i)] / 32768.0f);
        done += got;
    }
}

// Decoded by the platform's music stream, as the game plays it; `replayed`
// holds the first second again, decoded after the stream rewound at the end
// the way a looping track does.
struct Decoded {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved stereo
    std::vector<float> replayed;
    size_t frames() const { return samples.size() / 2; }
};

// A stream that does not open returns the default result with rate 0 and no samples, which the
// first assertions of the music tests catch. The bytes are declared before the stream and so
// outlive it, through every read and the rewind.
Decoded decodeMp3(const std::string& path) {
    Decoded out;
    std::vector<std::uint8_t> bytes = readBytes(path);
    Mp3Stream stream;
    if (!stream.open(bytes.data(), bytes.size())) return out;
    out.rate = Mp3Stream::OutputRate;
    out.channels = 2;
    // 2^30 frames are more than six hours at 44100 Hz, so in practice this reads to the end of the
    // track. The rewind afterwards therefore starts from the same place as a real loop.
    appendFrames(stream, out.samples, 1L << 30);
    if (stream.rewind()) appendFrames(stream, out.replayed, kRate);
    return out;
}

struct Wav {
    int format = 0, channels = 0, bits = 0;
    long rate = 0;
    std::vector<float> samples;  // first channel, -1..1
};

// Reads a little-endian number by starting at its highest byte: the bytes 44 AC become 0xAC, then
// 0xAC44, which is 44100. The cast to uint8_t matters because a negative char would otherwise
// spread its sign over the upper bits.
uint32_t le(const std::vector<char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// Walks the chunks of a RIFF file and picks out \"fmt \" and \"data\", skipping the rest. A file
// without the RIFF and WAVE marks returns all zeros and no samples, so the tests fail on the
// values and need no separate error.
Wav readWav(const std::string& path) {
    Wav out;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return out;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le(b, at + 4, 4);
        // A chunk that claims to reach past the end of the file ends the walk, keeping what was
        // read before it.
        if (at + 8 + size > b.size()) break;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            out.format = static_cast<int>(le(b, at + 8, 2));
            out.channels = static_cast<int>(le(b, at + 10, 2));
            out.rate = static_cast<long>(le(b, at + 12, 4));
            out.bits = static_cast<int>(le(b, at + 22, 2));
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && out.bits == 16 && out.channels > 0) {
            // Samples are taken only once a format chunk has set 16 bits and a channel count,
            // since the step from one frame to the next depends on them. Stepping by whole frames
            // keeps the first channel and passes over the others.
            size_t frameBytes = 2 * static_cast<size_t>(out.channels);
            for (size_t p = at + 8; p + frameBytes <= at + 8 + size; p += frameBytes) {
                out.samples.push_back(static_cast<int16_t>(le(b, p, 2)) / 32768.0f);
            }
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 moves on
        // by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

// Both from and count are in samples, so stereo callers pass twice the number of frames. The count
// must be above zero, and the range must lie inside s.
double rmsOf(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
}

double peakOf(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

// The jump across the loop point against the jumps inside the sound: a click
// shows as a step larger than nearly every step the sound makes by itself.
struct LoopSeam {
    double seam = 0;
    double typical = 0;  // 99.5th percentile of sample-to-sample steps
};

// Pools the steps of all channels for the typical value but keeps the worst channel for the seam,
// so a click on one side alone is still found. Steps are measured within a channel, never between
// left and right. Needs at least two frames, as the percentile is read from the steps.
LoopSeam loopSeam(const std::vector<float>& interleaved, int channels) {
    LoopSeam out;
    size_t frames = interleaved.size() / static_cast<size_t>(channels);
    std::vector<float> steps;
    steps.reserve(interleaved.size());
    for (int c = 0; c < channels; ++c) {
        auto at = [&](size_t f) { return interleaved[f * static_cast<size_t>(channels) + static_cast<size_t>(c)]; };
        for (size_t f = 1; f < frames; ++f) steps.push_back(std::fabs(at(f) - at(f - 1)));
        out.seam = std::max(out.seam, static_cast<double>(std::fabs(at(0) - at(frames - 1))));
    }
    // With 2000 steps this is index 1990. nth_element puts the right value there without sorting
    // the whole list.
    auto nth = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 995 / 1000);
    std::nth_element(steps.begin(), nth, steps.end());
    out.typical = *nth;
    return out;
}

struct TrackCase {
    const char* file;
    double bpm;
};

// One decode per track: every check of a track reads the same samples.
class MusicTrack : public ::testing::TestWithParam<TrackCase> {};

TEST_P(MusicTrack, LoopsSeamlesslyOverWholeBarsBelowMinusOneDecibel) {
    Decoded track = decodeMp3(buildPath(std::string("data/bgm/") + GetParam().file + ".mp3"));
    ASSERT_EQ(track.rate, kRate);
    ASSERT_EQ(track.channels, 2);

    double seconds = static_cast<double>(track.frames()) / kRate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    // Four beats to the bar: at 112 bpm this gives 60 * 44100 * 4 / 112 = 94500 samples.
    double samplesPerBar = 60.0 * kRate * 4.0 / GetParam().bpm;
    double bars = static_cast<double>(track.frames()) / samplesPerBar;
    // The tolerance is one sample, expressed in bars. At 104 bpm a bar is not a whole number of
    // samples, so an exact match cannot be demanded.
    EXPECT_NEAR(bars, std::round(bars), 1.0 / samplesPerBar) << "bars: " << bars;

    // Encoder delay and padding would show as near-silence at either end.
    size_t window = kRate / 20 * 2;  // 50 ms, both channels
    double silence = std::pow(10.0, -50.0 / 20.0);
    EXPECT_GT(rmsOf(track.samples, 0, window), silence) << "gap at the start";
    EXPECT_GT(rmsOf(track.samples, track.samples.size() - window, window), silence) << "gap at the end";

    LoopSeam seam = loopSeam(track.samples, track.channels);
    EXPECT_LE(seam.seam, seam.typical) << "seam step " << seam.seam << ", typical step " << seam.typical;
    // Has to come before the comparison: if the rewind failed, replayed would be empty, and
    // std::equal calls an empty range equal.
    ASSERT_EQ(track.replayed.size(), static_cast<size_t>(2 * kRate));
    EXPECT_TRUE(std::equal(track.replayed.begin(), track.replayed.end(), track.samples.begin()))
        << "the second time round starts differently";

    EXPECT_LT(peakOf(track.samples), kMinusOneDb);
}

// The file name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Bgm, MusicTrack,
                         ::testing::Values(TrackCase{"TitleSong", 112}, TrackCase{"Fastlane_Dark", 150},
                                           TrackCase{"Fastlane_Master", 150}, TrackCase{"Time_Dark", 160},
                                           TrackCase{"Time_Master", 160}, TrackCase{"Dark_Dark", 104},
                                           TrackCase{"Dark_Master", 104}),
                         [](const ::testing::TestParamInfo<TrackCase>& track) {
                             return std::string(track.param.file);
                         });

// The base track and the light track start in the same frame and loop
// together, the light one faded in over the base at up to full volume.
class MusicPair : public ::testing::TestWithParam<const char*> {};

TEST_P(MusicPair, DecodesToTheSameLengthAndSumsWithoutClipping) {
    std::string name = GetParam();
    Decoded base = decodeMp3(buildPath("data/bgm/" + name + "_Dark.mp3"));
    Decoded light = decodeMp3(buildPath("data/bgm/" + name + "_Master.mp3"));
    // Two tracks that both failed to decode would have equal lengths of 0 and pass the next check.
    ASSERT_GT(base.frames(), 0u);
    ASSERT_EQ(light.frames(), base.frames());
    ASSERT_EQ(light.channels, base.channels);
    float peak = 0;
    for (size_t i = 0; i < base.samples.size(); ++i)
        peak = std::max(peak, std::fabs(base.samples[i] + light.samples[i]));
    // The sum has the light track at full volume. At any lower volume each sample lies between the
    // base alone and this sum, and MusicTrack already checks the base alone against the same
    // limit.
    EXPECT_LT(peak, kMinusOneDb);
    // The light layer adds to the base rather than replacing it.
    EXPECT_LT(rmsOf(light.samples, 0, light.samples.size()), rmsOf(base.samples, 0, base.samples.size()));
}

// Each name stands for a _Dark and a _Master file, so \"Dark\" loads Dark_Dark and Dark_Master.
INSTANTIATE_TEST_SUITE_P(Bgm, MusicPair, ::testing::Values("Fastlane", "Time", "Dark"));

struct EffectCase {
    const char* file;
    double maxSeconds;
};

class SoundEffect : public ::testing::TestWithParam<EffectCase> {
protected:
    // Runs before each test, so each one reads the file afresh.
    void SetUp() override { wav = readWav(buildPath(std::string("data/se/") + GetParam().file + ".wav")); }
    Wav wav;
};

TEST_P(SoundEffect, IsSixteenBitPcmAt44100) {
    // Format 1 is uncompressed PCM in a WAV header.
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.channels, 1);
    ASSERT_FALSE(wav.samples.empty());
    EXPECT_LE(static_cast<double>(wav.samples.size()) / kRate, GetParam().maxSeconds);
}

// Adds the sound to two later copies of itself, the second delayed twice as long as the first.
// With offset 0 all three coincide and the sum is three times the sample, so no single sample may
// reach a third of full scale.
TEST_P(SoundEffect, ThreeOverlappingVoicesDoNotClip) {
    ASSERT_FALSE(wav.samples.empty());
    EXPECT_LT(peakOf(wav.samples), kMinusOneDb);
    for (size_t offset : {size_t{0}, size_t{1}, size_t{64}, wav.samples.size() / 7, wav.samples.size() / 3}) {
        double peak = 0;
        for (size_t i = 0; i < wav.samples.size(); ++i) {
            double sum = wav.samples[i];
            if (i >= offset) sum += wav.samples[i - offset];
            if (i >= 2 * offset) sum += wav.samples[i - 2 * offset];
            peak = std::max(peak, std::fabs(sum));
        }
        EXPECT_LT(peak, 1.0) << "voices " << offset << " samples apart";
    }
}

INSTANTIATE_TEST_SUITE_P(Se, SoundEffect,
                         ::testing::Values(EffectCase{"select1", 0.3}, EffectCase{"select2", 0.06},
                                           EffectCase{"foot", 0.05}, EffectCase{"block_clash", 0.6},
                                           EffectCase{"jump1", 0.2}, EffectCase{"jump2", 0.2}, EffectCase{"miss", 1.0},
                                           EffectCase{"ouch", 0.25}, EffectCase{"wind", 6.0}),
                         [](const ::testing::TestParamInfo<EffectCase>& effect) {
                             return std::string(effect.param.file);
                         });

TEST(WindLoop, LoopsWithoutAClickAndNeverFallsSilent) {
    Wav wind = readWav(buildPath("data/se/wind.wav"));
    // More than one second guarantees that loopSeam has steps to rank and that the loop below sees
    // at least ten windows.
    ASSERT_GT(wind.samples.size(), static_cast<size_t>(kRate));
    LoopSeam seam = loopSeam(wind.samples, 1);
    EXPECT_LE(seam.seam, seam.typical);
    double quietest = 1.0;
    // Windows of 4410 samples, a tenth of a second each, laid end to end. One quiet stretch is
    // enough to fail, where the level of the whole file would hide it.
    for (size_t at = 0; at + kRate / 10 <= wind.samples.size(); at += kRate / 10) {
        quietest = std::min(quietest, rmsOf(wind.samples, at, kRate / 10));
    }
    EXPECT_GT(quietest, 0.01);
}

}  // namespace
