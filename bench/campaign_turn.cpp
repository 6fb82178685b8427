// A whole campaign turn headless, as the autoplayer plays it from the intro: the camp built and
// hired, the raid fought and paid, the attack, the village battle and its results, home again.
// Reported as frames per wall-clock second and as a multiple of real time (game seconds played
// per wall-clock second).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/autoplay.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "state/classwide.h"

namespace {

void BM_CampaignTurn(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "castra-bench-turn";
    long frames = 0;
    double wall = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        fs::create_directories(data);
        castra::resetClassWideState();
        castra::EngineConfig cfg;
        cfg.echoLog = false;
        castra::Engine engine(cfg, std::make_unique<castra::HeadlessBackend>());
        engine.device().setPersistentDataPath(data.string());
        engine.loadSceneNow("intro");
        const auto start = std::chrono::steady_clock::now();
        castra::AutoplayReport r = castra::Autoplayer::run(engine, 0, nullptr, 1);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += r.frames;
        if (!r.completed || r.turns.size() != 1) state.SkipWithError("the turn was not played to its end");
    }
    state.counters["frames_per_turn"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
    state.counters["times_real_time"] = static_cast<double>(frames) / 60.0 / wall;
    fs::remove_all(data);
}
BENCHMARK(BM_CampaignTurn)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
