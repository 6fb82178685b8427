#pragma once
// A hint that points at something in the world: each frame its panel stands beside the target
// (above it when there is room under the top bar, else below), never over it, and its arrow
// between the two points at the target. The jewel hint points so at the orange button of the
// construction site it is about, wherever the view has taken the site. It slides aside, its arrow
// still over the target, rather than cover the buttons it is told to keep clear of.

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace castra {

class Camera2D;

class HintPointer : public Behaviour {
    CASTRA_COMPONENT(HintPointer)
public:
    void describe(Fields& f) override;
    void Update() override;

    std::string targetTag;   // the objects the target may be under ("buildRomanSite")
    std::string targetChild; // the target's name under one of them ("Price")
    ObjRef Arrow;            // the arrow's object, with a Panel
    std::string arrowDown = "arrow_guide_down", arrowUp = "arrow_guide_up";
    float topClear = 70;     // reference pixels kept free at the top of the screen (the purse)
    float gap = 6;           // reference pixels between the arrow and the target
    std::string clearOf;     // the objects whose widgets it never covers, by name, space between

    // The target's rectangle on the screen, in pixels; false when there is none in view.
    bool targetRect(float sw, float sh, Rect& out) const;

    // Where the panel and the arrow go for a target: the panel's and the arrow's sizes are as
    // given, the results their rectangles. The panel slides sideways off what it must keep clear
    // of, when it can while its arrow stays over the target and it stays on the screen. Pure,
    // for the tests.
    static void place(const Rect& target, float panelW, float panelH, float arrowW, float arrowH, float gap,
                      float topClear, float sw, float sh, Rect& panel, Rect& arrow, bool& below,
                      const std::vector<Rect>& keepClear = {});
};

} // namespace castra
