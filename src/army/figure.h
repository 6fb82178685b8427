#pragma once
// What every battle figure shares: the table of kinds, the eight directions, the two ways of
// turning an angle into a direction, the walking step and the depth a figure is drawn at.

#include <cstdint>

#include "platform/math.h"

namespace castra::figure {

enum class Side { Roman, Gallic, Civil, None };

// One kind of figure: its side, starting health, speed factor and the class-wide counters
// its death (or its leaving the field) changes. Civilians have no counters.
struct Kind {
    int32_t type;
    Side side;
    float health;
    float speedFactor;
    int32_t* killed; // null for civilians
    int32_t* live;   // null for civilians
};

// The kind of `type`, or null for a value no kind uses (0, 5 to 10, above 16).
const Kind* kindOf(int32_t type);

// The scene tag of a side, and the side of a tag ("Roman", "Gallic", "civil").
const char* sideTag(Side s);
Side sideOfTag(const char* tag, std::size_t length);

// Directions count counter-clockwise from east in steps of 45 degrees: 0 east, 1 north-east,
// 2 north ... 7 south-east.
inline constexpr int kDirections = 8;
inline constexpr float kDiagSpeed = 0.66f;
// Wraps any whole number into 0 to 7.
inline int wrapDirection(int d) {
    return ((d % kDirections) + kDirections) % kDirections;
}

// The nearest of the eight directions to an angle in radians; a value exactly halfway between
// two directions goes to the even one, and a result of 8 is 0.
int nearestDirectionOfAngle(double theta);
// The nearest direction of the heading of a vector.
int nearestDirection(float vx, float vy);
// The 45-degree sector, counted from east, in which the heading from `from` to `to` lies:
// the fraction is dropped, so a heading just below 45 degrees is still direction 0.
int sectorDirection(Vec2 from, Vec2 to);

// One walking step of length s in a direction; a diagonal step moves diag * s on each axis.
Vec2 stepOf(int direction, float s, float diag = kDiagSpeed);

// A figure lower on the field (smaller y) is drawn in front of one above it.
inline float depthOf(float y) {
    return y / 500000.0f - 1.15f;
}

} // namespace castra::figure
