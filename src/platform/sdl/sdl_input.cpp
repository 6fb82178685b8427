#include "platform/sdl/sdl_input.h"

#include <algorithm>

namespace castra::sdl {

namespace {
// A stalled game must not hoard input without end; beyond this the newest events are dropped.
constexpr size_t kMaxWaiting = 1024;
} // namespace

void TouchTracker::push(const Event& e) {
    // Moves of one finger in a row only matter by where they end.
    if (e.kind == Kind::Move && !queue_.empty() && queue_.back().kind == Kind::Move &&
        queue_.back().source == e.source) {
        queue_.back().position = e.position;
        return;
    }
    if (queue_.size() >= kMaxWaiting) return;
    queue_.push_back(e);
}

void TouchTracker::cancelAll() {
    queue_.clear();
    for (size_t i = 0; i < touches_.size(); ++i)
        if (slots_[i].live) queue_.push_back({Kind::Cancel, slots_[i].source, touches_[i].position});
}

bool TouchTracker::down(const Source& s) const {
    return indexOf(s) >= 0;
}

int TouchTracker::indexOf(const Source& s) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].source == s) return static_cast<int>(i);
    return -1;
}

int TouchTracker::freeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; }))
            return id;
}

const std::vector<Touch>& TouchTracker::nextFrame() {
    for (size_t i = touches_.size(); i-- > 0;) {
        if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    while (!queue_.empty() && apply(queue_.front()))
        queue_.pop_front();
    return touches_;
}

bool TouchTracker::apply(const Event& e) {
    const int i = indexOf(e.source);
    Touch* t = i >= 0 ? &touches_[static_cast<size_t>(i)] : nullptr;
    switch (e.kind) {
    case Kind::Down: {
        if (t) return true; // already down: a repeated press changes nothing
        // The same finger lifted in this frame: it comes down again in the next one.
        for (size_t k = 0; k < slots_.size(); ++k)
            if (slots_[k].source == e.source) return false;
        Touch fresh;
        fresh.fingerId = freeFingerId();
        fresh.phase = TouchPhase::Began;
        fresh.position = e.position;
        touches_.push_back(fresh);
        slots_.push_back({e.source, true});
        return true;
    }
    case Kind::Move:
    case Kind::Up:
        if (!t) return true; // not down: nothing to move or lift
        if (t->phase == TouchPhase::Began) return false;
        t->deltaPosition = t->deltaPosition + (e.position - t->position);
        t->position = e.position;
        if (e.kind == Kind::Up) {
            t->phase = TouchPhase::Ended;
            slots_[static_cast<size_t>(i)].live = false;
        } else {
            t->phase = TouchPhase::Moved;
        }
        return true;
    case Kind::Cancel:
        if (!t) return true;
        t->phase = TouchPhase::Canceled;
        slots_[static_cast<size_t>(i)].live = false;
        return true;
    }
    return true;
}

} // namespace castra::sdl
