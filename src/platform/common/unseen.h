// The unseen switch of platform.h, read by the drawing and sound calls of both platforms.
#pragma once

#include "platform/platform.h"

bool playingUnseen();

// Whether a draw call does anything anyone sees: it does not while the game
// plays unseen, nor on a headless platform that neither draws its pixels nor
// notes its calls (a run played only to learn its result). A trail of
// streaks makes thousands of draw calls a frame, so the answer is one load.
inline bool drawingIdle() { return platform_detail::drawingIdle; }

// The platform's half of the answer: true when it would neither draw nor note a call.
void setPlatformDrawingIdle(bool idle);
