// A player's secret: 32 random bytes as 64 hex digits. The server keeps only
// its SHA-256, so a copy of the database lets no one submit under a name.
#pragma once

#include <string>

namespace board {

std::string newToken();  // throws std::runtime_error when no randomness can be had
std::string sha256Hex(const std::string& bytes);
// The token of an "Authorization: Bearer TOKEN" header, or empty.
std::string bearerToken(const std::string& authorization);

}  // namespace board
