#pragma once
// Where the moving pad's four arrows stand on the screen: around the building on its diagonals,
// each the same size whatever the zoom, clear of the head-up display and of each other.
//
// The rule: the part of the screen the HUD leaves free is the screen less a margin, cut back
// from each HUD rectangle in turn on the side that keeps the most room. The arrows keep their
// places around the building, spread apart when the zoom would bring two closer than their size
// and a gap, drawn in when the zoom would make them wider or taller than the free part; then
// the whole group slides, as one, into the free part. So they never overlap each other, and
// they stay within the free part and on the screen even when the building is off it (where the
// free part is smaller than the tightest group, the group is centred on it).

#include <array>
#include <vector>

#include "platform/math.h"

namespace castra::pad {

// The part of `screen` clear of every rectangle of `hud` (each grown by `margin`), inset by
// `margin`; zero-sized where nothing is left.
Rect freeArea(Rect screen, const std::vector<Rect>& hud, float margin);

// The arrows' squares, in the order of `offsets`: `offsets` are where they would stand from
// `centre` at the view's scale, in screen pixels; `size` is their side, `gap` the least room
// between two of them.
std::array<Rect, 4> arrangeArrows(Vec2 centre, const std::array<Vec2, 4>& offsets, float size, float gap, Rect free);

bool overlap(const Rect& a, const Rect& b);
bool inside(const Rect& inner, const Rect& outer);

} // namespace castra::pad
