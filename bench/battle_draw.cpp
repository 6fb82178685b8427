// Drawing a battle with the window backend's software renderer, offscreen at 1280 x 720: N
// figures made from the game's templates, walking and animated (their clips advance every
// frame), all in view of a camera at zoom 0.6 (one that walks out of the view comes back in at
// its far side, outside the timing; the label says how many were in view at the end). This is
// the screenshot path, with no ground; bench_window_draw draws the window's way.
//   build/default/bench/bench_battle_draw
//
// BM_BattleDraw/N    one whole frame: the figures' logic and clips, then the drawing

#include <benchmark/benchmark.h>

#include <vector>

#include "army/base_sprite.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "state/classwide.h"

namespace castra {
namespace {

void BM_BattleDraw(benchmark::State& state) {
    resetClassWideState();
    SdlOptions o;
    o.offscreen = true;
    std::string err;
    auto backend = makeSdlBackend(o, err);
    if (!backend) return state.SkipWithError(("no offscreen SDL backend: " + err).c_str());
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::move(backend));
    Scene& s = engine.emptyScene("bench");
    const float zoom = 0.6f;
    GameObject* cam = s.CreateObject("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->AddComponent<Camera2D>()->zoom = zoom;
    TopManagerState::step = 10;
    const char* kinds[] = {"Legionair", "Centurion", "Cavalry", "Turtle", "GSoldier1a", "GSoldier2b", "GCavalryc"};
    const int32_t types[] = {1, 2, 3, 4, 11, 12, 13};
    Random layout(3);
    const int n = static_cast<int>(state.range(0));
    std::vector<GameObject*> figures;
    const float halfW = 560.0f / zoom, halfH = 300.0f / zoom;
    for (int i = 0; i < n; ++i) {
        const float x = layout.Range(-560.0f, 560.0f) / zoom, y = layout.Range(-300.0f, 300.0f) / zoom;
        GameObject* f = s.Instantiate(kinds[i % 7], {x, y, figure::depthOf(y)});
        auto* b = f->GetComponent<BaseSprite>();
        b->type = types[i % 7];
        b->ndelay = 0;
        b->ndelay2 = 0;
        b->isMoving = true;
        b->direction = layout.Range(0, 8);
        figures.push_back(f);
    }
    auto keepInView = [&] {
        int in = 0;
        for (GameObject* f : figures) {
            if (f->destroyPending()) continue;
            Vec3 p = f->position();
            if (p.x < -halfW) p.x += 2 * halfW;
            if (p.x > halfW) p.x -= 2 * halfW;
            if (p.y < -halfH) p.y += 2 * halfH;
            if (p.y > halfH) p.y -= 2 * halfH;
            if (p.x != f->position().x || p.y != f->position().y) f->setPosition({p.x, p.y, figure::depthOf(p.y)});
            ++in;
        }
        return in;
    };
    engine.runFrame(); // every figure starts
    for (GameObject* f : figures) f->GetComponent<BaseSprite>()->health = 1e9f; // no fight kills
    for (int i = 0; i < 300; ++i) { // every walking picture of every kind drawn once at its size
        engine.runFrame();
        keepInView();
    }
    int inView = 0;
    for (auto _ : state) {
        engine.runFrame();
        state.PauseTiming();
        inView = keepInView();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(inView) + " animated figures in view, zoom 0.6");
}
BENCHMARK(BM_BattleDraw)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace castra
