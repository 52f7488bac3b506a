// What the platforms need to know about a sound file before playing it: its
// kind, whether it decodes, and how long one play lasts.
#pragma once

#include <cstdint>
#include <vector>

enum class SoundKind { Invalid, Wav, Mp3 };

struct SoundFileInfo {
    SoundKind kind = SoundKind::Invalid;
    int durationMs = 0;
};

bool readWholeFile(const char* path, std::vector<std::uint8_t>& bytes);

// Kind and length of a WAV (PCM or IEEE float) or MP3 file; Invalid when
// neither decodes. An MP3 is only scanned through from the disk, never kept;
// a WAV is small and read whole, into wavBytes when the caller wants them.
SoundFileInfo inspectSoundFile(const char* path, std::vector<std::uint8_t>* wavBytes = nullptr);

// The same for a WAV file's bytes.
SoundFileInfo inspectWavBytes(const std::vector<std::uint8_t>& bytes);
