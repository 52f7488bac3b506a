#include "shared/assets.h"

#include "platform/platform.h"

int creditImage = -1;

int titleMusic = -1;
int titleBack1Image = -1;
int titleCommandImage = -1;
int titleMugenImage = -1;
int titleQuestionImage = -1;
int titleRankingImage = -1;
int titleTimeImage = -1;
int titleLogoImage = -1;
int titleRedImage = -1;
int titleGreen1Image = -1;
int titleGreen2Image = -1;
int titleBlueImage = -1;
int titleWhiteImage = -1;
int townDarkImage = -1;
int select1Sound = -1;
int select2Sound = -1;
int playerImage = -1;
int particleImage = -1;
int mapImage = -1;
int mapDarkImage = -1;
int hintImage = -1;
int townImage = -1;
int footSound = -1;
int blockClashSound = -1;
int jump1Sound = -1;
int jump2Sound = -1;
int missSound = -1;
int ouchSound = -1;
int windSound = -1;
int mugenMasterMusic = -1;
int mugenDarkMusic = -1;
int timeMasterMusic = -1;
int timeDarkMusic = -1;
int darkDarkMusic = -1;
int darkMasterMusic = -1;
int gaugeMarksImage = -1;

const AssetEntry assetCatalogue[AssetCount] = {
    {"data/bgm/TitleSong.mp3", true, &titleMusic},
    {"data/image/title/t_back1.png", false, &titleBack1Image, 640, 720},
    {"data/image/title/t_Command.png", false, &titleCommandImage, 100, 100},
    {"data/image/title/t_Mugen.png", false, &titleMugenImage, 200, 50},
    {"data/image/title/t_Question.png", false, &titleQuestionImage, 20, 40},
    {"data/image/title/t_Ranking.png", false, &titleRankingImage, 220, 50},
    {"data/image/title/t_Time.png", false, &titleTimeImage, 240, 50},
    {"data/image/title/t_Title.png", false, &titleLogoImage, 540, 230},
    {"data/image/title/t_Red.png", false, &titleRedImage, 760, 720},
    {"data/image/title/t_Green1.png", false, &titleGreen1Image, 700, 720},
    {"data/image/title/t_Green2.png", false, &titleGreen2Image, 621, 720},
    {"data/image/title/t_Blue.png", false, &titleBlueImage, 590, 720},
    {"data/image/title/t_White.png", false, &titleWhiteImage, 700, 115},
    {"data/image/back_town_d.png", false, &townDarkImage, 640, 720},
    {"data/se/select1.wav", true, &select1Sound},
    {"data/se/select2.wav", true, &select2Sound},
    {"data/image/player.png", false, &playerImage, 3840, 1024},
    {"data/image/Particle_Small.png", false, &particleImage, 320, 64},
    {"data/image/map.png", false, &mapImage, 512, 1024},
    {"data/image/map_d.png", false, &mapDarkImage, 512, 1024},
    {"data/image/hint.png", false, &hintImage, 1280, 512},
    {"data/image/back_town.png", false, &townImage, 640, 720},
    {"data/se/foot.wav", true, &footSound},
    {"data/se/block_clash.wav", true, &blockClashSound},
    {"data/se/jump1.wav", true, &jump1Sound},
    {"data/se/jump2.wav", true, &jump2Sound},
    {"data/se/miss.wav", true, &missSound},
    {"data/se/ouch.wav", true, &ouchSound},
    {"data/se/wind.wav", true, &windSound},
    {"data/bgm/Fastlane_Master.mp3", true, &mugenMasterMusic},
    {"data/bgm/Fastlane_Dark.mp3", true, &mugenDarkMusic},
    {"data/bgm/Time_Master.mp3", true, &timeMasterMusic},
    {"data/bgm/Time_Dark.mp3", true, &timeDarkMusic},
    {"data/bgm/Dark_Dark.mp3", true, &darkDarkMusic},
    {"data/bgm/Dark_Master.mp3", true, &darkMasterMusic},
};

const AssetEntry extraAssets[ExtraAssetCount] = {
    {"data/image/gauge_marks.png", false, &gaugeMarksImage, 64, 16},
};

void loadCreditImage() { creditImage = loadImageOfSize(CreditImagePath, CreditImageWidth, CreditImageHeight); }

namespace {

void loadEntries(const AssetEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        const AssetEntry& entry = entries[i];
        *entry.handle = entry.isSound ? loadSound(entry.path) : loadImageOfSize(entry.path, entry.width, entry.height);
    }
}

}  // namespace

void loadAllAssets() {
    loadEntries(assetCatalogue, AssetCount);
    loadEntries(extraAssets, ExtraAssetCount);
}

int loopHandle(Loop loop) {
    static int* const handles[LoopCount] = {&mugenMasterMusic, &darkDarkMusic, &darkMasterMusic, &mugenDarkMusic,
                                            &timeMasterMusic,  &timeDarkMusic, &titleMusic,      &windSound};
    return *handles[static_cast<int>(loop)];
}

std::vector<std::string> dataFileNames() {
    constexpr std::size_t FolderPrefix = sizeof("data/") - 1;
    std::vector<std::string> names{std::string(CreditImagePath).substr(FolderPrefix)};
    for (const AssetEntry& entry : assetCatalogue) names.push_back(std::string(entry.path).substr(FolderPrefix));
    for (const AssetEntry& entry : extraAssets) names.push_back(std::string(entry.path).substr(FolderPrefix));
    return names;
}
