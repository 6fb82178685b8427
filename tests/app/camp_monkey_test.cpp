// A soak run of the camp: the monkey taps its buttons, its buildings and the ground, drags,
// pinches and presses back for 20,000 frames; afterwards the building registry, the housing and
// artillery counters, the purse and the input switch must agree with what stands in the camp.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "app/monkey.h"
#include "camp/building_creator.h"
#include "camp/building_selector.h"
#include "combat/building_details.h"
#include "economy/construction.h"
#include "services/relay.h"
#include "support/test_world.h"

namespace castra {
namespace {

// Everything that has to hold between the registry, the counters and the camp's objects.
// Returns the faults found, one a line.
std::string campFaults(Scene& scene) {
    using B = BuildingCreatorState;
    using M = ManagerState;
    std::ostringstream out;
    auto* bc = scene.FindObjectOfType<BuildingCreator>();
    if (!bc) return "no camp builder\n";
    if (B::nBuildings < 0 || B::nBuildings > kBuildingSlots)
        out << "registry count " << B::nBuildings << "\n";
    const int n = std::clamp(B::nBuildings, 0, kBuildingSlots);

    // The placed buildings (all but a new purchase on the pad), by registry entry, and what
    // they give.
    std::map<int, int> objectsOfEntry, dyingOfEntry;
    int finished[5] = {0, 0, 0, 0, 0};
    for (auto& o : scene.objects()) {
        if (o->destroyPending()) continue;
        auto* sel = o->GetComponent<BuildingSelector>();
        auto* det = o->GetComponent<BuildingDetails>();
        if (!sel || !det) continue;
        const bool onPad = o.get() == bc->selectedBuilding.get();
        if (onPad && bc->chosenEntry() < 0) continue; // a new purchase, registered only when confirmed
        if (sel->isSelected && !onPad) out << o->name << ": marked selected but not the selection\n";
        const int e = det->nBuildings, kind = det->buildingIndex;
        if (e < 0 || e >= n) {
            out << o->name << ": registry entry " << e << " outside 0.." << n - 1 << "\n";
            continue;
        }
        if (B::buildingtype[e] != kind)
            out << o->name << ": entry " << e << " has kind " << B::buildingtype[e] << "\n";
        if (det->dying) {
            // An engine knocked down by the raiders plays its dying clip where it stood: its
            // entry is fallen already and the army no longer counts it.
            ++dyingOfEntry[e];
            if (B::buildingstate[e] != -1)
                out << o->name << ": dying, but entry " << e << " has state " << B::buildingstate[e] << "\n";
            continue;
        }
        ++objectsOfEntry[e];
        if (B::buildingstate[e] != 1)
            out << o->name << ": entry " << e << " has state " << B::buildingstate[e] << "\n";
        // Artillery is ready once placed; a house counts once its site has finished.
        if ((kind >= 3 || !sel->inConstruction) && kind >= 0 && kind < 5) ++finished[kind];
        // A building that is not being moved stands where its entry says.
        if (e != bc->chosenEntry() && (kind >= 3 || !sel->inConstruction)) {
            Vec3 p = o->position();
            if (std::abs(p.x - B::buildingx[e]) > 0.5f || std::abs(p.y - B::buildingy[e]) > 0.5f)
                out << o->name << ": at " << p.x << "," << p.y << " but entry " << e << " says "
                    << B::buildingx[e] << "," << B::buildingy[e] << "\n";
        }
    }
    for (int e = 0; e < n; ++e) {
        const int count = objectsOfEntry.count(e) ? objectsOfEntry[e] : 0;
        if (B::buildingstate[e] == 1 && count != 1)
            out << "entry " << e << " stands with " << count << " buildings\n";
        if (B::buildingstate[e] <= 0 && count != 0)
            out << "entry " << e << " is gone but has " << count << " buildings\n";
        if (dyingOfEntry.count(e) && (dyingOfEntry[e] != 1 || count != 0))
            out << "entry " << e << " has " << dyingOfEntry[e] << " dying engines and " << count
                << " buildings\n";
    }
    // A building under construction is a hidden child of a site; finished ones count once each.
    for (auto& o : scene.objects())
        if (auto* site = o->GetComponent<ConstructionSelector>(); site && !o->destroyPending()) {
            int inside = 0;
            for (GameObject* ch : o->children())
                if (ch->GetComponent<BuildingSelector>()) ++inside;
            if (inside != 1) out << o->name << ": a construction site with " << inside << " buildings\n";
        }
    if (B::nBuildingsLegion != finished[0])
        out << "nBuildingsLegion " << B::nBuildingsLegion << " for " << finished[0] << " tents\n";
    if (B::nBuildingsCent != finished[1])
        out << "nBuildingsCent " << B::nBuildingsCent << " for " << finished[1] << " houses\n";
    if (B::nBuildingsCaval != finished[2])
        out << "nBuildingsCaval " << B::nBuildingsCaval << " for " << finished[2] << " stables\n";
    if (B::nOnager != finished[3]) out << "nOnager " << B::nOnager << " for " << finished[3] << " onagers\n";
    if (B::nBallista != finished[4])
        out << "nBallista " << B::nBallista << " for " << finished[4] << " ballistas\n";

    // The purse and the army.
    if (StatsState::gold < 0) out << "gold " << StatsState::gold << "\n";
    if (StatsState::crystals < 0) out << "jewels " << StatsState::crystals << "\n";
    for (int32_t v :
         {M::tLegion, M::tCent, M::tCaval, M::tTurtle, M::nlegionair, M::ncenturion, M::ncavalry, M::nturtle})
        if (v < 0) out << "a negative army count " << v << "\n";

    // Input is held only while something holds it.
    Relay* relay = Relay::of(scene);
    GameObject* shop = scene.FindAny("MenuScreen");
    const bool shopOpen = shop && shop->activeSelf();
    if (relay && relay->pauseInput && !shopOpen && !bc->busy())
        out << "input held with no shop and no selection\n";
    if (GameObject* pad = scene.FindAny("_MovingPad");
        pad && pad->activeSelf() && !bc->selectedBuilding.get())
        out << "the moving pad shows with nothing on it\n";
    return out.str();
}

// A ballista bought and placed in the camp, then knocked down by a raid: while its dying clip
// plays it stands where it was, with its entry fallen and the army short of it. That is a
// consistent camp, and the check above must say so; the same camp with the fall half undone
// is not, and the check must say that too.
TEST(CampMonkey, AnEngineDyingInTheCampIsNotTakenForAStandingOne) {
    struct Case {
        const char* name;
        void (*spoil)(int entry);
        const char* fault; // part of what the check must report, or "" for none
    };
    const Case cases[] = {
        {"as the fall leaves it", [](int) {}, ""},
        {"its entry standing again", [](int e) { BuildingCreatorState::buildingstate[e] = 1; },
         "dying, but entry"},
        {"its entry cleared", [](int e) { BuildingCreatorState::buildingstate[e] = BuildingCreator::kClearedState; },
         "dying, but entry"},
        {"still counted by the army", [](int) { ++BuildingCreatorState::nBallista; }, "nBallista 1 for 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world(7);
        SaveLoadState::gameLoaded = true;
        std::string err;
        ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
        world.frames(30);
        StatsState::gold = 200000;
        StatsState::crystals = 200;
        auto* bc = world.scene().FindObjectOfType<BuildingCreator>();
        ASSERT_NE(bc, nullptr);
        bc->OnBuild4();
        world.frames(2);
        ASSERT_TRUE(bc->selectedBuilding) << "the ballista was not bought";
        GameObject* ballista = bc->selectedBuilding.get();
        bc->OK();
        world.frames(2);
        ASSERT_FALSE(bc->busy()) << "the ballista was not placed";
        auto* d = ballista->GetComponent<BuildingDetails>();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->registered());
        ASSERT_EQ(BuildingCreatorState::nBallista, 1);
        ASSERT_EQ(campFaults(world.scene()), "") << "placed";

        d->strength = 0;
        world.frames(1);
        ASSERT_TRUE(d->dying);
        ASSERT_FALSE(ballista->destroyPending()) << "no dying clip to look at";
        c.spoil(d->nBuildings);
        const std::string faults = campFaults(world.scene());
        if (*c.fault == 0)
            EXPECT_EQ(faults, "");
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
}

TEST(CampMonkey, TwentyThousandFramesOfRandomTapsLeaveTheCampConsistent) {
    test::TestWorld world(7);
    SaveLoadState::gameLoaded = true; // start from an empty camp, whatever save lies about
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(30);
    // Enough gold and jewels that purchases, hires and jewel payments keep happening.
    StatsState::gold = 200000;
    StatsState::crystals = 200;

    // The camp is checked every 500 frames along the way, not only at the end: a fault that
    // heals itself later still shows.
    // CASTRA_MONKEY_SEED runs the same soak with other gestures.
    uint64_t seed = 20260;
    if (const char* env = std::getenv("CASTRA_MONKEY_SEED")) seed = std::strtoull(env, nullptr, 10);
    Monkey monkey(world.e(), seed);
    std::string firstFault;
    for (long frame = 1; frame <= 20000 && !world.e().device().quitRequested(); ++frame) {
        monkey.beforeFrame();
        world.e().runFrame();
        if (frame % 500 == 0 && firstFault.empty()) {
            std::string f = campFaults(world.scene());
            if (!f.empty()) firstFault = "after " + std::to_string(frame) + " frames:\n" + f;
        }
    }
    const MonkeyCounts& counts = monkey.counts();
    EXPECT_EQ(counts.frames, 20000) << "the run stopped early";
    EXPECT_EQ(firstFault, "");
    // Let a pending removal end, then look once more.
    world.frames(30);
    EXPECT_EQ(campFaults(world.scene()), "");

    // The run did something worth checking.
    EXPECT_GT(counts.buttonTaps, 1000);
    EXPECT_GT(BuildingCreatorState::nBuildings, 0);
    RecordProperty("taps", std::to_string(counts.taps));
    RecordProperty("registry", std::to_string(BuildingCreatorState::nBuildings));
    std::cout << "monkey: " << counts.taps << " taps (" << counts.buttonTaps << " on buttons, "
              << counts.worldTaps << " on the world), " << counts.drags << " drags, " << counts.pinches
              << " pinches, " << counts.backs << " backs; registry " << BuildingCreatorState::nBuildings
              << " entries, gold " << StatsState::gold << ", jewels " << StatsState::crystals << ", army "
              << ManagerState::tLegion << "/" << ManagerState::tCent << "/" << ManagerState::tCaval << "/"
              << ManagerState::tTurtle << "\n";
}

} // namespace
} // namespace castra
