/*
 * Checks the replay digest: a recorded state line is split into named fields, condensed into a
 * per-frame digest, written as text and read back. A played line can then be compared with the
 * digest to name the fields that went differently, without the recorded line itself. Frames are
 * digested in order, because each one is taken against the fields of the frame before it.
 */
#include <gtest/gtest.h>

#include "replays/replay_digest.h"

namespace {

// The frame number is left out of the fields, and an empty object stays as a field of its own,
// since it has no members to name it by. The brackets and the escaped quote inside the texts
// strings check that the splitter does not take quoted characters for structure.
TEST(ReplayDigestTest, SplitsOneLevelOfObjectsAndKeepsArraysAndStringsWhole) {
    const FieldValues fields = splitStateLine(
        R"({"frame":7,"sceneCurrent":2,"keyHeldFrames":{},"saveData":{"keyMasks":{"jump":32},"bestRange":[0,1.5]},)"
        R"("runner":{"x":150,"vy":-9},"texts":["a,b}",")\"]"]})");
    const FieldValues expected = {
        {"sceneCurrent", "2"},
        {"keyHeldFrames", "{}"},
        {"saveData.keyMasks", R"({"jump":32})"},
        {"saveData.bestRange", "[0,1.5]"},
        {"runner.x", "150"},
        {"runner.vy", "-9"},
        {"texts", R"(["a,b}",")\"]"])"},
    };
    EXPECT_EQ(fields, expected);
}

// Three recorded frames, then a fourth played three ways.
class DifferingFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* recorded[] = {
            R"({"frame":1,"runner":{"x":1,"y":5},"texts":[]})",
            R"({"frame":2,"runner":{"x":2,"y":5},"texts":[]})",
            R"({"frame":3,"runner":{"x":3,"y":5},"texts":["GO"],"sparks":1})",
        };
        FieldValues previous;
        for (const char* line : recorded) {
            const FieldValues fields = splitStateLine(line);
            stored_.frames.push_back(digestFrame(line, fields, previous, stored_.names));
            previous = fields;
        }
        // The state before the compared frame: recorded[1] is frame 2, and differing() compares
        // against index 2, which is frame 3.
        before_ = splitStateLine(recorded[1]);
        text_ = formatDigestFile(stored_.names, stored_.frames);
    }

    // Goes through the text form on each call, so the names and hashes compared are those that
    // survived writing and parsing.
    std::vector<std::string> differing(const char* playedLine) {
        DigestFile reread;
        std::string error;
        EXPECT_TRUE(parseDigestFile(text_, reread, error)) << error;
        // This literal must match recorded[2] byte for byte, because the hash covers the whole
        // line; change both together.
        EXPECT_EQ(hashLine(R"({"frame":3,"runner":{"x":3,"y":5},"texts":["GO"],"sparks":1})"), reread.frames[2].line);
        return differingFields(before_, splitStateLine(playedLine), reread, 2, reread.names);
    }

    DigestFile stored_;
    FieldValues before_;
    std::string text_;
};

TEST_F(DifferingFieldsTest, NamesOnlyTheFieldsThatMovedOtherwiseThanRecorded) {
    EXPECT_EQ(differing(R"({"frame":3,"runner":{"x":3,"y":5},"texts":["GO"],"sparks":1})"), std::vector<std::string>{});
    EXPECT_EQ(differing(R"({"frame":3,"runner":{"x":4,"y":6},"texts":["GO"],"sparks":1})"),
              (std::vector<std::string>{"runner.x", "runner.y"}));
    // Here sparks is missing from the played line although the recording gained it, and texts
    // stayed empty where the recording changed to GO. The expected names are in alphabetical
    // order, not line order, and the vector comparison depends on that.
    EXPECT_EQ(differing(R"({"frame":3,"runner":{"x":3,"y":5},"texts":[]})"),
              (std::vector<std::string>{"sparks", "texts"}));
}

TEST(ReplayDigestTest, KeepsEachFramesWholeStateHashThroughTheFile) {
    FieldNames names;
    std::vector<FrameDigest> frames(2);
    frames[0].line = 0x0123abcd;
    frames[0].state = 0xdeadbeef;
    frames[1].line = 0x0123abce;
    // Zero is a valid hash and must come back as a present value, not as an empty optional.
    frames[1].state = 0;
    frames[1].picture = 0x00c0ffee;
    DigestFile reread;
    std::string error;
    ASSERT_TRUE(parseDigestFile(formatDigestFile(names, frames), reread, error)) << error;
    ASSERT_EQ(reread.frames.size(), 2u);
    EXPECT_EQ(reread.frames[0].state, std::optional<std::uint32_t>(0xdeadbeef));
    EXPECT_EQ(reread.frames[1].state, std::optional<std::uint32_t>(0));
    EXPECT_EQ(reread.frames[1].picture, std::optional<std::uint32_t>(0x00c0ffee));
}

TEST(ReplayDigestTest, RejectsADigestLineItCannotRead) {
    DigestFile digest;
    std::string error;
    EXPECT_FALSE(parseDigestFile("fields a\n0123abcd 0:1f zz\n", digest, error));
    EXPECT_EQ(error, "digest line 2 cannot be read");
    // The fields line names only a, so index 0 is the one index a frame may use.
    EXPECT_FALSE(parseDigestFile("fields a\n0123abcd 5:1f\n", digest, error)) << "field 5 was never named";
}

}  // namespace
