/*
 * Checks how the global saveData travels to and from save.ini through loadSaveFile and
 * writeSaveFile. The tests put a file, a directory or nothing in the fixture's fresh working
 * directory, call these functions, and then look at saveData or at the raw bytes on disk. The
 * layout they hold the code to is 104 bytes: 32 reserved bytes, then little-endian words for ten
 * key masks from 32, six best times from 72 and two best ranges from 96. The later tests make a
 * save fail or start beside leftovers, and check what remains on disk.
 */
#include <sys/stat.h>

#include <bit>
#include <filesystem>

#include "app/save_file.h"
#include "app/shell_fixture.h"

namespace {

// Puts the word together byte by byte, so the result does not depend on the host's byte order.
// Bytes up to offset + 3 must exist; callers assert the file size first.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// The bytes run 3, 10, 17 and so on, and the first zero comes only at index 219, so within 104
// bytes data that was read can't be mistaken for zero filling.
std::vector<std::uint8_t> patternBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

using SaveFileTest = ShellTest;

TEST_F(SaveFileTest, FirstStartGivesDefaultsAndWritesThemInFileOrder) {
    loadSaveFile();
    EXPECT_EQ(saveData.keyMasks.jump, 0x20);
    EXPECT_EQ(saveData.keyMasks.light, 0x10);
    EXPECT_EQ(saveData.keyMasks.down, 0x01);
    EXPECT_EQ(saveData.keyMasks.button10, 0x2000);
    for (int time : saveData.bestTimes) EXPECT_EQ(time, NoTimeYet);
    for (float range : saveData.bestRange) EXPECT_EQ(range, 0.0f);

    writeSaveFile();
    const std::vector<std::uint8_t> bytes = readBytes("save.ini");
    ASSERT_EQ(bytes.size(), 104u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
    const std::uint32_t masks[] = {0x20, 0x10, 0x40, 0x80, 0x08, 0x01, 0x02, 0x04, 0x1000, 0x2000};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(wordAt(bytes, 32 + 4 * i), masks[i]) << "mask " << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wordAt(bytes, 72 + 4 * i), 599999u) << "best time " << i;
    EXPECT_EQ(wordAt(bytes, 96), 0u);
    EXPECT_EQ(wordAt(bytes, 100), 0u);
    EXPECT_FALSE(std::filesystem::exists(SaveTempFileName));
}

TEST_F(SaveFileTest, FieldsAreLittleEndianAtTheirOffsets) {
    // The right mask is the eighth, at 32 + 7 * 4 = 60, and -2 must be stored there as 0xFFFFFFFE.
    saveData.keyMasks.right = -2;
    saveData.bestTimes[5] = 0x01020304;
    saveData.bestRange[1] = 12345.5f;
    writeSaveFile();
    const std::vector<std::uint8_t> bytes = readBytes("save.ini");
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(wordAt(bytes, 60), 0xFFFFFFFEu);
    EXPECT_EQ(bytes[92], 0x04);
    EXPECT_EQ(bytes[95], 0x01);
    EXPECT_EQ(wordAt(bytes, 100), std::bit_cast<std::uint32_t>(12345.5f));

    // Wipes the values set above, so the checks below pass only if they come back from the file.
    saveData = SaveData{};
    loadSaveFile();
    EXPECT_EQ(saveData.keyMasks.right, -2);
    EXPECT_EQ(saveData.bestTimes[5], 0x01020304);
    EXPECT_EQ(saveData.bestRange[1], 12345.5f);
}

// A short file is not a first start: fields past its end become zero, so the best times are 0 here
// and not NoTimeYet.
TEST_F(SaveFileTest, A36ByteFileGivesOnlyTheReservedBytesAndTheJumpMask) {
    std::vector<std::uint8_t> bytes = patternBytes(32);
    bytes.insert(bytes.end(), {0x21, 0x00, 0x00, 0x00});
    writeBytes("save.ini", bytes);
    loadSaveFile();
    EXPECT_EQ(saveData.keyMasks.jump, 0x21);
    EXPECT_EQ(saveData.keyMasks.light, 0);
    EXPECT_EQ(saveData.keyMasks.button10, 0);
    for (int time : saveData.bestTimes) EXPECT_EQ(time, 0);
    for (float range : saveData.bestRange) EXPECT_EQ(range, 0.0f);
    EXPECT_EQ(std::memcmp(saveData.reserved, bytes.data(), 32), 0);
}

// Whatever the size read, the file written back is 104 bytes: the bytes read, then zeros.
class SaveFileSizeTest : public ShellTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SaveFileSizeTest, WritesBackWhatWasReadIn104Bytes) {
    const std::vector<std::uint8_t> original = patternBytes(GetParam());
    writeBytes("save.ini", original);
    loadSaveFile();
    writeSaveFile();
    const std::vector<std::uint8_t> written = readBytes("save.ini");
    ASSERT_EQ(written.size(), 104u);
    for (std::size_t i = 0; i < 104; ++i) {
        const std::uint8_t expected = i < original.size() ? original[i] : 0;
        EXPECT_EQ(written[i], expected) << "byte " << i;
    }
}

// The sizes include an empty file, one ending on a field boundary (36), and both neighbours of the
// full 104; bytes beyond 104 are dropped.
INSTANTIATE_TEST_SUITE_P(FileSizes, SaveFileSizeTest, ::testing::Values(0u, 1u, 36u, 103u, 104u, 105u, 4096u));

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileUntouched) {
    const std::vector<std::uint8_t> old = patternBytes(104);
    writeBytes("save.ini", old);
    // A directory holding the temporary name makes the save fail before save.ini is touched.
    std::filesystem::create_directory(SaveTempFileName);   // the new file cannot be created
    setDefaultSaveData(saveData);
    writeSaveFile();
    EXPECT_EQ(readBytes("save.ini"), old);
}

TEST_F(SaveFileTest, ASaveThatCannotReplaceTheOldOneLeavesNoTemporaryFile) {
    // Here the temporary file can be written, but it cannot take the place of a directory, so it
    // has to be removed again.
    std::filesystem::create_directory("save.ini");
    setDefaultSaveData(saveData);
    writeSaveFile();
    EXPECT_TRUE(std::filesystem::is_directory("save.ini"));
    EXPECT_FALSE(std::filesystem::exists(SaveTempFileName));
}

TEST_F(SaveFileTest, ALeftoverOfAnInterruptedSaveIsReplaced) {
    writeBytes(SaveTempFileName, patternBytes(50));
    setDefaultSaveData(saveData);
    saveData.bestTimes[0] = 4321;
    writeSaveFile();
    const std::vector<std::uint8_t> bytes = readBytes("save.ini");
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(wordAt(bytes, 72), 4321u);
    EXPECT_FALSE(std::filesystem::exists(SaveTempFileName));
}

TEST_F(SaveFileTest, ADirectoryNamedSaveIniGivesTheDefaults) {
    std::filesystem::create_directory("save.ini");
    loadSaveFile();
    EXPECT_EQ(saveData.keyMasks.jump, 0x20);
    EXPECT_EQ(saveData.bestTimes[2], NoTimeYet);
}

}  // namespace
