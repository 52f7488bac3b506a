// Plays one golden replay and compares every frame with its stored digest:
//
//   replay_check --data BUILD_DIR REPLAY.keys                   compare
//   replay_check --data BUILD_DIR --regenerate REPLAY.keys      rewrite REPLAY.digest
//   replay_check --data BUILD_DIR --regenerate-pictures ...     rewrite only the picture hashes;
//                                                               refuses when any state differs
//
// A replay is an input file of the headless player whose "#!" lines hold the
// player's options. Its digest has, per frame, a hash of the frame's state line,
// a hash of the whole game state, the hashes of the line's fields that changed
// since the frame before, and every 60 frames a hash of the back buffer. The field hashes let a mismatch
// name the fields that moved, since every frame before it matched.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "game/game_state.h"
#include "game/state_digest.h"
#include "input_script.h"
#include "json_line.h"
#include "lib/test_system.h"
#include "platform/headless.h"
#include "replay_digest.h"
#include "sim_options.h"
#include "sim_session.h"
#include "state_sections.h"

namespace {

constexpr int PictureEvery = 60;

enum class Mode { Compare, Regenerate, RegeneratePictures };

struct Arguments {
    std::string dataDir;
    std::string keysPath;
    Mode mode = Mode::Compare;
};

bool parseArguments(int argc, char* argv[], Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            args.dataDir = argv[++i];
        } else if (arg == "--regenerate") {
            args.mode = Mode::Regenerate;
        } else if (arg == "--regenerate-pictures") {
            args.mode = Mode::RegeneratePictures;
        } else if (!arg.starts_with("--") && args.keysPath.empty()) {
            args.keysPath = arg;
        } else {
            return false;
        }
    }
    return !args.dataDir.empty() && !args.keysPath.empty();
}

// The player's options from the replay's "#!" lines.
bool readReplayOptions(const std::string& keysPath, SimOptions& options, std::string& error) {
    std::ifstream in(keysPath);
    if (!in) {
        error = "cannot read " + keysPath;
        return false;
    }
    std::vector<std::string> words = {"prismdash-sim"};
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("#!")) continue;
        std::istringstream fields(line.substr(2));
        for (std::string word; fields >> word;) words.push_back(word);
    }
    words.push_back("--input");
    words.push_back(std::filesystem::absolute(keysPath).string());
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return parseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// A fresh working directory holding only a link to the build's data.
class ScratchDir {
public:
    explicit ScratchDir(const std::filesystem::path& dataDir) {
        path_ = testsystem::makeTempFolder("prismdash-replay");
        testsystem::linkFolder(std::filesystem::absolute(dataDir) / "data", path_ / "data");
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

private:
    std::filesystem::path path_;
};

struct PlayedFrame {
    std::string line;
    FrameDigest digest;
};

// Plays the replay; only the frames whose picture is hashed are rasterised.
std::vector<PlayedFrame> playReplay(SimOptions options, InputScript& input, FieldNames& names) {
    std::vector<PlayedFrame> played;
    options.noDraw = true;
    const int started = startSimGame(options);
    if (started != StartRunning) return played;
    const int frames = options.frames >= 0 ? options.frames : input.lastFrame();
    JsonLine line;
    FieldValues previous;
    for (int frame = 1; frame <= frames; ++frame) {
        const bool picture = frame % PictureEvery == 0;
        headless::setDrawingEnabled(picture);
        const bool running = playSimFrame(options, frame, input.inputFor(frame));
        writeStateLine(line, frame);
        PlayedFrame out{line.text(), {}};
        const FieldValues fields = splitStateLine(line.text());
        out.digest = digestFrame(line.text(), fields, previous, names);
        out.digest.state = foldStateDigest(stateDigest(game));
        if (picture) out.digest.picture = hashPicture(headless::framebuffer(), ScreenWidth * ScreenHeight);
        previous = fields;
        played.push_back(std::move(out));
        if (!running) break;
    }
    shutDown();
    return played;
}

std::string digestPathFor(const std::string& keysPath) {
    return std::filesystem::path(keysPath).replace_extension(".digest").string();
}

int writeDigest(const std::string& path, const FieldNames& names, const std::vector<PlayedFrame>& played) {
    std::vector<FrameDigest> frames;
    for (const PlayedFrame& frame : played) frames.push_back(frame.digest);
    std::ofstream out(path, std::ios::trunc);
    out << formatDigestFile(names, frames);
    if (!out.flush()) {
        std::fprintf(stderr, "replay_check: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("replay_check: wrote %zu frames to %s\n", frames.size(), path.c_str());
    return 0;
}

// What the fields looked like in the frame before the first difference (which
// matched) and now, for the fields that differ from what was recorded.
void reportFieldDifferences(const std::vector<PlayedFrame>& played, std::size_t index, const DigestFile& stored,
                            const FieldNames& names) {
    const FieldValues before = index > 0 ? splitStateLine(played[index - 1].line) : FieldValues{};
    const FieldValues now = splitStateLine(played[index].line);
    const std::vector<std::string> fields = differingFields(before, now, stored, index, names);
    if (fields.empty()) std::fprintf(stderr, "  (no single field stands out: the line differs as a whole)\n");
    for (const std::string& field : fields) {
        const auto was = before.find(field);
        const auto is = now.find(field);
        std::fprintf(stderr, "  field %s\n    frame before: %s\n    this frame:   %s\n", field.c_str(),
                     was == before.end() ? "(absent)" : was->second.c_str(),
                     is == now.end() ? "(absent)" : is->second.c_str());
    }
}

int compare(const std::string& name, const std::vector<PlayedFrame>& played, const DigestFile& stored,
            const FieldNames& names) {
    const std::size_t common = std::min(played.size(), stored.frames.size());
    for (std::size_t i = 0; i < common; ++i) {
        const FrameDigest& want = stored.frames[i];
        const FrameDigest& got = played[i].digest;
        if (want.line != got.line) {
            std::fprintf(stderr, "%s: frame %zu differs from the recording\n", name.c_str(), i + 1);
            reportFieldDifferences(played, i, stored, names);
            return 1;
        }
        if (want.state != got.state) {
            std::fprintf(stderr,
                         "%s: frame %zu: the state line matches but the whole game state differs (hash %08x, "
                         "recorded %08x): a field no state line shows has moved\n",
                         name.c_str(), i + 1, got.state.value_or(0), want.state.value_or(0));
            return 1;
        }
        if (want.picture != got.picture) {
            std::fprintf(stderr,
                         "%s: frame %zu: the state matches but the picture differs (hash %08x, recorded %08x)\n",
                         name.c_str(), i + 1, got.picture.value_or(0), want.picture.value_or(0));
            return 1;
        }
    }
    if (played.size() != stored.frames.size()) {
        std::fprintf(stderr, "%s: the replay ran %zu frames, the recording has %zu\n", name.c_str(), played.size(),
                     stored.frames.size());
        return 1;
    }
    std::printf("%s: %zu frames match\n", name.c_str(), played.size());
    return 0;
}

// Keeps the recorded states and takes the new pictures, for a deliberate change of the art.
int regeneratePictures(const std::string& name, const std::string& path, const std::vector<PlayedFrame>& played,
                       const DigestFile& stored, const FieldNames& names) {
    for (std::size_t i = 0; i < std::min(played.size(), stored.frames.size()); ++i) {
        if (stored.frames[i].line == played[i].digest.line && stored.frames[i].state == played[i].digest.state) {
            continue;
        }
        std::fprintf(stderr, "%s: frame %zu: the state differs, so the pictures are not rewritten\n", name.c_str(),
                     i + 1);
        reportFieldDifferences(played, i, stored, names);
        return 1;
    }
    if (played.size() != stored.frames.size()) {
        std::fprintf(stderr, "%s: the replay ran %zu frames, the recording has %zu\n", name.c_str(), played.size(),
                     stored.frames.size());
        return 1;
    }
    return writeDigest(path, names, played);
}

}  // namespace

int main(int argc, char* argv[]) {
    Arguments args;
    if (!parseArguments(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: replay_check --data BUILD_DIR [--regenerate | --regenerate-pictures] REPLAY.keys\n");
        return 2;
    }
    const std::string keysPath = std::filesystem::absolute(args.keysPath).string();
    const std::string digestPath = digestPathFor(keysPath);
    const std::string name = std::filesystem::path(keysPath).stem().string();

    SimOptions options;
    InputScript input;
    std::string error;
    if (!readReplayOptions(keysPath, options, error) || !input.load(options.inputPath, error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 2;
    }

    DigestFile stored;
    const bool haveDigest = readDigestFile(digestPath, stored, error);
    if (!haveDigest && args.mode != Mode::Regenerate) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 2;
    }
    // A fresh list for a full rewrite; otherwise the recorded names keep their numbers.
    FieldNames names = args.mode == Mode::Regenerate ? FieldNames{} : stored.names;

    std::vector<PlayedFrame> played;
    {
        ScratchDir scratch(args.dataDir);
        played = playReplay(options, input, names);
    }
    if (played.empty()) {
        std::fprintf(stderr, "%s: the game did not start\n", name.c_str());
        return 1;
    }
    switch (args.mode) {
        case Mode::Regenerate:
            return writeDigest(digestPath, names, played);
        case Mode::RegeneratePictures:
            return regeneratePictures(name, digestPath, played, stored, names);
        case Mode::Compare:
            break;
    }
    return compare(name, played, stored, names);
}
