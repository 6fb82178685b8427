#include "app/monkey.h"

#include <vector>

#include "app/script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace castra {

namespace {
constexpr float kW = Widget::kRefWidth, kH = Widget::kRefHeight;

// Buttons that leave the game or the program's window are not the monkey's to press: a soak
// run must go on to its end.
bool offLimits(const Button& b) {
    for (const char* h : {"ExitGame", "TopManager.Exit", "ShowAd", "Privacy", "OpenURL"})
        if (b.onClick.find(h) != std::string::npos) return true;
    return false;
}
// Whether a tap at a reference-screen point would land on such a button: the topmost widget
// under it, as the engine picks it (highest order, then latest in the scene).
bool landsOffLimits(Scene& scene, float x, float y) {
    Widget* hit = nullptr;
    size_t hitIndex = 0, index = 0;
    for (auto& o : scene.objects()) {
        if (o->activeInHierarchy() && !o->destroyPending())
            for (auto& c : o->components()) {
                auto* w = dynamic_cast<Widget*>(c.get());
                if (!w || !w->raycastTarget || !w->visible() || !w->screenRect(kW, kH).contains({x, y}))
                    continue;
                if (!hit || w->order > hit->order || (w->order == hit->order && index >= hitIndex)) {
                    hit = w;
                    hitIndex = index;
                }
            }
        ++index;
    }
    if (!hit) return false;
    Button* b = hit->gameObject()->GetComponent<Button>();
    return b && offLimits(*b);
}
} // namespace

void Monkey::queueTapAt(float x, float y) {
    if (Scene* s = engine_.scene(); s && landsOffLimits(*s, x, y)) return;
    ScriptRunner::queueTap(engine_, x, y);
}

Monkey::Monkey(Engine& engine, uint64_t seed) : engine_(engine), random_(seed * 2654435761u + 17) {}

void Monkey::tapButton() {
    Scene* s = engine_.scene();
    if (!s) return tapAnywhere();
    std::vector<Button*> shown;
    for (auto& o : s->objects())
        if (o->activeInHierarchy() && !o->destroyPending())
            if (auto* b = o->GetComponent<Button>(); b && b->visible() && b->interactable && !offLimits(*b))
                shown.push_back(b);
    if (shown.empty()) return tapAnywhere();
    Button* b = shown[static_cast<size_t>(random_.Range(0, static_cast<int>(shown.size())))];
    // The button's middle on the reference screen.
    Rect r = b->screenRect(kW, kH);
    queueTapAt(r.x + r.w / 2, r.y + r.h / 2); // a button under another is not always the one hit
    ++counts_.buttonTaps;
}

void Monkey::tapWorldObject() {
    Scene* s = engine_.scene();
    Camera2D* cam = s ? s->mainCamera() : nullptr;
    if (!cam) return tapAnywhere();
    std::vector<GameObject*> targets;
    for (auto& o : s->objects())
        if (o->activeInHierarchy() && !o->destroyPending() && o->GetComponent<Collider>())
            targets.push_back(o.get());
    if (targets.empty()) return tapAnywhere();
    GameObject* o = targets[static_cast<size_t>(random_.Range(0, static_cast<int>(targets.size())))];
    Vec2 p = cam->worldToScreen({o->position().x, o->position().y}, kW, kH);
    if (!(p.x >= 0 && p.y >= 0 && p.x <= kW && p.y <= kH)) return tapAnywhere();
    queueTapAt(p.x, p.y);
    ++counts_.worldTaps;
}

void Monkey::tapAnywhere() {
    const float x = random_.Range(0.0f, kW), y = random_.Range(0.0f, kH);
    queueTapAt(x, y);
}

void Monkey::beforeFrame() {
    ++counts_.frames;
    if (engine_.queuedInputFrames() > 0) return; // the last gesture is still being played
    const int roll = random_.Range(0, 100);
    if (roll < 25) {
        return; // a pause between gestures
    } else if (roll < 55) {
        tapButton();
        ++counts_.taps;
    } else if (roll < 72) {
        tapWorldObject();
        ++counts_.taps;
    } else if (roll < 84) {
        tapAnywhere();
        ++counts_.taps;
    } else if (roll < 92) {
        const float x1 = random_.Range(0.0f, kW), y1 = random_.Range(0.0f, kH);
        const float x2 = random_.Range(0.0f, kW), y2 = random_.Range(0.0f, kH);
        const int n = random_.Range(2, 20);
        // A drag that ends where it began is a tap.
        if (Scene* s = engine_.scene(); !(s && landsOffLimits(*s, x2, y2)))
            ScriptRunner::queueDrag(engine_, x1, y1, x2, y2, n);
        ++counts_.drags;
    } else if (roll < 97) {
        ScriptRunner::queuePinch(engine_, random_.Range(40.0f, 600.0f), random_.Range(40.0f, 600.0f),
                                 random_.Range(2, 15));
        ++counts_.pinches;
    } else {
        InputFrame down;
        down.back = true;
        engine_.queueInput(down);
        engine_.queueInput(InputFrame{});
        ++counts_.backs;
    }
}

MonkeyCounts Monkey::run(Engine& engine, uint64_t seed, long frames) {
    Monkey m(engine, seed);
    for (long i = 0; i < frames && !engine.device().quitRequested(); ++i) {
        m.beforeFrame();
        engine.runFrame();
    }
    return m.counts();
}

} // namespace castra
