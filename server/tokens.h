// A player's secret: 32 random bytes as 64 hex digits. The server keeps only
// its SHA-256, so a copy of the database lets no one submit under a name.
#pragma once

#include <string>

#include <memory>

namespace board {

// SHA-256 of bytes given a piece at a time.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const void* bytes, std::size_t size);
    std::string hex();  // once, at the end

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string newToken();  // throws std::runtime_error when no randomness can be had
std::string sha256Hex(const std::string& bytes);
// The token of an "Authorization: Bearer TOKEN" header, or empty.
std::string bearerToken(const std::string& authorization);

}  // namespace board
