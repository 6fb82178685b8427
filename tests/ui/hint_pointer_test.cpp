// Where a hint stands beside its target: it slides sideways off the buttons it must keep clear
// of, its arrow still over the target and the panel still on the screen, and stays where it was
// when no slide would do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/hint_pointer.h"

namespace castra {
namespace {

bool overlap(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

struct Case {
    const char* what;
    Rect target;
    std::vector<Rect> keepClear;
    int slides; // -1 to the left, +1 to the right, 0 not at all
};

// A phone's screen, 740 x 360, the hint's panel 350 x 86 and its arrow 36 x 48 (the jewel hint's
// sizes there).
constexpr float kW = 740, kH = 360, kPanelW = 350, kPanelH = 86, kArrowW = 36, kArrowH = 48, kGap = 3, kTop = 35;
const Rect kTraining{570, 265, 100, 44}; // the training button under the panel's right corner

const std::vector<Case>& cases() {
    static const std::vector<Case> v = {
        {"nothing to keep clear of", {400, 120, 30, 30}, {}, 0},
        {"a button far from the panel", {400, 120, 30, 30}, {{0, 0, 50, 30}}, 0},
        {"a button under its right corner, panel below", {400, 120, 30, 30}, {kTraining}, -1},
        {"a button under its left corner: the left is off the screen", {400, 120, 30, 30}, {{200, 260, 60, 40}}, +1},
        {"a button under its right corner, panel above", {400, 250, 30, 30}, {{570, 150, 100, 44}}, -1},
        {"boxed in on both sides", {400, 120, 30, 30}, {{200, 260, 60, 40}, kTraining}, 0},
        {"the slide would take the arrow off the target", {560, 120, 30, 30}, {{380, 260, 40, 40}}, 0},
    };
    return v;
}

TEST(HintPlace, SlidesOffWhatItKeepsClearOfWithItsArrowOverTheTarget) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Rect plain, plainArrow, panel, arrow;
        bool plainBelow = false, below = false;
        HintPointer::place(c.target, kPanelW, kPanelH, kArrowW, kArrowH, kGap, kTop, kW, kH, plain, plainArrow,
                           plainBelow);
        HintPointer::place(c.target, kPanelW, kPanelH, kArrowW, kArrowH, kGap, kTop, kW, kH, panel, arrow, below,
                           c.keepClear);
        // Sideways only: the same side of the target, the same height and size.
        EXPECT_EQ(below, plainBelow);
        EXPECT_FLOAT_EQ(panel.y, plain.y);
        EXPECT_FLOAT_EQ(panel.w, kPanelW);
        EXPECT_FLOAT_EQ(panel.h, kPanelH);
        EXPECT_FLOAT_EQ(arrow.y, plainArrow.y);
        const int slid = panel.x < plain.x ? -1 : panel.x > plain.x ? 1 : 0;
        EXPECT_EQ(slid, c.slides) << "from x " << plain.x << " to " << panel.x;
        if (c.slides != 0) {
            for (const Rect& k : c.keepClear) {
                EXPECT_FALSE(overlap(panel, k)) << "still over (" << k.x << ", " << k.y << ")";
            }
        }
        // On the screen, the arrow on the panel's side and over the target's middle.
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.x + panel.w, kW);
        EXPECT_GE(arrow.x, panel.x);
        EXPECT_LE(arrow.x + arrow.w, panel.x + panel.w);
        const float mid = arrow.x + arrow.w / 2;
        EXPECT_TRUE(mid >= c.target.x && mid <= c.target.x + c.target.w) << "the arrow's middle at " << mid;
    }
}

} // namespace
} // namespace castra
