/*
 * Keeps the global picture and sound handles and the tables that tie each one to its file. Loading
 * walks a table and writes through its pointers, so the rest of the game reads plain globals and
 * never needs the tables. The credit picture stands outside both tables and has its own loader.
 * The file list for the start-up check is built from the same paths, so a new table row is covered
 * by loading and checking alike.
 */
#include "shared/assets.h"

#include "platform/platform.h"

ImageId creditImage = ImageId::None;

SoundId titleMusic = SoundId::None;
ImageId titleBack1Image = ImageId::None;
ImageId titleCommandImage = ImageId::None;
ImageId titleMugenImage = ImageId::None;
ImageId titleQuestionImage = ImageId::None;
ImageId titleRankingImage = ImageId::None;
ImageId titleTimeImage = ImageId::None;
ImageId titleLogoImage = ImageId::None;
ImageId titleRedImage = ImageId::None;
ImageId titleGreen1Image = ImageId::None;
ImageId titleGreen2Image = ImageId::None;
ImageId titleBlueImage = ImageId::None;
ImageId titleWhiteImage = ImageId::None;
ImageId townDarkImage = ImageId::None;
SoundId select1Sound = SoundId::None;
SoundId select2Sound = SoundId::None;
// The sheet's 3840 x 1024 pixels hold 30 frames of 128 across and the 8 Pose rows down.
ImageId playerImage = ImageId::None;
ImageId particleImage = ImageId::None;
ImageId mapImage = ImageId::None;
ImageId mapDarkImage = ImageId::None;
ImageId hintImage = ImageId::None;
ImageId townImage = ImageId::None;
SoundId footSound = SoundId::None;
SoundId blockClashSound = SoundId::None;
SoundId jump1Sound = SoundId::None;
SoundId jump2Sound = SoundId::None;
SoundId missSound = SoundId::None;
SoundId ouchSound = SoundId::None;
SoundId windSound = SoundId::None;
SoundId mugenMasterMusic = SoundId::None;
SoundId mugenDarkMusic = SoundId::None;
SoundId timeMasterMusic = SoundId::None;
SoundId timeDarkMusic = SoundId::None;
SoundId darkDarkMusic = SoundId::None;
SoundId darkMasterMusic = SoundId::None;
ImageId gaugeMarksImage = ImageId::None;

// Each row sets exactly one of the two pointers, image first and sound second; isLoaded relies on
// that. The table is const, but the handles it points at are not. AssetCount must match the number
// of rows: a missing row would be filled with null pointers, which isLoaded would then
// dereference.
const AssetEntry assetCatalogue[AssetCount] = {
    {"data/bgm/TitleSong.mp3", nullptr, &titleMusic},
    {"data/image/title/t_back1.png", &titleBack1Image, nullptr, 640, 720},
    {"data/image/title/t_Command.png", &titleCommandImage, nullptr, 100, 100},
    {"data/image/title/t_Mugen.png", &titleMugenImage, nullptr, 200, 50},
    {"data/image/title/t_Question.png", &titleQuestionImage, nullptr, 20, 40},
    {"data/image/title/t_Ranking.png", &titleRankingImage, nullptr, 220, 50},
    {"data/image/title/t_Time.png", &titleTimeImage, nullptr, 240, 50},
    {"data/image/title/t_Title.png", &titleLogoImage, nullptr, 540, 230},
    {"data/image/title/t_Red.png", &titleRedImage, nullptr, 760, 720},
    {"data/image/title/t_Green1.png", &titleGreen1Image, nullptr, 700, 720},
    {"data/image/title/t_Green2.png", &titleGreen2Image, nullptr, 621, 720},
    {"data/image/title/t_Blue.png", &titleBlueImage, nullptr, 590, 720},
    {"data/image/title/t_White.png", &titleWhiteImage, nullptr, 700, 115},
    {"data/image/back_town_d.png", &townDarkImage, nullptr, 640, 720},
    {"data/se/select1.wav", nullptr, &select1Sound},
    {"data/se/select2.wav", nullptr, &select2Sound},
    {"data/image/player.png", &playerImage, nullptr, 3840, 1024},
    {"data/image/Particle_Small.png", &particleImage, nullptr, 320, 64},
    {"data/image/map.png", &mapImage, nullptr, 512, 1024},
    {"data/image/map_d.png", &mapDarkImage, nullptr, 512, 1024},
    {"data/image/hint.png", &hintImage, nullptr, 1280, 512},
    {"data/image/back_town.png", &townImage, nullptr, 640, 720},
    {"data/se/foot.wav", nullptr, &footSound},
    {"data/se/block_clash.wav", nullptr, &blockClashSound},
    {"data/se/jump1.wav", nullptr, &jump1Sound},
    {"data/se/jump2.wav", nullptr, &jump2Sound},
    {"data/se/miss.wav", nullptr, &missSound},
    {"data/se/ouch.wav", nullptr, &ouchSound},
    {"data/se/wind.wav", nullptr, &windSound},
    {"data/bgm/Fastlane_Master.mp3", nullptr, &mugenMasterMusic},
    {"data/bgm/Fastlane_Dark.mp3", nullptr, &mugenDarkMusic},
    {"data/bgm/Time_Master.mp3", nullptr, &timeMasterMusic},
    {"data/bgm/Time_Dark.mp3", nullptr, &timeDarkMusic},
    {"data/bgm/Dark_Dark.mp3", nullptr, &darkDarkMusic},
    {"data/bgm/Dark_Master.mp3", nullptr, &darkMasterMusic},
};

// Follows the same one-pointer rule as the catalogue, and ExtraAssetCount must grow with it.
const AssetEntry extraAssets[ExtraAssetCount] = {
    {"data/image/gauge_marks.png", &gaugeMarksImage, nullptr, 64, 16},
};

// loadAllAssets does not load this picture, so it needs this call of its own.
void loadCreditImage() { creditImage = loadImageOfSize(CreditImagePath, CreditImageWidth, CreditImageHeight); }

namespace {

// Stores whatever handle the platform returns without checking it; isLoaded can be asked
// afterwards. Running it again overwrites the handles with those of the new loads.
void loadEntries(const AssetEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        const AssetEntry& entry = entries[i];
        if (entry.sound != nullptr) *entry.sound = loadSound(entry.path);
        if (entry.image != nullptr) *entry.image = loadImageOfSize(entry.path, entry.width, entry.height);
    }
}

}  // namespace

// Looks at the sound only when there is no image pointer, so an entry with neither must not be
// passed in.
bool isLoaded(const AssetEntry& entry) {
    return entry.image != nullptr ? *entry.image != ImageId::None : *entry.sound != SoundId::None;
}

// Resets the variable only; no platform call is made here to release what was loaded.
void forgetHandle(const AssetEntry& entry) {
    if (entry.image != nullptr) *entry.image = ImageId::None;
    if (entry.sound != nullptr) *entry.sound = SoundId::None;
}

void loadAllAssets() {
    loadEntries(assetCatalogue, AssetCount);
    loadEntries(extraAssets, ExtraAssetCount);
}

// The table follows the order of Loop, not that of the catalogue: Loop::Wind is 7 and picks the
// eighth entry, windSound. A new loop needs its enumerator, LoopCount and this table changed
// together. The table holds addresses, so a call made after loading returns the new handle, while
// a value fetched earlier stays as it was.
SoundId loopHandle(Loop loop) {
    static SoundId* const handles[LoopCount] = {&mugenMasterMusic, &darkDarkMusic, &darkMasterMusic, &mugenDarkMusic,
                                                &timeMasterMusic,  &timeDarkMusic, &titleMusic,      &windSound};
    return *handles[static_cast<int>(loop)];
}

// Returns 37 names: the credit picture, the 35 catalogue files and the one extra, in that order.
std::vector<std::string> dataFileNames() {
    // sizeof counts the closing zero, hence the - 1: five characters are cut, turning
    // "data/se/foot.wav" into "se/foot.wav". Every path must therefore begin with "data/".
    constexpr std::size_t FolderPrefix = sizeof("data/") - 1;
    std::vector<std::string> names{std::string(CreditImagePath).substr(FolderPrefix)};
    for (const AssetEntry& entry : assetCatalogue) names.push_back(std::string(entry.path).substr(FolderPrefix));
    for (const AssetEntry& entry : extraAssets) names.push_back(std::string(entry.path).substr(FolderPrefix));
    return names;
}
