/*
 * Reads the command line into SimOptions and works out the clock of a frame. parseSimOptions
 * splits each argument into a name and a value, looks the name up in a table and lets that entry's
 * function check and store the value. Once the arguments are read, the names given are checked for
 * combinations that --replay rules out. The first problem stops the parsing with a message.
 * clockForFrame later uses the stored pace, or a recorded clock in its place.
 */
#include "sim_options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "game/scene.h"

const char* const SimUsage =
    "usage: prismdash-sim [options]\n"
    "  --frames N             stop after N frames (default: the input's last frame, or 600)\n"
    "  --input FILE           keys per frame: FIRST[-LAST] KEY[,KEY...]\n"
    "                         keys: left right up down z x c a s d q w space esc pad1..pad24 mouse\n"
    "  --seed N               seed of the random generator (default 1)\n"
    "  --clock-ms X           clock advance per frame, decimal or A/B (default 1000/60)\n"
    "  --dir DIR              working directory: data/ and save.ini (default: the current one)\n"
    "  --state FILE           one JSON object per frame\n"
    "  --state-every K        only every K-th frame\n"
    "  --screenshot FRAME:FILE  the back buffer after that frame, as PNG (repeatable)\n"
    "  --start MODE           start a run without the menu: mugen or timeattack:N (N 1..3)\n"
    "  --dark                 the Dark variant, as if toggled on the title menu\n"
    "  --replay FILE          play a recorded run and print its result (instead of\n"
    "                         --input, --seed, --start, --dark and --clock-ms)\n"
    "  --verify               with --replay: exit 1 unless the result is the recorded one\n"
    "  --no-draw              log draws without rasterising them\n"
    "  --race                 show the race as the game does: splits, records, markers, the retry\n"
    "                         prompt, and the best run of a TIME ATTACK stage in replays/ as a ghost\n"
    "  --ghost WHICH          race best, target (data/ghosts), none or a replay file; implies --race\n"
    "  --bench                print frames per second at the end\n"
    "  --snapshot-at N        keep a copy of the game after frame N; at the end put it back,\n"
    "                         play the later frames again and exit 1 unless they repeat\n";

namespace {

// The whole text must be the number: from_chars stops at the x of "12x", so at is not the end and
// the text is refused. Empty text, leading spaces, a plus sign and values too large for the type
// fail too, as does a minus sign for an unsigned type such as the seed's.
template <typename Number>
bool parseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && at == end;
}

bool parseClock(const std::string& text, SimOptions& options) {
    return replay::parsePace(text, options.clockNumerator, options.clockDenominator);
}

bool parseScreenshot(const std::string& text, SimOptions& options) {
    // The first colon splits, so later ones stay in the path: "120:out:a.png" is frame 120 and
    // file "out:a.png". An empty path is refused here, an empty frame by parseNumber.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    Screenshot shot{0, text.substr(colon + 1)};
    if (!parseNumber(text.substr(0, colon), shot.frame) || shot.frame < 1) return false;
    options.screenshots.push_back(shot);
    return true;
}

bool parseStart(const std::string& text, SimOptions& options) {
    if (text == "mugen") {
        options.start = {Scene::Mugen, 0};
        return true;
    }
    const std::string prefix = "timeattack:";
    int stage = 0;
    // rfind from position 0 tests only whether the text starts with the prefix. That test must
    // come first: substr throws when the text is shorter than the prefix. "timeattack:2" leaves
    // "2", and stage 4 is refused.
    if (text.rfind(prefix, 0) != 0 || !parseNumber(text.substr(prefix.size()), stage) || stage < 1 || stage > 3)
        return false;
    options.start = {Scene::TimeAttack, stage};
    return true;
}

// Keeps 0 out of stateEvery, which playFrames divides by, and out of snapshotAt, where 0 means
// that no snapshot was asked for.
bool parsePositive(const std::string& text, int& value) { return parseNumber(text, value) && value >= 1; }

// One row per option. The lambdas capture nothing, so they convert to plain function pointers;
// they return false for a value that cannot be used.
struct OptionSpec {
    const char* name;
    // Also the text shown in messages when the value is missing or bad.
    const char* valueName;  // nullptr for a flag
    bool (*apply)(const std::string& value, SimOptions& options);
};

const OptionSpec OptionSpecs[] = {
    {"--frames", "N",
     [](const std::string& v, SimOptions& o) {
         // A negative count is refused, so -1 can only mean that the option was not given.
         return parseNumber(v, o.frames) && o.frames >= 0 && o.frames <= MaxFrames;
     }},
    {"--input", "FILE",
     [](const std::string& v, SimOptions& o) {
         o.inputPath = v;
         return !v.empty();
     }},
    {"--seed", "N", [](const std::string& v, SimOptions& o) { return parseNumber(v, o.seed); }},
    {"--clock-ms", "X", [](const std::string& v, SimOptions& o) { return parseClock(v, o); }},
    {"--dir", "DIR",
     [](const std::string& v, SimOptions& o) {
         o.directory = v;
         return !v.empty();
     }},
    {"--state", "FILE",
     [](const std::string& v, SimOptions& o) {
         o.statePath = v;
         return !v.empty();
     }},
    {"--state-every", "K", [](const std::string& v, SimOptions& o) { return parsePositive(v, o.stateEvery); }},
    {"--screenshot", "FRAME:FILE", [](const std::string& v, SimOptions& o) { return parseScreenshot(v, o); }},
    {"--start", "mugen|timeattack:N", [](const std::string& v, SimOptions& o) { return parseStart(v, o); }},
    {"--dark", nullptr,
     [](const std::string&, SimOptions& o) {
         o.dark = true;
         return true;
     }},
    {"--replay", "FILE",
     [](const std::string& v, SimOptions& o) {
         o.replayPath = v;
         return !v.empty();
     }},
    {"--verify", nullptr,
     [](const std::string&, SimOptions& o) {
         o.verify = true;
         return true;
     }},
    {"--no-draw", nullptr,
     [](const std::string&, SimOptions& o) {
         o.noDraw = true;
         return true;
     }},
    {"--race", nullptr,
     [](const std::string&, SimOptions& o) {
         o.race = true;
         return true;
     }},
    {"--ghost", "WHICH",
     [](const std::string& v, SimOptions& o) {
         o.ghost = v;
         // Asking for a ghost turns the race on, so --race need not be given as well.
         o.race = true;
         return !v.empty();
     }},
    {"--bench", nullptr,
     [](const std::string&, SimOptions& o) {
         o.bench = true;
         return true;
     }},
    {"--snapshot-at", "N", [](const std::string& v, SimOptions& o) { return parsePositive(v, o.snapshotAt); }},
    {"--help", nullptr,
     [](const std::string&, SimOptions& o) {
         o.help = true;
         return true;
     }},
};

// The pointer leads into the constant table and stays valid; null means an unknown name.
const OptionSpec* findOption(const std::string& name) {
    for (const OptionSpec& spec : OptionSpecs) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

}  // namespace

namespace {

// A replay's header already says what these options would.
bool checkReplayOptions(const std::vector<std::string>& given, const SimOptions& options, std::string& error) {
    if (options.verify && options.replayPath.empty()) {
        error = "--verify needs --replay";
        return false;
    }
    if (options.replayPath.empty()) return true;
    // Looks at the names given, not at the values: "--seed 1" stores the default and could not be
    // told from no option at all. Running after the loop also makes the order of the options
    // irrelevant.
    for (const char* clash : {"--input", "--seed", "--start", "--dark", "--clock-ms", "--frames"}) {
        if (std::find(given.begin(), given.end(), clash) != given.end()) {
            error = std::string(clash) + " cannot be used with --replay: the replay sets it";
            return false;
        }
    }
    return true;
}

}  // namespace

bool parseSimOptions(int argc, const char* const argv[], SimOptions& options, std::string& error) {
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        // Kept apart from the value because "--state=" gives one that is empty. It then fails in
        // the option's own check instead of taking the next argument.
        bool hasValue = false;
        const std::size_t equals = name.find('=');
        // "--seed=7" becomes "--seed" and "7". Only the first '=' splits, so a path may contain
        // more of them.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        const OptionSpec* spec = findOption(name);
        if (spec == nullptr) {
            error = "unknown option '" + name + "'";
            return false;
        }
        if (spec->valueName != nullptr && !hasValue) {
            if (i + 1 >= argc) {
                error = name + " needs " + spec->valueName;
                return false;
            }
            // The next argument is taken whatever it looks like: "--frames --bench" is a bad value
            // for --frames, not two options.
            value = argv[++i];
        } else if (spec->valueName == nullptr && hasValue) {
            error = name + " takes no value";
            return false;
        }
        // A repeated option overwrites its earlier value, except --screenshot, which adds to the
        // list.
        if (!spec->apply(value, options)) {
            // The test for null matters because adding a null pointer to a string is undefined.
            error = "bad value '" + value + "' for " + name + " (expected " + (spec->valueName ? spec->valueName : "") +
                    ")";
            return false;
        }
        // Stored without any "=value" part, so that checkReplayOptions can compare plain names.
        given.push_back(name);
    }
    return checkReplayOptions(given, options, error);
}

int clockForFrame(const SimOptions& options, int frame) {
    if (!options.clockTrack.empty()) return options.clockTrack.millisFor(frame);
    // Taken from the whole time since frame 1, so rounding does not add up: at 1000/60 frames 1 to
    // 4 see 0, 16, 33 and 50, and frame 61 sees exactly 1000, where adding 16 each time would give
    // 960. The frame must be at least 1, as frame - 1 is converted to unsigned.
    const std::uint64_t elapsed =
        static_cast<std::uint64_t>(frame - 1) * options.clockNumerator / options.clockDenominator;
    // Keeps the low 31 bits, so the result is never negative and starts again from 0 after
    // 2147483647 milliseconds.
    return static_cast<int>(elapsed & 0x7FFFFFFFu);
}
