/*
 * Keeps two generator states, the game's and the one for draws set apart, both filled from one
 * seed by InitState. Integer and float draws are derived from the same raw 64-bit step. A draw
 * made before any seeding seeds with 0 first, so an unseeded run repeats too.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and fully specified.
struct State {
    std::uint64_t s[4];
};
State& Gen() {
    static State st{};
    return st;
}
// The second sequence, for draws that must leave the game's own sequence as it is.
State& ApartGen() {
    static State st{};
    return st;
}
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
bool& Seeded() {
    static bool seeded = false;
    return seeded;
}

std::uint64_t NextOf(State& state) {
    auto& s = state.s;
    // The result is taken from s[1] before the state moves on. The updates below read words
    // changed by earlier ones, so their order is part of the sequence.
    std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int RangeOf(State& state, int minInclusive, int maxExclusive) {
    // Returns before drawing, so an empty range does not advance the sequence.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits first, because a range such as INT_MIN to INT_MAX overflows an int
    // subtraction.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                    static_cast<std::int64_t>(minInclusive));
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 10 the limit ends in 610 and UINT64_MAX in 615, so those last six values are
    // drawn again.
    std::uint64_t r;
    do {
        r = NextOf(state);
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    // SplitMix advances x, which carries on from the first loop into the second, so swapping the
    // loops would change the numbers a seed gives.
    std::uint64_t x = seed;
    for (auto& w : Gen().s) w = SplitMix(x);
    for (auto& w : ApartGen().s) w = SplitMix(x);
    Seeded() = true;
}

std::uint64_t Random::Next() {
    if (!Seeded()) InitState(0);
    return NextOf(Gen());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (!Seeded()) InitState(0);
    return RangeOf(Gen(), minInclusive, maxExclusive);
}

int Random::RangeApart(int minInclusive, int maxExclusive) {
    if (!Seeded()) InitState(0);
    return RangeOf(ApartGen(), minInclusive, maxExclusive);
}

namespace {
// 24 random bits mapped onto [0, 1] with both ends reachable.
float UnitOf(std::uint64_t draw) {
    // A float holds 24 bits exactly; dividing by 2^24 - 1 turns all ones into exactly 1.
    constexpr double kTop = static_cast<double>((1u << 24) - 1);
    return static_cast<float>(static_cast<double>(draw >> 40) / kTop);
}
}  // namespace

float Random::value() {
    return UnitOf(Next());
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::RangeApart(float minInclusive, float maxInclusive) {
    if (!Seeded()) InitState(0);
    return minInclusive + (maxInclusive - minInclusive) * UnitOf(NextOf(ApartGen()));
}

}  // namespace engine
