#pragma once
// The monkey: seeded random taps, drags, pinches and back presses, for soak tests. Half of its
// taps go to the middle of a button that is showing, so that it wanders through the menus;
// some go to the objects of the world (buildings, their construction sites); the rest anywhere.
// It draws from its own seeded source, so the game's random source sees the same run as
// without it.

#include <cstdint>

#include "platform/random.h"

namespace castra {

class Engine;

struct MonkeyCounts {
    long taps = 0, buttonTaps = 0, worldTaps = 0, drags = 0, pinches = 0, backs = 0, frames = 0;
};

class Monkey {
  public:
    static constexpr long kDefaultFrames = 3600;

    Monkey(Engine& engine, uint64_t seed);

    // Queues the next gesture when the last one has been played out; call between frames.
    void beforeFrame();
    const MonkeyCounts& counts() const { return counts_; }

    // Runs `frames` frames of the game (from now) under the monkey's hands.
    static MonkeyCounts run(Engine& engine, uint64_t seed, long frames);

  private:
    void tapButton();
    void tapWorldObject();
    void tapAnywhere();
    void queueTapAt(float x, float y);
    Engine& engine_;
    Random random_;
    MonkeyCounts counts_;
};

} // namespace castra
