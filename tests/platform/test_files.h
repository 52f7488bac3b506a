// Small image and sound files written on the fly for the platform tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace testfiles {

// A fresh path in the test's temporary directory.
std::string tempPath(const std::string& name);

// A PNG of w x h pixels, colour(x, y) giving 0xAARRGGBB.
std::string writePng(const std::string& name, int w, int h, const std::function<std::uint32_t(int, int)>& colour);

// A 16-bit mono PCM WAV of the given length, a quiet square wave.
std::string writeWav(const std::string& name, int rate, int millis);

// A stereo 44.1 kHz MP3 of a sine tone (amplitude 0..32767), with the
// encoder's tag so that a gapless decoder gives back exactly the samples.
std::string writeMp3(const std::string& name, int millis, int amplitude);

std::string writeBytes(const std::string& name, const std::string& bytes);

}  // namespace testfiles
