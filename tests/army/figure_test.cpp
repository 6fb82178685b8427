// The figures' geometry: the two ways an angle becomes one of the eight directions, the
// walking step and the depth.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "army/figure.h"

namespace castra {
namespace {

// Checks the figures' geometry and their table of kinds against literal cases, one loop per table.
// Angles are written in degrees, from 0 along positive x and growing towards positive y; kDeg
// turns them into the radians that the angle function takes, and heading turns them into vectors
// for the functions that take coordinates. Directions lie 45 degrees apart, numbered 0 to 7. The
// tests share no changing state.
constexpr double kDeg = std::numbers::pi / 180.0;

// Worked out in double and narrowed to float at the end. The result is an offset, so a caller that
// needs a target point adds it to a start.
Vec2 heading(double degrees, float length = 500) {
    return {static_cast<float>(length * std::cos(degrees * kDeg)),
            static_cast<float>(length * std::sin(degrees * kDeg))};
}

// In steps of 45 degrees, 22.4 is 0.498 and rounds to 0, while 22.6 is 0.502 and rounds to 1.
// Results wrap into 0 to 7: -67 is -1.49, so -1, which becomes 7, and 359.9 rounds to 8, which
// becomes 0.
TEST(Directions, NearestRoundsToTheNearestAndTiesToEven) {
    struct Case {
        double degrees;
        int direction;
    } cases[] = {
        {0, 0},   {23, 1},  {22.4, 0}, {22.6, 1}, {67, 1},    {68, 2}, {180, 4}, {-180, 4},
        {-23, 7}, {-67, 7}, {-68, 6},  {-1, 0},   {359.9, 0}, {90, 2}, {-90, 6}, {200, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figure::nearestDirectionOfAngle(c.degrees * kDeg), c.direction) << c.degrees << " degrees";
    // Exactly halfway between east and north-east (an eighth of pi is exact): the even one.
    EXPECT_EQ(figure::nearestDirectionOfAngle(std::numbers::pi / 8), 0);
    // The tie at -0.5 goes to 0 as well; rounding halves away from zero would give -1, which wraps
    // to 7.
    EXPECT_EQ(figure::nearestDirectionOfAngle(-std::numbers::pi / 8), 0);
}

TEST(Directions, NearestOfAVectorFollowsItsHeading) {
    EXPECT_EQ(figure::nearestDirection(1, 0), 0);
    // A zero vector has no heading, and direction 0 is the answer expected for it.
    EXPECT_EQ(figure::nearestDirection(0, 0), 0);
    EXPECT_EQ(figure::nearestDirection(-1, 0), 4);
    EXPECT_EQ(figure::nearestDirection(-1, -1), 5);
    Vec2 v = heading(23);
    EXPECT_EQ(figure::nearestDirection(v.x, v.y), 1);
    v = heading(-100);
    EXPECT_EQ(figure::nearestDirection(v.x, v.y), 6);
}

// Whole steps of 45 degrees count here, so 44 stays 0 and 359 stays 7, where rounding to the
// nearest gives 1 and 0.
TEST(Directions, SectorDropsTheFraction) {
    // A start away from the origin shows that the difference of the points counts: for 44 degrees
    // the target is about (1360, -53), whose own heading would fall in sector 7 instead of 0.
    const Vec2 from{1000, -400};
    struct Case {
        double degrees;
        int direction;
    } cases[] = {
        {44, 0},  {46, 1},  {1, 0},   {0, 0},   {89, 1},  {91, 2},
        {179, 3}, {181, 4}, {269, 5}, {314, 6}, {316, 7}, {359, 7},
    };
    for (const Case& c : cases) {
        const Vec2 to = from + heading(c.degrees);
        EXPECT_EQ(figure::sectorDirection(from, to), c.direction) << c.degrees << " degrees";
    }
}

// A diagonal step moves 0.66 of the distance on both axes, so 10 gives 6.6 and 6.6, about 9.3 in
// all. Directions outside 0 to 7 wrap: 8 steps like 0 and -1 like 7.
TEST(Directions, StepsAlongEachDirection) {
    struct Case {
        int direction;
        float dx, dy;
    } cases[] = {
        {0, 10, 0},        {1, 6.6f, 6.6f}, {2, 0, 10},       {3, -6.6f, 6.6f}, {4, -10, 0},
        {5, -6.6f, -6.6f}, {6, 0, -10},     {7, 6.6f, -6.6f}, {8, 10, 0},       {-1, 6.6f, -6.6f},
    };
    for (const Case& c : cases) {
        const Vec2 d = figure::stepOf(c.direction, 10);
        EXPECT_NEAR(d.x, c.dx, 1e-5) << "direction " << c.direction;
        EXPECT_NEAR(d.y, c.dy, 1e-5) << "direction " << c.direction;
    }
}

TEST(Directions, LowerOnTheFieldIsDrawnInFront) {
    EXPECT_FLOAT_EQ(figure::depthOf(0), -1.15f);
    EXPECT_FLOAT_EQ(figure::depthOf(500000), -0.15f);
    EXPECT_LT(figure::depthOf(-100), figure::depthOf(100)); // lower z is drawn in front
}

// Civil kinds are in the table but not counted, so both of their counter pointers are null.
TEST(Kinds, TheTableOfKinds) {
    struct Case {
        int32_t type;
        figure::Side side;
        float health, speed;
        bool counted;
    } cases[] = {
        {1, figure::Side::Roman, 100, 1, true},       {2, figure::Side::Roman, 200, 1, true},
        {3, figure::Side::Roman, 250, 1.45f, true},   {4, figure::Side::Roman, 900, 1, true},
        {11, figure::Side::Gallic, 65, 1, true},      {12, figure::Side::Gallic, 75, 1, true},
        {13, figure::Side::Gallic, 130, 1.45f, true}, {14, figure::Side::Civil, 50, 1.25f, false},
        {15, figure::Side::Civil, 50, 0.78f, false},  {16, figure::Side::Civil, 50, 0.6f, false},
    };
    for (const Case& c : cases) {
        const figure::Kind* k = figure::kindOf(c.type);
        // Stops the test on a missing kind, since the lines below read through the pointer.
        ASSERT_NE(k, nullptr) << c.type;
        EXPECT_EQ(k->side, c.side) << c.type;
        EXPECT_EQ(k->health, c.health) << c.type;
        EXPECT_EQ(k->speedFactor, c.speed) << c.type;
        EXPECT_EQ(k->live != nullptr, c.counted) << c.type;
        EXPECT_EQ(k->killed != nullptr, c.counted) << c.type;
    }
    for (int32_t unused : {0, 5, 9, 10, 17, -1})
        EXPECT_EQ(figure::kindOf(unused), nullptr) << unused;
    // Every counted kind has counters of its own.
    for (int32_t a : {1, 2, 3, 4, 11, 12, 13})
        for (int32_t b : {1, 2, 3, 4, 11, 12, 13})
            if (a != b) {
                // The pointers are compared, not the counts behind them, which may well be equal.
                EXPECT_NE(figure::kindOf(a)->live, figure::kindOf(b)->live);
                EXPECT_NE(figure::kindOf(a)->killed, figure::kindOf(b)->killed);
            }
}

} // namespace
} // namespace castra
