// Presses in any order never corrupt the registry or the counters: a seeded storm of the
// camp's buttons and taps, with the registry checked against the buildings that stand.

#include "camp_fixture.h"

#include <map>

#include "platform/random.h"

namespace castra {
namespace {

using test::CampTest;
using B = BuildingCreatorState;

class CampButtonStorm : public CampTest, public ::testing::WithParamInterface<uint64_t> {
protected:
    // Every standing registry entry has exactly one building (or construction site) of its kind
    // carrying its index; the housing and artillery counters count the finished ones.
    void checkConsistency(const char* when) {
        SCOPED_TRACE(when);
        ASSERT_GE(B::nBuildings, 0);
        ASSERT_LE(B::nBuildings, kBuildingSlots);
        std::map<int, int> carriers;
        int tents = 0, houses = 0, stables = 0, onagers = 0, ballistas = 0;
        for (auto& o : scene().objects()) {
            if (o->destroyPending()) continue;
            auto* d = o->GetComponent<BuildingDetails>();
            auto* sel = o->GetComponent<BuildingSelector>();
            if (!d) continue;
            const bool isSite = o->GetComponent<ConstructionSelector>() != nullptr;
            if (sel && sel->isSelected && bc()->chosenEntry() < 0) continue; // new, on the pad
            if (sel && !isSite && o->parent() && o->parent()->GetComponent<ConstructionSelector>()) continue;
            ASSERT_GE(d->nBuildings, 0);
            ASSERT_LT(d->nBuildings, B::nBuildings) << o->name;
            ASSERT_EQ(B::buildingtype[d->nBuildings], d->buildingIndex) << o->name;
            ++carriers[d->nBuildings];
            if (!isSite) {
                switch (d->buildingIndex) {
                case 0: ++tents; break;
                case 1: ++houses; break;
                case 2: ++stables; break;
                case 3: ++onagers; break;
                default: ++ballistas; break;
                }
            }
        }
        for (int i = 0; i < B::nBuildings; ++i) {
            if (B::buildingstate[i] > 0)
                EXPECT_EQ(carriers[i], 1) << "entry " << i;
            else
                EXPECT_EQ(carriers[i], 0) << "entry " << i;
        }
        EXPECT_EQ(B::nBuildingsLegion, tents);
        EXPECT_EQ(B::nBuildingsCent, houses);
        EXPECT_EQ(B::nBuildingsCaval, stables);
        EXPECT_EQ(B::nOnager, onagers);
        EXPECT_EQ(B::nBallista, ballistas);
    }
};

TEST_P(CampButtonStorm, AnyOrderOfPressesKeepsTheRegistryTrue) {
    load();
    Stats::gold = 200000;
    Stats::crystals = 200;
    Random r(GetParam());
    for (int i = 0; i < 1000; ++i) {
        switch (r.Range(0, 16)) {
        case 0: case 1: buy(r.Range(0, 5)); break;
        case 2: case 3: case 4: bc()->Move(r.Range(0, 4)); break;
        case 5: case 6: bc()->OK(); break;
        case 7: bc()->Cancel(); break;
        case 8: { // a tap on any building, standing, hidden in its site or on the pad
            std::vector<BuildingSelector*> all;
            for (auto& o : scene().objects())
                if (auto* sel = o->GetComponent<BuildingSelector>(); sel && !o->destroyPending()) all.push_back(sel);
            if (!all.empty()) all[static_cast<size_t>(r.Range(0, static_cast<int>(all.size())))]->OnTap();
            break;
        }
        case 9: bc()->ActivateMovingPad(); break;
        case 10: MainMenu::of(scene())->OnDestBuilding(); break;
        case 11: MainMenu::of(scene())->OnCancelDestBuilding(); break;
        case 12:
            if (auto* cs = scene().FindObjectOfType<ConstructionSelector>()) cs->Finish();
            break;
        case 13: bc()->ActivateStatsObjObjPad(); break;
        default: world.frames(r.Range(1, 40)); break;
        }
        if (i % 100 == 99) {
            world.frames(1);
            if (!bc()->busy()) checkConsistency("while playing");
        }
    }
    // Let everything settle: no selection, no removal, every construction paid and done.
    bc()->Cancel();
    world.frames(30);
    Stats::crystals = 1000;
    for (ConstructionSelector* cs : scene().FindAny("BuildingsGroup")->GetComponentsInChildren<ConstructionSelector>())
        cs->Finish();
    world.frames(80);
    EXPECT_TRUE(scene().FindGameObjectsWithTag("buildRomanSite").empty());
    EXPECT_FALSE(bc()->busy());
    EXPECT_FALSE(relay()->pauseInput);
    EXPECT_FALSE(pad()->activeSelf());
    checkConsistency("at the end");
    // (Demolished entries are taken again, so the registry's size does not tell; and a tick
    // pressed over taken ground never places, so most random presses place nothing.)
    EXPECT_GE(bc()->buildingIndex, 1) << "the storm should have built something";
}

INSTANTIATE_TEST_SUITE_P(Seeds, CampButtonStorm, ::testing::Values(1, 2, 17));

} // namespace
} // namespace castra
