#include "ui/hint_pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace castra {

void HintPointer::describe(Fields& f) {
    f.field("targetTag", targetTag);
    f.field("targetChild", targetChild);
    f.ref("Arrow", Arrow);
    f.field("arrowDown", arrowDown);
    f.field("arrowUp", arrowUp);
    f.field("topClear", topClear);
    f.field("gap", gap);
    f.field("clearOf", clearOf);
}

namespace {
GameObject* childNamed(GameObject* o, const std::string& name) {
    for (GameObject* c : o->children()) {
        if (c->name == name) return c;
        if (GameObject* d = childNamed(c, name)) return d;
    }
    return nullptr;
}

bool overlap(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

bool overlapsAny(const Rect& r, const std::vector<Rect>& rs) {
    for (const Rect& o : rs)
        if (overlap(r, o)) return true;
    return false;
}
} // namespace

bool HintPointer::targetRect(float sw, float sh, Rect& out) const {
    auto* cam = scene().FindObjectOfType<Camera2D>();
    if (!cam) return false;
    // The newest site first: the hint is about the building just placed.
    const std::vector<GameObject*> holders = scene().FindGameObjectsWithTag(targetTag);
    for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
        if (!(*it)->activeInHierarchy() || (*it)->destroyPending()) continue;
        GameObject* t = childNamed(*it, targetChild);
        if (!t || !t->activeInHierarchy()) continue;
        const float k = cam->pixelsPerUnit(sw, sh);
        float w = 100, h = 100;
        if (auto* s = t->GetComponent<Sprite>()) w = s->width, h = s->height;
        const Vec2 c = cam->worldToScreen(t->position().xy(), sw, sh);
        out = {c.x - w * k / 2, c.y - h * k / 2, w * k, h * k};
        return std::isfinite(out.x) && std::isfinite(out.y) && out.w > 0 && out.h > 0;
    }
    return false;
}

void HintPointer::place(const Rect& t, float pw, float ph, float aw, float ah, float gap, float topClear, float sw,
                        float sh, Rect& panel, Rect& arrow, bool& below, const std::vector<Rect>& keepClear) {
    const float cx = t.x + t.w / 2;
    // Above the target when the panel clears the top bar there, else below it.
    const float aboveTop = t.y - gap - ah - ph;
    below = aboveTop < topClear && t.y + t.h + gap + ah + ph <= sh;
    const float px = std::clamp(cx - pw / 2, 0.0f, std::max(0.0f, sw - pw));
    if (!below) {
        panel = {px, std::max(aboveTop, topClear), pw, ph};
        arrow = {0, t.y - gap - ah, aw, ah};
    } else {
        panel = {px, t.y + t.h + gap + ah, pw, ph};
        arrow = {0, t.y + t.h + gap, aw, ah};
    }
    // Off what it must keep clear of: to the nearer side of it that is free, on the screen, with
    // the target's middle still above or below the panel's arrow.
    for (const Rect& o : keepClear) {
        if (!overlap(panel, o)) continue;
        float best = panel.x;
        bool found = false;
        for (const float x : {o.x - gap - pw, o.x + o.w + gap}) {
            Rect moved = panel;
            moved.x = x;
            if (x < 0 || x + pw > sw || cx < x + aw / 2 || cx > x + pw - aw / 2 || overlapsAny(moved, keepClear)) continue;
            if (!found || std::fabs(x - panel.x) < std::fabs(best - panel.x)) best = x;
            found = true;
        }
        if (found) panel.x = best;
        break; // one slide: a panel boxed in on both sides stays where it was
    }
    // The arrow stands over the target, or as near as the panel's width allows.
    arrow.x = std::clamp(cx - aw / 2, panel.x, panel.x + panel.w - aw);
}

void HintPointer::Update() {
    auto* own = gameObject()->GetComponent<Panel>();
    GameObject* arrowObject = Arrow.get();
    Panel* arrow = arrowObject ? arrowObject->GetComponent<Panel>() : nullptr;
    const float sw = static_cast<float>(input().screenWidth()), sh = static_cast<float>(input().screenHeight());
    if (!own || !arrow || !(sw > 0) || !(sh > 0)) return;
    Rect target;
    const bool found = targetRect(sw, sh, target);
    if (!found) return; // the scene's own layout stands
    const float k = Widget::uiScale(sw, sh);
    if (!(k > 0)) return;
    const Rect now = own->screenRect(sw, sh), arrowNow = arrow->screenRect(sw, sh);
    Rect panel, arrowAt;
    bool below = false;
    std::vector<Rect> keepClear;
    size_t at = 0;
    while (at < clearOf.size()) {
        const size_t end = std::min(clearOf.find(' ', at), clearOf.size());
        if (end > at)
            if (GameObject* o = scene().FindAny(clearOf.substr(at, end - at)); o && o->activeInHierarchy())
                for (Widget* w : o->GetComponentsInChildren<Widget>())
                    if (w->visible()) keepClear.push_back(w->screenRect(sw, sh));
        at = end + 1;
    }
    place(target, now.w, now.h, arrowNow.w, arrowNow.h, gap * k, topClear * k, sw, sh, panel, arrowAt, below,
          keepClear);
    // The panel's widgets move together; the arrow on its own.
    const float dx = (panel.x - now.x) / k, dy = (panel.y - now.y) / k;
    if (dx != 0 || dy != 0)
        for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) {
            if (w == arrow) continue;
            w->x += dx;
            w->y += dy;
        }
    arrow->x += (arrowAt.x - arrowNow.x) / k;
    arrow->y += (arrowAt.y - arrowNow.y) / k;
    arrow->texture = below ? arrowUp : arrowDown;
}

CASTRA_REGISTER_COMPONENT(HintPointer)

} // namespace castra
