#pragma once
// Pans the camp and village views with one finger and zooms them with a two-finger pinch (or
// the mouse wheel), within a fixed rectangle of camera positions and a fixed zoom range.

#include "platform/behaviour.h"
#include "platform/input.h"

namespace castra {

class Camera2D;

class CameraController : public Behaviour {
    CASTRA_COMPONENT(CameraController)
public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    // One zoom step, per frame of pinching or per notch of the mouse wheel.
    static constexpr float kZoomStep = 0.075f;
    // Keeps the pan finite as the zoom goes down.
    static constexpr float kPanOffset = 0.15f;
    // Where the camera may go, in world units.
    static constexpr float kMinX = -3080, kMaxX = 2950;
    static constexpr float kMinY = -1800, kMaxY = 2430;
    static constexpr float kRefWidth = 1280;

    float speed = 3; // pan speed; scaled by 1280 / screen width when the camera starts
    // Flags of on-screen move and zoom buttons (the navigation panel stays hidden).
    bool MoveNb = false, MoveEb = false, MoveSb = false, MoveWb = false, ZoomInb = false, ZoomOutb = false;
    float zoomMax = 1;    // largest zoom factor
    float zoomMin = 0.22f; // smallest zoom factor
    float zoom = 1;        // the camera's zoom as read at the start of the frame
    float currentFingerDistance = 0;  // pixels between the two touches this frame
    float previousFingerDistance = 0; // the same at the previous pinch frame or the pinch start

private:
    Camera2D* camera() const;
    // A finger that came down on the building being placed carries it over the grid instead.
    bool carry(Camera2D& cam, const Touch& t);
    bool carrying_ = false;
    Vec2 carryFrom_; // the world point under the finger where it came down
    Vec2 padFrom_;   // where the pad stood then
    void stepZoom(Camera2D& cam, bool in);
    void drag(float dx, float dy);
};

} // namespace castra
