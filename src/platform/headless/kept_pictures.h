// Decoded pictures kept for the life of the process. The headless player and
// the leaderboard server start the game again for every run they play, and a
// start would otherwise spend most of its time inflating the same PNG files.
#pragma once

#include <memory>

#include "platform/common/image.h"

// The picture in file, decoded the first time and whenever the file's bytes
// have changed since (tests write new pictures under old names); nullptr for
// a file that does not decode, said on stderr each time as the decoder says it.
std::shared_ptr<const Image> keptPicture(const char* file);
