#pragma once
// The isometric placement grid: where a new building is first shown, the half-cell diagonal
// steps of the moving pad, the arrows around it, the depths of buildings and footprints, and
// the distance test that stands in for footprint contacts on the village battlefield.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace castra::grid {

// A footprint sits this far from its building (x, y).
inline constexpr float kFootprintDx = -8;
inline constexpr float kFootprintDy = -7;

// Depths (lower is in front).
inline constexpr float kCarriedBuildingDrop = 4;  // below buildingZ while on the pad (-3)
inline constexpr float kCarriedGrassDrop = 0.03f; // below grassZ while on the pad (-1.13)
inline constexpr float kLiftBuilding = 2;         // a building lifted to be moved again
inline constexpr float kLiftGrass = 0.5f;         // its footprint
inline constexpr float kPlacedBuildingZ = -1;
inline constexpr float kPlacedGrassZ = -0.9f;
inline constexpr float kPlacedArtilleryGrassZ = -2.9f;

// Half a cell, in whole units (181 / 2 is 90, not 90.5).
inline int32_t half(int32_t cell) { return cell / 2; }

// The grid point a new selection starts on, from the anchor's position: each axis snaps
// toward zero to a whole cell (1000 -> 768, -300 -> -256, -100 -> 0 with cells of 256), then
// the 4-wide footprints stand half a cell to the right. A cell size below 1 leaves that axis
// unsnapped; an anchor that is not a finite number, or beyond the range of whole numbers,
// counts as 0 on that axis.
Vec2 snapStart(Vec2 anchor, int32_t gridx, int32_t gridy, bool pivotCorrection);

// One step of the pad along a diagonal: 0 north-west, 1 north-east, 2 south-east,
// 3 south-west; any other direction does not move.
Vec2 diagonalStep(int direction, int32_t gridx, int32_t gridy);

// The whole number of pad steps nearest a drag of `offset`: a sum of diagonal steps (so the
// half cells across and up are both even or both odd), the one closest to the finger.
Vec2 nearestSteps(Vec2 offset, int32_t gridx, int32_t gridy);

// The spots a new building tries, nearest first, as offsets from the start: every whole number
// of pad steps (half cells across and up, both even or both odd) within `reach` half cells each
// way, ordered by distance; spots at the same distance keep a fixed order (left before right,
// then lower before higher). Starts with the start itself. Empty for a reach below 0 or cells
// below 2 units; the reach is held to 30 (a square of 61 half cells, 1861 spots).
std::vector<Vec2> searchOrder(int32_t gridx, int32_t gridy, int reach);

// Where a direction arrow ("NE", "NW", "SE", "SW") would stand relative to the pad for a
// footprint of 3 or 4 tiles, at the view's scale: on the footprint's diagonals, just beyond its
// edges, (320, 200) for 3 tiles and 4/3 of that for 4 (the footprint is centred on the pad). The
// pad's layout then keeps them clear of the HUD. False for any other size or tag.
bool arrowOffset(int32_t grassi, std::string_view tag, Vec2& out);

// The village battlefield's overlap test: a spot overlaps a registry entry closer than 380 in
// both x and y (515 for a kind 2 house), whatever the entry's state. `count` is read as 0 to
// 100. The entry `skip` (the piece being moved, or -1) is not tested.
bool villageOverlap(Vec2 pad, int32_t count, const float* xs, const float* ys, const int32_t* kinds,
                    int32_t skip = -1);

} // namespace castra::grid
