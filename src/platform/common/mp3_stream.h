// An MP3 decoded a little at a time, from its file or from its bytes in
// memory, so that music costs neither decoding at load time nor its decoded
// size in memory.
// Output is 16-bit stereo at OutputRate, gapless, so a loop that rewinds at
// the end has no silence at the seam.
#pragma once

#include <cstddef>
#include <cstdint>

class Mp3Stream {
public:
    static constexpr int OutputRate = 44100;

    Mp3Stream() = default;
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;
    ~Mp3Stream();

    // The bytes must outlive the stream. False when they are not an MP3.
    bool open(const std::uint8_t* data, std::size_t size);
    // Reads the file as it decodes. False when it cannot be read or is not an MP3.
    bool openFile(const char* path);
    void close();
    bool isOpen() const { return decoder_ != nullptr; }

    // Decodes up to frames stereo frames into out; fewer only at the end of the track.
    int read(std::int16_t* out, int frames);
    bool rewind();

    // Stereo frames in the whole track at OutputRate (scans the file once).
    long lengthInFrames();

    // The decoder's own state, one per library (chosen at link time: mpg123, or
    // dr_mp3 in the web build).
    struct Decoder;

private:
    Decoder* decoder_ = nullptr;
};
