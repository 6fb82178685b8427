// Drawing a raid the way the window draws it: a hidden 1280 x 720 window (SDL's offscreen
// driver, the window's own renderer and textures), the camp "sc1" with its ground, and N
// figures made from the game's templates, walking and animated, kept in view (a figure that
// walks out of the view comes back in at the far side, out of the timing), at zoom 0.4 (the
// whole camp) and 1.
//   build/default/bench/bench_window_draw
//
// BM_WindowRaidFrame/N/zoom%/way    one frame of the game, drawing included; `way` 0 is the
//                                   window as it was drawn before (the GL renderer, whatever
//                                   rasterises it, and the whole frame drawn each time), 1 as
//                                   it is drawn now (SDL's software renderer where the GL one
//                                   is the processor rasterising, the still back of the world
//                                   kept in a texture), 2 the software renderer drawing
//                                   whole frames (what the backdrop saves on its own)
// BM_WindowRaidOverBefore/N/zoom%   both ways in the same run, frame for frame: their process
//                                   CPU time a frame (all threads) and the ratio before / now
//
// The times are the process's CPU time (MeasureProcessCPUTime: a GL rasteriser's own threads
// count too). The label says which renderer drew and how many figures were in view at the end.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "army/base_sprite.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "state/classwide.h"

namespace castra {
namespace {

struct Raid {
    std::unique_ptr<Engine> engine;
    std::vector<GameObject*> figures;
    Vec2 centre, half; // the view, in world units
};

// way 0: as before; 1: as now; 2: the software renderer drawing whole frames.
Raid makeRaid(int n, float zoom, int way, std::string& why) {
    resetClassWideState();
    SaveLoadState::gameLoaded = true;
    SdlOptions o;
    o.hidden = true;
    o.width = 1280;
    o.height = 720;
    o.keepBackdrop = way == 1;
    o.preferSoftwareRenderer = way != 0;
    auto backend = makeSdlBackend(o, why);
    if (!backend) return {};
    EngineConfig cfg;
    cfg.echoLog = false;
    Raid r;
    r.engine = std::make_unique<Engine>(cfg, std::move(backend));
    const auto data = std::filesystem::temp_directory_path() / ("castra-bench-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    r.engine->device().setPersistentDataPath(data.string());
    if (!r.engine->loadSceneNow("sc1", &why)) return {};
    r.engine->runFrames(2);
    TopManagerState::time = 1e9f;
    TopManagerState::step = 10;
    GameObject* cam = r.engine->scene()->Find("Main Camera");
    auto* c = cam ? cam->GetComponent<Camera2D>() : nullptr;
    if (!c) return why = "no camera", Raid{};
    c->zoom = zoom;
    r.engine->runFrame();
    const float ppu = c->pixelsPerUnit(1280, 720);
    r.centre = {cam->position().x, cam->position().y};
    r.half = {600 / ppu, 320 / ppu};
    const char* kinds[] = {"Legionair", "Centurion", "Cavalry", "GSoldier1a", "GSoldier2b", "GCavalryc"};
    const int32_t types[] = {1, 2, 3, 11, 12, 13};
    Random layout(3);
    for (int i = 0; i < n; ++i) {
        const float x = r.centre.x + layout.Range(-r.half.x, r.half.x);
        const float y = r.centre.y + layout.Range(-r.half.y, r.half.y);
        GameObject* f = r.engine->scene()->Instantiate(kinds[i % 6], {x, y, figure::depthOf(y)});
        auto* b = f ? f->GetComponent<BaseSprite>() : nullptr;
        if (!b) return why = "no figure", Raid{};
        b->type = types[i % 6];
        b->isMoving = true;
        b->direction = layout.Range(0, 8);
        r.figures.push_back(f);
    }
    r.engine->runFrame();
    for (GameObject* f : r.figures)
        if (auto* b = f->GetComponent<BaseSprite>()) b->health = 1e9f; // nobody dies
    return r;
}

// Figures that walked out of the view come back in at its other side. Says how many are in
// view (and alive).
int keepInView(Raid& r) {
    int in = 0;
    for (GameObject* f : r.figures) {
        if (f->destroyPending()) continue;
        Vec3 p = f->position();
        const float dx = p.x - r.centre.x, dy = p.y - r.centre.y;
        if (dx < -r.half.x) p.x += 2 * r.half.x;
        if (dx > r.half.x) p.x -= 2 * r.half.x;
        if (dy < -r.half.y) p.y += 2 * r.half.y;
        if (dy > r.half.y) p.y -= 2 * r.half.y;
        if (p.x != f->position().x || p.y != f->position().y) f->setPosition({p.x, p.y, figure::depthOf(p.y)});
        ++in;
    }
    return in;
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string rendererOf(Engine& e) {
    return windowRendererName(e.backend());
}

void BM_WindowRaidFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const float zoom = static_cast<float>(state.range(1)) / 100.0f;
    const int way = static_cast<int>(state.range(2));
    std::string why;
    Raid r = makeRaid(n, zoom, way, why);
    if (!r.engine) return state.SkipWithError(("no hidden window: " + why).c_str());
    r.engine->runFrames(120); // every walking picture drawn once at its size
    int inView = 0;
    for (auto _ : state) {
        r.engine->runFrame();
        state.PauseTiming();
        inView = keepInView(r);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(inView) + " figures in view, zoom " + std::to_string(state.range(1)) + "%, " +
                   rendererOf(*r.engine) + (way == 1 ? " + backdrop" : ", whole frames"));
}
BENCHMARK(BM_WindowRaidFrame)
    ->Args({200, 40, 0})
    ->Args({200, 40, 1})
    ->Args({200, 40, 2})
    ->Args({200, 100, 0})
    ->Args({200, 100, 1})
    ->Args({200, 100, 2})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_WindowRaidOverBefore(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const float zoom = static_cast<float>(state.range(1)) / 100.0f;
    std::string why;
    double seconds[2] = {0, 0};
    long frames = 0;
    int inView[2] = {0, 0};
    std::string names[2];
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            Raid r = makeRaid(n, zoom, way, why);
            if (!r.engine) return state.SkipWithError(("no hidden window: " + why).c_str());
            names[way] = rendererOf(*r.engine);
            r.engine->runFrames(120);
            for (int i = 0; i < 300; ++i) {
                const double t0 = processSeconds();
                r.engine->runFrame();
                seconds[way] += processSeconds() - t0;
                inView[way] = keepInView(r);
            }
        }
        frames += 300;
    }
    const double f = static_cast<double>(frames);
    state.counters["before_ms"] = seconds[0] / f * 1e3;
    state.counters["now_ms"] = seconds[1] / f * 1e3;
    state.counters["ratio"] = seconds[1] > 0 ? seconds[0] / seconds[1] : 0;
    state.SetLabel(std::to_string(inView[0]) + " and " + std::to_string(inView[1]) + " figures in view, zoom " +
                   std::to_string(state.range(1)) + "%; before " + names[0] + ", now " + names[1] + " + backdrop");
}
BENCHMARK(BM_WindowRaidOverBefore)->Args({200, 40})->Args({200, 100})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace castra
