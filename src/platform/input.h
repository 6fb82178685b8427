#pragma once
// Touches, the back key and the screen, as the game reads them each frame.

#include <vector>

#include "platform/math.h"

namespace castra {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;      // screen pixels, y downward
    Vec2 deltaPosition; // movement since the last frame, pixels
};

// One frame of input as a backend or the script runner produces it.
struct InputFrame {
    std::vector<Touch> touches;
    bool back = false;  // the back key is held
    float wheel = 0;    // mouse wheel steps (positive: zoom in)
};

class Input {
public:
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    // The back key went down in this frame.
    bool backPressed() const { return back_ && !prevBack_; }
    bool backHeld() const { return back_; }
    float wheel() const { return wheel_; }
    // The finger came down on a widget (a panel, a button): its drag is the interface's, not
    // the world's.
    bool startedOverWidget(int fingerId) const {
        for (int id : overWidget_)
            if (id == fingerId) return true;
        return false;
    }
    void setStartedOverWidget(int fingerId, bool over) {
        std::erase(overWidget_, fingerId);
        if (over) overWidget_.push_back(fingerId);
    }
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    // Pixels per point of the screen (see Backend::pixelsPerPoint).
    float screenDensity() const { return density_; }

    void setScreen(int w, int h, float pixelsPerPoint = 1) {
        screenW_ = w;
        screenH_ = h;
        density_ = pixelsPerPoint > 0 && pixelsPerPoint < 64 ? pixelsPerPoint : 1;
    }
    void setFrame(const InputFrame& f) {
        prevBack_ = back_;
        touches_ = f.touches;
        back_ = f.back;
        wheel_ = f.wheel;
    }

private:
    std::vector<Touch> touches_;
    bool back_ = false, prevBack_ = false;
    float wheel_ = 0;
    std::vector<int> overWidget_;
    int screenW_ = 1280, screenH_ = 720;
    float density_ = 1;
};

} // namespace castra
