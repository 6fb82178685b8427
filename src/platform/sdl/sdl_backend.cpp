#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>

#include "platform/engine.h"
#include "platform/sdl/sdl_art.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_text.h"

namespace castra {

namespace {

using sdl::DrawnTexture;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kMaxDelta = 0.1;

Uint8 channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color sdlColour(const Colour& c, float alpha = 1) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

// Pixel edges of a rectangle, rounded so that rectangles that touch share their edge.
SDL_Rect snap(float x, float y, float w, float h) {
    int l = static_cast<int>(std::lround(x)), t = static_cast<int>(std::lround(y));
    int r = static_cast<int>(std::lround(x + w)), b = static_cast<int>(std::lround(y + h));
    return {l, t, r - l, b - t};
}

// A rectangle whose size does not depend on where it lies, so that a picture of that size is
// copied without scaling wherever it is drawn.
SDL_Rect place(float x, float y, float w, float h) {
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
            std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h)))};
}

int px(float v) {
    return static_cast<int>(std::lround(v));
}

bool finite(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Whether a GL renderer's rasteriser is the processor itself (Mesa's llvmpipe or softpipe,
// SwiftShader): that is a renderer only in name.
bool rasterisedInSoftware(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
    (void)renderer;
    return false;
#else
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    if (!text) return false;
    const std::string what = reinterpret_cast<const char*>(text);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (what.find(soft) != std::string::npos) return true;
    return false;
#endif
}

// SDL's software renderer on the window; a render driver asked for by name is not asked again.
SDL_Renderer* makeSoftwareRenderer(SDL_Window* window) {
    // The window's own pixels go straight to the display; by default SDL would show them
    // through a GL texture, that is through the very rasteriser this renderer stands in for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (r) return r;
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    return r;
}

class SdlBackend : public Backend {
  public:
    ~SdlBackend() override;
    bool init(const SdlOptions& o, std::string& error);

    bool headless() const override { return false; }
    double now() override;
    double beginFrame() override;
    void pollEvents(Engine& engine) override;
    bool wantsDrawing() const override { return true; }
    void present(const DrawList& list) override;
    AudioBackend& audio() override { return *audio_; }
    Vec2 textureSize(const std::string& name) override { return art_->naturalSize(name); }
    int screenWidth() const override { return screenW_; }
    int screenHeight() const override { return screenH_; }
    float pixelsPerPoint() const override;

    // The last presented frame in a new ARGB surface.
    SDL_Surface* readBack(std::string& error);
#ifdef __EMSCRIPTEN__
    double browserFrame();
    void fitToPage(int cssWidth, int cssHeight);
    void releaseInput();
    bool lastFrameDrawn() const { return !skippedPresent_; }
#endif

  private:
    void log(const std::string& line);
    std::string resolve(const std::string& relative) const;
    void refreshScreenSize();
    void handle(const SDL_Event& e, Engine& engine);
    void pauseApp(Engine& engine, bool paused);
    void quit(Engine& engine);
    Vec2 mousePixels(int x, int y) const;

    void draw(const DrawList& list);
    // The world's draws [from, to) over what is drawn already.
    void drawWorld(const DrawList& list, size_t from, size_t to);
    // Copies the backdrop under the frame when it holds the list's first draws (making it
    // anew first when the view has stood still), and says how many draws it covered: 0 when
    // the frame is to be drawn whole.
    size_t useBackdrop(const DrawList& list);
    bool makeBackdrop(const DrawList& list, size_t count);
    void dropBackdrop();
    void drawTexture(const DrawnTexture& t, const SDL_Rect& dst, const SDL_Rect* src, const SDL_Color& c,
                     bool blend = true);
    void drawText(const std::string& text, float pixelSize, const Colour& colour, float alpha, bool bold,
                  int wrapWidth, int align, float anchorX, float anchorY, const SDL_Rect* box);
    void fillRect(const SDL_Rect& r, const SDL_Color& c);
    void fillRounded(const SDL_Rect& r, float radius, const SDL_Color& c);
    bool onScreen(const SDL_Rect& r) const {
        return r.x < screenW_ && r.y < screenH_ && r.x + r.w > 0 && r.y + r.h > 0;
    }

    SdlOptions options_;
    bool videoInit_ = false, eventsInit_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false, vsync_ = false;
    bool vsyncHolds_ = true; // cleared when frames come faster than the display shows them
    bool skippedPresent_ = false; // the last frame showed the same picture: nothing was presented
    bool redrawNeeded_ = false;   // the window lost its picture (exposed, resized)
    int fastFrames_ = 0;
    int refreshRate_ = 0;
    std::unique_ptr<sdl::ArtCache> art_;
    std::unique_ptr<sdl::TextCache> text_;
    std::unique_ptr<sdl::MixerAudio> audio_;
    int screenW_ = 1280, screenH_ = 720;

    Engine* engine_ = nullptr;
    std::vector<std::string> pendingLog_;

    Uint64 start_ = 0, lastFrame_ = 0;
    double freq_ = 1;
    long frames_ = 0;

    sdl::TouchTracker touches_;
    std::set<SDL_Keycode> backKeys_;
    bool backTapped_ = false;
    float wheel_ = 0;
    bool minimised_ = false;

    bool rendererPending_ = false; // the renderer holds drawing not yet in the frame
    bool presented_ = false;
    DrawList last_; // a window's back buffer is gone once presented: screenshots draw it again

    // The still back of the world: the first `draws.size()` world draws of a frame, drawn over
    // the background into a texture of the screen's size, for a view that has not moved.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::vector<WorldDraw> draws;
        Vec2 camera;
        float pixelsPerUnit = 0;
        Colour background;
        int longer = 0; // frames in a row that more draws than it holds stood still
    } backdrop_;
    bool backdropRefused_ = false; // the texture could not be had: logged once, drawn whole
    int viewHeld_ = 0;             // drawn frames in a row with the same view
    BackdropStats backdropStats_;

  public:
    void setKeepBackdrop(bool on) {
        options_.keepBackdrop = on;
        if (!on) dropBackdrop();
    }
    const BackdropStats& backdropStats() const { return backdropStats_; }
    std::string rendererName() const {
        SDL_RendererInfo info;
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
        return info.name;
    }
    void resizeWindow(int w, int h) {
        // As a window manager that ignores the window's least size would.
        if (window_) SDL_SetWindowMinimumSize(window_, 1, 1);
        if (window_) SDL_SetWindowSize(window_, w, h);
        refreshScreenSize();
    }
};

SdlBackend::~SdlBackend() {
    dropBackdrop();
    text_.reset();
    art_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (eventsInit_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool SdlBackend::init(const SdlOptions& o, std::string& error) {
    options_ = o;
    options_.width = std::clamp(o.width, 64, 8192);
    options_.height = std::clamp(o.height, 64, 8192);
    if (options_.contentDir.empty()) options_.contentDir = CASTRA_CONTENT_DIR;
    if (options_.generatedDir.empty()) options_.generatedDir = CASTRA_GENERATED_DIR;

    // Each tap from one stream: the mouse does not make touches, touches do not make mouse
    // events (and those SDL still makes are told apart by their id and ignored).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    if (o.offscreen) {
        for (const char* driver : {"offscreen", "dummy"}) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
            videoInit_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            if (videoInit_) break;
        }
        // The software renderer draws into a surface without any video driver; events still
        // need their own subsystem.
        if (!videoInit_ && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) eventsInit_ = true;
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error = std::string("cannot draw offscreen: ") + SDL_GetError();
            return false;
        }
        software_ = true;
    } else {
        // With no Wayland session to find, asking for one only fills stderr with complaints.
#ifdef __EMSCRIPTEN__
        const bool wayland = true; // the page's canvas is the only display
#else
        const bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
#endif
        const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
        int r = 0;
        if (o.hidden) {
            // A window nobody sees: SDL's offscreen driver, whatever display there is.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            r = SDL_InitSubSystem(SDL_INIT_VIDEO);
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        } else {
            if (!wayland && !chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
            r = SDL_InitSubSystem(SDL_INIT_VIDEO);
            if (!wayland && !chosen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
        if (r != 0) {
            error =
                std::string("no display to open a window on (") + SDL_GetError() + "); run with --headless";
            return false;
        }
        videoInit_ = true;
        // Without a display SDL falls back on drivers that show nothing.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if ((name == "offscreen" || name == "dummy") && !(asked && name == asked) && !o.hidden) {
            error = "no display to open a window on (SDL found only its " + name +
                    " driver); run with --headless";
            return false;
        }
        // Within the display's usable area (the desktop less its panels): a 1280 x 720 window on
        // a 1024 x 768 display would hang off its edges.
        SDL_Rect usable{};
        if (!o.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            // Room for the window's title bar and borders, which SDL does not count.
            fitWindowSize(options_.width, options_.height, usable.w - 16, usable.h - 48);
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
        window_ = SDL_CreateWindow("Castra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, flags);
        if (!window_) {
            error =
                std::string("no display to open a window on (") + SDL_GetError() + "); run with --headless";
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 320, 180);
        // Nothing paces a window nobody sees. Its display has no graphics card either: unless
        // the GL renderer is asked for, it is not tried (Mesa's rasteriser, made and dropped,
        // would leave its allocations behind).
        if (!(o.hidden && o.preferSoftwareRenderer))
            renderer_ = SDL_CreateRenderer(window_, -1,
                                           SDL_RENDERER_ACCELERATED | (o.hidden ? 0 : SDL_RENDERER_PRESENTVSYNC));
        else
            renderer_ = makeSoftwareRenderer(window_);
        if (renderer_ && o.preferSoftwareRenderer && !std::getenv("SDL_RENDER_DRIVER") &&
            rasterisedInSoftware(renderer_)) {
            // A "graphics card" that is the processor rasterising (Mesa's llvmpipe on a display
            // without one) costs far more for the same picture than SDL's own software renderer.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            renderer_ = makeSoftwareRenderer(window_);
            if (renderer_)
                log("The display has no graphics card: the window is drawn with the software renderer");
        }
        if (!renderer_) {
            log(std::string("No accelerated renderer for the window (") + SDL_GetError() +
                "): the software renderer draws it");
            renderer_ = makeSoftwareRenderer(window_);
        }
        if (!renderer_) {
            error = std::string("cannot draw in the window (") + SDL_GetError() + "); run with --headless";
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        }
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0)
            refreshRate_ = mode.refresh_rate;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    IMG_Init(IMG_INIT_PNG);

    auto resolver = [this](const std::string& rel) { return resolve(rel); };
    auto sink = [this](const std::string& line) { log(line); };
    // The software renderer is slow to scale: it gets pictures at the exact size they show.
    art_ = std::make_unique<sdl::ArtCache>(renderer_, resolver, sink,
                                           surface_    ? sdl::ArtMode::ExactSurfaces
                                           : software_ ? sdl::ArtMode::ExactTextures
                                                       : sdl::ArtMode::Scaled);
    text_ = std::make_unique<sdl::TextCache>(renderer_, resolver, sink);
    audio_ = std::make_unique<sdl::MixerAudio>(o.offscreen || o.hidden, sink);
    refreshScreenSize();
    start_ = SDL_GetPerformanceCounter();
    freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    return true;
}

void SdlBackend::log(const std::string& line) {
    // Until the engine's first frame there is no engine log to write to: the lines wait.
    if (engine_)
        engine_->log().line(line);
    else
        pendingLog_.push_back(line);
}

std::string SdlBackend::resolve(const std::string& relative) const {
    if (engine_) return engine_->contentPath(relative);
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path a = fs::path(options_.contentDir) / relative;
    if (fs::exists(a, ec)) return a.string();
    fs::path b = fs::path(options_.generatedDir) / relative;
    if (fs::exists(b, ec)) return b.string();
    return a.string();
}

void SdlBackend::refreshScreenSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        screenW_ = w;
        screenH_ = h;
    }
}

} // namespace

void fitWindowSize(int& w, int& h, int areaW, int areaH) {
    if (areaW <= 0 || areaH <= 0 || w <= 0 || h <= 0 || (w <= areaW && h <= areaH)) return;
    const double k = std::min(static_cast<double>(areaW) / w, static_cast<double>(areaH) / h);
    w = std::max(1, static_cast<int>(w * k));
    h = std::max(1, static_cast<int>(h * k));
}

double frameWait(double sinceLast, double period, bool vsyncHolds) {
    if (vsyncHolds || sinceLast >= period || sinceLast < 0) return 0;
    return period - sinceLast;
}

namespace {

double SdlBackend::now() {
    if (options_.offscreen || options_.hidden) return static_cast<double>(frames_) * kFrame;
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / freq_;
}

double SdlBackend::beginFrame() {
#ifdef __EMSCRIPTEN__
    return browserFrame();
#endif
    ++frames_;
    if (options_.offscreen || options_.hidden) return kFrame;
    Uint64 t = SDL_GetPerformanceCounter();
    if (lastFrame_ == 0) {
        lastFrame_ = t;
        return kFrame;
    }
    // A vsynced display near 60 Hz paces the frames itself; waiting as well would miss its
    // beat. Anything else waits out the rest of the display's frame (1/60 s when it does not
    // say). A minimised window may not wait for the display at all, and a renderer may claim
    // vsync and not keep it (software renderers on X): frames that come much faster than the
    // display's refresh show it, and from then on the backend waits itself.
    const double period = refreshRate_ >= 30 && refreshRate_ <= 240 ? 1.0 / refreshRate_ : kFrame;
    bool paced =
        vsync_ && vsyncHolds_ && !skippedPresent_ && !minimised_ && refreshRate_ >= 50 && refreshRate_ <= 75;
    double elapsed = static_cast<double>(t - lastFrame_) / freq_;
    if (paced) {
        // A tenth of the way is the display's own: thirty frames in a row that fast mean no vsync.
        fastFrames_ = elapsed < period * 0.5 ? fastFrames_ + 1 : 0;
        if (fastFrames_ >= 30) {
            vsyncHolds_ = false;
            log("The display does not pace the frames: they are capped at its refresh");
        }
    }
    const double wait = frameWait(elapsed, period, paced);
    if (wait > 0) {
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        t = SDL_GetPerformanceCounter();
    }
    double dt = static_cast<double>(t - lastFrame_) / freq_;
    lastFrame_ = t;
    return std::clamp(dt, 0.0, kMaxDelta);
}
#ifdef __EMSCRIPTEN__
// The page calls each frame on its display's beat: nothing to wait for.
double SdlBackend::browserFrame() {
    ++frames_;
    Uint64 t = SDL_GetPerformanceCounter();
    double dt = lastFrame_ == 0 ? kFrame : static_cast<double>(t - lastFrame_) / freq_;
    lastFrame_ = t;
    return std::clamp(dt, 0.0, kMaxDelta);
}

void SdlBackend::fitToPage(int cssWidth, int cssHeight) {
    if (!window_ || cssWidth <= 0 || cssHeight <= 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != cssWidth || h != cssHeight) SDL_SetWindowSize(window_, cssWidth, cssHeight);
    refreshScreenSize();
}

void SdlBackend::releaseInput() {
    touches_.cancelAll();
    backKeys_.clear();
}
#endif

float SdlBackend::pixelsPerPoint() const {
    if (!window_) return 1;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 && screenW_ > 0 ? static_cast<float>(screenW_) / static_cast<float>(ww) : 1;
}

Vec2 SdlBackend::mousePixels(int x, int y) const {
    if (!window_) return {static_cast<float>(x), static_cast<float>(y)};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // On a high-density screen the window has fewer points than the renderer has pixels.
    float kx = ww > 0 ? static_cast<float>(screenW_) / static_cast<float>(ww) : 1;
    float ky = wh > 0 ? static_cast<float>(screenH_) / static_cast<float>(wh) : 1;
    return {static_cast<float>(x) * kx, static_cast<float>(y) * ky};
}

void SdlBackend::pauseApp(Engine& engine, bool paused) {
    if (engine.paused() != paused) engine.applicationPause(paused);
}

void SdlBackend::quit(Engine& engine) { engine.quit(); /* the save is written on the way out */ }

void SdlBackend::handle(const SDL_Event& e, Engine& engine) {
    using Kind = sdl::TouchTracker::Kind;
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        quit(engine);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        touches_.cancelAll();
        pauseApp(engine, true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        pauseApp(engine, false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit(engine);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            touches_.cancelAll();
            pauseApp(engine, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (minimised_) {
                minimised_ = false;
                pauseApp(engine, false);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Whatever was held is let go: its release goes to another window.
            touches_.cancelAll();
            backKeys_.clear();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            refreshScreenSize();
            redrawNeeded_ = true;
            backdropRefused_ = false; // another size may have one
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            redrawNeeded_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        touches_.push({e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up, sdl::TouchTracker::kMouse,
                       mousePixels(e.button.x, e.button.y)});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
        touches_.push({Kind::Move, sdl::TouchTracker::kMouse, mousePixels(e.motion.x, e.motion.y)});
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float y = static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        wheel_ += y;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        Kind k = e.type == SDL_FINGERDOWN ? Kind::Down : e.type == SDL_FINGERUP ? Kind::Up : Kind::Move;
        Vec2 p{e.tfinger.x * static_cast<float>(screenW_), e.tfinger.y * static_cast<float>(screenH_)};
        touches_.push(
            {k, {static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId)}, p});
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
            e.key.keysym.sym == SDLK_AC_BACK) {
            backKeys_.insert(e.key.keysym.sym);
            backTapped_ = true;
        } else if (e.key.keysym.sym == SDLK_F11 && window_) {
            bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
    case SDL_KEYUP:
        backKeys_.erase(e.key.keysym.sym);
        break;
    default:
        break;
    }
}

void SdlBackend::pollEvents(Engine& engine) {
    if (engine_ != &engine) {
        engine_ = &engine;
        for (auto& line : pendingLog_)
            engine.log().line(line);
        pendingLog_.clear();
        // Offscreen runs are for pictures and tests: they never start a browser.
        if (!options_.offscreen && !options_.hidden)
            engine.device().setUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    }
    SDL_Event e;
    while (!engine.device().quitRequested() && SDL_PollEvent(&e))
        handle(e, engine);
    refreshScreenSize();

    InputFrame f;
    f.touches = touches_.nextFrame();
    // A press shorter than a frame still shows for one frame.
    f.back = !backKeys_.empty() || backTapped_;
    backTapped_ = false;
    f.wheel = wheel_;
    wheel_ = 0;
    engine.setLiveInput(f);
}

// ---- drawing -------------------------------------------------------------------------------

void SdlBackend::drawTexture(const DrawnTexture& t, const SDL_Rect& dst, const SDL_Rect* src,
                             const SDL_Color& c, bool blend) {
    // A missing picture shows as it is, only faded.
    const bool tint = !t.placeholder && (c.r != 255 || c.g != 255 || c.b != 255);
    if (t.texture) {
        SDL_SetTextureColorMod(t.texture, tint ? c.r : 255, tint ? c.g : 255, tint ? c.b : 255);
        SDL_SetTextureAlphaMod(t.texture, c.a);
        if (!blend) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        if (t.flip)
            SDL_RenderCopyEx(renderer_, t.texture, src, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
        else
            SDL_RenderCopy(renderer_, t.texture, src, &dst);
        if (!blend) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        rendererPending_ = true;
        return;
    }
    if (!t.plain || !surface_) return;
    // Straight into the frame: what the renderer still holds goes first.
    if (rendererPending_) {
        SDL_RenderFlush(renderer_);
        rendererPending_ = false;
    }
    const int sw = src ? src->w : t.width, sh = src ? src->h : t.height;
    const bool scaled = sw != dst.w || sh != dst.h;
    SDL_Surface* s = !scaled && blend && !tint && c.a == 255 && t.rle ? t.rle : t.plain;
    SDL_Rect d = dst; // the blit clips it
    if (s == t.plain) {
        SDL_SetSurfaceColorMod(s, tint ? c.r : 255, tint ? c.g : 255, tint ? c.b : 255);
        SDL_SetSurfaceAlphaMod(s, c.a);
        if (!blend) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    }
    if (scaled)
        SDL_BlitScaled(s, src, surface_, &d);
    else
        SDL_BlitSurface(s, src, surface_, &d);
    if (s == t.plain) {
        SDL_SetSurfaceColorMod(s, 255, 255, 255);
        SDL_SetSurfaceAlphaMod(s, 255);
        if (!blend) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    }
}

void SdlBackend::fillRect(const SDL_Rect& r, const SDL_Color& c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    rendererPending_ = true;
}

void SdlBackend::fillRounded(const SDL_Rect& r, float radius, const SDL_Color& c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    radius = std::clamp(radius, 0.0f, static_cast<float>(std::min(r.w, r.h)) / 2.0f);
    if (radius < 1.5f) {
        fillRect(r, c);
        return;
    }
    constexpr int kSteps = 6; // per corner
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const float x1 = x0 + static_cast<float>(r.w), y1 = y0 + static_cast<float>(r.h);
    const SDL_FPoint centres[4] = {{x1 - radius, y0 + radius},
                                   {x0 + radius, y0 + radius},
                                   {x0 + radius, y1 - radius},
                                   {x1 - radius, y1 - radius}};
    std::vector<SDL_Vertex> v;
    v.reserve(2 + 4 * (kSteps + 1));
    v.push_back({{(x0 + x1) / 2, (y0 + y1) / 2}, c, {0, 0}});
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= kSteps; ++k) {
            // Screen y runs downward: the corners go round anticlockwise on screen.
            float a = std::numbers::pi_v<float> / 2.0f *
                      (static_cast<float>(corner) + static_cast<float>(k) / kSteps);
            v.push_back({{centres[corner].x + radius * std::cos(a), centres[corner].y - radius * std::sin(a)},
                         c,
                         {0, 0}});
        }
    std::vector<int> idx;
    const int ring = static_cast<int>(v.size()) - 1;
    for (int k = 0; k < ring; ++k) {
        idx.push_back(0);
        idx.push_back(1 + k);
        idx.push_back(1 + (k + 1) % ring);
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
    rendererPending_ = true;
}

void SdlBackend::drawText(const std::string& text, float pixelSize, const Colour& colour, float alpha,
                          bool bold, int wrapWidth, int align, float anchorX, float anchorY,
                          const SDL_Rect* box) {
    if (text.empty() || !(pixelSize >= 2) || !std::isfinite(pixelSize)) return;
    SDL_Color c = sdlColour(colour, alpha);
    if (c.a == 0) return;
    int size = static_cast<int>(std::lround(std::min(pixelSize, 4096.0f)));
    int used = std::clamp(size, sdl::TextCache::kMinSize, sdl::TextCache::kMaxSize);
    float k = static_cast<float>(size) / static_cast<float>(used);
    int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(static_cast<float>(wrapWidth) / k)) : 0;
    DrawnTexture t = text_->get(text, used, c, bold, wrap, align);
    if (!t.texture) return;
    float w = static_cast<float>(t.width) * k, h = static_cast<float>(t.height) * k;
    float x, y;
    if (box) {
        // Inside a widget: placed by its alignment, centred from top to bottom.
        float bx = static_cast<float>(box->x), bw = static_cast<float>(box->w);
        x = align < 0 ? bx : align > 0 ? bx + bw - w : bx + (bw - w) / 2;
        y = static_cast<float>(box->y) + (static_cast<float>(box->h) - h) / 2;
    } else {
        x = align < 0 ? anchorX : align > 0 ? anchorX - w : anchorX - w / 2;
        y = anchorY - h / 2;
    }
    SDL_Rect dst = place(x, y, w, h);
    if (!onScreen(dst)) return;
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
    rendererPending_ = true;
}

void SdlBackend::drawWorld(const DrawList& list, size_t from, size_t to) {
    const float sw = static_cast<float>(screenW_), sh = static_cast<float>(screenH_);
    const float ppu = list.pixelsPerUnit > 0 ? list.pixelsPerUnit : worldPixelsPerUnit(list.zoom, sh);
    if (!(ppu > 0) || !std::isfinite(ppu)) return;
    const float cx = list.camera.x, cy = list.camera.y;
    auto sx = [&](float x) { return sw / 2 + (x - cx) * ppu; };
    auto sy = [&](float y) { return sh / 2 - (y - cy) * ppu; };

    for (size_t n = from; n < to && n < list.world.size(); ++n) {
        const WorldDraw& d = list.world[n];
        if (!finite(d.x, d.y, d.w, d.h)) continue;
        SDL_Color c = sdlColour(d.colour);
        if (c.a == 0) continue;
        if (d.kind == WorldDraw::Text) {
            float px = d.h * ppu;
            if (!(px >= 2)) continue;
            // Cheap bounds before any text is rendered: no glyph is wider than its size.
            size_t lines = 1, longest = 0, run = 0;
            for (char ch : d.text) {
                if (ch == '\n') {
                    ++lines;
                    run = 0;
                } else {
                    longest = std::max(longest, ++run);
                }
            }
            float ax = sx(d.x), ay = sy(d.y);
            float ew = static_cast<float>(longest) * px, eh = static_cast<float>(lines) * px * 1.5f;
            SDL_Rect bound = snap(ax - ew, ay - eh, 2 * ew, 2 * eh);
            if (!onScreen(bound)) continue;
            drawText(d.text, px, d.colour, 1, false, 0, d.align, ax, ay, nullptr);
            continue;
        }
        if (!(d.w > 0) || !(d.h > 0) || d.texture.empty()) continue;
        const float left = sx(d.x), top = sy(d.y + d.h), pw = d.w * ppu, ph = d.h * ppu;
        SDL_Rect whole = place(left, top, pw, ph);
        if (!onScreen(whole)) continue;
        if (d.kind == WorldDraw::Sprite) {
            DrawnTexture t = art_->get(d.texture, whole.w, whole.h, d.flipX);
            drawTexture(t, whole, nullptr, c);
            continue;
        }
        // Tiled: the picture repeats from the lower-left corner; the last row and column are
        // cut to the area. Only the tiles on screen are drawn.
        const float tw = d.tileW > 0 ? std::min(d.tileW, d.w) : d.w;
        const float th = d.tileH > 0 ? std::min(d.tileH, d.h) : d.h;
        const float tpw = tw * ppu, tph = th * ppu;
        if (!(tpw >= 1) || !(tph >= 1)) continue; // too small to see
        const int cols = static_cast<int>(std::ceil(d.w / tw - 1e-4f));
        const int rows = static_cast<int>(std::ceil(d.h / th - 1e-4f));
        const float bottom = sy(d.y);
        const int i0 = std::max(0, static_cast<int>(std::floor(-left / tpw)));
        const int i1 = std::min(cols - 1, static_cast<int>(std::floor((sw - left) / tpw)));
        const int j0 = std::max(0, static_cast<int>(std::floor((bottom - sh) / tph)));
        const int j1 = std::min(rows - 1, static_cast<int>(std::floor(bottom / tph)));
        if (i0 > i1 || j0 > j1) continue;
        if (static_cast<long>(i1 - i0 + 1) * static_cast<long>(j1 - j0 + 1) > 200000) continue;
        // Every tile has the same size in pixels, rounded up: neighbours overlap by a pixel
        // rather than leave a seam.
        const int tileW = static_cast<int>(std::ceil(tpw - 1e-3f)),
                  tileH = static_cast<int>(std::ceil(tph - 1e-3f));
        DrawnTexture t = art_->get(d.texture, tileW, tileH, false);
        if (!t.valid()) continue;
        for (int j = j0; j <= j1; ++j) {
            const float fy = std::min(1.0f, (d.h - static_cast<float>(j) * th) / th);
            const int tileBottom = px(bottom - static_cast<float>(j) * tph);
            const int dstH = fy >= 1 ? tileH : std::max(1, px(static_cast<float>(tileH) * fy));
            for (int i = i0; i <= i1; ++i) {
                const float fx = std::min(1.0f, (d.w - static_cast<float>(i) * tw) / tw);
                const int dstW = fx >= 1 ? tileW : std::max(1, px(static_cast<float>(tileW) * fx));
                SDL_Rect dst{px(left + static_cast<float>(i) * tpw), tileBottom - dstH, dstW, dstH};
                if (fx >= 1 && fy >= 1) {
                    drawTexture(t, dst, nullptr, c);
                } else {
                    // The tile's lower-left part.
                    const int srcW = fx >= 1 ? t.width : std::max(1, px(static_cast<float>(t.width) * fx));
                    const int srcH = fy >= 1 ? t.height : std::max(1, px(static_cast<float>(t.height) * fy));
                    SDL_Rect src{0, t.height - srcH, srcW, srcH};
                    drawTexture(t, dst, &src, c);
                }
            }
        }
    }
}

namespace {
float viewScale(const DrawList& list, int screenH) {
    return list.pixelsPerUnit > 0 ? list.pixelsPerUnit : worldPixelsPerUnit(list.zoom, static_cast<float>(screenH));
}
bool sameView(const DrawList& a, const DrawList& b, int screenH) {
    return a.camera == b.camera && viewScale(a, screenH) == viewScale(b, screenH) && a.background == b.background;
}
// How many first world draws two lists have in common.
size_t commonDraws(const std::vector<WorldDraw>& a, const std::vector<WorldDraw>& b) {
    const size_t n = std::min(a.size(), b.size());
    size_t k = 0;
    while (k < n && a[k] == b[k]) ++k;
    return k;
}
// A backdrop is made anew to hold this many more draws once they have stood still this long.
constexpr size_t kGrowDraws = 4;
constexpr int kGrowFrames = 30;
// The largest backdrop kept, in pixels (a 4K screen): beyond, the frame is drawn whole.
constexpr long kMaxBackdropPixels = 3840L * 2160L;
} // namespace

void SdlBackend::dropBackdrop() {
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    backdrop_ = Backdrop{};
}

bool SdlBackend::makeBackdrop(const DrawList& list, size_t count) {
    if (backdropRefused_) return false;
    if (!backdrop_.texture || backdrop_.width != screenW_ || backdrop_.height != screenH_) {
        dropBackdrop();
        const long pixels = static_cast<long>(screenW_) * static_cast<long>(screenH_);
        SDL_Texture* t = nullptr;
        std::string why;
        if (pixels > kMaxBackdropPixels) {
            why = "the window is larger than " + std::to_string(kMaxBackdropPixels) + " pixels";
        } else {
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenW_, screenH_);
            if (!t) why = SDL_GetError();
        }
        if (!t) {
            // Once: a window that cannot have one now would not have one the next frame either.
            backdropRefused_ = true;
            log("The world's backdrop is not kept for a " + std::to_string(screenW_) + "x" + std::to_string(screenH_) +
                " window (" + why + "): every frame is drawn whole");
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        backdrop_.texture = t;
        backdrop_.width = screenW_;
        backdrop_.height = screenH_;
    }
    if (SDL_SetRenderTarget(renderer_, backdrop_.texture) != 0) {
        backdropRefused_ = true;
        log(std::string("The world's backdrop cannot be drawn into (") + SDL_GetError() +
            "): every frame is drawn whole");
        dropBackdrop();
        return false;
    }
    SDL_Color bg = sdlColour(list.background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    drawWorld(list, 0, count);
    SDL_SetRenderTarget(renderer_, nullptr);
    backdrop_.draws.assign(list.world.begin(), list.world.begin() + static_cast<std::ptrdiff_t>(count));
    backdrop_.camera = list.camera;
    backdrop_.pixelsPerUnit = viewScale(list, screenH_);
    backdrop_.background = list.background;
    backdrop_.longer = 0;
    ++backdropStats_.made;
    return true;
}

size_t SdlBackend::useBackdrop(const DrawList& list) {
    if (!options_.keepBackdrop || !window_ || backdropRefused_) return 0;
    const bool viewHeld = backdrop_.texture && backdrop_.width == screenW_ && backdrop_.height == screenH_ &&
                          list.camera == backdrop_.camera && viewScale(list, screenH_) == backdrop_.pixelsPerUnit &&
                          list.background == backdrop_.background;
    size_t held = 0;
    if (viewHeld && list.world.size() >= backdrop_.draws.size() &&
        std::equal(backdrop_.draws.begin(), backdrop_.draws.end(), list.world.begin()))
        held = backdrop_.draws.size();
    // What stood still since the last frame, seen from where it was seen then.
    const bool stood = presented_ && sameView(list, last_, screenH_);
    viewHeld_ = stood ? viewHeld_ + 1 : 0;
    const size_t still = stood ? commonDraws(list.world, last_.world) : 0;
    bool make = false;
    if (held > 0) {
        // More of the world stands still than the backdrop holds (figures at the back stopped):
        // it is made again to hold them once they have stood a while.
        backdrop_.longer = still >= held + kGrowDraws ? backdrop_.longer + 1 : 0;
        make = backdrop_.longer >= kGrowFrames;
    } else {
        // Not before the pictures of a new scale have settled at their exact size (drawn at
        // that size for a few frames, see ArtCache): the backdrop would keep them as they were
        // first drawn.
        make = still > 0 && viewHeld_ > sdl::ArtCache::kSettleFrames;
    }
    if (make && makeBackdrop(list, still)) held = still;
    if (held == 0) return 0;
    SDL_RenderCopy(renderer_, backdrop_.texture, nullptr, nullptr);
    rendererPending_ = true;
    ++backdropStats_.used;
    backdropStats_.held = held;
    return held;
}

void SdlBackend::draw(const DrawList& list) {
    const size_t behind = useBackdrop(list);
    backdropStats_.drawn = list.world.size();
    if (behind == 0) backdropStats_.held = 0;
    if (behind == 0) {
        SDL_Color bg = sdlColour(list.background);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255); // the screen itself is opaque
        SDL_RenderClear(renderer_);
        rendererPending_ = true;
    }
    drawWorld(list, behind, list.world.size());

    const float k = Widget::uiScale(static_cast<float>(screenW_), static_cast<float>(screenH_));
    for (const WidgetDraw& d : list.widgets) {
        const float a = std::clamp(d.alpha, 0.0f, 1.0f);
        if (!(a > 0) || !finite(d.rect.x, d.rect.y, d.rect.w, d.rect.h)) continue;
        SDL_Rect r = place(d.rect.x, d.rect.y, d.rect.w, d.rect.h);
        if (!onScreen(r)) continue;
        switch (d.kind) {
        case WidgetDraw::Panel:
            if (!d.texture.empty())
                drawTexture(art_->get(d.texture, r.w, r.h, false), r, nullptr, sdlColour(d.colour, a));
            else
                fillRect(r, sdlColour(d.colour, a));
            break;
        case WidgetDraw::Label:
            drawText(d.text, d.fontSize, d.colour, a, false, r.w, d.align, 0, 0, &r);
            break;
        case WidgetDraw::Bar: {
            fillRect(r, sdlColour(d.colour, a));
            float v = std::isfinite(d.value) ? std::clamp(d.value, 0.0f, 1.0f) : 0.0f;
            SDL_Rect fill = snap(d.rect.x, d.rect.y, d.rect.w * v, d.rect.h);
            fillRect(fill, sdlColour(d.fill, a));
            break;
        }
        case WidgetDraw::Button: {
            if (!d.texture.empty()) {
                drawTexture(art_->get(d.texture, r.w, r.h, false), r, nullptr, sdlColour(d.colour, a));
            } else {
                // A plain button: a darker rim round a rounded face.
                float radius = std::min(static_cast<float>(r.h) * 0.3f, 14.0f * k);
                Colour rim{d.colour.r * 0.55f, d.colour.g * 0.55f, d.colour.b * 0.55f, d.colour.a};
                fillRounded(r, radius, sdlColour(rim, a));
                int inset = std::max(1, static_cast<int>(std::lround(2.0f * k)));
                SDL_Rect face{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
                fillRounded(face, radius - static_cast<float>(inset), sdlColour(d.colour, a));
            }
            float lum = 0.299f * d.colour.r + 0.587f * d.colour.g + 0.114f * d.colour.b;
            Colour ink = lum > 0.55f ? Colour{0.1f, 0.08f, 0.05f, 1} : Colour{1, 1, 1, 1};
            drawText(d.text, d.fontSize, ink, a, true, r.w, 0, 0, 0, &r);
            break;
        }
        }
    }

    // The immediate-mode pass: pictures as they are, without blending.
    for (const GuiTextureDraw& g : list.gui) {
        if (!finite(g.rect.x, g.rect.y, g.rect.w, g.rect.h) || !(g.rect.w > 0) || !(g.rect.h > 0)) continue;
        SDL_Rect r = place(g.rect.x, g.rect.y, g.rect.w, g.rect.h);
        if (!onScreen(r)) continue;
        drawTexture(art_->get(g.texture, r.w, r.h, false), r, nullptr, {255, 255, 255, 255}, false);
    }
}

void SdlBackend::present(const DrawList& list) {
    // A window that would show the same picture again is left as it is: an idle camp costs
    // next to nothing. (The frame is then paced by the wait at its start, not by vsync.)
    if (window_ && presented_ && !redrawNeeded_ && list.sameAs(last_)) {
        skippedPresent_ = true;
        return;
    }
    redrawNeeded_ = false;
    skippedPresent_ = false;
    draw(list);
    rendererPending_ = false;
    art_->endFrame();
    text_->endFrame();
    SDL_RenderPresent(renderer_);
    presented_ = true;
    if (window_) last_ = list;
}

SDL_Surface* SdlBackend::readBack(std::string& error) {
    if (!presented_) {
        error = "no frame has been drawn yet";
        return nullptr;
    }
    if (window_) draw(last_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace

#ifdef __EMSCRIPTEN__
void fitBrowserWindow(Backend& backend, int cssWidth, int cssHeight) {
    if (auto* b = dynamic_cast<SdlBackend*>(&backend)) b->fitToPage(cssWidth, cssHeight);
}

void releaseHeldInput(Backend& backend) {
    if (auto* b = dynamic_cast<SdlBackend*>(&backend)) b->releaseInput();
}

bool lastFrameDrawn(Backend& backend) {
    auto* b = dynamic_cast<SdlBackend*>(&backend);
    return b && b->lastFrameDrawn();
}
#endif

std::unique_ptr<Backend> makeSdlBackend(const SdlOptions& options, std::string& error) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->init(options, error)) return nullptr;
    return b;
}

bool saveScreenshot(Backend& backend, const std::string& path, std::string& error) {
    auto* sdlBackend = dynamic_cast<SdlBackend*>(&backend);
    if (!sdlBackend) {
        error = "screenshots need the window backend";
        return false;
    }
    SDL_Surface* s = sdlBackend->readBack(error);
    if (!s) return false;
    // A screen has no transparency: the picture is written opaque.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!rgb) {
        error = std::string("cannot convert the frame: ") + SDL_GetError();
        return false;
    }
    int r = IMG_SavePNG(rgb, path.c_str());
    SDL_FreeSurface(rgb);
    if (r != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

void setKeepBackdrop(Backend& backend, bool on) {
    if (auto* b = dynamic_cast<SdlBackend*>(&backend)) b->setKeepBackdrop(on);
}

BackdropStats backdropStats(Backend& backend) {
    auto* b = dynamic_cast<SdlBackend*>(&backend);
    return b ? b->backdropStats() : BackdropStats{};
}

std::string windowRendererName(Backend& backend) {
    auto* b = dynamic_cast<SdlBackend*>(&backend);
    return b ? b->rendererName() : std::string();
}

void resizeWindow(Backend& backend, int width, int height) {
    if (auto* b = dynamic_cast<SdlBackend*>(&backend)) b->resizeWindow(width, height);
}

bool readFrame(Backend& backend, FramePixels& out, std::string& error) {
    auto* sdlBackend = dynamic_cast<SdlBackend*>(&backend);
    if (!sdlBackend) {
        error = "only the window backend has pixels";
        return false;
    }
    SDL_Surface* s = sdlBackend->readBack(error);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.pixels.assign(static_cast<size_t>(s->w) * static_cast<size_t>(s->h), {});
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] = {
                static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

} // namespace castra
