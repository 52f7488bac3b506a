/*
 * Keeps no state: one function returns the next width, the other draws both bars from it.
 */
#include "run/banner_bars.h"

#include "platform/platform.h"
#include "platform/screen.h"

namespace {

constexpr int BannerGrowth = 15;
constexpr int BannerCreep = 3;
constexpr int UpperBarTop = 260;
constexpr int UpperBarBottom = 280;
constexpr int LowerBarTop = 350;
constexpr int LowerBarBottom = 370;

}  // namespace

int grownBannerWidth(int width) {
    // From ScreenWidth - 15 the full step still lands exactly on the edge; beyond that, growth is
    // uncapped.
    return width + BannerGrowth > ScreenWidth ? width + BannerCreep : width + BannerGrowth;
}

void drawBannerBars(int width, std::uint32_t colour) {
    drawBox(0, UpperBarTop, width, UpperBarBottom, colour, Fill::Solid);
    drawBox(ScreenWidth - width, LowerBarTop, ScreenWidth, LowerBarBottom, colour, Fill::Solid);
}
