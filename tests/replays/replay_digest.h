// The digest of a replay: per frame, a hash of the state line, a hash of the
// whole game state (every field of every record, also those no state line
// shows), short hashes of the line's fields that changed since the frame
// before, and now and then a hash of the back buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A state line's fields by path ("runner.vy", "texts"): one level of objects is
// opened, arrays and deeper objects stay whole. "frame" is left out.
using FieldValues = std::map<std::string, std::string>;
FieldValues splitStateLine(const std::string& line);

// Field paths numbered in the order they were first seen.
struct FieldNames {
    std::vector<std::string> list;
    std::map<std::string, int> index;
    int numberOf(const std::string& path);
};

struct FrameDigest {
    std::uint32_t line = 0;
    std::optional<std::uint32_t> state;  // stateDigest, folded to 32 bits
    std::optional<std::uint32_t> picture;
    std::vector<std::pair<int, std::uint8_t>> changed;  // field number, hash of its new value
};

struct DigestFile {
    FieldNames names;
    std::vector<FrameDigest> frames;
};

std::uint32_t hashLine(const std::string& text);
std::uint8_t hashField(const std::string& text);
std::uint32_t hashPicture(const std::uint32_t* pixels, std::size_t count);
std::uint32_t foldStateDigest(std::uint64_t digest);

FrameDigest digestFrame(const std::string& line, const FieldValues& fields, const FieldValues& previous,
                        FieldNames& names);

std::string formatDigestFile(const FieldNames& names, const std::vector<FrameDigest>& frames);
bool parseDigestFile(const std::string& text, DigestFile& digest, std::string& error);
bool readDigestFile(const std::string& path, DigestFile& digest, std::string& error);

// The fields of frame `index` whose values differ from the recording, given
// that the frame before matched it (`before` holds that frame's fields).
std::vector<std::string> differingFields(const FieldValues& before, const FieldValues& now, const DigestFile& stored,
                                         std::size_t index, const FieldNames& names);
