/*
 * Checks the 104-byte save file from both ends: fields set in saveData are looked for at fixed
 * offsets in save.ini, and bytes laid down by hand are looked for in the fields after a load.
 * Tests of one running game share the global saveData, so the order of load, change and save
 * matters; the test of two copies gives each a SaveSession and SaveData of its own. The layout is
 * 32 reserved bytes, ten masks from offset 32, six times from 72 and two ranges from 96, four
 * bytes per value. Lower times and higher ranges win, and save.ini.new takes the records while
 * save.ini cannot be read.
 */
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <filesystem>

#include "app/shell_fixture.h"
#include "records/save_file.h"

namespace {

// Gives the bit pattern of a float, so that a range can be compared with the raw word wordAt
// reads: 1.0f gives 0x3F800000.
std::uint32_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Puts four bytes together low byte first, whatever the byte order of the machine: 02 01 08 00
// gives 0x00080102. The indexing is unchecked, so offset + 3 must lie inside the vector.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17, up to 255 at i = 36, then 6. The first zero comes at
// i = 219, so in a 104-byte file a byte that was lost and filled with zero shows up as a
// difference.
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
    // 32 reserved bytes + 10 masks * 4 + 6 times * 4 + 2 ranges * 4 = 104. This is an ASSERT
    // because the lines below index the vector without a check.
    ASSERT_EQ(bytes.size(), 104u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
    // The masks in file order: jump is first at offset 32, light second at 36, down sixth at 52
    // and button10 last at 68.
    const std::uint32_t masks[] = {0x20, 0x10, 0x40, 0x80, 0x08, 0x01, 0x02, 0x04, 0x1000, 0x2000};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(wordAt(bytes, 32 + 4 * i), masks[i]) << "mask " << i;
    // NoTimeYet is stored as the number 599999, not as zero, so an empty slot loses to a lower
    // time.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wordAt(bytes, 72 + 4 * i), 599999u) << "best time " << i;
    EXPECT_EQ(wordAt(bytes, 96), 0u);
    EXPECT_EQ(wordAt(bytes, 100), 0u);
    EXPECT_FALSE(std::filesystem::exists("save.ini.tmp"));
}

TEST_F(SaveFileTest, FieldsAreLittleEndianAtTheirOffsets) {
    // A negative mask goes out as its two's complement word: -2 becomes 0xFFFFFFFE at offset 60,
    // the eighth mask.
    saveData.keyMasks.right = -2;
    // The low three bytes differ, so a wrong byte order cannot pass. The value is 524546, below
    // 599999, so it still counts as a real time when it is read back. Slot 5 lies at 72 + 5 * 4 =
    // 92.
    saveData.bestTimes[5] = 0x00080102;
    saveData.bestRange[1] = 12345.5f;
    writeSaveFile();
    const std::vector<std::uint8_t> bytes = readBytes("save.ini");
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(wordAt(bytes, 60), 0xFFFFFFFEu);
    EXPECT_EQ(bytes[92], 0x02);
    EXPECT_EQ(bytes[94], 0x08);
    EXPECT_EQ(wordAt(bytes, 100), std::bit_cast<std::uint32_t>(12345.5f));

    // Clears the fields first, so the values checked below can only have come from the file.
    saveData = SaveData{};
    loadSaveFile();
    EXPECT_EQ(saveData.keyMasks.right, -2);
    EXPECT_EQ(saveData.bestTimes[5], 0x00080102);
    EXPECT_EQ(saveData.bestRange[1], 12345.5f);
}

// The zero times of a short file are no times the game could have kept: a run
// is compared with no record there, though the file keeps its zeros (see
// SaveFileSizeTest) until a real record replaces them.
TEST_F(SaveFileTest, A36ByteFileGivesOnlyTheReservedBytesAndTheJumpMask) {
    // 32 reserved bytes and one mask make 36 bytes; the file ends just before the light mask at
    // offset 36.
    std::vector<std::uint8_t> bytes = patternBytes(32);
    bytes.insert(bytes.end(), {0x21, 0x00, 0x00, 0x00});
    writeBytes("save.ini", bytes);
    loadSaveFile();
    EXPECT_EQ(saveData.keyMasks.jump, 0x21);
    // A mask past the end of a short file reads as zero, not as its default key. The defaults come
    // in only when there is no file or an empty one.
    EXPECT_EQ(saveData.keyMasks.light, 0);
    EXPECT_EQ(saveData.keyMasks.button10, 0);
    for (int time : saveData.bestTimes) EXPECT_EQ(time, NoTimeYet);
    for (float range : saveData.bestRange) EXPECT_EQ(range, 0.0f);
    EXPECT_EQ(std::memcmp(saveData.reserved, bytes.data(), 32), 0);
}

// Only a failed write leaves an empty save.ini: it holds nothing, and is read
// as no file, so the next start has the keys to play with.
TEST_F(SaveFileTest, AnEmptyFileReadsAsNoFile) {
    writeBytes("save.ini", {});
    // The capture has to start before the load: an empty file must be taken without a word, unlike
    // a save.ini that cannot be read.
    testing::internal::CaptureStderr();
    loadSaveFile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SaveData defaults;
    setDefaultSaveData(defaults);
    EXPECT_EQ(std::memcmp(&saveData, &defaults, sizeof defaults), 0);
    writeSaveFile();
    // encodeSaveData writes into the caller's buffer, which needs room for SaveFileSize bytes.
    std::vector<std::uint8_t> expected(SaveFileSize);
    encodeSaveData(defaults, expected.data());
    EXPECT_EQ(readBytes("save.ini"), expected);
}

// Whatever the size read, the file written back is 104 bytes: the bytes read, then zeros.
class SaveFileSizeTest : public ShellTest, public ::testing::WithParamInterface<std::size_t> {};

// The pattern also fills the record slots with values that are no records: the first time reads as
// 0x100902FB, far beyond 599999. Writing them back unchanged shows that the save keeps the bytes
// it read and does not put NoTimeYet in their place.
TEST_P(SaveFileSizeTest, WritesBackWhatWasReadIn104Bytes) {
    const std::vector<std::uint8_t> original = patternBytes(GetParam());
    writeBytes("save.ini", original);
    loadSaveFile();
    writeSaveFile();
    const std::vector<std::uint8_t> written = readBytes("save.ini");
    ASSERT_EQ(written.size(), 104u);
    for (std::size_t i = 0; i < 104; ++i) {
        // A file of 103 bytes gets one zero at its end, and one of 105 bytes loses its last byte.
        const std::uint8_t expected = i < original.size() ? original[i] : 0;
        EXPECT_EQ(written[i], expected) << "byte " << i;
    }
}

// The sizes sit around the edges: a lone byte, the end of the jump mask, one byte short, exact,
// one byte over, and far too long.
INSTANTIATE_TEST_SUITE_P(FileSizes, SaveFileSizeTest, ::testing::Values(1u, 36u, 103u, 104u, 105u, 4096u));

TEST_F(SaveFileTest, ALeftoverOfAnInterruptedSaveIsReplaced) {
    // The leftover is 50 bytes long, so a save that added to it or kept it would not give the 104
    // bytes expected below.
    writeBytes("save.ini.tmp", patternBytes(50));
    setDefaultSaveData(saveData);
    saveData.bestTimes[0] = 4321;
    writeSaveFile();
    const std::vector<std::uint8_t> bytes = readBytes("save.ini");
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(wordAt(bytes, 72), 4321u);
    EXPECT_FALSE(std::filesystem::exists("save.ini.tmp"));
}

TEST_F(SaveFileTest, ADirectoryNamedSaveIniGivesTheDefaultsAndTheRecordsGoBesideIt) {
    // A directory of that name cannot be read as a file nor replaced by one, which forces both the
    // load and the save onto their fallback.
    std::filesystem::create_directory("save.ini");
    testing::internal::CaptureStderr();
    loadSaveFile();
    const std::string loadErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(saveData.keyMasks.jump, 0x20);
    EXPECT_EQ(saveData.bestTimes[2], NoTimeYet);
    EXPECT_NE(loadErrors.find("cannot read the records (save.ini: Is a directory)"), std::string::npos) << loadErrors;
    EXPECT_NE(loadErrors.find("save.ini.new"), std::string::npos) << loadErrors;

    saveData.bestTimes[2] = 4000;
    // One capture spans both saves, so the single newline counted below proves that the second
    // save does not repeat the message.
    testing::internal::CaptureStderr();
    writeSaveFile();
    writeSaveFile();
    const std::string saveErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(saveErrors.begin(), saveErrors.end(), '\n'), 1) << "said once: " << saveErrors;
    EXPECT_TRUE(std::filesystem::is_directory("save.ini"));
    // Slot 2 lies at 72 + 2 * 4 = 80.
    EXPECT_EQ(wordAt(readBytes("save.ini.new"), 80), 4000u);
    EXPECT_FALSE(std::filesystem::exists("save.ini.tmp"));
}

// Records saved aside while save.ini could not be read come back at the next
// start, the better of each slot, and save.ini takes them in at its next save.
TEST_F(SaveFileTest, RecordsSavedAsideComeBackAndFoldIntoSaveIni) {
    // Each side wins one time: slot 0 is better aside (4000 against 5000), slot 1 is better in
    // save.ini (3000 against 3500). The range of 50 exists only aside, and the jump mask differs
    // from the default that the aside file holds.
    SaveData inSave;
    setDefaultSaveData(inSave);
    inSave.keyMasks.jump = 0x40;
    inSave.bestTimes[0] = 5000;
    inSave.bestTimes[1] = 3000;
    SaveData aside;
    setDefaultSaveData(aside);
    aside.bestTimes[0] = 4000;
    aside.bestTimes[1] = 3500;
    aside.bestRange[1] = 50.0f;
    std::vector<std::uint8_t> bytes(SaveFileSize);
    encodeSaveData(inSave, bytes.data());
    writeBytes("save.ini", bytes);
    encodeSaveData(aside, bytes.data());
    writeBytes("save.ini.new", bytes);

    loadSaveFile();
    EXPECT_EQ(saveData.keyMasks.jump, 0x40) << "the keys are save.ini's";
    EXPECT_EQ(saveData.bestTimes[0], 4000);
    EXPECT_EQ(saveData.bestTimes[1], 3000);
    EXPECT_EQ(saveData.bestRange[1], 50.0f);
    // The save both writes the merged records and removes save.ini.new. Were the aside file left,
    // it would be folded in again at each start.
    writeSaveFile();
    const std::vector<std::uint8_t> saved = readBytes("save.ini");
    EXPECT_EQ(wordAt(saved, 32), 0x40u);
    EXPECT_EQ(wordAt(saved, 72), 4000u);
    EXPECT_EQ(wordAt(saved, 76), 3000u);
    EXPECT_EQ(wordAt(saved, 100), floatBits(50.0f));
    EXPECT_FALSE(std::filesystem::exists("save.ini.new")) << "save.ini holds them now";
}

// Here save.ini.new is the only source of records, and also the file the next save goes to, so
// that save must keep what was read from it.
TEST_F(SaveFileTest, RecordsSavedAsideComeBackWhileSaveIniIsStillUnreadable) {
    std::filesystem::create_directory("save.ini");
    SaveData aside;
    setDefaultSaveData(aside);
    aside.bestTimes[4] = 4100;
    std::vector<std::uint8_t> bytes(SaveFileSize);
    encodeSaveData(aside, bytes.data());
    writeBytes("save.ini.new", bytes);
    testing::internal::CaptureStderr();
    loadSaveFile();
    // Ends the first capture; GoogleTest allows only one capture of stderr at a time, so the next
    // CaptureStderr depends on it. The text itself is not checked here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(saveData.bestTimes[4], 4100);
    saveData.bestTimes[5] = 4200;
    testing::internal::CaptureStderr();
    writeSaveFile();
    testing::internal::GetCapturedStderr();
    const std::vector<std::uint8_t> saved = readBytes("save.ini.new");
    // Slot 4 at offset 88 came from the earlier aside file and slot 5 at offset 92 is new: both
    // must be there.
    EXPECT_EQ(wordAt(saved, 88), 4100u);
    EXPECT_EQ(wordAt(saved, 92), 4200u);
}

// The bytes of a record that could never be beaten, how the game reads them, and
// that they stay on disk until a real record replaces them.
struct UnbeatableCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Position in the file: 72 to 92 for a time, 96 or 100 for a range, in steps of four.
    std::size_t offset;
    // The raw word put into the file; for a range these are the bits of the float.
    std::uint32_t stored;
    // Chooses the array, the value that means no record (0.0f or NoTimeYet), and how the record
    // below is turned into a field.
    bool isRange;
    std::uint32_t record;  // a real record for that slot
};

// A higher range replaces the old one, and no comparison with NaN or plus infinity can come out
// higher. A lower time replaces the old one, so -1 or 0 would stand for good. 600000 is one above
// the 599999 of an empty slot, and 599998 is the slowest time that still counts.
const UnbeatableCase UnbeatableCases[] = {
    {"NaNRange", 96, 0x7FC00000u, true, floatBits(250.0f)},
    {"InfiniteRange", 100, 0x7F800000u, true, floatBits(1.0f)},
    {"MinusInfiniteRange", 96, 0xFF800000u, true, floatBits(1.0f)},
    {"NegativeRange", 100, floatBits(-3.5f), true, floatBits(0.5f)},
    {"MinusOneTime", 72, 0xFFFFFFFFu, false, 12000},
    {"MostNegativeTime", 92, 0x80000000u, false, 599998},
    {"TimeBeyondTheClock", 84, 600000, false, 3},
    {"ZeroTime", 76, 0, false, 4500},
};

class UnbeatableRecordTest : public ShellTest, public ::testing::WithParamInterface<UnbeatableCase> {};

TEST_P(UnbeatableRecordTest, ReadsAsNoRecordAndStaysOnDiskUntilARealRecord) {
    const UnbeatableCase& c = GetParam();
    // Only the first 72 bytes keep the pattern. The eight record slots get ordinary values, 5000
    // for times and 100.0f for ranges, so the slot under test is the only one that reads as no
    // record.
    std::vector<std::uint8_t> original = patternBytes(104);
    for (std::size_t i = 72; i < 104; i += 4) {
        const std::uint32_t ordinary = i < 96 ? 5000u : floatBits(100.0f);
        for (int b = 0; b < 4; ++b) original[i + b] = static_cast<std::uint8_t>(ordinary >> (8 * b));
    }
    for (int b = 0; b < 4; ++b) original[c.offset + b] = static_cast<std::uint8_t>(c.stored >> (8 * b));
    writeBytes("save.ini", original);

    loadSaveFile();
    if (c.isRange) {
        // The offset gives the slot: (100 - 96) / 4 = 1 for a range, and below (92 - 72) / 4 = 5
        // for a time.
        EXPECT_EQ(saveData.bestRange[(c.offset - 96) / 4], 0.0f);
    } else {
        EXPECT_EQ(saveData.bestTimes[(c.offset - 72) / 4], NoTimeYet);
    }
    writeSaveFile();
    EXPECT_EQ(readBytes("save.ini"), original) << "nothing was beaten, so nothing changed";

    if (c.isRange) {
        // For a range the record holds float bits and must be reinterpreted; for a time it is the
        // number itself and is converted.
        saveData.bestRange[(c.offset - 96) / 4] = std::bit_cast<float>(c.record);
    } else {
        saveData.bestTimes[(c.offset - 72) / 4] = static_cast<std::int32_t>(c.record);
    }
    writeSaveFile();
    // Only the four bytes of the beaten slot may change; the neighbouring slots, masks and
    // reserved bytes stay as they were.
    std::vector<std::uint8_t> expected = original;
    for (int b = 0; b < 4; ++b) expected[c.offset + b] = static_cast<std::uint8_t>(c.record >> (8 * b));
    EXPECT_EQ(readBytes("save.ini"), expected);
}

INSTANTIATE_TEST_SUITE_P(Records, UnbeatableRecordTest, ::testing::ValuesIn(UnbeatableCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SaveMergeTest, KeepsTheBetterRecordPerSlotAndThisCopysMasksAndReservedBytes) {
    SaveData mine;
    SaveData onDisk;
    setDefaultSaveData(mine);
    setDefaultSaveData(onDisk);
    mine.reserved[5] = 9;
    onDisk.reserved[5] = 4;
    mine.keyMasks.jump = 0x40;
    onDisk.keyMasks.jump = 0x20;
    // Slot by slot: mine is lower, the disk's is lower, mine is empty, the disk's -1 is no record
    // although it is lower, both are equal, and my 0 is no record against 1.
    const std::int32_t myTimes[6] = {100, 200, NoTimeYet, 5, 7, 0};
    const std::int32_t diskTimes[6] = {150, 199, 300, -1, 7, 1};
    std::copy(std::begin(myTimes), std::end(myTimes), mine.bestTimes);
    std::copy(std::begin(diskTimes), std::end(diskTimes), onDisk.bestTimes);
    mine.bestRange[0] = 500.0f;
    onDisk.bestRange[0] = 499.0f;
    mine.bestRange[1] = 0.0f;
    onDisk.bestRange[1] = 10.0f;

    const SaveData merged = mergeForSaving(mine, onDisk);
    EXPECT_EQ(merged.reserved[5], 9);
    EXPECT_EQ(merged.keyMasks.jump, 0x40);
    const std::int32_t expectedTimes[6] = {100, 199, 300, 5, 7, 1};  // a zero time is none
    for (int i = 0; i < 6; ++i) EXPECT_EQ(merged.bestTimes[i], expectedTimes[i]) << "time slot " << i;
    EXPECT_EQ(merged.bestRange[0], 500.0f);
    EXPECT_EQ(merged.bestRange[1], 10.0f);
}

// Two copies of the game started from the same folder, each raising records of
// its own and saving: the file ends with the best of both.
TEST_F(SaveFileTest, TwoCopiesInOneFolderKeepEachOthersRecords) {
    SaveSession firstSession;
    SaveSession secondSession;
    SaveData first;
    SaveData second;
    // Both copies load before either saves, so neither knows the other's records. A save that
    // merely wrote its own data would wipe out what the other had stored.
    loadSave(firstSession, first);
    loadSave(secondSession, second);

    first.bestRange[0] = 800.0f;
    first.bestTimes[1] = 9000;
    ASSERT_TRUE(storeSave(firstSession, first));
    second.bestRange[1] = 300.0f;
    second.bestTimes[1] = 9500;  // worse than the first copy's
    second.bestTimes[4] = 7000;
    second.keyMasks.light = 0x100;
    ASSERT_TRUE(storeSave(secondSession, second));
    EXPECT_EQ(second.bestRange[0], 800.0f) << "the other copy's record is taken in as well";
    EXPECT_EQ(second.bestTimes[1], 9000);

    // The first copy has not loaded the 300 and the 7000 of the second, so this save must read the
    // file again and merge before it writes.
    first.bestRange[0] = 900.0f;
    ASSERT_TRUE(storeSave(firstSession, first));

    SaveData onDisk;
    SaveSession reader;
    loadSave(reader, onDisk);
    EXPECT_EQ(onDisk.bestRange[0], 900.0f);
    EXPECT_EQ(onDisk.bestRange[1], 300.0f);
    EXPECT_EQ(onDisk.bestTimes[1], 9000);
    EXPECT_EQ(onDisk.bestTimes[4], 7000);
    EXPECT_EQ(onDisk.keyMasks.light, 0x10) << "the masks are those of the copy that saved last";
}

// A record is written once it stands still, never in every frame it rises.
TEST_F(SaveFileTest, ARaisedRecordIsSavedOnceInTheFrameAfterItStopsRising) {
    loadSaveFile();
    // Stands for one frame per call; the function compares the records with those of the call
    // before, so this one sees no change.
    saveRecordsOnceSettled();
    EXPECT_FALSE(std::filesystem::exists("save.ini")) << "nothing was raised";

    for (float range : {100.0f, 150.0f, 180.0f}) {
        saveData.bestRange[0] = range;
        saveRecordsOnceSettled();
        EXPECT_FALSE(std::filesystem::exists("save.ini")) << "still rising at " << range;
    }
    saveRecordsOnceSettled();
    ASSERT_TRUE(std::filesystem::exists("save.ini"));
    EXPECT_EQ(wordAt(readBytes("save.ini"), 96), floatBits(180.0f));

    // Removing the file makes a further write visible: it would come back if an unchanged record
    // were saved again.
    std::filesystem::remove("save.ini");
    for (int frame = 0; frame < 3; ++frame) saveRecordsOnceSettled();
    EXPECT_FALSE(std::filesystem::exists("save.ini")) << "written once, not again while nothing changes";
}

}  // namespace
