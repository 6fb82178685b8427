#pragma once
// What the engine asks of a backend: a clock, input, drawing and sound.

#include <string>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/render.h"

namespace castra {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool headless() const = 0;
    // Seconds since the program started: the wall clock on a window, virtual on headless.
    virtual double now() = 0;
    // Called at the start of each frame; returns the length of the frame that just passed.
    virtual double beginFrame() = 0;
    // Reads the system's events into the engine (input, pause, quit).
    virtual void pollEvents(Engine& engine) = 0;
    // Whether the engine should gather a DrawList each frame.
    virtual bool wantsDrawing() const = 0;
    virtual void present(const DrawList& list) = 0;
    virtual AudioBackend& audio() = 0;
    // The size of a picture in pixels at its natural size (0, 0 when unknown).
    virtual Vec2 textureSize(const std::string& name) { return {0, 0}; }
    // Screen size in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // Pixels in one point of the screen (a CSS pixel in the browser; 2 on a doubled desktop):
    // how big a picture of so many pixels looks to the eye and to a finger.
    virtual float pixelsPerPoint() const { return 1; }
};

} // namespace castra
