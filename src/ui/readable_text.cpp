/*
 * Start records the text's font size once, and each Update derives the size afresh from that
 * record and the current camera, so growth never accumulates.
 */
#include "ui/readable_text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace castra {

void ReadableText::describe(Fields& f) { f.field("minPixels", minPixels); }

void ReadableText::Start() {
    if (auto* t = gameObject()->GetComponent<TextMesh>()) ownSize_ = t->fontSize;
}

float ReadableText::sizeFor(float ownSize, float minPixels, float pixelsPerUnit, float uiScale) {
    // The negated comparisons also catch NaN, which a <= 0 test would miss.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit) || !(uiScale > 0) || !std::isfinite(uiScale))
        return ownSize;
    // With minPixels 20, uiScale 2 and 0.5 pixels per unit the floor is 80, so an ownSize of 50
    // becomes 80.
    return std::max(ownSize, minPixels * uiScale / pixelsPerUnit);
}

void ReadableText::Update() {
    auto* t = gameObject()->GetComponent<TextMesh>();
    auto* cam = scene().FindObjectOfType<Camera2D>();
    const float sw = static_cast<float>(input().screenWidth()), sh = static_cast<float>(input().screenHeight());
    if (!t || !cam || !(sw > 0) || !(sh > 0) || !(ownSize_ > 0)) return;
    t->fontSize = sizeFor(ownSize_, minPixels, cam->pixelsPerUnit(sw, sh), Widget::uiScale(sw, sh));
}

CASTRA_REGISTER_COMPONENT(ReadableText)

} // namespace castra
