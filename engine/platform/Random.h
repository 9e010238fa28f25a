#pragma once

#include <cstdint>

namespace engine {

// Seedable random numbers with the same sequence on every machine and compiler (the standard
// distributions are implementation-defined, so ranges are mapped here). PCG32 underneath.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL);

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();

    // Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Number between min and max, both included (either order).
    float Range(float min, float max);
    // Number in [0, 1], both ends included.
    float Value();

    // The game-wide generator; seed it for a reproducible run.
    static Random& Shared();

private:
    std::uint64_t state = 0;
    std::uint64_t increment = 0;
};

} // namespace engine
