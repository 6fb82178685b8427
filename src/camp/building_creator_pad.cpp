// The camp builder's pad: the arrows laid out around the building on it, moving it along
// the grid by the arrows or a drag, keeping it in view, the village battlefield's ground
// test and the search outward for free ground.

#include "camp/building_creator.h"

#include <algorithm>
#include <cmath>

#include "camp/camp_layout.h"
#include "camp/footprint.h"
#include "camp/grid.h"
#include "camp/pad_layout.h"
#include "combat/artillery.h"
#include "economy/construction.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace castra {

namespace {

constexpr const char* kArrowTags[] = {"NE", "NW", "SE", "SW"};

} // namespace

// The pad's arrows, laid out on the screen around the building (see pad_layout.h): the same
// size at every zoom, clear of the HUD, of the pad's own buttons and of each other. Without a
// view they stand at their offsets in the world.
void BuildingCreator::placeArrows() {
    GameObject* pad = MovingPad.get();
    if (!pad) return;
    std::array<Vec2, 4> offsets;
    for (size_t i = 0; i < offsets.size(); ++i)
        if (!grid::arrowOffset(grassi, kArrowTags[i], offsets[i])) return;
    const Vec3 p = pad->position();
    Camera2D* cam = scene().mainCamera();
    const float sw = static_cast<float>(input().screenWidth()), sh = static_cast<float>(input().screenHeight());
    const float k = cam && sw > 0 && sh > 0 ? cam->pixelsPerUnit(sw, sh) : 0;
    if (!(k > 0) || !std::isfinite(k)) {
        for (size_t i = 0; i < offsets.size(); ++i)
            for (GameObject* a : scene().FindGameObjectsWithTag(kArrowTags[i]))
                a->setPosition({p.x + offsets[i].x, p.y + offsets[i].y, a->position().z});
        return;
    }
    std::array<Vec2, 4> onScreen;
    for (size_t i = 0; i < offsets.size(); ++i) onScreen[i] = {offsets[i].x * k, -offsets[i].y * k};
    const float ui = Widget::uiScale(sw, sh);
    const float side = kArrowSide * ui;
    const Rect free = pad::freeArea({0, 0, sw, sh}, padKeepsClearOf(sw, sh), kArrowGap * ui);
    const auto squares = pad::arrangeArrows(cam->worldToScreen(p.xy(), sw, sh), onScreen, side, kArrowGap * ui, free);
    for (size_t i = 0; i < squares.size(); ++i) {
        const Rect& r = squares[i];
        const Vec2 at = cam->screenToWorld({r.x + r.w / 2, r.y + r.h / 2}, sw, sh);
        for (GameObject* a : scene().FindGameObjectsWithTag(kArrowTags[i])) {
            a->setPosition({at.x, at.y, a->position().z});
            if (auto* sp = a->GetComponent<Sprite>()) sp->width = sp->height = side / k;
            if (auto* c = a->GetComponent<Collider>(); c && c->radius != side / 2 / k) {
                c->radius = side / 2 / k;
                c->shapeChanged();
            }
        }
    }
}

std::vector<Rect> BuildingCreator::padKeepsClearOf(float sw, float sh) {
    std::vector<Rect> out;
    auto add = [&](GameObject* o) {
        if (!o || !o->activeInHierarchy()) return;
        for (Widget* w : o->GetComponentsInChildren<Widget>())
            if (w->visible()) out.push_back(w->screenRect(sw, sh));
    };
    add(BuildingSelectedPanel.get());
    size_t at = 0;
    while (at < padClearOf.size()) {
        const size_t end = std::min(padClearOf.find(' ', at), padClearOf.size());
        if (end > at) add(scene().FindAny(padClearOf.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

void BuildingCreator::OnGUI() {
    // After the frame's moves, pans and zooms: the arrows as the player will see them.
    if (MovingPad && MovingPad->activeSelf()) placeArrows();
}

// Whether the footprint of the selection, where the pad has it now, stands on taken ground: in
// the camp over another footprint or an obstacle, on the village battlefield too near a
// registry entry (other than the piece being moved).
bool BuildingCreator::groundTakenHere() {
    if (TopManagerState::step < 100) return overlapsNow();
    GameObject* pad = MovingPad.get();
    return pad && grid::villageOverlap(pad->position().xy(), nBuildings, buildingx, buildingy, buildingtype,
                                       chosenEntry_);
}

// From where the pad stands, outward in the pad's steps to the nearest spot of free ground, and
// the view comes after it. Where nothing is free within reach the pad stays where it stood (its
// ground shows red) and the player is told.
bool BuildingCreator::findFreeGround() {
    GameObject* pad = MovingPad.get();
    if (!pad || !selectedGrass) return false;
    const Vec3 start = pad->position();
    for (const Vec2& off : grid::searchOrder(gridx, gridy, kFreeGroundReach)) {
        pad->setPosition({start.x + off.x, start.y + off.y, start.z});
        if (!groundTakenHere()) {
            keepInView();
            return true;
        }
    }
    pad->setPosition(start);
    tell("camp.noFreeGround");
    return false;
}

void BuildingCreator::Move(int i) {
    sound("Move");
    GameObject* pad = MovingPad.get();
    if (pad && pad->activeSelf() && i >= 0 && i <= 3) {
        const Vec2 d = grid::diagonalStep(i, gridx, gridy);
        pad->translate({d.x, d.y, 0});
        keepInView();
    }
    testVillageGround();
}

bool BuildingCreator::grabs(Vec2 world) const {
    GameObject* pad = MovingPad.get();
    GameObject* b = selectedBuilding.get();
    if (!pad || !pad->activeSelf() || !b || !selectedGrass || removing_) return false;
    // The footprint's square around the building (its diamond, with the roof above it).
    const Vec2 at = b->position().xy();
    const float n = static_cast<float>(std::max(grassi, 1));
    return std::fabs(world.x - at.x) <= n * static_cast<float>(grid::half(gridx)) &&
           std::fabs(world.y - at.y) <= n * static_cast<float>(grid::half(gridy));
}

void BuildingCreator::carryTo(Vec2 padAt) {
    GameObject* pad = MovingPad.get();
    if (!pad || !pad->activeSelf() || !std::isfinite(padAt.x) || !std::isfinite(padAt.y)) return;
    const Vec3 p = pad->position();
    if (p.x == padAt.x && p.y == padAt.y) return;
    pad->setPosition({padAt.x, padAt.y, p.z});
    sound("Move");
    keepInView();
    testVillageGround();
}

void BuildingCreator::keepInView() {
    GameObject* pad = MovingPad.get();
    Camera2D* cam = scene().mainCamera();
    const float sw = static_cast<float>(input().screenWidth()), sh = static_cast<float>(input().screenHeight());
    if (!pad || !cam || sw <= 0 || sh <= 0) return;
    const float k = cam->pixelsPerUnit(sw, sh);
    if (!(k > 0) || !std::isfinite(k)) return;
    // The pad stays within the middle of the screen, clear of the bars along its edges.
    const Vec2 s = cam->worldToScreen(pad->position().xy(), sw, sh);
    const float left = sw * 0.25f, right = sw * 0.75f, top = sh * 0.25f, bottom = sh * 0.75f;
    float dx = 0, dy = 0; // screen pixels the view moves by
    if (s.x < left) dx = s.x - left;
    if (s.x > right) dx = s.x - right;
    if (s.y < top) dy = s.y - top;
    if (s.y > bottom) dy = s.y - bottom;
    if (dx == 0 && dy == 0) return;
    cam->gameObject()->translate({dx / k, -dy / k, 0});
}

void BuildingCreator::testVillageGround() {
    GameObject* pad = MovingPad.get();
    // On the village battlefield the registry stands in for the footprints' contacts.
    if (TopManagerState::step > 100 && nBuildings >= 1 && pad) {
        GrassCollider* det = detector();
        GameObject* g = selectedGrass.get();
        if (!det || !g) return;
        // A piece chosen again is not in its own way.
        const bool over = grid::villageOverlap(pad->position().xy(), nBuildings, buildingx, buildingy, buildingtype,
                                               chosenEntry_);
        det->inCollision = over;
        colourSpritesUnder(g, over ? GrassCollider::kRed : GrassCollider::kClear);
    }
}

} // namespace castra
