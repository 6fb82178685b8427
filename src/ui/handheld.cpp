/*
 * Switches a widget between its own layout and the hand-held one as the screen demands. Awake
 * stores the widget's own numbers, and apply writes nothing until that is done. OnEnable and each
 * Update then measure the screen and let apply copy in one set or the other.
 */
#include "ui/handheld.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace castra {

void Handheld::describe(Fields& f) {
    f.field("x", x);
    f.field("y", y);
    f.field("width", width);
    f.field("height", height);
    f.field("fontSize", fontSize);
}

bool Handheld::handHeld(float w, float h, float density) { return Widget::sizing(w, h, density).minText > 0; }

Widget* Handheld::widget() const { return gameObject()->GetComponent<Widget>(); }

// Null when there is neither a Label nor a Button; apply then skips the font size.
float* Handheld::fontField() const {
    if (auto* l = gameObject()->GetComponent<Label>()) return &l->fontSize;
    if (auto* b = gameObject()->GetComponent<Button>()) return &b->fontSize;
    return nullptr;
}

void Handheld::Awake() {
    Widget* w = widget();
    // Remembered only once: a second reading could take hand-held numbers for the widget's own.
    if (!w || remembered_) return;
    float* font = fontField();
    own_[0] = w->x, own_[1] = w->y, own_[2] = w->width, own_[3] = w->height, own_[4] = font ? *font : 0;
    remembered_ = true;
}

void Handheld::apply(bool handHeldScreen) {
    Widget* w = widget();
    // Writing only when the layout changes lets values set at run time stand until the next
    // switch.
    if (!w || !remembered_ || applied_ == (handHeldScreen ? 1 : 0)) return;
    const float other[5] = {x, y, width, height, fontSize};
    float* fields[5] = {&w->x, &w->y, &w->width, &w->height, fontField()};
    // A field left out is never touched: what moves the widget at run time (a hint following
    // its target) keeps it.
    for (int i = 0; i < 5; ++i)
        if (fields[i] && std::isfinite(other[i])) *fields[i] = handHeldScreen ? other[i] : own_[i];
    applied_ = handHeldScreen ? 1 : 0;
}

void Handheld::OnEnable() { Update(); }

void Handheld::Update() {
    const Input& in = input();
    const float sw = static_cast<float>(in.screenWidth()), sh = static_cast<float>(in.screenHeight());
    if (!(sw > 0) || !(sh > 0)) return;
    apply(handHeld(sw, sh, in.screenDensity()));
}

CASTRA_REGISTER_COMPONENT(Handheld)

} // namespace castra
