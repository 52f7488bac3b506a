/*
 * Makes random tokens, takes them out of an authorization header and computes SHA-256 digests with
 * OpenSSL. Tokens and digests both leave as lowercase hex through one helper. Sha256 takes its
 * input in pieces and sha256Hex takes it whole; the same bytes give the same text either way. A
 * failing OpenSSL call throws std::runtime_error.
 */
#include "tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace board {

namespace {

// Two digits per byte, high half first: 0xAF becomes "af" and 0x05 becomes "05".
std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // Also runs when the Sha256 constructor throws, because context_ is complete by then.
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    if (context_->md == nullptr || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
}

// Defined here because unique_ptr can only delete Context where its full definition is known.
Sha256::~Sha256() = default;

void Sha256::add(const void* bytes, std::size_t size) {
    if (EVP_DigestUpdate(context_->md, bytes, size) != 1) throw std::runtime_error("SHA-256 failed");
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_->md, digest, &size) != 1) throw std::runtime_error("SHA-256 failed");
    // Needs the namespace: inside the class, plain hex means this member.
    return board::hex(digest, size);
}

std::string newToken() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random numbers for a token");
    return hex(bytes, sizeof bytes);
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(digest, size);
}

std::string bearerToken(const std::string& authorization) {
    const std::string scheme = "Bearer ";
    // The scheme alone, with nothing after it, counts as no token.
    if (authorization.size() <= scheme.size() || authorization.compare(0, scheme.size(), scheme) != 0) return "";
    std::string token = authorization.substr(scheme.size());
    while (!token.empty() && token.back() == ' ') token.pop_back();
    return token;
}

}  // namespace board
