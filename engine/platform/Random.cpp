/*
 * Advances a 64-bit state by one multiply-and-add per draw and scrambles the old state into 32
 * output bits. The ranges and Value() build on NextUInt(), so a seed repeats a run only if the
 * calls come in the same order.
 */
#include "engine/platform/Random.h"

namespace engine {

Random::Random(std::uint64_t seed) {
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    state = 0;
    // The increment must be odd for the state to pass through all 2^64 values.
    increment = (seed << 1u) | 1u;
    NextUInt();
    state += seed ^ 0xda3e39cb94b95bdbULL;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    std::uint64_t old = state;
    state = old * 6364136223846793005ULL + increment;
    auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: unbiased for every span.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // This is 2^32 mod span. For span 6 it is 4, so a low word of 0 to 3 is redrawn.
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32u));
}

float Random::Range(float min, float max) {
    float t = Value();
    float value = min + (max - min) * t;
    // Rounding can step a hair outside the ends; the promise is "between them".
    float lo = min < max ? min : max;
    float hi = min < max ? max : min;
    return value < lo ? lo : (value > hi ? hi : value);
}

float Random::Value() {
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1.0 reachable.
    return static_cast<float>(NextUInt() >> 8u) / 16777215.0f;
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

} // namespace engine
