#pragma once
// Laying out a Gallic village at random: where the houses of each kind stand.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace castra {

class Random;

namespace village {

inline constexpr float kMinX = -2800, kMaxX = 3350;
inline constexpr float kMinY = -2360, kMaxY = 2630;
inline constexpr float kSpacing = 700;
inline constexpr int kRemembered = 50;
inline constexpr int kVillages = 12;

// How many houses of kind 0, 1 and 2 each village has. Only village 0 is defined.
std::array<std::array<int32_t, 3>, kVillages> houseTable();

// Inside the diamond of the village.
bool insideVillage(Vec2 p);
// In the band kept clear for the Roman army's way in: -2600 < x < -400 and y < -300.
bool inClearBand(Vec2 p);
// The draws allowed to find one house of a kind: 2000 x kind + 500.
int32_t drawLimit(int32_t kind);

struct House {
    int32_t kind;
    Vec2 position;
};

// The houses of village v in the order they are made: kinds 0, 1, 2, each kind until its
// count is reached or a search runs out of draws. Candidates are drawn x then y, uniformly
// over the closed ranges. A village without data (v outside 0 to 11, or a row without counts)
// has no houses.
std::vector<House> layOut(int32_t v, Random& random);

} // namespace village
} // namespace castra
