// Saving a full camp: the text of 100 buildings, the army and the purse, then the whole write
// (temporary file, sync, rename, folder sync) into a folder of the system's temporary folder.
//   build/default/bench/bench_save_file

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "persistence/save_file.h"
#include "state/classwide.h"

namespace castra {
namespace {

void fullCamp() {
    resetClassWideState();
    TopManagerState::step = 30;
    for (int i = 0; i < kBuildingSlots; ++i) {
        BuildingCreatorState::buildingx[i] = -1536.5f + 37.25f * static_cast<float>(i);
        BuildingCreatorState::buildingy[i] = 362.75f - 18.5f * static_cast<float>(i);
        BuildingCreatorState::buildingtype[i] = i % 5;
        BuildingCreatorState::buildingstate[i] = 1;
    }
    BuildingCreatorState::nBuildings = kBuildingSlots;
    ManagerState::tLegion = 540;
    ManagerState::tCent = 95;
    ManagerState::tCaval = 80;
    ManagerState::tTurtle = 3;
    StatsState::gold = 16777216;
    StatsState::crystals = 1234;
}

void BM_SaveTextOfAFullCamp(benchmark::State& state) {
    fullCamp();
    for (auto _ : state) benchmark::DoNotOptimize(buildSaveText());
}
BENCHMARK(BM_SaveTextOfAFullCamp)->Unit(benchmark::kMicrosecond);

void BM_SaveFileOfAFullCamp(benchmark::State& state) {
    fullCamp();
    std::string dir = (std::filesystem::temp_directory_path() / "castra-bench-save-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state)
        if (!writeSaveFile(dir, nullptr)) state.SkipWithError("the save failed");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveFileOfAFullCamp)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace castra
