// The save-file reader must never crash, whatever the file holds, and whatever it accepts
// must save again as a file it reads back without a single problem.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "persistence/save_file.h"
#include "state/classwide.h"

namespace {

// Reads arbitrary bytes as a save, checks the class-wide state this leaves, then writes that state
// out and reads it back to compare. Both reads fill the same static state, so the first result is
// copied to locals before the reset between them. A failed check traps, which the fuzzer reports
// as a crash.
void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// The tolerance is absolute up to 1 and relative above: 0.5 may differ by 0.000001, 16777216 by
// about 16.8. NaN compares false and so fails.
bool near(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    using T = TopManagerState;
    // Static state outlives a call, so without this a result could depend on earlier inputs.
    resetClassWideState();
    std::size_t logged = 0;
    const SaveLog log = [&logged](const std::string&) { ++logged; };
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const SaveReadReport first = readSaveText(text, log);
    // Caps the log lines of one read, however many faults the input holds.
    check(logged <= 22);
    // Must come before the loops below, which use this count to index arrays of kBuildingSlots
    // entries.
    check(T::nBuildingsRemaining >= 0 && T::nBuildingsRemaining <= kBuildingSlots);
    check(first.buildings == T::nBuildingsRemaining);
    for (int32_t i = 0; i < T::nBuildingsRemaining; ++i) {
        check(T::buildingtype[i] >= 0 && T::buildingtype[i] <= 4);
        check(std::isfinite(T::buildingx[i]) && std::isfinite(T::buildingy[i]));
    }
    check(MapState::sceneIndex >= 1 && MapState::sceneIndex <= 12);
    check(std::isfinite(StatsState::gold));

    // Saved again in the village (from the snapshot just read) and read back.
    T::step = 150;
    const int32_t n = T::nBuildingsRemaining;
    float xs[kBuildingSlots], ys[kBuildingSlots];
    int32_t kinds[kBuildingSlots];
    for (int32_t i = 0; i < n; ++i)
        xs[i] = T::buildingx[i], ys[i] = T::buildingy[i], kinds[i] = T::buildingtype[i];
    const int32_t legion = ManagerState::tLegion, cent = ManagerState::tCent,
                  caval = ManagerState::tCaval, turtle = ManagerState::tTurtle;
    const float gold = StatsState::gold;
    const int32_t crystals = StatsState::crystals, turn = MapState::sceneIndex;
    const std::string saved = buildSaveText();

    resetClassWideState();
    const SaveReadReport second = readSaveText(saved, log);
    // Stricter than the first read, which may report problems: text the program wrote itself must
    // give none.
    check(second.problems == 0 && second.endMarker);
    check(T::nBuildingsRemaining == n);
    // Buildings must return in the same slots, with kinds exact and positions within the
    // tolerance.
    for (int32_t i = 0; i < n; ++i)
        check(kinds[i] == T::buildingtype[i] && near(xs[i], T::buildingx[i]) &&
              near(ys[i], T::buildingy[i]));
    check(legion == ManagerState::tLegion && cent == ManagerState::tCent &&
          caval == ManagerState::tCaval && turtle == ManagerState::tTurtle);
    check(near(gold, StatsState::gold) && crystals == StatsState::crystals &&
          turn == MapState::sceneIndex);
    return 0;
}
