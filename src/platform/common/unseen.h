// The unseen switch of platform.h, read by the drawing and sound calls of both platforms.
#pragma once

bool playingUnseen();
