// One global handle per data file; -1 until loaded (an invalid handle draws and plays nothing).
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

extern ImageId creditImage;

extern SoundId titleMusic;
extern ImageId titleBack1Image;
extern ImageId titleCommandImage;
extern ImageId titleMugenImage;
extern ImageId titleQuestionImage;
extern ImageId titleRankingImage;
extern ImageId titleTimeImage;
extern ImageId titleLogoImage;
extern ImageId titleRedImage;
extern ImageId titleGreen1Image;
extern ImageId titleGreen2Image;
extern ImageId titleBlueImage;
extern ImageId titleWhiteImage;
extern ImageId townDarkImage;
extern SoundId select1Sound;
extern SoundId select2Sound;
extern ImageId playerImage;
extern ImageId particleImage;
extern ImageId mapImage;
extern ImageId mapDarkImage;
extern ImageId hintImage;
extern ImageId townImage;
extern SoundId footSound;
extern SoundId blockClashSound;
extern SoundId jump1Sound;
extern SoundId jump2Sound;
extern SoundId missSound;
extern SoundId ouchSound;
extern SoundId windSound;
extern SoundId mugenMasterMusic;
extern SoundId mugenDarkMusic;
extern SoundId timeMasterMusic;
extern SoundId timeDarkMusic;
extern SoundId darkDarkMusic;
extern SoundId darkMasterMusic;

// Pictures added for today's players, loaded after the catalogue so its order and count stay.
extern ImageId gaugeMarksImage;  // the shape marks beside the gauges, 16 x 16 each: light, red, green, blue

// The sounds played round and round: the music and the wind. Each frame's
// input says which of them sound, so the game starts one only when it is silent.
enum class Loop { MugenMaster, DarkDark, DarkMaster, MugenDark, TimeMaster, TimeDark, Title, Wind };
constexpr int LoopCount = 8;
SoundId loopHandle(Loop loop);

constexpr const char* CreditImagePath = "data/image/title/credit.png";
constexpr int CreditImageWidth = 1280;
constexpr int CreditImageHeight = 720;

void loadCreditImage();
// The 35 loads of the catalogue, in its order, then the extras; run once per process by the
// credits fade.
void loadAllAssets();

struct AssetEntry {
    const char* path;
    ImageId* image;  // where a picture's handle goes, or nullptr for a sound
    SoundId* sound;  // where a sound's handle goes, or nullptr for a picture
    int width = 0;   // a picture's size in pixels, as the art is drawn and cut; a file of another is refused
    int height = 0;
};
constexpr int AssetCount = 35;
extern const AssetEntry assetCatalogue[AssetCount];
constexpr int ExtraAssetCount = 1;
extern const AssetEntry extraAssets[ExtraAssetCount];
bool isLoaded(const AssetEntry& entry);
// Back to no handle, as before any load: a test or benchmark loads the files again.
void forgetHandle(const AssetEntry& entry);

// Every file the game loads, as a path inside the data folder ("image/title/credit.png"):
// the start-up check makes sure each is there before a window opens.
std::vector<std::string> dataFileNames();
