#pragma once
// The clocks the game reads. Nothing in the game reads the system clock directly.

namespace castra {

struct Time {
    double realtimeSinceStartup = 0; // wall clock on a window, virtual on headless
    double time = 0;                 // game time, advanced by deltaTime each frame
    float deltaTime = 1.0f / 60.0f;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;            // game time of the physics steps
    long frameCount = 0;
    bool inFixedStep = false;
};

} // namespace castra
