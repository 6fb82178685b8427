#include "platform/random.h"

namespace castra {

namespace {
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::reseed(uint64_t seed) {
    uint64_t x = seed;
    s_[0] = splitmix64(x);
    s_[1] = splitmix64(x);
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

// xoroshiro128+ ; the upper 32 bits are the well-mixed ones.
uint32_t Random::nextU32() {
    uint64_t s0 = s_[0], s1 = s_[1];
    uint64_t result = s0 + s1;
    s1 ^= s0;
    s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    s_[1] = (s1 << 37) | (s1 >> 27);
    return static_cast<uint32_t>(result >> 32);
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    bool reversed = b < a;
    int64_t lo = reversed ? int64_t(b) + 1 : a;
    int64_t span = reversed ? int64_t(a) - b : int64_t(b) - a;
    // Lemire-free, bias-free rejection on 32 bits.
    uint64_t uspan = static_cast<uint64_t>(span);
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % uspan);
    uint64_t r;
    do {
        r = nextU32();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % uspan));
}

float Random::value() {
    // Divide by 2^32 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(static_cast<double>(nextU32()) / 4294967295.0);
}

float Random::Range(float a, float b) {
    float t = value();
    float v = a + (b - a) * t;
    // Rounding must never step outside the two ends.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

} // namespace castra
