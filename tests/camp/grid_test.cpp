// The placement grid: where a new selection starts, the pad's diagonal steps, the arrows, and
// the village battlefield's distance test.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camp/grid.h"
#include "platform/random.h"

namespace castra {
namespace {

struct SnapCase {
    float ax, ay;
    bool pivot;
    float x, y;
};

class GridSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(GridSnap, SnapsTowardZeroThenShiftsTheWideFootprints) {
    const SnapCase& c = GetParam();
    Vec2 p = grid::snapStart({c.ax, c.ay}, 256, 181, c.pivot);
    EXPECT_EQ(p.x, c.x) << c.ax << ", " << c.ay;
    EXPECT_EQ(p.y, c.y) << c.ax << ", " << c.ay;
}

INSTANTIATE_TEST_SUITE_P(
    AnchorCases, GridSnap,
    ::testing::Values(SnapCase{1000, 500, false, 768, 362},   // a tent
                      SnapCase{1000, 500, true, 896, 362},    // a house, half a cell right
                      SnapCase{-100, -100, false, 0, 0},      // toward zero, not down
                      SnapCase{-300, -200, false, -256, -181},
                      SnapCase{-300, -200, true, -128, -181}, // the shift is added after snapping
                      SnapCase{512, 362, false, 512, 362},    // already on the grid
                      SnapCase{255.9f, 180.9f, false, 0, 0},
                      SnapCase{-256, -181, false, -256, -181}));

TEST(Grid, AnAnchorThatIsNoNumberOrACellOfNothingNeverFaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(grid::snapStart({nan, inf}, 256, 181, false), (Vec2{0, 0}));
    EXPECT_EQ(grid::snapStart({3e30f, -3e30f}, 256, 181, false), (Vec2{0, 0}));
    // No cell size: nothing to snap to, the anchor is taken as it is (whole units).
    EXPECT_EQ(grid::snapStart({1000.7f, -33.2f}, 0, -5, false), (Vec2{1000, -33}));
}

TEST(Grid, HalfStepsAreWholeUnits) {
    EXPECT_EQ(grid::half(256), 128);
    EXPECT_EQ(grid::half(181), 90); // not 90.5
    EXPECT_EQ(grid::diagonalStep(0, 256, 181), (Vec2{-128, 90}));
    EXPECT_EQ(grid::diagonalStep(1, 256, 181), (Vec2{128, 90}));
    EXPECT_EQ(grid::diagonalStep(2, 256, 181), (Vec2{128, -90}));
    EXPECT_EQ(grid::diagonalStep(3, 256, 181), (Vec2{-128, -90}));
    for (int i : {-1, 4, 7}) EXPECT_EQ(grid::diagonalStep(i, 256, 181), (Vec2{0, 0})) << i;
}

// From a snapped point every walk stays on the diamond lattice: a and b of (a*hx, b*hy) are
// both even or both odd, and opposite steps undo each other exactly.
TEST(Grid, WalksStayOnTheDiamondLattice) {
    Vec2 p{0, 0};
    p = p + grid::diagonalStep(1, 256, 181) + grid::diagonalStep(3, 256, 181);
    EXPECT_EQ(p, (Vec2{0, 0}));
    for (int i = 0; i < 4; ++i) p = p + grid::diagonalStep(1, 256, 181);
    EXPECT_EQ(p, (Vec2{512, 360}));

    Random r(42);
    Vec2 q{768, 362};
    for (int i = 0; i < 2000; ++i) {
        q = q + grid::diagonalStep(r.Range(0, 4), 256, 181);
        const float a = (q.x - 768) / 128, b = (q.y - 362) / 90;
        ASSERT_EQ(a, std::floor(a));
        ASSERT_EQ(b, std::floor(b));
        ASSERT_EQ(std::abs(static_cast<long>(a)) % 2, std::abs(static_cast<long>(b)) % 2) << i;
    }
}

TEST(Grid, ArrowsStandAroundThePadBySize) {
    struct Row {
        int size;
        const char* tag;
        Vec2 at;
    };
    for (const Row& r : {Row{3, "NE", {320, 200}}, Row{3, "NW", {-320, 200}}, Row{3, "SE", {320, -200}},
                         Row{3, "SW", {-320, -200}}, Row{4, "NE", {427, 267}}, Row{4, "NW", {-427, 267}},
                         Row{4, "SE", {427, -267}}, Row{4, "SW", {-427, -267}}}) {
        Vec2 out;
        ASSERT_TRUE(grid::arrowOffset(r.size, r.tag, out)) << r.size << r.tag;
        EXPECT_EQ(out, r.at) << r.size << r.tag;
    }
    Vec2 out{5, 5};
    EXPECT_FALSE(grid::arrowOffset(2, "NE", out));
    EXPECT_FALSE(grid::arrowOffset(3, "N", out));
    EXPECT_EQ(out, (Vec2{5, 5}));
}

TEST(Grid, VillageDistanceTestHasStrictLimitsByKind) {
    float xs[100] = {}, ys[100] = {};
    int32_t kinds[100] = {};
    struct Case {
        int32_t kind;
        float dx, dy;
        bool overlaps;
    };
    for (const Case& c : {Case{0, 379, 100, true}, Case{0, 380, 100, false}, Case{0, -379, -379, true},
                          Case{1, 100, 380, false}, Case{2, 514, 514, true}, Case{2, 515, 0, false},
                          Case{2, 400, -100, true}}) {
        xs[0] = 1000;
        ys[0] = 500;
        kinds[0] = c.kind;
        EXPECT_EQ(grid::villageOverlap({1000 + c.dx, 500 + c.dy}, 1, xs, ys, kinds), c.overlaps)
            << "kind " << c.kind << " at " << c.dx << ", " << c.dy;
    }
    // Only the entries in use count, and a count beyond the registry is read as its size.
    for (int i = 0; i < 100; ++i) xs[i] = 5000;
    xs[5] = 0;
    ys[5] = 0;
    EXPECT_FALSE(grid::villageOverlap({0, 0}, 5, xs, ys, kinds));
    EXPECT_TRUE(grid::villageOverlap({0, 0}, 6, xs, ys, kinds));
    EXPECT_TRUE(grid::villageOverlap({0, 0}, 100000, xs, ys, kinds));
    EXPECT_FALSE(grid::villageOverlap({0, 0}, -3, xs, ys, kinds));
}

} // namespace
} // namespace castra

namespace castra {
namespace {

// A drag of the building on the pad lands on the nearest point the pad's diagonal steps reach
// (half cells of 128 by 90 with cells of 256 by 181).
TEST(GridDrag, ADragLandsOnTheNearestPointOfThePadsSteps) {
    struct Case {
        Vec2 offset, steps;
    };
    const Case cases[] = {
        {{20, 10}, {0, 0}},          // a tremble of the finger
        {{130, 95}, {128, 90}},      // one step north-east
        {{-250, 170}, {-256, 180}},  // two north-west
        {{260, 0}, {256, 0}},        // a whole cell across: two steps
        {{128, 10}, {128, 90}},      // half a cell across is no step on its own: one up
        {{0, 181}, {0, 180}},        // a whole cell up
        {{-140, -80}, {-128, -90}},  // one south-west
        {{NAN, 10}, {0, 0}},         // nothing sensible
    };
    for (const Case& c : cases) {
        const Vec2 s = grid::nearestSteps(c.offset, 256, 181);
        EXPECT_EQ(s.x, c.steps.x) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(s.y, c.steps.y) << c.offset.x << ", " << c.offset.y;
    }
}

} // namespace
} // namespace castra
