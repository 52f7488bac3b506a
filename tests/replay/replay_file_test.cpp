/*
 * Takes replays through the whole round: ReplayBuilder records frames, formatReplay writes them as
 * text, parseReplay reads that text, and RuleCursor and millisFor play it back for comparison with
 * what was recorded. A table of broken texts then fixes the exact one-line error for each, with
 * the name and line number in front. Further tests hold the limits on file size, line length and
 * run length, and the sentences shown to the player. A builder needs begin, then one addFrame per
 * frame in order, then finish.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "replay/replay_file.h"

namespace {

using replay::HeldKeys;
using replay::ReplayFile;
using replay::Result;

constexpr int X = 0x2D;
constexpr int Z = 0x2C;
constexpr int Right = 0xCD;

// A valid time attack header: that mode needs a stage from 1 to 3, so a test that turns it into
// mugen must also set the stage back to 0. The seed starts with zeros, which the sixteen digits of
// the text have to keep.
replay::Header timeAttackHeader() {
    replay::Header header;
    header.game = "0.1.0";
    header.mode = replay::Mode::TimeAttack;
    header.stage = 2;
    header.dark = true;
    header.seed = 0x00c0ffee12345678ull;
    return header;
}

// Parses from memory; "run.replay" is only the name that the error messages start with.
bool parseText(const std::string& text, ReplayFile& replay, std::string& error) {
    std::istringstream in(text);
    return replay::parseReplay(in, "run.replay", replay, error);
}

// Writes a replay as text and reads it again. It uses EXPECT because ASSERT needs a function that
// returns void, so after a failure the caller still gets whatever was parsed.
ReplayFile reparsed(const ReplayFile& replay) {
    ReplayFile back;
    std::string error;
    EXPECT_TRUE(parseText(replay::formatReplay(replay), back, error)) << error << "\n" << replay::formatReplay(replay);
    return back;
}

// Plays the replay's rules back and checks each frame against what was recorded.
void expectSameKeys(const ReplayFile& replay, const std::vector<HeldKeys>& recorded, int firstFrame) {
    // One cursor is asked for rising frames, as in play. A failed ASSERT leaves only this helper;
    // the calling test goes on.
    replay::RuleCursor cursor(replay.rules);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const int frame = firstFrame + static_cast<int>(i);
        const HeldKeys held = cursor.keysFor(frame);
        for (int code = 0; code < 256; ++code)
            ASSERT_EQ(held.keys[code], recorded[i].keys[code]) << "frame " << frame << " key " << code;
        ASSERT_EQ(held.padBits, recorded[i].padBits) << "frame " << frame;
        ASSERT_EQ(held.mouse, recorded[i].mouse) << "frame " << frame;
    }
}

TEST(ReplayFileTest, ARecordedRunReadsBackFrameForFrame) {
    std::vector<HeldKeys> frames(200);
    std::vector<int> clock;
    for (int i = 0; i < 200; ++i) {
        // Held from i = 10 to 149, one long stretch, while X and Right change every seven frames
        // and so give many short ones.
        frames[i].keys[Z] = i >= 10 && i < 150;
        frames[i].keys[X] = (i / 7) % 3 == 0;
        frames[i].keys[Right] = (i / 7) % 3 == 0;  // pressed and let go with X
        // 0x10 << 23 is bit 27, so the pad's bits must survive as a full 32-bit word, not only the
        // low ones that have keys.
        frames[i].padBits = i > 190 ? 0x10u << 23 : 0;
        frames[i].mouse = i == 199;
        // Smooth 60 Hz, one hiccup of a quarter second and a clock that wraps.
        const std::uint32_t step = i == 100 ? 250 : (i % 3 == 0 ? 16 : 17);
        // The sum is made in unsigned arithmetic, where wrapping is defined. It wraps at once:
        // 0x7FFFFFF0 + 17 = 0x80000001, which is negative as an int.
        clock.push_back(i == 0 ? 0x7FFFFFF0 : static_cast<int>(static_cast<std::uint32_t>(clock.back()) + step));
    }
    replay::ReplayBuilder builder;
    replay::Header header = timeAttackHeader();
    // The masks and the carried values are parts of the header that the other round trips leave
    // out; -3 shows that a carried value keeps its sign.
    header.keyMasks[0] = 0x2020;
    header.carry = {{"sliding", 1}, {"streakTimer", -3}};
    builder.begin(header, replay::RunFirstFrame);
    // addFrame takes no frame number: the first call is RunFirstFrame and each further one is the
    // next frame, so 200 calls end at RunFirstFrame + 199.
    for (int i = 0; i < 200; ++i) builder.addFrame(frames[i], clock[i]);
    const ReplayFile recorded = builder.finish(Result{Result::Kind::Time, 0.0f, 5896});
    EXPECT_EQ(recorded.endFrame, replay::RunFirstFrame + 199);

    const ReplayFile back = reparsed(recorded);
    EXPECT_EQ(back.header.game, "0.1.0");
    EXPECT_EQ(back.header.mode, replay::Mode::TimeAttack);
    EXPECT_EQ(back.header.stage, 2);
    EXPECT_TRUE(back.header.dark);
    EXPECT_EQ(back.header.seed, 0x00c0ffee12345678ull);
    EXPECT_EQ(back.header.keyMasks, header.keyMasks);
    EXPECT_EQ(back.header.carry, header.carry);
    EXPECT_EQ(back.endFrame, recorded.endFrame);
    EXPECT_EQ(back.result, recorded.result);
    expectSameKeys(back, frames, replay::RunFirstFrame);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(back.millisFor(replay::RunFirstFrame + i), clock[i]) << "frame " << i;
    EXPECT_EQ(back.millisFor(1), clock[0]) << "the curtain's frames read the run's first reading";
    // Past the end of the run the clock stands still at its last reading.
    EXPECT_EQ(back.millisFor(back.endFrame + 5), clock.back());
    // Writing, reading and writing again must give the same text, so nothing the text holds is
    // lost or reordered.
    EXPECT_EQ(replay::formatReplay(back), replay::formatReplay(recorded));
}

TEST(ReplayFileTest, WithoutClockLinesTheHeaderPaceRuns) {
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(
        parseText("prismdash-replay 1 game=1 mode=mugen variant=normal seed=0000000000000007 clock=20\n"
                  "31-40 x   # a jump\n"
                  "end 60 range 1234.5\n",
                  replay, error))
        << error;
    // Frame 1 reads 0 and each later frame adds the header's clock=20, so frame 31 reads (31 - 1)
    // * 20 = 600.
    EXPECT_EQ(replay.millisFor(1), 0);
    EXPECT_EQ(replay.millisFor(31), 600);
    EXPECT_EQ(replay.result, (Result{Result::Kind::Range, 1234.5f, 0}));
    // Parses into the same ReplayFile on purpose: the clock=20 of the first text must be gone.
    // With it, frame 4 would read 60 and not 3 * 1000 / 60 = 50.
    ASSERT_TRUE(parseText("prismdash-replay 1 game=1 mode=mugen variant=normal seed=0000000000000007\nend 60 range 1\n",
                          replay, error));
    EXPECT_EQ(replay.millisFor(4), 50) << "the player's own default pace, 1000/60";
}

TEST(ReplayFileTest, RangesKeepEveryBitOfTheirFloat) {
    // Zero, a fraction with no exact decimal form, an ordinary range, a value close to the largest
    // float, and one so small that it is subnormal.
    for (float range : {0.0f, 1.0f / 3.0f, 18430.123f, 3.4e38f, 1e-40f}) {
        replay::ReplayBuilder builder;
        replay::Header header = timeAttackHeader();
        header.mode = replay::Mode::Mugen;
        // Only time attack may have a stage; with the 2 from timeAttackHeader left in, the text
        // would be refused on reading.
        header.stage = 0;
        builder.begin(header, replay::RunFirstFrame);
        builder.addFrame(HeldKeys{}, 0);
        const ReplayFile back = reparsed(builder.finish(Result{Result::Kind::Range, range, 0}));
        EXPECT_EQ(back.result.range, range);
    }
}

TEST(ReplayFileTest, AFrameByFrameTenMinuteRunStaysSmall) {
    // A busy player: three presses a second, the light most of the time, a jittery clock.
    replay::ReplayBuilder builder;
    builder.begin(timeAttackHeader(), replay::RunFirstFrame);
    int millis = 1000;
    // Ten minutes of 60 seconds at 60 frames: 36000 frames.
    const int frames = 10 * 60 * 60;
    for (int i = 0; i < frames; ++i) {
        HeldKeys held;
        held.keys[Z] = (i / 300) % 5 != 0;
        held.keys[X] = i % 30 < 4;
        held.keys[Right] = (i / 20) % 4 == 1;
        held.keys[0xD0] = (i / 30) % 7 == 3;
        builder.addFrame(held, millis);
        // The steps run 15, 18, 17, 16 and start again, so no two neighbouring frames have the
        // same step and the clock cannot shrink into one long repeat.
        millis += 15 + (i * 7919) % 4;
    }
    const std::string text = replay::formatReplay(builder.finish(Result{Result::Kind::Time, 0.0f, 60000}));
    // 102400 bytes for 36000 frames leave less than three bytes per frame, clock included.
    EXPECT_LT(text.size(), 100u * 1024u);
}

// A broken text and the complete message it must give.
struct BadReplay {
    const char* text;
    const char* error;
};

// GoogleTest finds this by the type's namespace and prints the expected message for a case, where
// it would otherwise print the raw bytes of the struct.
void PrintTo(const BadReplay& bad, std::ostream* out) { *out << bad.error; }

class ReplayFileErrorTest : public ::testing::TestWithParam<BadReplay> {};

TEST_P(ReplayFileErrorTest, GivesOneLineNamingTheProblem) {
    ReplayFile replay;
    std::string error;
    EXPECT_FALSE(parseText(GetParam().text, replay, error));
    EXPECT_EQ(error, GetParam().error);
    // Text quoted from the replay must not break the message into several lines.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Macros and not constants, because adjacent string literals join only at compile time: HEADER "
// stage=1\n" becomes one literal.
#define HEADER "prismdash-replay 1 game=1 mode=mugen variant=normal seed=0000000000000001"
#define TA_HEADER "prismdash-replay 1 game=1 mode=timeattack stage=1 variant=dark seed=0000000000000001"

// The number after the name is the line where the fault was noticed. An empty file gives 0, blank
// lines count, and keys held too long are reported at the end line, since only that tells where
// the run stops. A clock line covers its first frame and one more per step: from 31, the steps GG
// reach 33, so a next line at 35 leaves a gap. In the same way 1727995 with twelve steps would
// reach 1728007, past the limit of 1728000.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplayFileErrorTest,
    ::testing::Values(
        BadReplay{"", "run.replay:0: empty file, not a replay"},
        BadReplay{"31 x\nend 40 range 1\n",
                  "run.replay:1: not a replay: the first line must start with 'prismdash-replay'"},
        BadReplay{"prismdash-replay 2 game=1\n", "run.replay:1: replay format '2', this game reads format 1"},
        BadReplay{"prismdash-replay\n", "run.replay:1: replay format missing, this game reads format 1"},
        BadReplay{"prismdash-replay 1 game=1 mode=mugen variant=normal\n", "run.replay:1: the header has no seed"},
        BadReplay{"prismdash-replay 1 game=1 mode=mugen variant=normal seed=12\n",
                  "run.replay:1: bad header field 'seed=12'"},
        BadReplay{"prismdash-replay 1 game=1 mode=sprint variant=normal seed=0000000000000001\n",
                  "run.replay:1: bad header field 'mode=sprint'"},
        BadReplay{HEADER " variant=dark\n", "run.replay:1: bad header field 'variant=dark'"},
        BadReplay{HEADER " colour=red\n", "run.replay:1: bad header field 'colour=red'"},
        BadReplay{HEADER " masks=20,10\n", "run.replay:1: bad header field 'masks=20,10'"},
        BadReplay{HEADER " carry=sliding\n", "run.replay:1: bad header field 'carry=sliding'"},
        BadReplay{HEADER " clock=1/0\n", "run.replay:1: bad header field 'clock=1/0'"},
        BadReplay{HEADER " stage=1\n", "run.replay:1: only timeattack has a stage"},
        BadReplay{"prismdash-replay 1 game=1 mode=timeattack variant=dark seed=0000000000000001\n",
                  "run.replay:1: a timeattack replay needs stage=1..3"},
        BadReplay{TA_HEADER "\n31 jump\n", "run.replay:2: unknown key 'jump'"},
        BadReplay{TA_HEADER "\n\n40-35 x\n", "run.replay:3: bad frame range '40-35'"},
        BadReplay{TA_HEADER "\nclock 31\n", "run.replay:2: expected clock FIRST VALUE [STEPS]"},
        BadReplay{TA_HEADER "\nclock 31 0 GH?\n", "run.replay:2: bad clock step '?'"},
        BadReplay{TA_HEADER "\nclock 31 0 G{12\n", "run.replay:2: bad clock step at '{12'"},
        BadReplay{TA_HEADER "\nclock 31 0 GG\nclock 35 50\n",
                  "run.replay:3: this clock line starts at frame 35, the one before stopped at frame 33"},
        BadReplay{TA_HEADER "\n31 x\n", "run.replay:2: no end line: the replay stops short"},
        BadReplay{TA_HEADER "\nend 40 range 12\n", "run.replay:2: a timeattack run ends with time, fell or unfinished"},
        BadReplay{HEADER "\nend 40 fell\n", "run.replay:2: a mugen run ends with a range"},
        BadReplay{TA_HEADER "\nend 40 time\n", "run.replay:2: expected end FRAME range D|time C|fell|unfinished"},
        BadReplay{TA_HEADER "\nend 40 time -5\n", "run.replay:2: expected end FRAME range D|time C|fell|unfinished"},
        BadReplay{TA_HEADER "\nend 40 fell\n31 x\n", "run.replay:3: nothing may follow the end line"},
        BadReplay{TA_HEADER "\n31-45 x\nend 40 fell\n",
                  "run.replay:3: keys held in frame 45, after the end in frame 40"},
        BadReplay{TA_HEADER "\nend 20 fell\n", "run.replay:2: the run ends in frame 20, before its first frame 31"},
        BadReplay{
            HEADER "\nend 100000000 range 1\n",
            "run.replay:2: the run ends in frame 100000000, past the longest run a replay holds (1728000 frames)"},
        BadReplay{HEADER "\n31-1728001 x\nend 1728001 range 1\n",
                  "run.replay:3: the run ends in frame 1728001, past the longest run a replay holds (1728000 frames)"},
        BadReplay{HEADER "\nclock 1727995 0 GGGGGGGGGGGG\n",
                  "run.replay:2: the clock runs past frame 1728000, longer than any run a replay holds"},
        BadReplay{HEADER "\n31 \x1b[2J\xff\n", "run.replay:2: unknown key '\\x1b[2J\\xff'"}));

// A replay's size is bounded before it is played: a file over the cap is not
// read to its end, however it is made.
TEST(ReplayFileErrorTest, AFileOverTheSizeCapIsRefusedUnread) {
    // The comments alone are as large as the cap, so the header and end line push the text over
    // it.
    std::string comments(replay::LargestReplayBytes, '#');
    // Breaks the filler into lines of about 100 characters; as one line it would be refused for
    // its length before the size counted.
    for (std::size_t at = 100; at < comments.size(); at += 100) comments[at] = '\n';
    ReplayFile replay;
    std::string error;
    EXPECT_FALSE(parseText(HEADER "\n" + comments + "\nend 40 range 1\n", replay, error));
    // Compares from the first ": " on, so the test does not depend on the line number where
    // reading stopped.
    EXPECT_EQ(error.substr(error.find(": ")), ": larger than 4 MB, more than any run a replay holds");

    const std::string path = testing::TempDir() + "large.replay";
    {
        // The inner block closes the stream, so the whole text is on disk before loadReplay opens
        // the file.
        std::ofstream out(path, std::ios::binary);
        out << HEADER "\n" << comments << "\nend 40 range 1\n";
    }
    EXPECT_FALSE(replay::loadReplay(path, replay, error));
    EXPECT_EQ(error, "cannot read replay '" + path + "': larger than 4 MB, more than any run a replay holds");
    std::remove(path.c_str());
}

// A recorded run leaves for the title only in the frame its end line names.
TEST(ReplayFileTest, ARunThatLeavesBeforeItsEndLineShowsTheLie) {
    ReplayFile replay;
    replay.endFrame = 3605;
    // An empty string means that the run left in the frame the end line names.
    EXPECT_EQ(replay::endLineLie(replay, 3605), "");
    EXPECT_EQ(replay::endLineLie(replay, 500),
              "the run left for the title in frame 500, but the end line says frame 3605: the replay is not the run "
              "it claims");
}

// Every version so far plays a run alike; an unknown one (a newer game) may not.
TEST(ReplayFileTest, AReplayOfAnUnknownVersionIsPlayedAfterAWarning) {
    EXPECT_TRUE(replay::playsAlike("1.0.0", "1.0.0"));
    EXPECT_TRUE(replay::playsAlike("0", "1.0.0"));
    // A version unknown to this game is accepted when both sides are the same; against another
    // version it is not.
    EXPECT_TRUE(replay::playsAlike("9.9.9", "9.9.9"));
    EXPECT_FALSE(replay::playsAlike("9.9.9", "1.0.0"));
    replay::Header header;
    header.game = "1.0.0";
    EXPECT_EQ(replay::otherVersionWarning("r.replay", header, "1.0.0"), "");
    // The version comes from the replay's text, so its control bytes must be written out as \x1b
    // before the warning reaches a terminal.
    header.game = "9.9.9\x1b[31m";
    EXPECT_EQ(replay::otherVersionWarning("r.replay", header, "1.0.0"),
              "r.replay: recorded by version '9.9.9\\x1b[31m' of the game, this is 1.0.0: it plays, but the run may "
              "go otherwise");
}

TEST(ReplayFileErrorTest, ALineWithoutEndIsCutAndReported) {
    ReplayFile replay;
    std::string error;
    // The line has 100000 characters and no line break. The limit of 4096 is reported before the
    // content, which is no valid rule either.
    EXPECT_FALSE(parseText(TA_HEADER "\n" + std::string(100000, '7'), replay, error));
    EXPECT_EQ(error, "run.replay:2: line longer than 4096 characters");
}

// Found by fuzzing: a line of a vertical tab or a form feed reads as blank, never as a word.
TEST(ReplayFileErrorTest, LinesOfOtherWhiteSpaceAreBlank) {
    ReplayFile replay;
    std::string error;
    EXPECT_TRUE(parseText(TA_HEADER "\n\v\n31 x\n\f \t\nend 40 fell\n", replay, error)) << error;
    // Reaching the end line shows that the blank lines were skipped and the rule between them was
    // read.
    EXPECT_EQ(replay.endFrame, 40);
}

TEST(ReplayFileErrorTest, AFileThatIsNoFileIsRefused) {
    ReplayFile replay;
    std::string error;
    // A directory can be opened as a stream on some systems and fail only when it is read, so a
    // successful open alone proves nothing.
    EXPECT_FALSE(replay::loadReplay(".", replay, error));
    EXPECT_EQ(error, "cannot read replay '.': not a readable file");
    EXPECT_FALSE(replay::loadReplay("no/such.replay", replay, error));
}

TEST(ReplayFileTest, ResultsReadForPeople) {
    // Times count hundredths of a second: 5856 is 58 s and 56 hundredths, and 61234 is 612.34 s,
    // or 10 min 12.34 s. A range is divided by 100 to give metres, so 18430 shows as 184.30 m.
    EXPECT_EQ(replay::describeResult(Result{Result::Kind::Time, 0.0f, 5856}), "0:58:56");
    EXPECT_EQ(replay::describeResult(Result{Result::Kind::Time, 0.0f, 61234}), "10:12:34");
    EXPECT_EQ(replay::describeResult(Result{Result::Kind::Range, 18430.0f, 0}), "184.30 m");
    EXPECT_EQ(replay::describeResult(Result{Result::Kind::Fell, 0.0f, 0}), "fell");
}

}  // namespace
