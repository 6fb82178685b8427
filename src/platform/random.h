#pragma once
// The game's one seeded random source. Mapped by our own code so that the same seed gives
// the same run on every library version.

#include <cstdint>

namespace castra {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    // A whole number in [a, b): a when a == b; in (b, a] when b < a.
    int Range(int a, int b);
    // A number in [a, b], both ends included.
    float Range(float a, float b);
    // A number in [0, 1].
    float value();

    uint32_t nextU32();

private:
    uint64_t s_[2] = {0, 0};
};

} // namespace castra
