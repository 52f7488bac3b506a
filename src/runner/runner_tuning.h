// The runner's tuning values that more than one of its files share. Values
// used in one file only are named at the top of that file.
#pragma once

constexpr float RunnerHeight = 128.0f;   // from the sprite's top to its feet
constexpr float HeldBehind = 84.0f;      // a blocked runner stands this far left of the block
constexpr float KnockBackScroll = 5.0f;  // the scroll speed a knock-back imposes for the next frame
constexpr float KickScroll = -10.0f;     // the lurch forward of a broken block or a dive's landing
constexpr float SlideLoopBack = 8.0f;    // the slide pose a held or blocked slide returns to
