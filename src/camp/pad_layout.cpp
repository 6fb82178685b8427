/*
 * Works out the arrows' screen squares in two stages, keeping no state. freeArea cuts the screen
 * down to one clear rectangle, and arrangeArrows fits the group into such a rectangle with one
 * common scale and one common shift, so the arrows keep their relative directions. Here y grows
 * downwards, so a top edge is the smaller number.
 */
#include "camp/pad_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace castra::pad {

bool overlap(const Rect& a, const Rect& b) {
    // Strict, so rectangles that only share an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

Rect freeArea(Rect screen, const std::vector<Rect>& hud, float margin) {
    float l = screen.x + margin, t = screen.y + margin;
    float r = screen.x + screen.w - margin, b = screen.y + screen.h - margin;
    for (const Rect& h0 : hud) {
        // Skipped before the margin is added, which would give an empty rectangle a size and make
        // it cut the area.
        if (!(h0.w > 0) || !(h0.h > 0)) continue;
        const Rect h{h0.x - margin, h0.y - margin, h0.w + 2 * margin, h0.h + 2 * margin};
        if (!(r > l && b > t) || !overlap(h, {l, t, r - l, b - t})) continue;
        // Four ways to step clear of it; the one that keeps the most room (ties in this order).
        const float hl = h.x, hr = h.x + h.w, ht = h.y, hb = h.y + h.h;
        // On a 1000 x 600 area with a 200 x 100 panel in the top left corner and no margin, these
        // are 480000, 0, 500000 and 0, so the top edge moves down to 100. A side where the panel
        // reaches past the area comes out negative.
        const float keep[4] = {(r - hr) * (b - t), (hl - l) * (b - t), (r - l) * (b - hb), (r - l) * (ht - t)};
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (keep[i] > keep[best]) best = i;
        switch (best) {
        case 0: l = hr; break;
        case 1: r = hl; break;
        case 2: t = hb; break;
        default: b = ht; break;
        }
    }
    // Even an empty result keeps its corner on the screen, as a point the group can be centred on.
    if (!(r > l) || !(b > t)) return {std::clamp(l, screen.x, screen.x + screen.w), std::clamp(t, screen.y, screen.y + screen.h), 0, 0};
    return {l, t, r - l, b - t};
}

std::array<Rect, 4> arrangeArrows(Vec2 centre, const std::array<Vec2, 4>& offsets, float size, float gap, Rect free) {
    const float need = size + gap;
    // The least spread at which no two come closer than `need` along both axes.
    float fMin = 0;
    for (size_t i = 0; i < offsets.size(); ++i)
        for (size_t j = i + 1; j < offsets.size(); ++j) {
            // The larger of the two distances counts, because squares are clear of each other once
            // they are apart on one axis.
            const float sep = std::max(std::fabs(offsets[i].x - offsets[j].x), std::fabs(offsets[i].y - offsets[j].y));
            // Equal offsets cannot be spread by scaling and would divide by zero. A pair 80 apart
            // that needs 96 asks for a scale of 1.2.
            if (sep > 0) fMin = std::max(fMin, need / sep);
        }
    // The most spread at which the group fits the free part.
    float minX = offsets[0].x, maxX = minX, minY = offsets[0].y, maxY = minY;
    for (const Vec2& o : offsets) {
        minX = std::min(minX, o.x), maxX = std::max(maxX, o.x);
        minY = std::min(minY, o.y), maxY = std::max(maxY, o.y);
    }
    float fMax = std::numeric_limits<float>::max();
    // Less one `size`, since half a square sticks out beyond the outermost centre at each end.
    if (maxX > minX) fMax = std::min(fMax, (free.w - size) / (maxX - minX));
    if (maxY > minY) fMax = std::min(fMax, (free.h - size) / (maxY - minY));
    // The least spread wins when the two limits conflict: keeping the arrows apart comes before
    // fitting the free part.
    const float f = std::max(fMin, std::min(1.0f, fMax));

    std::array<Vec2, 4> at;
    for (size_t i = 0; i < at.size(); ++i) at[i] = centre + offsets[i] * f;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) at.fill({free.x + free.w / 2, free.y + free.h / 2});
    // The group slides as one into the free part (centred on an axis where it is too big).
    auto slide = [](float lo, float hi, float freeLo, float freeHi) {
        if (hi - lo > freeHi - freeLo) return (freeLo + freeHi) / 2 - (lo + hi) / 2;
        if (lo < freeLo) return freeLo - lo;
        if (hi > freeHi) return freeHi - hi;
        return 0.0f;
    };
    float lo = at[0].x, hi = lo, top = at[0].y, bottom = top;
    for (const Vec2& p : at) {
        lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const float dx = slide(lo - size / 2, hi + size / 2, free.x, free.x + free.w);
    const float dy = slide(top - size / 2, bottom + size / 2, free.y, free.y + free.h);
    std::array<Rect, 4> out;
    // From centres to top left corners, with the same shift for all four so their spacing holds.
    for (size_t i = 0; i < at.size(); ++i) out[i] = {at[i].x + dx - size / 2, at[i].y + dy - size / 2, size, size};
    return out;
}

} // namespace castra::pad
