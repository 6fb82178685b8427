/*
 * Keeps the table of figure kinds and converts between headings, direction numbers and walking
 * steps. An angle or vector becomes a direction by rounding to the nearest, a pair of points by
 * dropping the fraction, and stepOf turns the number back into a displacement. Direction numbers
 * are wrapped, so 8 and 0 both mean east.
 */
#include "army/figure.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "state/classwide.h"

namespace castra::figure {

namespace {
using M = ManagerState;

// The pointers reach the shared ManagerState counters directly, so test them for null before
// counting.
const Kind kKinds[] = {
    {M::LEGION, Side::Roman, 100, 1, &M::nRSoldier1Killed, &M::tLegion},
    {M::CENTURION, Side::Roman, 200, 1, &M::nRSoldier2Killed, &M::tCent},
    {M::RCAVAL, Side::Roman, 250, 1.45f, &M::nRSoldier3Killed, &M::tCaval},
    {M::TURTLE, Side::Roman, 900, 1, &M::nRSoldier4Killed, &M::tTurtle},
    {M::GSOLDIER1, Side::Gallic, 65, 1, &M::nGSoldier1Killed, &M::tGSoldier1},
    {M::GSOLDIER2, Side::Gallic, 75, 1, &M::nGSoldier2Killed, &M::tGSoldier2},
    {M::GCAVAL, Side::Gallic, 130, 1.45f, &M::nGSoldier3Killed, &M::tGCaval},
    {M::GCIVILBOY, Side::Civil, 50, 1.25f, nullptr, nullptr},
    {M::GCIVILWOMEN, Side::Civil, 50, 0.78f, nullptr, nullptr},
    {M::GCIVILOLD, Side::Civil, 50, 0.6f, nullptr, nullptr},
};

// Rounds to the nearest whole number, a half going to the even one.
double roundHalfEven(double v) {
    double r = std::round(v);
    // std::round sends halves away from zero, so an exact half is redone: 2.5 gives 1.25, then 1,
    // then 2.
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    return r;
}
} // namespace

const Kind* kindOf(int32_t type) {
    for (const Kind& k : kKinds)
        if (k.type == type) return &k;
    return nullptr;
}

const char* sideTag(Side s) {
    switch (s) {
    case Side::Roman:
        return "Roman";
    case Side::Gallic:
        return "Gallic";
    case Side::Civil:
        return "civil";
    case Side::None:
        break;
    }
    return "";
}

Side sideOfTag(const char* tag, std::size_t n) {
    // The length is tested first, so memcmp never reads past n bytes.
    if (n == 5 && std::memcmp(tag, "Roman", 5) == 0) return Side::Roman;
    if (n == 6 && std::memcmp(tag, "Gallic", 6) == 0) return Side::Gallic;
    if (n == 5 && std::memcmp(tag, "civil", 5) == 0) return Side::Civil;
    return Side::None;
}

int nearestDirectionOfAngle(double theta) {
    // Multiplied, then divided: an eighth of pi gives exactly one half.
    int d;
    // Negative angles are rounded by size and taken from 8: -pi/4 gives 7, while zero gives 8 and
    // wraps to 0.
    if (theta > 0)
        d = static_cast<int>(roundHalfEven(theta * 4.0 / std::numbers::pi));
    else
        d = 8 - static_cast<int>(roundHalfEven(-theta * 4.0 / std::numbers::pi));
    return wrapDirection(d);
}

int nearestDirection(float vx, float vy) {
    return nearestDirectionOfAngle(std::atan2(static_cast<double>(vy), static_cast<double>(vx)));
}

int sectorDirection(Vec2 from, Vec2 to) {
    // The reversed vector's angle plus pi is the heading in 0 to 2 pi; due east gives 2 pi, so 8,
    // wrapped to 0.
    const double a =
        std::atan2(static_cast<double>(from.y) - to.y, static_cast<double>(from.x) - to.x) + std::numbers::pi;
    return wrapDirection(static_cast<int>(std::floor(a * 4.0 / std::numbers::pi)));
}

Vec2 stepOf(int direction, float s, float diag) {
    // By default a diagonal step of s = 1 covers about 0.93.
    const float d = diag * s;
    switch (wrapDirection(direction)) {
    case 0:
        return {s, 0};
    case 1:
        return {d, d};
    case 2:
        return {0, s};
    case 3:
        return {-d, d};
    case 4:
        return {-s, 0};
    case 5:
        return {-d, -d};
    case 6:
        return {0, -s};
    default:
        return {d, -d};
    }
}

} // namespace castra::figure
