#pragma once
// Where a widget stands on a screen held in the hand: there texts are at least 11 points and
// buttons 44 points a side, so the layout drawn for a larger screen does not hold them. A widget
// with a Handheld takes its other place, size and text size on such a screen, and its own again
// on a larger one (a window resized across the line takes the other layout at once). A field
// left out is the widget's own, whatever sets it.

#include <limits>

#include "platform/behaviour.h"

namespace castra {

class Widget;

class Handheld : public Behaviour {
    CASTRA_COMPONENT(Handheld)
public:
    static constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

    void describe(Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    float x = kKeep, y = kKeep, width = kKeep, height = kKeep, fontSize = kKeep;

    // Whether a screen of w x h pixels at `density` pixels a point is held in the hand.
    static bool handHeld(float w, float h, float density);
    // Puts the widget in its hand-held layout (true) or its own (false).
    void apply(bool handHeldScreen);

private:
    Widget* widget() const;
    float* fontField() const;
    bool remembered_ = false;
    int applied_ = -1; // -1: neither yet; 0: its own; 1: the hand-held one
    float own_[5] = {};
};

} // namespace castra
