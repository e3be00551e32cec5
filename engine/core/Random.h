// Random: the one seedable source of random numbers of the whole game. The draws
// are our own arithmetic over a 64-bit generator, so a seed gives the same numbers
// with every compiler and standard library.
#pragma once

#include <cstdint>

namespace engine {

struct Random {
    /// Restarts the sequence from `seed`.
    static void InitState(std::uint64_t seed);
    /// An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float value();
    /// The raw 64-bit draw.
    static std::uint64_t Next();
    /// As Range, from a second sequence that InitState seeds along with the first: for
    /// draws of the interface (which booster the bar offers) that must not shift the
    /// game's own sequence, so that the board and the queue play the same with or
    /// without them.
    static int RangeApart(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive] from that second sequence (the shape of a
    /// camera shake).
    static float RangeApart(float minInclusive, float maxInclusive);
};

}  // namespace engine
