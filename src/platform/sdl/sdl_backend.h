#pragma once
// The window backend: SDL2 window and renderer, input, SDL_mixer sound, SDL_ttf text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace castra {

struct SdlOptions {
    // The window's size; a window larger than the display's usable area is shrunk to fit it,
    // keeping its shape.
    int width = 1280, height = 720;
    bool fullscreen = false;
    // Draw into an offscreen surface with the software renderer (screenshots, no display).
    // The clock then advances exactly 1/60 s a frame, so pictures do not depend on the machine,
    // and sound goes to SDL's silent driver.
    bool offscreen = false;
    // A window that is never shown, on SDL's offscreen driver: the window's own way of drawing
    // (its renderer, its textures) without a display, for tests and benchmarks. Its clock and
    // sound are those of an offscreen run.
    bool hidden = false;
    // The still back of the world (the ground and whatever lies behind everything that moves)
    // is drawn once into a texture and copied while the camera and those pictures stay as
    // they are. Off: every frame draws everything (the plain path).
    bool keepBackdrop = true;
    // Where the GL renderer turns out to be the processor rasterising (Mesa's llvmpipe on a
    // display without a graphics card), SDL's software renderer draws the window instead: the
    // same picture for far less work. Off: the GL renderer is kept (benchmarks of the old way).
    bool preferSoftwareRenderer = true;
    // Where pictures and sounds are looked for until the engine is known (the engine's own
    // content folders are used from its first frame on). Empty: the build's folders.
    std::string contentDir, generatedDir;
};

// A window of w x h shrunk, keeping its shape, to fit a usable area of areaW x areaH (a size
// that fits is kept; an unknown area, 0 or less, keeps it too).
void fitWindowSize(int& w, int& h, int areaW, int areaH);

// How long a frame waits before it starts, so that frames come no faster than the display can
// show them: `sinceLast` seconds have passed since the last frame began; `period` is the
// display's frame time. 0 when vsync paces the frames (and holds).
double frameWait(double sinceLast, double period, bool vsyncHolds);

// Opens the window. Null with a one-line reason when there is no display.
std::unique_ptr<Backend> makeSdlBackend(const SdlOptions& options, std::string& error);

// Writes the last presented frame of an SDL backend to a PNG file.
bool saveScreenshot(Backend& backend, const std::string& path, std::string& error);

// The last presented frame as 8-bit RGB, row by row from the top-left corner (tests, tools).
struct FramePixels {
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Pixel&) const = default;
    };
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const {
        return pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    }
};
bool readFrame(Backend& backend, FramePixels& out, std::string& error);

// The backdrop of a window backend (tests, benchmarks): switched on or off, and how often it
// was made and copied under a frame.
struct BackdropStats {
    long made = 0, used = 0;
    size_t held = 0, drawn = 0; // of the last frame: world draws the backdrop stood for, and all
};
void setKeepBackdrop(Backend& backend, bool on);
BackdropStats backdropStats(Backend& backend);
// The name of the renderer drawing a window backend ("software", "opengl", ...), or "".
std::string windowRendererName(Backend& backend);
// Asks a window backend's window for another size (tests).
void resizeWindow(Backend& backend, int width, int height);

// The size a picture declares in its <svg> element (width and height, else the viewBox), in
// pixels. False when the text is not an SVG document or declares no usable size.
bool svgNaturalSize(const std::string& svgText, float& width, float& height);

} // namespace castra

#ifdef __EMSCRIPTEN__
namespace castra {
class Engine;
// The browser build. The page drives the frames: each animation frame of the page runs one
// frame of the game, so the loop never blocks. Takes the engine for good (the page outlives
// every C++ frame); the hooks give what the page asks of the game. Does not return.
struct BrowserHooks {
    std::string (*dumpState)(Engine&) = nullptr;
    // Runs one script command between frames (tests drive the page through it).
    bool (*command)(Engine&, const std::string& line, std::string& error) = nullptr;
    // A battle is being fought: the screen is kept awake.
    bool (*inBattle)(Engine&) = nullptr;
};
[[noreturn]] void runBrowserLoop(std::unique_ptr<Engine> engine, BrowserHooks hooks);
// Whether the last frame drew anything (a frame that would show the same picture draws nothing).
bool lastFrameDrawn(Backend& backend);
// The window follows the page's size (CSS pixels); what was held is let go.
void fitBrowserWindow(Backend& backend, int cssWidth, int cssHeight);
void releaseHeldInput(Backend& backend);
} // namespace castra
#endif
