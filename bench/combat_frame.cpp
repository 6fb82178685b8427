// The frame of the camp scene in a raid with 20 burning buildings (50 fires each) and 10 stones
// and bolts kept in flight, on the headless backend: with no figures (what the fires and the
// projectiles cost alone, against the same camp without them) and with 800 figures of a raid
// at its height (400 legionaries and 400 raiders spread over the camp, walking and fighting,
// made tough enough that no fight kills them; figures_start and figures_end say how many
// stood when the timing began and ended).
//   build/default/bench/bench_combat_frame

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "army/base_sprite.h"
#include "combat/building_details.h"
#include "combat/projectile.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "state/classwide.h"

namespace castra {
namespace {

using B = BuildingCreatorState;

// A camp of 20 houses (and an onager and a ballista), four cells apart, each burning with
// `fires` fires; out of the way of the flight lane used for the projectiles.
bool burningCamp(Engine& engine, int fires, int figures, std::string& why) {
    resetClassWideState();
    int n = 0;
    for (int i = 0; i < 22; ++i) {
        TopManagerState::buildingx[n] = static_cast<float>(-2400 + 1024 * (i % 6));
        TopManagerState::buildingy[n] = static_cast<float>(-1000 + 724 * (i / 6));
        TopManagerState::buildingtype[n] = i < 20 ? i % 3 : i - 17;
        ++n;
    }
    TopManagerState::nBuildingsRemaining = n;
    if (!engine.loadSceneNow("sc1", &why)) return false;
    engine.runFrames(10);
    if (B::nBuildings != n) return why = "the camp was not rebuilt", false;
    TopManagerState::step = 10;
    TopManagerState::time = 1e9f; // the director does not end this raid
    std::vector<BuildingDetails*> houses;
    for (auto& o : engine.scene()->objects())
        if (auto* d = o->GetComponent<BuildingDetails>(); d && d->registered() && d->buildingIndex <= 2)
            houses.push_back(d);
    for (auto* d : houses)
        d->strength = d->strength1 = d->doneStrength = 3000;
    for (int f = 0; f < fires; ++f) {
        for (auto* d : houses)
            d->strength -= 30;
        engine.runFrame();
    }
    for (auto* d : houses)
        if (d->nfire != fires) return why = "a house did not burn", false;
    // The figures of a raid at its height, half Romans and half raiders, spread over the camp
    // and each heading somewhere in it.
    Random spread(7);
    for (int i = 0; i < figures; ++i) {
        const bool roman = i % 2 == 0;
        const Vec3 at{spread.Range(-2600.0f, 3000.0f), spread.Range(-1200.0f, 2400.0f), -1.15f};
        GameObject* o = engine.scene()->Instantiate(roman ? "Legionair" : "GSoldier1a", at);
        auto* f = o ? o->GetComponent<BaseSprite>() : nullptr;
        if (!f) return why = "no figure", false;
        f->type = roman ? ManagerState::LEGION : ManagerState::GSOLDIER1;
        f->aimx = spread.Range(-2600.0f, 3000.0f);
        f->aimy = spread.Range(-1200.0f, 2400.0f);
        (roman ? ManagerState::RomanSoldiers : ManagerState::GallicSoldiers).emplace_back(o);
    }
    engine.runFrames(2);
    // No sword kills them, so the count holds while the frame is timed (a stone or a bolt
    // still may: the benchmark says how many stood at the end).
    for (auto& o : engine.scene()->objects())
        if (auto* b = o->GetComponent<BaseSprite>()) b->health = 1e9f;
    return true;
}

// Figures alive on the field.
int standing(Engine& engine) {
    int n = 0;
    for (auto& o : engine.scene()->objects())
        if (!o->destroyPending() && (o->tag == "Roman" || o->tag == "Gallic"))
            if (auto* b = o->GetComponent<BaseSprite>(); b && b->nkilled == -1) ++n;
    return n;
}

// Keeps `count` projectiles in flight along a lane clear of the buildings.
void keepInFlight(Engine& engine, int count, long& serial) {
    Scene& s = *engine.scene();
    int flying = 0;
    for (auto& o : s.objects())
        if (!o->destroyPending() && o->GetComponent<Projectile>()) ++flying;
    for (; flying < count; ++flying, ++serial)
        s.Instantiate(serial % 2 ? "Stone" : "Bolt",
                      {-4000.0f + 60.0f * static_cast<float>(serial % 10), 2600, -1.25f});
}

void BM_BurningRaidFrame(benchmark::State& state) {
    const int fires = static_cast<int>(state.range(0));
    const int projectiles = static_cast<int>(state.range(1));
    const int spawned = static_cast<int>(state.range(2));
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    std::string why;
    if (!burningCamp(engine, fires, spawned, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    long serial = 0;
    const int figures = standing(engine);
    for (auto _ : state) {
        state.PauseTiming();
        keepInFlight(engine, projectiles, serial);
        state.ResumeTiming();
        engine.runFrame();
    }
    state.counters["figures_start"] = figures;
    state.counters["figures_end"] = standing(engine);
    state.SetLabel("20 houses x " + std::to_string(fires) + " fires, " + std::to_string(projectiles) +
                   " projectiles, " + std::to_string(figures) + " figures");
    resetClassWideState();
}
// Arguments: fires a house, projectiles in flight, figures on the field.
BENCHMARK(BM_BurningRaidFrame)
    ->Args({0, 0, 0})
    ->Args({0, 10, 0})
    ->Args({50, 0, 0})
    ->Args({50, 10, 0})
    ->Args({0, 0, 800})
    ->Args({50, 10, 800})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace castra
