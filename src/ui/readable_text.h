#pragma once
// A text in the world that stays readable when the view is zoomed out: its size grows so that
// it is drawn at least `minPixels` reference pixels high on the screen, and is its own size
// again when the view comes closer. On the construction sites' countdowns.

#include "platform/behaviour.h"

namespace castra {

class ReadableText : public Behaviour {
    CASTRA_COMPONENT(ReadableText)
public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    // The world size a text of `ownSize` is given on a view of `pixelsPerUnit`, with `uiScale`
    // screen pixels per reference pixel.
    static float sizeFor(float ownSize, float minPixels, float pixelsPerUnit, float uiScale);

    float minPixels = 20;

private:
    float ownSize_ = 0;
};

} // namespace castra
