// The browser build's main loop and what the page and the game tell each other.
#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/sdl_backend.h"

namespace castra {
namespace {

struct BrowserRun {
    std::unique_ptr<Engine> engine;
    std::string (*dumpState)(Engine&) = nullptr;
    std::string lastDump, lastStats;
    bool firstFrameTold = false;
    bool storageTold = false;
    // The work of the last frames (game logic and drawing), in milliseconds.
    std::vector<double> work;
    size_t next = 0;
    long frames = 0;
};

BrowserRun* run = nullptr;

void setPaused(bool paused) {
    if (!run || !run->engine) return;
    Engine& engine = *run->engine;
    if (paused) releaseHeldInput(engine.backend());
    if (engine.paused() != paused) engine.applicationPause(paused);
}

// The tab hidden is the app going to the background: the game pauses and saves at once, in
// this event, because a hidden page runs no more frames.
EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setPaused(e->hidden != 0);
    return EM_FALSE;
}

void frame() {
    Engine& engine = *run->engine;
    if (engine.device().quitRequested()) {
        // The player left the game (the save is written on the way out): a page cannot close
        // itself, so it says how to come back.
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.castraQuit) Module.castraQuit();
        });
        return;
    }
    const int w = EM_ASM_INT({ return window.innerWidth | 0; });
    const int h = EM_ASM_INT({ return window.innerHeight | 0; });
    fitBrowserWindow(engine.backend(), w, h);

    if (!run->storageTold) {
        run->storageTold = true;
        const int ok = EM_ASM_INT({ return Module.castraStorageOk === false ? 0 : 1; });
        if (!ok) engine.log().line("Progress cannot be kept: this browser refuses to store data");
    }

    const double t0 = emscripten_get_now();
    engine.runFrame();
    const double spent = emscripten_get_now() - t0;
    if (run->work.size() < 120)
        run->work.push_back(spent);
    else
        run->work[run->next] = spent;
    run->next = (run->next + 1) % 120;
    ++run->frames;

    if (!run->firstFrameTold) {
        run->firstFrameTold = true;
        EM_ASM({
            if (Module.castraFirstFrame) Module.castraFirstFrame();
        });
    }
}

} // namespace

void runBrowserLoop(std::unique_ptr<Engine> engine, std::string (*dumpState)(Engine&)) {
    run = new BrowserRun; // lives as long as the page
    run->engine = std::move(engine);
    run->dumpState = dumpState;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    // The frame rate of the page's display (requestAnimationFrame); never returns.
    emscripten_set_main_loop(frame, 0, 1);
    __builtin_unreachable();
}

} // namespace castra

// Called by the page.
extern "C" {

// The state dump as JSON (tests read the camera, the buildings and the log through it).
EMSCRIPTEN_KEEPALIVE const char* castra_state_json() {
    using castra::run;
    if (!run || !run->engine || !run->dumpState) return "{}";
    run->lastDump = run->dumpState(*run->engine);
    return run->lastDump.c_str();
}

// The frame work of the last frames (at most 120): {"frames", "meanMs", "maxMs", "p95Ms"};
// with `reset` the count starts again after this call.
EMSCRIPTEN_KEEPALIVE const char* castra_frame_stats(int reset) {
    using castra::run;
    if (!run) return "{}";
    std::vector<double> w = run->work;
    if (reset) {
        run->work.clear();
        run->next = 0;
    }
    double mean = 0, most = 0, p95 = 0;
    if (!w.empty()) {
        for (double v : w) mean += v;
        mean /= static_cast<double>(w.size());
        std::sort(w.begin(), w.end());
        most = w.back();
        p95 = w[std::min(w.size() - 1, static_cast<size_t>(static_cast<double>(w.size()) * 0.95))];
    }
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "{\"frames\":%ld,\"meanMs\":%.3f,\"maxMs\":%.3f,\"p95Ms\":%.3f}",
                  run->frames, mean, most, p95);
    run->lastStats = buffer;
    return run->lastStats.c_str();
}

// The browser's back gesture: the back key, pressed and let go.
EMSCRIPTEN_KEEPALIVE void castra_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// The page is going away (pagehide): the game pauses and saves, as when it is hidden.
EMSCRIPTEN_KEEPALIVE void castra_page_hidden(int hidden) {
    castra::setPaused(hidden != 0);
}
}

#endif
