/*
 * Turns positions and drags into points of the placement grid and tests spots against standing
 * buildings, keeping no state between calls. snapStart gives a whole-cell start, and diagonalStep,
 * nearestSteps and searchOrder give offsets that share one lattice: counts of half cells whose sum
 * is even, since a diagonal step changes that sum by 0 or 2. All of them halve cells through
 * half(), so odd cell sizes round the same way everywhere.
 */
#include "camp/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "state/classwide.h"

namespace castra::grid {

namespace {

// The whole number toward zero; 0 for what cannot be one.
int32_t wholeTowardZero(double v) {
    // Tested before the cast, because converting a double outside the range of int32_t is
    // undefined behaviour.
    if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) return 0;
    return static_cast<int32_t>(v);
}

int32_t snapAxis(float a, int32_t cell) {
    if (cell < 1) return wholeTowardZero(a);
    // With cells of 256, -300 leaves a remainder of -44, and -300 + 44 is -256. An infinite or NaN
    // anchor makes the remainder NaN, which becomes 0.
    const double v = static_cast<double>(a);
    // fmod keeps the sign of the anchor, so the point moves toward zero.
    return wholeTowardZero(v - std::fmod(v, static_cast<double>(cell)));
}

} // namespace

Vec2 snapStart(Vec2 anchor, int32_t gridx, int32_t gridy, bool pivotCorrection) {
    int32_t x = snapAxis(anchor.x, gridx);
    const int32_t y = snapAxis(anchor.y, gridy);
    float bx = static_cast<float>(x);
    // Only x is shifted: an anchor of 1000 with cells of 256 snaps to 768 and ends at 896.
    if (pivotCorrection) bx += static_cast<float>(half(gridx));
    return {bx, static_cast<float>(y)};
}

Vec2 diagonalStep(int direction, int32_t gridx, int32_t gridy) {
    const float hx = static_cast<float>(half(gridx)), hy = static_cast<float>(half(gridy));
    switch (direction) {
    case 0: return {-hx, +hy}; // north-west
    case 1: return {+hx, +hy}; // north-east
    case 2: return {+hx, -hy}; // south-east
    case 3: return {-hx, -hy}; // south-west
    default: return {0, 0};
    }
}

Vec2 nearestSteps(Vec2 offset, int32_t gridx, int32_t gridy) {
    const double hx = half(gridx), hy = half(gridy);
    // A half cell of 0 would divide by zero below.
    if (hx < 1 || hy < 1 || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return {0, 0};
    // Far beyond any map, a drag goes no further than this many half cells.
    const double ax = std::clamp(offset.x / hx, -100000.0, 100000.0);
    const double ay = std::clamp(offset.y / hy, -100000.0, 100000.0);
    // A negative best means no point is chosen yet, as a squared distance cannot be negative.
    double bestX = 0, bestY = 0, best = -1;
    // The nearest point of the lattice is among the whole half cells around the finger.
    for (double x = std::floor(ax) - 1; x <= std::ceil(ax) + 1; ++x)
        for (double y = std::floor(ay) - 1; y <= std::ceil(ay) + 1; ++y) {
            // With half cells of 100 by 50, a drag of (100, 10) is (1, 0.2). The closer point (1,
            // 0) has an odd sum, so (1, 1) wins and the result is (100, 50).
            if (std::fmod(std::fabs(x + y), 2.0) != 0) continue;
            // Scaled back to units, since half cells may differ in width and height.
            const double d = (x - ax) * (x - ax) * hx * hx + (y - ay) * (y - ay) * hy * hy;
            if (best < 0 || d < best) best = d, bestX = x, bestY = y;
        }
    return {static_cast<float>(bestX * hx), static_cast<float>(bestY * hy)};
}

std::vector<Vec2> searchOrder(int32_t gridx, int32_t gridy, int reach) {
    std::vector<Vec2> out;
    const int32_t hx = half(gridx), hy = half(gridy);
    if (reach < 0 || hx < 1 || hy < 1) return out;
    // Bounds the work, which grows with the square of the reach.
    reach = std::min(reach, 30);
    struct Spot {
        int a, b;
        double d;
    };
    std::vector<Spot> spots;
    for (int a = -reach; a <= reach; ++a)
        for (int b = -reach; b <= reach; ++b)
            if ((a + b) % 2 == 0) {
                // Widened to double before multiplying, so that large cells do not overflow the
                // squares.
                const double x = static_cast<double>(a) * hx, y = static_cast<double>(b) * hy;
                spots.push_back({a, b, x * x + y * y});
            }
    // Made left to right, then bottom to top: the stable sort keeps that order among equals.
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& l, const Spot& r) { return l.d < r.d; });
    out.reserve(spots.size());
    for (const Spot& s : spots)
        out.push_back({static_cast<float>(s.a * hx), static_cast<float>(s.b * hy)});
    return out;
}

bool arrowOffset(int32_t grassi, std::string_view tag, Vec2& out) {
    struct Row {
        std::string_view tag;
        Vec2 three, four;
    };
    static constexpr Row rows[] = {
        {"NE", {+320, +200}, {+427, +267}},
        {"NW", {-320, +200}, {-427, +267}},
        {"SE", {+320, -200}, {+427, -267}},
        {"SW", {-320, -200}, {-427, -267}},
    };
    // On every false return `out` keeps its old value.
    if (grassi != 3 && grassi != 4) return false;
    for (const Row& r : rows)
        if (r.tag == tag) {
            out = grassi == 3 ? r.three : r.four;
            return true;
        }
    return false;
}

bool villageOverlap(Vec2 pad, int32_t count, const float* xs, const float* ys, const int32_t* kinds,
                    int32_t skip) {
    // Each of the three arrays must hold at least this many entries.
    const int32_t n = std::clamp(count, int32_t{0}, kBuildingSlots);
    for (int32_t j = 0; j < n; ++j) {
        if (j == skip) continue;
        const float d = kinds[j] == 2 ? 515.0f : 380.0f;
        // Both tests are strict: a spot exactly 380 away on one axis is free, however close it is
        // on the other.
        if (std::fabs(xs[j] - pad.x) < d && std::fabs(ys[j] - pad.y) < d) return true;
    }
    return false;
}

} // namespace castra::grid
