// prismdash-artgen: draws every picture the game loads into a folder (normally data/image of
// the build) with the Windows program icon beside them, and on request one contact sheet
// showing the pictures; or the desktop's icons.
//   prismdash-artgen OUTPUT_DIR [--contact-sheet FILE]
//   prismdash-artgen --icons OUTPUT_DIR      32.png, 48.png, 64.png, 128.png, 256.png and scalable.svg
#include "artwork.h"
#include "canvas.h"
#include "contact_sheet.h"
#include "wall_marks.h"
#include "windows_icon.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// These small functions fix the arguments of routines that take some, because ArtFile::draw is a
// plain function pointer without parameters. A picture that comes dark and lit therefore needs two
// wrappers here and two rows in artFiles.
cairo_surface_t* townDark() { return drawTownPanel(false); }
cairo_surface_t* townLit() { return drawTownPanel(true); }
cairo_surface_t* levelDark() { return drawLevelSheet(false); }
cairo_surface_t* levelLit() { return drawLevelSheet(true); }
cairo_surface_t* icon32() { return drawWindowIcon(32); }
cairo_surface_t* icon256() { return drawWindowIcon(256); }
cairo_surface_t* mugenLabel() { return drawMenuLabel("MUGEN", 200, 50); }
cairo_surface_t* timeLabel() { return drawMenuLabel("TIME ATTACK", 240, 50); }
cairo_surface_t* recordsLabel() { return drawMenuLabel("RECORDS", 220, 50); }
cairo_surface_t* greenLeft() { return drawHighlightRecords(false); }
cairo_surface_t* greenRight() { return drawHighlightRecords(true); }

constexpr const char* Usage = "usage: prismdash-artgen OUTPUT_DIR [--contact-sheet FILE] | --icons OUTPUT_DIR\n";
// The sizes a desktop's icon theme looks for first.
constexpr int DesktopIconSizes[] = {32, 48, 64, 128, 256};
constexpr int ScalableIconSize = 256;

// Writes the PNG icons and then the SVG, and returns the exit code for main. A folder that cannot
// be created is not reported as such: its error code is ignored and the first writePng into it
// fails instead. The first failure ends the run and leaves the files already written.
int drawDesktopIcons(const char* outputDir) {
    std::error_code error;
    std::filesystem::create_directories(outputDir, error);
    for (int size : DesktopIconSizes) {
        cairo_surface_t* icon = drawWindowIcon(size);
        const std::string path = (std::filesystem::path(outputDir) / (std::to_string(size) + ".png")).string();
        const bool written = writePng(icon, path.c_str());
        // The surface is released before the result is tested, so the early return below has
        // nothing left to free.
        cairo_surface_destroy(icon);
        if (!written) {
            std::fprintf(stderr, "prismdash-artgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string scalable = (std::filesystem::path(outputDir) / "scalable.svg").string();
    if (!writeScalableIcon(scalable.c_str(), ScalableIconSize)) {
        std::fprintf(stderr, "prismdash-artgen: cannot write %s\n", scalable.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// main draws in this order, and the contact sheet follows it too. ArtFileCount in artwork.h has to
// change together with the rows: too many rows do not compile, while too few leave entries whose
// null draw pointer main would call.
const ArtFile artFiles[ArtFileCount] = {
    {"title/credit.png", drawCreditCard},
    {"title/t_back1.png", drawTitleBackground},
    {"title/t_Command.png", drawMenuCross},
    {"title/t_Mugen.png", mugenLabel},
    {"title/t_Question.png", drawMenuQuestion},
    {"title/t_Ranking.png", recordsLabel},
    {"title/t_Time.png", timeLabel},
    {"title/t_Title.png", drawTitleLogo},
    {"title/t_Red.png", drawHighlightMugen},
    {"title/t_Green1.png", greenLeft},
    {"title/t_Green2.png", greenRight},
    {"title/t_Blue.png", drawHighlightTime},
    {"title/t_White.png", drawHighlightToggle},
    {"back_town_d.png", townDark},
    {"back_town.png", townLit},
    {"player.png", drawRunnerSheet},
    {"Particle_Small.png", drawParticles},
    {"map.png", levelLit},
    {"map_d.png", levelDark},
    {"hint.png", drawHintSheet},
    {"gauge_marks.png", drawGaugeMarks},
    {"icon32.png", icon32},
    {"icon256.png", icon256},
};

int main(int argc, char** argv) {
    const char* outputDir = nullptr;
    const char* contactSheet = nullptr;
    // This form needs exactly two arguments. With more or fewer, a leading --icons reaches the
    // loop, where its dash leads to the usage text.
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) return drawDesktopIcons(argv[2]);
    for (int i = 1; i < argc; ++i) {
        // The option takes the next argument whatever it looks like. As the last argument it has
        // no value, fails this test and ends in the usage branch, as does a second folder name.
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) contactSheet = argv[++i];
        else if (argv[i][0] != '-' && !outputDir) outputDir = argv[i];
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    if (!outputDir) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::filesystem::path root(outputDir);
    std::error_code error;
    // Creating title also creates the output folder above it, which the other paths need. A folder
    // that already exists sets no error, so a rerun overwrites the pictures in place.
    std::filesystem::create_directories(root / "title", error);
    if (error) {
        std::fprintf(stderr, "prismdash-artgen: cannot create %s: %s\n", (root / "title").c_str(),
                     error.message().c_str());
        return 1;
    }
    ContactSheet sheet;
    for (const ArtFile& file : artFiles) {
        cairo_surface_t* picture = file.draw();
        const std::string path = (root / file.path).string();
        if (!writePng(picture, path.c_str())) {
            std::fprintf(stderr, "prismdash-artgen: cannot write %s\n", path.c_str());
            cairo_surface_destroy(picture);
            return 1;
        }
        // add takes the surface over and the sheet's destructor releases it, so it is destroyed
        // here just when no contact sheet was asked for.
        if (contactSheet) sheet.add(file.path, picture);
        else cairo_surface_destroy(picture);
    }
    const std::string iconPath = (root / "icon.ico").string();
    if (!writeWindowsIcon(iconPath.c_str())) {
        std::fprintf(stderr, "prismdash-artgen: cannot write %s\n", iconPath.c_str());
        return 1;
    }
    if (contactSheet && !sheet.write(contactSheet)) {
        std::fprintf(stderr, "prismdash-artgen: cannot write %s\n", contactSheet);
        return 1;
    }
    return 0;
}
