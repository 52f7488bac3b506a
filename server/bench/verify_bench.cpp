// Verification throughput, logic only: plays replays as the server does and
// reports runs per second on this one core, and the same for 60-second runs.
//   prismdash-verify-bench DATA_DIR REPLAY... [--seconds S]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "replay/replay_file.h"
#include "sim_replay.h"

namespace {

// The processor time this thread spent: on a shared machine the wall clock says more about the neighbours.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: prismdash-verify-bench DATA_DIR REPLAY... [--seconds S]\n", stderr);
        return 2;
    }
    double seconds = 10;
    std::vector<replay::ReplayFile> replays;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
            continue;
        }
        replay::ReplayFile file;
        std::string error;
        if (!replay::loadReplay(argv[i], file, error)) {
            std::fprintf(stderr, "prismdash-verify-bench: %s\n", error.c_str());
            return 2;
        }
        replays.push_back(std::move(file));
    }
    setDataFolder(std::filesystem::absolute(argv[1]).string().c_str());
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "prismdash-verify-bench";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);

    long runs = 0;
    long frames = 0;
    int wrong = 0;
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = threadSeconds();
    std::chrono::duration<double> spent{};
    while (spent.count() < seconds) {
        for (const replay::ReplayFile& file : replays) {
            std::filesystem::remove("save.ini");
            const PlayedReplay played = playReplay(file);
            wrong += played.result == file.result ? 0 : 1;
            frames += played.frames;
            ++runs;
        }
        spent = std::chrono::steady_clock::now() - begin;
    }
    const double cpu = threadSeconds() - cpuBegin;
    std::filesystem::remove_all(work);
    constexpr double SixtySecondRun = 30 + 60 * 60;  // the title's curtain, then a minute of run
    std::printf("%ld runs, %ld frames: %.2f s of processor time (%.2f s on the wall)\n", runs, frames, cpu,
                spent.count());
    std::printf("per core: %.1f runs/s, %.0f frames/s, %.2f 60-second TIME ATTACK runs/s (start-up included)%s\n",
                runs / cpu, frames / cpu, frames / cpu / SixtySecondRun,
                wrong ? " (SOME RUNS GAVE ANOTHER RESULT)" : "");
    return wrong ? 1 : 0;
}
