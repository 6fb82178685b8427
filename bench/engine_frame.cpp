// One headless frame with N objects, each with a behaviour and a moving collider.
//   build/default/bench/bench_engine_frame

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "state/classwide.h"

namespace castra {
namespace {

// Measures the cost of one engine frame without a window. The benchmark fills a scene with n
// walkers, each carrying a circle collider, lets it settle, then runs one frame per iteration.
// Walkers turn back at the edges of a 4000 by 3000 field, so the crowd doesn't thin out however
// many iterations run.
class Walker : public Behaviour {
    CASTRA_COMPONENT(Walker)
public:
    float vx = 1, vy = 0.5f;
    int touches = 0;
    void Update() override {
        Vec3 p = gameObject()->position();
        // The same speed undoes the step out: at x 1999 with vx 3 a walker reaches 2002, flips,
        // and is back at 1999.
        if (p.x > 2000 || p.x < -2000) vx = -vx;
        if (p.y > 1500 || p.y < -1500) vy = -vy;
        gameObject()->setPosition(p.x + vx, p.y + vy);
    }
    void OnCollisionEnter(const Collision&) override { ++touches; }
};

void BM_HeadlessFrame(benchmark::State& state) {
    resetClassWideState();
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    Scene& scene = engine.emptyScene("bench");
    // The fixed seed gives each run the same layout, keeping timings comparable.
    Random layout(5);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* o = scene.CreateObject("walker" + std::to_string(i));
        o->setPosition(layout.Range(-2000.0f, 2000.0f), layout.Range(-1500.0f, 1500.0f));
        auto* w = o->AddComponent<Walker>();
        w->vx = layout.Range(-3.0f, 3.0f);
        w->vy = layout.Range(-3.0f, 3.0f);
        auto* c = o->AddComponent<Collider>();
        c->shape = "circle";
        c->radius = 30;
        c->layerName = "Figure";
        c->shapeChanged();
    }
    // Untimed, so first-frame work stays out of the measurement.
    engine.runFrames(10);
    for (auto _ : state) engine.runFrame();
    state.SetLabel(std::to_string(n) + " objects");
}
BENCHMARK(BM_HeadlessFrame)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace castra
