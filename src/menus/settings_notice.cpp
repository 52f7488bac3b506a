/*
 * Shows problems with the settings as a small plate over the title. The first frame that passes
 * the title checks takes them into one shared notice, cut to a few short lines; later frames count
 * it down and redraw it. Frames spent off the title don't use up its time.
 */
#include "menus/settings_notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/title.h"
#include "game/scene.h"
#include "menus/menu_look.h"
#include "platform/platform.h"
#include "records/player_settings.h"

namespace {

constexpr int ShownFrames = 600;  // ten seconds
constexpr int MostLines = 3;
constexpr std::size_t LongestLine = 80;
constexpr int Left = 12, Top = 10, LineHeight = 20, TextSize = 15;

struct Notice {
    bool taken = false;
    std::vector<std::string> lines;
    int framesLeft = 0;
};

Notice notice;

void takeNotices() {
    notice.taken = true;
    const std::vector<std::string> problems = takeSettingsNotices();
    for (const std::string& problem : problems) {
        // Reached only by a fourth problem: three keep a line each, while four or more show the
        // first two and this pointer.
        if (static_cast<int>(notice.lines.size()) == MostLines) {
            notice.lines.back() = "... and more: see settings.ini";
            break;
        }
        notice.lines.push_back(problem.size() > LongestLine ? problem.substr(0, LongestLine - 3) + "..." : problem);
    }
    // With no problems this stays 0, so drawNotice never gets an empty list.
    notice.framesLeft = notice.lines.empty() ? 0 : ShownFrames;
}

void drawNotice() {
    int widest = 0;
    // Widths must be measured at the size the lines are drawn in, or the plate would not fit them.
    setFontSize(TextSize);
    for (const std::string& line : notice.lines) widest = std::max(widest, textWidth(line.c_str()));
    setFontSize(DefaultFontSize);
    const int bottom = Top + LineHeight * static_cast<int>(notice.lines.size()) + 8;
    setBlend(BlendAlpha, 210);
    drawBox(Left - 6, Top - 4, Left + widest + 8, bottom, menulook::plateColour(), Fill::Solid);
    setBlend(BlendNone, 0);
    drawBox(Left - 6, Top - 4, Left - 2, bottom, menulook::warningColour(), Fill::Solid);
    for (std::size_t i = 0; i < notice.lines.size(); ++i)
        menulook::drawLine(Left + 4, Top + static_cast<int>(i) * LineHeight, notice.lines[i].c_str(),
                           makeColor(255, 210, 200), TextSize);
}

}  // namespace

void showSettingsNotice() {
    if (scene.current != Scene::Title || !title.creditsDone || scene.next != Scene::Title) return;
    if (!notice.taken) takeNotices();
    if (notice.framesLeft <= 0) return;
    --notice.framesLeft;
    drawNotice();
}

// Clearing taken too makes the next eligible title frame ask for the problems again.
void resetSettingsNotice() { notice = Notice{}; }
