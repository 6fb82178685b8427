// Drawing with the window backend's software renderer, offscreen at 1280 x 720: a battle's
// worth of figures (800 sprites from the game's walk frames) and 100 labels.
//   build/default/bench/bench_sdl_draw
//
// BM_SdlFrame/800/0/60    the frame with the 100 labels unchanged (their texts cached), the
//                         camera at zoom 0.6 (a battle overview: the field in view)
// BM_SdlFrame/800/1/60    every label's text changes every frame (counters, timers)
// BM_SdlFrame/800/0/100   at zoom 1: the figures at their full size, all 800 on screen
//                         (they cover it about five times over)
// BM_SdlColdStart      backend and engine made, scene built, first frame drawn

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "state/classwide.h"

namespace castra {
namespace {

// The first walk frame of every figure kind in every direction: foot soldiers, riders and
// civilians, as a battle mixes them.
std::vector<std::string> figurePictures() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(CASTRA_CONTENT_DIR) / "art", ec)) {
        std::string n = e.path().filename().string();
        if (n.find("_walk_") != std::string::npos && n.ends_with("_0.svg"))
            names.push_back(n.substr(0, n.size() - 4));
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("missing_figure"); // drawn as the placeholder
    return names;
}

struct Battle {
    std::unique_ptr<Engine> engine;
    std::vector<Label*> labels;
};

Battle makeBattle(int sprites, int labels, float zoom = 0.6f) {
    resetClassWideState();
    SdlOptions o;
    o.offscreen = true;
    std::string err;
    auto backend = makeSdlBackend(o, err);
    if (!backend) return {};
    EngineConfig cfg;
    cfg.echoLog = false;
    Battle b;
    b.engine = std::make_unique<Engine>(cfg, std::move(backend));
    Scene& s = b.engine->emptyScene("bench");
    GameObject* cam = s.CreateObject("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->AddComponent<Camera2D>()->zoom = zoom;
    static const std::vector<std::string> pictures = figurePictures();
    Random layout(11);
    for (int i = 0; i < sprites; ++i) {
        GameObject* o2 = s.CreateObject("figure" + std::to_string(i));
        // Every figure on screen, whatever the zoom.
        o2->setPosition({layout.Range(-600.0f, 600.0f) / zoom, layout.Range(-320.0f, 320.0f) / zoom,
                         layout.Range(0.0f, 10.0f)});
        auto* sp = o2->AddComponent<Sprite>();
        sp->texture = pictures[static_cast<size_t>(i * 7) % pictures.size()];
        sp->flipX = i % 3 == 0;
    }
    for (int i = 0; i < labels; ++i) {
        GameObject* o2 = s.CreateObject("label" + std::to_string(i));
        auto* l = o2->AddComponent<Label>();
        l->anchor = "topleft";
        l->x = static_cast<float>(10 + (i % 10) * 125);
        l->y = static_cast<float>(10 + (i / 10) * 70);
        l->width = 120;
        l->height = 30;
        l->fontSize = 18;
        l->text = "Gold " + std::to_string(35000 + i);
        b.labels.push_back(l);
    }
    return b;
}

void BM_SdlFrame(benchmark::State& state) {
    const bool changing = state.range(1) != 0;
    Battle b = makeBattle(static_cast<int>(state.range(0)), 100, static_cast<float>(state.range(2)) / 100.0f);
    if (!b.engine) {
        state.SkipWithError("no offscreen SDL backend");
        return;
    }
    b.engine->runFrames(5);
    long n = 0;
    for (auto _ : state) {
        if (changing)
            for (Label* l : b.labels)
                l->text = "Gold " + std::to_string(n * 7 + reinterpret_cast<uintptr_t>(l) % 1000);
        b.engine->runFrame();
        ++n;
    }
    state.SetLabel(std::to_string(state.range(0)) + " sprites, 100 labels" + (changing ? " changing" : "") +
                   ", zoom " + std::to_string(state.range(2)) + "%");
}
BENCHMARK(BM_SdlFrame)->Args({800, 0, 60})->Args({800, 1, 60})->Args({800, 0, 100})->Unit(benchmark::kMillisecond);

void BM_SdlColdStart(benchmark::State& state) {
    for (auto _ : state) {
        Battle b = makeBattle(800, 100);
        if (!b.engine) {
            state.SkipWithError("no offscreen SDL backend");
            return;
        }
        b.engine->runFrame();
        state.PauseTiming();
        b.engine.reset(); // tearing down is not part of the start
        state.ResumeTiming();
    }
    state.SetLabel("backend + engine + 800 sprites + 100 labels + first frame");
}
BENCHMARK(BM_SdlColdStart)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace castra
