#include "ui/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "camp/building_creator.h"
#include "camp/grid.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"

namespace castra {

void CameraController::describe(Fields& f) {
    f.field("speed", speed);
    f.field("zoomMax", zoomMax);
    f.field("zoomMin", zoomMin);
}

Camera2D* CameraController::camera() const { return gameObject()->GetComponent<Camera2D>(); }

void CameraController::Start() {
    const int w = input().screenWidth();
    if (w > 0) speed = speed * kRefWidth / static_cast<float>(w);
    if (GameObject* navig = FindWithTag("navig")) navig->SetActive(false);
    MoveNb = MoveEb = MoveSb = MoveWb = ZoomInb = ZoomOutb = false;
}

// One step toward the limit, or onto the limit when less than a step is left.
void CameraController::stepZoom(Camera2D& cam, bool in) {
    if (in)
        cam.zoom = cam.zoom <= zoomMax - kZoomStep ? cam.zoom + kZoomStep : zoomMax;
    else
        cam.zoom = cam.zoom >= zoomMin + kZoomStep ? cam.zoom - kZoomStep : zoomMin;
    zoom = cam.zoom;
}

void CameraController::Update() {
    Camera2D* cam = camera();
    if (!cam) return;
    const Input& in = input();
    zoom = cam->zoom;

    // The mouse wheel: a step per whole notch, within the same limits. More notches than the
    // whole range takes are of no use.
    if (const float wheel = in.wheel(); std::isfinite(wheel)) {
        const int notches = static_cast<int>(std::clamp(wheel, -20.0f, 20.0f));
        for (int k = 0; k < std::abs(notches); ++k) {
            if (notches > 0 && zoom < zoomMax)
                stepZoom(*cam, true);
            else if (notches < 0 && zoom > zoomMin)
                stepZoom(*cam, false);
        }
    }

    const int n = in.touchCount();
    if (n > 1) {
        const Touch& t0 = in.GetTouch(0);
        const Touch& t1 = in.GetTouch(1);
        // A finger that has just come down only marks the starting distance, even when the
        // other one moves in the same frame.
        if (t0.phase == TouchPhase::Began || t1.phase == TouchPhase::Began) {
            previousFingerDistance = distance(t0.position, t1.position);
            return;
        }
        if (t0.phase == TouchPhase::Moved || t1.phase == TouchPhase::Moved) {
            currentFingerDistance = distance(t0.position, t1.position);
            if (currentFingerDistance > previousFingerDistance && zoom < zoomMax)
                stepZoom(*cam, true); // fingers spreading
            else if (currentFingerDistance <= previousFingerDistance && zoom > zoomMin)
                stepZoom(*cam, false); // fingers closing or holding their distance
            previousFingerDistance = currentFingerDistance;
            return;
        }
    }

    if (n >= 1) {
        const Touch& t0 = in.GetTouch(0);
        if (carry(*cam, t0)) return;
        // Screen y grows downward, world y upward. A finger that came down on the interface
        // (the open shop, a panel) scrolls nothing behind it.
        if (t0.phase == TouchPhase::Moved && !in.startedOverWidget(t0.fingerId))
            drag(t0.deltaPosition.x, -t0.deltaPosition.y);
    }
}

bool CameraController::carry(Camera2D& cam, const Touch& t) {
    const Input& in = input();
    GameObject* o = scene().FindAny("BuildingCreator");
    BuildingCreator* bc = o ? o->GetComponent<BuildingCreator>() : nullptr;
    GameObject* pad = bc ? bc->MovingPad.get() : nullptr;
    if (!bc || !pad) return carrying_ = false;
    const float sw = static_cast<float>(in.screenWidth()), sh = static_cast<float>(in.screenHeight());
    const Vec2 at = cam.screenToWorld(t.position, sw, sh);
    if (t.phase == TouchPhase::Began) {
        carrying_ = !in.startedOverWidget(t.fingerId) && bc->grabs(at);
        carryFrom_ = at;
        padFrom_ = pad->position().xy();
        return carrying_;
    }
    if (!carrying_) return false;
    if (!bc->grabs(pad->position().xy())) return carrying_ = false; // placed or cancelled meanwhile
    if (t.phase == TouchPhase::Moved)
        bc->carryTo(padFrom_ + grid::nearestSteps(at - carryFrom_, bc->gridx, bc->gridy));
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) carrying_ = false;
    return true;
}

// The camera moves against the finger, so the view follows it. Each limit is tested before
// the move and enforced after it; a view beyond a limit can still be dragged back.
void CameraController::drag(float dx, float dy) {
    const float k = speed / (zoom + kPanOffset);
    Vec3 p = gameObject()->position();
    if (dx < 0) {
        if (p.x < kMaxX) p.x += -dx * k;
        if (p.x > kMaxX) p.x = kMaxX;
    } else {
        if (p.x > kMinX) p.x += -dx * k;
        if (p.x < kMinX) p.x = kMinX;
    }
    if (dy < 0) {
        if (p.y < kMaxY) p.y += -dy * k;
        if (p.y > kMaxY) p.y = kMaxY;
    } else {
        if (p.y > kMinY) p.y += -dy * k;
        if (p.y < kMinY) p.y = kMinY;
    }
    gameObject()->setPosition(p);
}

CASTRA_REGISTER_COMPONENT(CameraController)

} // namespace castra
