/*
 * Places widgets on the screen, holds back taps on dialogs that have just appeared and runs what a
 * button is bound to. screenRect and textPixels both take their limits from sizing, so a box and
 * its text grow by the same rule. guardTaps stamps a dialog's widgets with the game time, and
 * tapGuardLeft reads the stamps back from a widget up through its parents. Button::press consults
 * neither that guard nor interactable, so its caller has to.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/texts.h"

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace castra {

void Widget::describe(Fields& f) {
    f.field("x", x);
    f.field("y", y);
    f.field("width", width);
    f.field("height", height);
    f.field("anchor", anchor);
    f.field("alpha", alpha);
    f.field("order", order);
    f.field("raycastTarget", raycastTarget);
}

bool Widget::anchorFraction(const std::string& a, float& fx, float& fy) {
    struct A {
        const char* name;
        float x, y;
    };
    static const A table[] = {{"center", .5f, .5f}, {"top", .5f, 0},     {"bottom", .5f, 1},
                              {"left", 0, .5f},     {"right", 1, .5f},   {"topleft", 0, 0},
                              {"topright", 1, 0},   {"bottomleft", 0, 1}, {"bottomright", 1, 1}};
    // Names must match exactly. An unknown one gives the centre and false; screenRect ignores the
    // result, so such a widget sits in the middle.
    for (auto& e : table)
        if (a == e.name) {
            fx = e.x;
            fy = e.y;
            return true;
        }
    fx = fy = .5f;
    return false;
}

Widget::Sizing Widget::sizing(float sw, float sh, float density) {
    Sizing s;
    s.scale = uiScale(sw, sh);
    // The negated test also catches NaN. An infinite density would make any screen seem small
    // enough for the hand.
    if (!(density > 0) || !std::isfinite(density)) density = 1;
    // A screen of 2400 x 1080 at density 3 has a short side of 360 points, so text gets at least
    // 33 pixels and buttons 132, while the scale is 1.5.
    if (std::min(sw, sh) / density < kHandheldShortSide) {
        s.minText = kMinTextPoints * density;
        s.minTarget = kMinTargetPoints * density;
    }
    return s;
}

float Widget::density() const {
    const GameObject* o = gameObject();
    // The engine is asked only when the widget sits on an object; otherwise a point counts as one
    // pixel.
    return o ? engine().input().screenDensity() : 1;
}

Rect Widget::screenRect(float sw, float sh) const {
    float fx, fy;
    anchorFraction(anchor, fx, fy);
    const Sizing s = sizing(sw, sh, density());
    const float k = s.scale;
    float w = width * k, h = height * k;
    // A text raised to its least size takes its box up with it, so that it still fits.
    const float text = referenceTextSize() * k;
    // A 16 unit text at scale 1.5 is 24 pixels; with a least size of 33 it grows by 1.375, and a
    // 200 x 40 box goes from 300 x 60 to 412.5 x 82.5.
    if (text > 0 && text < s.minText) {
        w *= s.minText / text;
        h *= s.minText / text;
    }
    // Comes after the growth for text, so a button gets whichever is larger, side by side: 150 x
    // 60 becomes 150 x 132 when the least side is 132.
    if (fingerTarget()) {
        w = std::max(w, s.minTarget);
        h = std::max(h, s.minTarget);
    }
    // The anchor fractions pick both the point on the screen and the point of the widget pinned to
    // it. With "right", x = -20, scale 1.5 and a width of 150 on 2400 pixels, the left edge is
    // 2400 - 30 - 150 = 2220.
    return {fx * sw + x * k - w * fx, fy * sh + y * k - h * fy, w, h};
}

float Widget::textPixels(float sw, float sh) const {
    const float text = referenceTextSize();
    if (!(text > 0)) return 0;
    const Sizing s = sizing(sw, sh, density());
    // The same least size as in screenRect: change one alone and the text no longer fits its box.
    return std::max(text * s.scale, s.minText);
}

bool Widget::visible() const {
    // The widget must sit on an object. One waiting to be destroyed counts as hidden at once.
    return enabled && gameObject()->activeInHierarchy() && !gameObject()->destroyPending() && alpha > 0;
}

void Panel::describe(Fields& f) {
    // The base call carries position, size, anchor and the other shared fields; each kind of
    // widget needs it in its own describe.
    Widget::describe(f);
    f.field("texture", texture);
    f.field("colour", colour);
}

void Label::describe(Fields& f) {
    Widget::describe(f);
    f.field("text", text);
    f.field("fontSize", fontSize);
    f.field("colour", colour);
    f.field("align", align);
    f.field("textKey", textKey);
}

void Label::onLoaded() {
    // The key wins over a text given beside it. The language is settled here, so a later change
    // does not reach a label already loaded.
    if (!textKey.empty()) text = gameText(textKey);
}

void ProgressBar::describe(Fields& f) {
    Widget::describe(f);
    f.field("value", value);
    f.field("fillColour", fillColour);
    f.field("backColour", backColour);
}

void Slider::describe(Fields& f) {
    Widget::describe(f);
    f.field("value", value);
    f.field("minValue", minValue);
    f.field("maxValue", maxValue);
    f.field("fillColour", fillColour);
    f.field("backColour", backColour);
}

void Button::describe(Fields& f) {
    Widget::describe(f);
    f.field("onClick", onClick);
    f.field("texture", texture);
    f.field("text", text);
    f.field("fontSize", fontSize);
    f.field("colour", colour);
    f.field("interactable", interactable);
    f.field("dimmed", dimmed);
    f.field("textKey", textKey);
}

void Button::onLoaded() {
    if (!textKey.empty()) text = gameText(textKey);
}

void guardTaps(GameObject* dialog) {
    if (!dialog) return;
    const double now = dialog->scene().engine().time().time;
    for (Widget* w : dialog->GetComponentsInChildren<Widget>()) w->shownUnaskedAt = now;
}

double tapGuardLeft(const Widget& w) {
    const GameObject* o = w.gameObject();
    if (!o) return 0;
    const double now = o->scene().engine().time().time;
    // Starting from 0 discards guards that have run out and the minus infinity of widgets never
    // shown unasked. A dialog shown at 12.0 leaves 0.3 s at 12.2; among several guards the longest
    // counts.
    double left = 0;
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* d = dynamic_cast<const Widget*>(c.get()))
                left = std::max(left, d->shownUnaskedAt + Widget::kUnaskedGuard - now);
    // Thirty frames of 1/60 s are the half second, whatever the rounding of their sum.
    return left > 1e-6 ? left : 0;
}

// "Shop:Menu.Open" gives "Shop", "Menu" and "Open"; without a colon the object comes back empty.
// The outputs may be partly filled when the result is false, so use them only on true.
bool parseHandlerBinding(const std::string& text, std::string& object, std::string& cls, std::string& handler) {
    std::string rest = text;
    object.clear();
    auto colon = rest.find(':');
    if (colon != std::string::npos) {
        object = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
        if (object.empty()) return false;
    }
    auto dot = rest.find('.');
    // Refuses a missing dot, an empty class and an empty handler.
    if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size()) return false;
    cls = rest.substr(0, dot);
    handler = rest.substr(dot + 1);
    return handler.find('.') == std::string::npos;
}

bool Button::press() {
    // A function bound in code comes before the named binding, and counts as run whatever it does.
    if (onClickFn) {
        onClickFn();
        return true;
    }
    std::string obj, cls, handler;
    if (!parseHandlerBinding(onClick, obj, cls, handler)) return false;
    Component* target = nullptr;
    // A named object is the only place searched: if it lacks the class, the rest of the scene is
    // not tried.
    if (!obj.empty()) {
        GameObject* o = scene().FindAny(obj);
        if (o && !o->destroyPending()) target = o->componentByType(cls);
    } else {
        target = scene().FindBehaviour(cls);
    }
    // An empty or malformed binding has already returned without a word; only a well-formed one
    // that finds no target is logged.
    if (!target) {
        engine().log().line("Button " + gameObject()->name + ": nothing answers " + onClick);
        return false;
    }
    return invokeHandler(target, handler);
}

// Widget is absent because it serves only as the base of these types.
CASTRA_REGISTER_COMPONENT(Panel)
CASTRA_REGISTER_COMPONENT(Label)
CASTRA_REGISTER_COMPONENT(ProgressBar)
CASTRA_REGISTER_COMPONENT(Slider)
CASTRA_REGISTER_COMPONENT(Button)

} // namespace castra
