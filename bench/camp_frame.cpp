// The frame logic of a camp of 100 standing buildings rebuilt from the director's list (tents,
// houses, stables, onagers and ballistas with their footprints), with the camp builder, the
// purse and the relay, on the headless backend.
//   build-camp/bench/bench_camp_frame

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene_file.h"
#include "state/classwide.h"

namespace castra {
namespace {

const char* kScene = R"(<scene name="sc1">
  <object name="GameManager"><Relay/></object>
  <object name="Stats"><Stats/></object>
  <object name="ArrowGold" active="false"><Panel/></object>
  <include part="camp_builder"/>
</scene>)";

void BM_CampFrame(benchmark::State& state) {
    resetClassWideState();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        // Four cells apart, so that no two footprints share ground.
        TopManagerState::buildingx[i] = static_cast<float>((i % 10) * 1024 - 5000);
        TopManagerState::buildingy[i] = static_cast<float>((i / 10) * 724 - 3500);
        TopManagerState::buildingtype[i] = i % 5;
    }
    TopManagerState::nBuildingsRemaining = n;
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    Scene& scene = engine.emptyScene("sc1");
    std::string err;
    if (!engine.sceneFiles().loadSceneText(scene, kScene, "scenes/sc1.xml", err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    engine.runFrames(10);
    if (BuildingCreatorState::nBuildings != n) {
        state.SkipWithError("the camp was not rebuilt");
        return;
    }
    for (auto _ : state) engine.runFrame();
    state.SetLabel(std::to_string(n) + " buildings");
    resetClassWideState();
}
BENCHMARK(BM_CampFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace castra
