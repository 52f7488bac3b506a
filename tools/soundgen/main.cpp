// soundgen: writes every sound effect (data/se/*.wav) and music track
// (data/bgm/*.mp3) of the game from code. Same bytes on every run.
//   soundgen [--threads N] <output data directory>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "audio_files.h"
#include "dsp.h"
#include "effects.h"
#include "job_queue.h"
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

// A song's two layers render as jobs of their own; the second to finish
// levels them and queues the encodes.
struct SongJob {
    Song song;
    bool single;  // the title theme is one file, both layers together
    StereoMix layers[2];
    std::atomic<int> layersToGo{2};
    RenderedSong leveled;
};

void release(StereoBuffer& audio) { audio = StereoBuffer(); }

void queueEncodes(JobQueue& queue, SongJob& job, const std::string& bgm) {
    if (job.single) {
        StereoBuffer& audio = job.leveled.base;
        for (size_t i = 0; i < audio.left.size(); ++i) {
            audio.left[i] += job.leveled.light.left[i];
            audio.right[i] += job.leveled.light.right[i];
        }
        release(job.leveled.light);
        queue.addUrgent([&job, &bgm] {
            writeTrack(bgm + "/" + job.song.name + ".mp3", job.leveled.base);
            release(job.leveled.base);
        });
        return;
    }
    // A run song: the base track "<name>_Dark" and the light track "<name>_Master".
    queue.addUrgent([&job, &bgm] {
        writeTrack(bgm + "/" + job.song.name + "_Dark.mp3", job.leveled.base);
        release(job.leveled.base);
    });
    queue.addUrgent([&job, &bgm] {
        writeTrack(bgm + "/" + job.song.name + "_Master.mp3", job.leveled.light);
        release(job.leveled.light);
    });
}

void queueSong(JobQueue& queue, SongJob& job, const std::string& bgm) {
    for (Layer layer : {Layer::Base, Layer::Light}) {
        queue.add([&queue, &job, &bgm, layer] {
            StereoMix& mix = job.layers[layer == Layer::Base ? 0 : 1];
            mix = renderLayer(job.song, layer);
            if (--job.layersToGo > 0) return;
            job.leveled = levelLayers(job.layers[0], job.layers[1]);
            job.layers[0] = StereoMix();
            job.layers[1] = StereoMix();
            queueEncodes(queue, job, bgm);
        });
    }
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

// Every layer takes some hundred megabytes of buffers. By default glibc maps
// blocks this large afresh and hands them back when freed, so each layer
// faulted its pages in again one by one, a fifth of the whole run; kept in
// the heap, a freed buffer serves the next layer and memory stays at its peak.
void keepFreedBuffers() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most glibc allows; a layer's bus is under 30 MB
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

// Past four workers the longest layer and its encode set the pace anyway,
// while every layer in flight holds over 100 MB.
constexpr unsigned kMostUsefulThreads = 4;

// "soundgen [--threads N] <output data directory>"; N defaults to the cores, up to four.
bool readArguments(int argc, char** argv, std::string& data, unsigned& threads) {
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostUsefulThreads);
    int at = 1;
    if (argc == 4 && std::string(argv[1]) == "--threads") {
        char* end = nullptr;
        long n = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || n < 1 || n > 64) return false;
        threads = static_cast<unsigned>(n);
        at = 3;
    }
    if (argc != at + 1) return false;
    data = argv[at];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data;
    unsigned threads = 1;
    if (!readArguments(argc, argv, data, threads)) {
        std::fprintf(stderr, "usage: soundgen [--threads N] <output data directory>\n");
        return 2;
    }
    keepFreedBuffers();
    auto started = std::chrono::steady_clock::now();
    std::string se = data + "/se";
    std::string bgm = data + "/bgm";
    std::filesystem::create_directories(se);
    std::filesystem::create_directories(bgm);

    // Longest songs first so the workers finish together.
    std::vector<std::unique_ptr<SongJob>> songs;
    for (Song (*compose)() : {fastlaneSong, timeSong, darkSong}) {
        songs.push_back(std::make_unique<SongJob>());
        songs.back()->song = compose();
        songs.back()->single = false;
    }
    songs.push_back(std::make_unique<SongJob>());
    songs.back()->song = titleSong();
    songs.back()->single = true;

    JobQueue queue;
    for (auto& song : songs) queueSong(queue, *song, bgm);
    queue.add([&] { writeEffects(se); });
    queue.run(threads);

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report("done in " + std::to_string(seconds) + " s on " + std::to_string(threads) + " threads");
    return failed ? 1 : 0;
}
