// The browser build's main loop and what the page and the game tell each other.
#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"

namespace castra {
namespace {

// Why the game is paused: any of them stops its frames.
enum PauseReason : unsigned { kHidden = 1, kPageGone = 2, kUpright = 4 };

struct BrowserRun {
    std::unique_ptr<Engine> engine;
    BrowserHooks hooks;
    std::string lastDump, lastStats, lastCommand;
    bool firstFrameTold = false;
    int storageFailuresTold = 0;
    bool battleTold = false;
    unsigned paused = 0;
    // The work of the last frames (game logic and drawing), in milliseconds, and whether
    // each drew anything.
    std::vector<double> work;
    std::vector<bool> drew;
    size_t next = 0;
    long frames = 0, drawnFrames = 0;
    // Frames in a row that drew nothing, and whether the loop runs at its idle pace.
    int undrawn = 0;
    bool idlePace = false;
    long audibleChanges = 0; // the audio's count of volume changes, as the last frame saw it
    int sounding = -1; // whether anything plays, as last told to the page (-1: not yet)
    int loops = 0;     // sources playing on the page's own audio (the music)
};

BrowserRun* run = nullptr;

// A camp that shows the same picture frame after frame needs no frame at the display's rate:
// after half a second of frames that drew nothing (no battle, no sound growing louder or
// softer) the loop runs ten times a second, and it is back at every animation frame as soon as
// one draws, a volume changes or the player touches the page. The music's fade counts frames:
// at the idle pace it would take ten seconds instead of under two, and the music buttons
// would wait for it as long.
constexpr int kIdleAfterFrames = 30;
constexpr int kIdleFrameMs = 100;

void setIdlePace(bool idle) {
    if (!run || run->idlePace == idle) return;
    run->idlePace = idle;
    if (idle)
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kIdleFrameMs);
    else
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

// The page lets the browser's audio rest while nothing plays (music off, no sound): mixing
// silence cost several per cent of a core.
EM_JS(void, tellSounding, (int on), {
    if (Module.castraSounding) Module.castraSounding(on !== 0);
});

// The game paused is silent: the page suspends its audio (the music's and SDL's) at once, and
// lets it go on where it was when the game comes back.
EM_JS(void, tellAudioPaused, (int on), {
    if (Module.castraLoops) Module.castraLoops.setPaused(on !== 0);
    if (Module.castraAudioPaused) Module.castraAudioPaused(on !== 0);
});

// The page keeps the screen awake while a battle is fought.
EM_JS(void, tellBattle, (int on), {
    if (Module.castraBattle) Module.castraBattle(on !== 0);
});

void setPaused(unsigned reason, bool on) {
    if (!run || !run->engine) return;
    const unsigned before = run->paused;
    run->paused = on ? (before | reason) : (before & ~reason);
    if ((before != 0) == (run->paused != 0)) return;
    Engine& engine = *run->engine;
    if (run->paused) {
        releaseHeldInput(engine.backend());
        if (!engine.paused()) engine.applicationPause(true); // saves
        // No frames at all until it comes back: nothing moves behind the page's cover.
        emscripten_pause_main_loop();
        tellAudioPaused(1);
    } else {
        if (engine.paused()) engine.applicationPause(false);
        tellAudioPaused(0);
        emscripten_resume_main_loop();
    }
}

// The tab hidden is the app going to the background: the game pauses and saves at once, in
// this event, because a hidden page runs no more frames.
EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setPaused(kHidden, e->hidden != 0);
    return EM_FALSE;
}

void frame() {
    Engine& engine = *run->engine;
    if (engine.device().quitRequested()) {
        // The player left the game (the save is written on the way out): a page cannot close
        // itself, so it says how to come back, and falls silent.
        emscripten_cancel_main_loop();
        tellAudioPaused(1);
        EM_ASM({
            if (Module.castraQuit) Module.castraQuit();
        });
        return;
    }
    const int w = EM_ASM_INT({ return window.innerWidth | 0; });
    const int h = EM_ASM_INT({ return window.innerHeight | 0; });
    fitBrowserWindow(engine.backend(), w, h);

    // Each time the page finds that the save could not be kept, the game's log says so once.
    const int failures = EM_ASM_INT({ return Module.castraStorageFailures | 0; });
    if (failures > run->storageFailuresTold) {
        run->storageFailuresTold = failures;
        engine.log().line("Progress cannot be kept: this browser refuses to store data");
    }

    const double t0 = emscripten_get_now();
    engine.runFrame();
    const double spent = emscripten_get_now() - t0;
    const bool drew = lastFrameDrawn(engine.backend());
    if (run->work.size() < 120) {
        run->work.push_back(spent);
        run->drew.push_back(drew);
    } else {
        run->work[run->next] = spent;
        run->drew[run->next] = drew;
    }
    run->next = (run->next + 1) % 120;
    ++run->frames;
    // A battle keeps every frame: figures count frames (a raider waits at the gate so many),
    // and one off the screen must not wait longer for it.
    const bool battle = run->hooks.inBattle && run->hooks.inBattle(engine);
    bool heard = false; // a volume changed in this frame
    // A loop the page could not play after all is mixed by the game from now on.
    if (auto* audio = dynamic_cast<sdl::MixerAudio*>(&engine.audio())) {
        audio->update();
        run->loops = audio->loopsPlaying();
        heard = audio->audibleChanges() != run->audibleChanges;
        run->audibleChanges = audio->audibleChanges();
    }
    if (drew) ++run->drawnFrames;
    if (drew || battle || heard) {
        run->undrawn = 0;
        setIdlePace(false);
    } else if (++run->undrawn >= kIdleAfterFrames) {
        setIdlePace(true);
    }
    int sounding = Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0 ? 1 : 0;
    for (int ch = 0, n = Mix_AllocateChannels(-1); ch < n && !sounding; ++ch)
        if (Mix_Playing(ch) && !Mix_Paused(ch)) sounding = 1; // a paused channel counts as playing
    if (sounding != run->sounding) {
        run->sounding = sounding;
        tellSounding(sounding);
    }

    if (run->hooks.inBattle) {
        if (battle != run->battleTold) {
            run->battleTold = battle;
            tellBattle(battle ? 1 : 0);
        }
    }

    if (!run->firstFrameTold) {
        run->firstFrameTold = true;
        EM_ASM({
            if (Module.castraFirstFrame) Module.castraFirstFrame();
        });
    }
}

} // namespace

void runBrowserLoop(std::unique_ptr<Engine> engine, BrowserHooks hooks) {
    run = new BrowserRun; // lives as long as the page
    run->engine = std::move(engine);
    run->hooks = hooks;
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
    if (!run || !run->engine || !run->hooks.dumpState) return "{}";
    run->lastDump = run->hooks.dumpState(*run->engine);
    return run->lastDump.c_str();
}

// The frame work of the last frames (at most 120): {"frames", "drawn", "meanMs", "maxMs",
// "p95Ms", "drawnOfLast"}; with `reset` the count starts again after this call.
EMSCRIPTEN_KEEPALIVE const char* castra_frame_stats(int reset) {
    using castra::run;
    if (!run) return "{}";
    std::vector<double> w = run->work;
    const long drawnOfLast = static_cast<long>(std::count(run->drew.begin(), run->drew.end(), true));
    if (reset) {
        run->work.clear();
        run->drew.clear();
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
    char buffer[320];
    std::snprintf(buffer, sizeof buffer,
                  "{\"frames\":%ld,\"drawn\":%ld,\"measured\":%zu,\"drawnOfLast\":%ld,\"meanMs\":%.3f,"
                  "\"maxMs\":%.3f,\"p95Ms\":%.3f,\"paused\":%u,\"idlePace\":%s,\"sounding\":%d,\"loops\":%d}",
                  run->frames, run->drawnFrames, w.size(), drawnOfLast, mean, most, p95, run->paused,
                  run->idlePace ? "true" : "false", run->sounding, run->loops);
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
EMSCRIPTEN_KEEPALIVE void castra_page_hidden(int hidden) { castra::setPaused(castra::kPageGone, hidden != 0); }

// The player touched the page (or it changed size): frames at the display's rate again.
EMSCRIPTEN_KEEPALIVE void castra_wake() {
    if (!castra::run) return;
    castra::run->undrawn = 0;
    castra::setIdlePace(false);
}

// The phone is held upright and the page covers the game: it pauses (and saves) as when hidden.
EMSCRIPTEN_KEEPALIVE void castra_upright(int upright) { castra::setPaused(castra::kUpright, upright != 0); }

// One script command ("call Class.Handler", "set Class.field VALUE"), run between frames.
// Returns "" when done, else the reason.
EMSCRIPTEN_KEEPALIVE const char* castra_command(const char* line) {
    using castra::run;
    if (!run || !run->engine || !run->hooks.command) return "no game";
    std::string error;
    run->lastCommand = run->hooks.command(*run->engine, line ? line : "", error) ? "" : (error.empty() ? "failed" : error);
    return run->lastCommand.c_str();
}
}

#endif
