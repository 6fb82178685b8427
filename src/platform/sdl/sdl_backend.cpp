#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_window.h"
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

} // namespace

using sdl::SdlBackend;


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
