#pragma once
// Fingers and the mouse turned into the touches of one frame.
//
// The engine ages the touches it was given (an ended touch is gone the next frame, the others
// turn stationary); the tracker does the same, so both agree. A finger that comes down and
// goes up between two frames would never be seen down: the game needs one frame to see it
// begin and the next to see it end, so events that cannot show in this frame wait for the
// next one, in their order.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/input.h"

namespace castra::sdl {

class TouchTracker {
  public:
    // Where a touch comes from: the mouse, or one finger of one touch device.
    struct Source {
        int64_t device = 0;
        int64_t finger = 0;
        bool operator==(const Source&) const = default;
    };
    static constexpr Source kMouse{-1000, 0};

    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        Source source;
        Vec2 position; // screen pixels
    };

    void push(const Event& e);
    // Every touch that is down is cancelled (the window lost the focus or went away).
    void cancelAll();
    // The touches of the next frame: last frame's touches aged, then the waiting events that
    // can show in this frame.
    const std::vector<Touch>& nextFrame();
    const std::vector<Touch>& touches() const { return touches_; }
    size_t waiting() const { return queue_.size(); }
    bool down(const Source& s) const;

  private:
    struct Slot {
        Source source;
        bool live; // still down (not ended or cancelled)
    };
    // False when the event has to wait for the next frame.
    bool apply(const Event& e);
    int freeFingerId() const;
    int indexOf(const Source& s) const;

    std::vector<Touch> touches_;
    std::vector<Slot> slots_; // parallel to touches_
    std::deque<Event> queue_;
};

} // namespace castra::sdl
