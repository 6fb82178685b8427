// A purchase in the camp: the search for the free ground nearest the middle of the view that
// places the new building, from the lucky case (the middle is free) to the worst (nothing is
// free within reach, every spot tried): an empty camp, one obstacle over all the ground, and a
// camp packed with 99 tents around the view (297 footprint rows to test against).
//   build/default/bench/bench_free_ground

#include <benchmark/benchmark.h>

#include "camp/building_creator.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene_file.h"
#include "state/classwide.h"

namespace castra {
namespace {

const char* kScene = R"(<scene name="sc1">
  <object name="Main Camera" y="500" z="-10"><Camera2D zoom="0.4"/></object>
  <object name="GameManager"><Relay/></object>
  <object name="Stats"><Stats/></object>
  <object name="ArrowGold" active="false"><Panel/></object>
  <include part="camp_builder"/>
  FLOOD
</scene>)";

void BM_NewBuildingFindsFreeGround(benchmark::State& state) {
    resetClassWideState();
    const int64_t which = state.range(0);
    std::string xml = kScene;
    xml.replace(xml.find("FLOOD"), 5,
                which == 1 ? R"(<object name="Flood"><Collider shape="box" width="9000" height="9000" layer="Obstacle"/></object>)"
                           : "");
    if (which == 2) {
        // Three cells apart, touching: no spot within reach is free.
        for (int i = 0; i < 99; ++i) { // the registry keeps room for one more
            const int u = i % 10 - 5, v = i / 10 - 5;
            TopManagerState::buildingx[i] = static_cast<float>(128 * 3 * (u - v));
            TopManagerState::buildingy[i] = 362 + 90.5f * 3 * static_cast<float>(u + v);
            TopManagerState::buildingtype[i] = 0;
        }
        TopManagerState::nBuildingsRemaining = 99;
    }
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    Scene& scene = engine.emptyScene("sc1");
    std::string err;
    if (!engine.sceneFiles().loadSceneText(scene, xml, "scenes/sc1.xml", err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    engine.runFrames(3);
    auto* bc = scene.FindAny("BuildingCreator")->GetComponent<BuildingCreator>();
    for (auto _ : state) {
        StatsState::gold = 35000;
        bc->OnBuild0();
        state.PauseTiming();
        if (!bc->selectedBuilding) {
            state.SkipWithError("nothing was bought");
            break;
        }
        bc->Cancel();
        engine.runFrames(20);
        state.ResumeTiming();
    }
    static const char* kLabels[] = {"an empty camp", "no free ground: an obstacle", "no free ground: 99 tents"};
    state.SetLabel(kLabels[which]);
    resetClassWideState();
}
BENCHMARK(BM_NewBuildingFindsFreeGround)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace castra
