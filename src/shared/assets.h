// One global handle per data file; -1 until loaded (an invalid handle draws and plays nothing).
#pragma once

#include <string>
#include <vector>

extern int creditImage;

extern int titleMusic;
extern int titleBack1Image;
extern int titleCommandImage;
extern int titleMugenImage;
extern int titleQuestionImage;
extern int titleRankingImage;
extern int titleTimeImage;
extern int titleLogoImage;
extern int titleRedImage;
extern int titleGreen1Image;
extern int titleGreen2Image;
extern int titleBlueImage;
extern int titleWhiteImage;
extern int townDarkImage;
extern int select1Sound;
extern int select2Sound;
extern int playerImage;
extern int particleImage;
extern int mapImage;
extern int mapDarkImage;
extern int hintImage;
extern int townImage;
extern int footSound;
extern int blockClashSound;
extern int jump1Sound;
extern int jump2Sound;
extern int missSound;
extern int ouchSound;
extern int windSound;
extern int mugenMasterMusic;
extern int mugenDarkMusic;
extern int timeMasterMusic;
extern int timeDarkMusic;
extern int darkDarkMusic;
extern int darkMasterMusic;

// Pictures added for today's players, loaded after the catalogue so its order and count stay.
extern int gaugeMarksImage;  // the shape marks beside the gauges, 16 x 16 each: light, red, green, blue

// The sounds played round and round: the music and the wind. Each frame's
// input says which of them sound, so the game starts one only when it is silent.
enum class Loop { MugenMaster, DarkDark, DarkMaster, MugenDark, TimeMaster, TimeDark, Title, Wind };
constexpr int LoopCount = 8;
int loopHandle(Loop loop);

constexpr const char* CreditImagePath = "data/image/title/credit.png";
constexpr int CreditImageWidth = 1280;
constexpr int CreditImageHeight = 720;

void loadCreditImage();
// The 35 loads of the catalogue, in its order, then the extras; run once per process by the
// credits fade.
void loadAllAssets();

struct AssetEntry {
    const char* path;
    bool isSound;
    int* handle;
    int width = 0;  // a picture's size in pixels, as the art is drawn and cut; a file of another is refused
    int height = 0;
};
constexpr int AssetCount = 35;
extern const AssetEntry assetCatalogue[AssetCount];
constexpr int ExtraAssetCount = 1;
extern const AssetEntry extraAssets[ExtraAssetCount];

// Every file the game loads, as a path inside the data folder ("image/title/credit.png"):
// the start-up check makes sure each is there before a window opens.
std::vector<std::string> dataFileNames();
