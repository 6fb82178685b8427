// The Gallic village: its houses keep inside the village, off the army's way in, and apart.

#include <gtest/gtest.h>

#include <cmath>

#include "camp/camp_layout.h"
#include "platform/random.h"

namespace castra {
namespace {

// Each seed gives a repeatable village, so a failed check can be run again from its seed. Some
// messages print that seed.
TEST(VillageLayout, EveryHouseKeepsTheRulesOverManySeeds) {
    // These start outside the possible sizes, above the cap of 15 and at zero, so the first
    // village replaces both.
    int fewest = 100, most = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Random r(seed);
        auto houses = village::layOut(0, r);
        fewest = std::min(fewest, static_cast<int>(houses.size()));
        most = std::max(most, static_cast<int>(houses.size()));
        ASSERT_LE(houses.size(), 15u);
        int perKind[3] = {0, 0, 0};
        for (size_t i = 0; i < houses.size(); ++i) {
            const auto& h = houses[i];
            // The kind indexes perKind just below, so these two checks must be ASSERTs: a kind of
            // 3 has to end the test before it writes past the array.
            ASSERT_GE(h.kind, 0);
            ASSERT_LE(h.kind, 2);
            ++perKind[h.kind];
            if (i > 0) {
                ASSERT_GE(h.kind, houses[i - 1].kind) << "kinds are laid in order";
            }
            EXPECT_TRUE(village::insideVillage(h.position)) << seed;
            EXPECT_FALSE(village::inClearBand(h.position)) << seed;
            EXPECT_GE(h.position.x, village::kMinX);
            EXPECT_LE(h.position.x, village::kMaxX);
            EXPECT_GE(h.position.y, village::kMinY);
            EXPECT_LE(h.position.y, village::kMaxY);
            for (size_t j = 0; j < i; ++j) {
                const auto& o = houses[j];
                // A gap of 700 on one axis is enough. Houses at (0, 0) and (700, 0) pass, while
                // (0, 0) and (699, 699) fail although they are about 988 apart in a straight line.
                EXPECT_TRUE(std::fabs(o.position.x - h.position.x) >= 700 ||
                            std::fabs(o.position.y - h.position.y) >= 700)
                    << "seed " << seed << ": houses " << j << " and " << i << " are too close";
            }
        }
        for (int k : perKind) ASSERT_LE(k, 5);
    }
    // The village is usually full, and never empty.
    EXPECT_EQ(most, 15);
    EXPECT_GT(fewest, 5);
}

// Two generators are needed because drawing from one moves its state on, so a second layout from
// the same generator could differ.
TEST(VillageLayout, TheSameSeedLaysTheSameVillage) {
    Random a(7), b(7);
    auto x = village::layOut(0, a), y = village::layOut(0, b);
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i].position, y[i].position);
}

TEST(VillageLayout, ShapeAndBandEdges) {
    // The band's edges are outside it.
    EXPECT_FALSE(village::inClearBand({-400, -1000}));
    // The band is open at its edges: -2600 and -400 are outside it across, and so is -300 at the
    // top, while -301 is in.
    EXPECT_FALSE(village::inClearBand({-2600, -1000}));
    EXPECT_FALSE(village::inClearBand({-1000, -300}));
    EXPECT_TRUE(village::inClearBand({-1000, -301}));
    // The diamond's corners are inside, a little beyond them is not.
    EXPECT_TRUE(village::insideVillage({3350, 0}));
    EXPECT_TRUE(village::insideVillage({0, -2360}));
    // At x = -1400 the slanting edge passes between y = 1315 and y = 1320, so this pair catches a
    // small shift of the outline.
    EXPECT_TRUE(village::insideVillage({-1400, 1315}));
    EXPECT_FALSE(village::insideVillage({-1400, 1320}));
    EXPECT_FALSE(village::insideVillage({3000, 2000}));
    EXPECT_EQ(village::drawLimit(0), 500);
    EXPECT_EQ(village::drawLimit(2), 4500);
}

// An index with no houses gives an empty list, and so does one below zero.
TEST(VillageLayout, VillagesWithoutDataHaveNoHouses) {
    Random r(1);
    EXPECT_TRUE(village::layOut(1, r).empty());
    EXPECT_TRUE(village::layOut(11, r).empty());
    EXPECT_TRUE(village::layOut(-1, r).empty());
    EXPECT_TRUE(village::layOut(12, r).empty());
}

} // namespace
} // namespace castra
