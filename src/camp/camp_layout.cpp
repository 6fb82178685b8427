/*
 * Places the houses of a village by rejection sampling: layOut takes the village's counts from
 * houseTable and draws random points until one lies in the diamond, misses the clear band and
 * keeps its distance from earlier houses.
 */
#include "camp/camp_layout.h"

#include <cmath>

#include "platform/random.h"

namespace castra::village {

std::array<std::array<int32_t, 3>, kVillages> houseTable() {
    // The braces zero the whole table, so rows 1 to 11 ask for no houses and layOut returns an
    // empty list for them.
    std::array<std::array<int32_t, 3>, kVillages> t{};
    t[0] = {5, 5, 5};
    return t;
}

bool insideVillage(Vec2 p) {
    return p.x / (p.x > 0 ? kMaxX : kMinX) + p.y / (p.y > 0 ? kMaxY : kMinY) <= 1;
}

bool inClearBand(Vec2 p) { return p.x > -2600 && p.x < -400 && p.y < -300; }

int32_t drawLimit(int32_t kind) { return 2000 * kind + 500; }

std::vector<House> layOut(int32_t v, Random& random) {
    std::vector<House> out;
    if (v < 0 || v >= kVillages) return out;
    const auto row = houseTable()[static_cast<size_t>(v)];
    std::vector<Vec2> remembered;
    auto spaced = [&](Vec2 c) {
        // A candidate fails only when it is under 700 away on both axes; 700 on one axis is
        // enough.
        for (const Vec2& h : remembered)
            if (std::fabs(h.x - c.x) < kSpacing && std::fabs(h.y - c.y) < kSpacing) return false;
        return true;
    };
    for (int32_t kind = 0; kind < 3; ++kind) {
        for (int32_t n = 0; n < row[static_cast<size_t>(kind)]; ++n) {
            bool found = false;
            Vec2 c;
            // The draw that reaches the limit ends the search, good or not.
            for (int32_t draw = 1; draw <= drawLimit(kind); ++draw) {
                c.x = random.Range(kMinX, kMaxX);
                c.y = random.Range(kMinY, kMaxY);
                if (draw == drawLimit(kind)) break;
                if (insideVillage(c) && !inClearBand(c) && spaced(c)) {
                    found = true;
                    break;
                }
            }
            // This leaves only the current kind; the next starts with its own, larger limit.
            if (!found) break; // no more houses of this kind
            out.push_back({kind, c});
            if (static_cast<int>(remembered.size()) < kRemembered) remembered.push_back(c);
        }
    }
    return out;
}

} // namespace castra::village
