// soundgen: writes every sound effect (data/se/*.wav) and music track
// (data/bgm/*.mp3) of the game from code. Same bytes on every run.
//   soundgen <output data directory>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_files.h"
#include "dsp.h"
#include "effects.h"
#include "mixdown.h"
#include "songs.h"

namespace {

using namespace soundgen;

std::mutex logMutex;
std::atomic<bool> failed{false};

void report(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::printf("soundgen: %s\n", line.c_str());
    std::fflush(stdout);
}

void writeTrack(const std::string& path, const StereoBuffer& audio) {
    if (!writeMp3(path, audio.left, audio.right)) {
        report("cannot write " + path);
        failed = true;
        return;
    }
    char line[256];
    std::snprintf(line, sizeof line, "%s: %.1f s, rms %.1f dBFS, peak %.1f dBFS", path.c_str(),
                  static_cast<double>(audio.left.size()) / kSampleRate, rmsDb(audio.left, audio.right),
                  peakDb(audio.left, audio.right));
    report(line);
}

// A run song: the base track "<name>_Dark" and the light track "<name>_Master".
void writePair(const std::string& bgm, const Song& song) {
    RenderedSong audio = renderSong(song);
    writeTrack(bgm + "/" + song.name + "_Dark.mp3", audio.base);
    writeTrack(bgm + "/" + song.name + "_Master.mp3", audio.light);
}

// The title theme is one file: both layers together.
void writeSingle(const std::string& bgm, const Song& song) {
    RenderedSong audio = renderSong(song);
    for (size_t i = 0; i < audio.base.left.size(); ++i) {
        audio.base.left[i] += audio.light.left[i];
        audio.base.right[i] += audio.light.right[i];
    }
    writeTrack(bgm + "/" + song.name + ".mp3", audio.base);
}

void writeEffects(const std::string& se) {
    for (const Effect& effect : renderEffects()) {
        std::string path = se + "/" + effect.name + ".wav";
        if (!writeWav(path, effect.samples)) {
            report("cannot write " + path);
            failed = true;
        }
    }
    report("effects written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output data directory>\n");
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    std::string data = argv[1];
    std::string se = data + "/se";
    std::string bgm = data + "/bgm";
    std::filesystem::create_directories(se);
    std::filesystem::create_directories(bgm);

    // Longest jobs first so two cores finish together.
    std::vector<std::function<void()>> jobs = {
        [&] { writePair(bgm, fastlaneSong()); },
        [&] { writePair(bgm, timeSong()); },
        [&] { writePair(bgm, darkSong()); },
        [&] { writeSingle(bgm, titleSong()); },
        [&] { writeEffects(se); },
    };
    std::atomic<size_t> next{0};
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(jobs.size()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (size_t job = next++; job < jobs.size(); job = next++) jobs[job]();
        });
    }
    for (std::thread& t : threads) t.join();

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report("done in " + std::to_string(seconds) + " s");
    return failed ? 1 : 0;
}
