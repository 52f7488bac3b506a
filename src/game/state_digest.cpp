/*
 * Reduces a GameState to one 64-bit number by walking its fields. visitFields names the members to
 * a DigestVisitor, which turns a field's path into a place by chained mixing, its value into bits,
 * and adds the mixed pair to a running sum. prefix_ holds the place of the record being visited
 * and must be put back after it, or the fields that follow would be hashed as if they were inside
 * it.
 */
#include "game/state_digest.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "game/state_fields.h"

namespace {

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

template <class T>
std::uint64_t bitsOf(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        // std::bit_cast is not in every library the game is built with (the web build's).
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // Exact bits, not a rounded value: 0.0f gives 0 and is skipped by add, while -0.0f has its
        // sign bit set and counts.
        return bits;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::uint64_t h = value.size();
        for (const unsigned char c : value) h = mix(h, c);
        return value.empty() ? 0 : h;
    } else if constexpr (std::is_enum_v<T>) {
        return bitsOf(static_cast<std::underlying_type_t<T>>(value));
    } else {
        static_assert(std::is_integral_v<T>, "a field the digest does not know how to read");
        // Going through the unsigned type of the same width keeps a negative from being
        // sign-extended: a 32-bit -1 becomes 4294967295.
        return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    }
}

// Each field adds mix(where, value) to a sum: its place in the state (record,
// element, name) and its value both count, its order among the others does not.
class DigestVisitor {
public:
    template <class T>
    void field(std::uint64_t key, const T& value) {
        if constexpr (std::is_array_v<T>) {
            const std::uint64_t where = mix(prefix_, key);
            // The index is mixed into the place, so the same value in slot 2 and in slot 5 counts
            // differently.
            for (std::size_t i = 0; i < std::extent_v<T>; ++i) element(mix(where, i), value[i]);
        } else {
            add(mix(prefix_, key), bitsOf(value));
        }
    }

    template <class R>
    void record(std::uint64_t key, const R& r) {
        const std::uint64_t outer = prefix_;
        prefix_ = mix(outer, key);
        visitFields(r, *this);
        prefix_ = outer;
    }

    template <class R, std::size_t N>
    void records(std::uint64_t key, const R (&r)[N]) {
        const std::uint64_t outer = prefix_;
        const std::uint64_t where = mix(outer, key);
        for (std::size_t i = 0; i < N; ++i) {
            prefix_ = mix(where, i);
            visitFields(r[i], *this);
        }
        prefix_ = outer;
    }

    std::uint64_t sum() const { return sum_; }

private:
    template <class T>
    void element(std::uint64_t where, const T& value) {
        if constexpr (std::is_array_v<T>) {
            for (std::size_t i = 0; i < std::extent_v<T>; ++i) element(mix(where, i), value[i]);
        } else {
            add(where, bitsOf(value));
        }
    }

    void add(std::uint64_t where, std::uint64_t bits) {
        // Unsigned addition wraps at 64 bits, so a long walk cannot overflow into undefined
        // behaviour.
        if (bits != 0) sum_ += mix(where, bits);
    }

    std::uint64_t prefix_ = 0;
    std::uint64_t sum_ = 0;
};

}  // namespace

std::uint64_t stateDigest(const GameState& state) {
    DigestVisitor visitor;
    visitFields(state, visitor);
    return visitor.sum();
}
