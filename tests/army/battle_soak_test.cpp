// Raid after raid in the camp, with hiring between them, on the real camp scene: the army
// counts, the field lists and the pairings must agree with each other every 100 frames.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "army/base_sprite.h"
#include "army/manager.h"
#include "support/test_world.h"

namespace castra {
namespace {

using M = ManagerState;

struct KindCount {
    int32_t type;
    int32_t* live;
    int32_t* waiting; // null for the raiders
};
const KindCount kKinds[] = {
    {1, &M::tLegion, &M::nlegionair}, {2, &M::tCent, &M::ncenturion}, {3, &M::tCaval, &M::ncavalry},
    {4, &M::tTurtle, &M::nturtle},    {11, &M::tGSoldier1, nullptr},  {12, &M::tGSoldier2, nullptr},
    {13, &M::tGCaval, nullptr},
};

int onField(const std::vector<ObjRef>& list, int32_t type) {
    int n = 0;
    for (const ObjRef& r : list)
        if (GameObject* o = r.get())
            if (auto* f = o->GetComponent<BaseSprite>(); f && f->type == type) ++n;
    return n;
}

std::string listFaults(const std::vector<ObjRef>& list, figure::Side side, const char* name) {
    std::ostringstream out;
    std::set<GameObject*> seen;
    for (const ObjRef& r : list) {
        GameObject* o = r.get();
        if (!o || o->destroyPending()) {
            out << name << " holds a destroyed figure; ";
            continue;
        }
        if (!seen.insert(o).second) out << name << " holds " << o->name << " twice; ";
        auto* f = o->GetComponent<BaseSprite>();
        if (!f)
            out << name << " holds " << o->name << ", no figure; ";
        else if (f->side() != side)
            out << name << " holds " << o->name << " of another side; ";
    }
    return out.str();
}

// Every relation that holds in the camp battle, as situation -> relation.
struct Relation {
    const char* situation;
    std::function<std::string(Scene&)> faults; // "" when it holds
};

const std::vector<Relation>& campRelations() {
    static const std::vector<Relation> table = {
        {"each Roman kind: live = waiting + its figures in Manager.RomanSoldiers",
         [](Scene&) {
             std::ostringstream out;
             for (const KindCount& k : kKinds)
                 if (k.waiting && *k.live != *k.waiting + onField(M::RomanSoldiers, k.type))
                     out << "kind " << k.type << ": live " << *k.live << ", waiting " << *k.waiting
                         << ", on the field " << onField(M::RomanSoldiers, k.type) << "; ";
             return out.str();
         }},
        {"each Gallic kind: live = its figures in Manager.GallicSoldiers",
         [](Scene&) {
             std::ostringstream out;
             for (const KindCount& k : kKinds)
                 if (!k.waiting && *k.live != onField(M::GallicSoldiers, k.type))
                     out << "kind " << k.type << ": live " << *k.live << ", on the field "
                         << onField(M::GallicSoldiers, k.type) << "; ";
             return out.str();
         }},
        {"the lists hold existing figures of their side, once each",
         [](Scene&) {
             return listFaults(M::RomanSoldiers, figure::Side::Roman, "RomanSoldiers") +
                    listFaults(M::GallicSoldiers, figure::Side::Gallic, "GallicSoldiers");
         }},
        {"no Roman live counter below zero",
         [](Scene&) {
             std::ostringstream out;
             for (const KindCount& k : kKinds)
                 if (k.waiting && *k.live < 0) out << "kind " << k.type << " at " << *k.live << "; ";
             return out.str();
         }},
        {"prey and hunter are empty or an existing figure of the other side",
         [](Scene& s) {
             std::ostringstream out;
             for (auto& o : s.objects()) {
                 auto* f = o->GetComponent<BaseSprite>();
                 if (!f) continue;
                 for (BaseSprite* other : {f->aimSoldierGO.get(), f->aimingSoldierGO.get()}) {
                     if (!other) continue;
                     if (other->gameObject()->destroyPending())
                         out << o->name << " points at a destroyed figure; ";
                     if (other->side() == f->side()) out << o->name << " is paired with its own side; ";
                 }
             }
             return out.str();
         }},
    };
    return table;
}

class BattleSoak : public ::testing::Test {
  protected:
    void SetUp() override {
        SaveLoadState::gameLoaded = true; // no saved game: the camp starts as it is
        // A camp of two tents, a house and a stable to fight over.
        const float where[4][2] = {{-600, 500}, {400, 300}, {-100, -300}, {900, 900}};
        const int32_t kinds[4] = {0, 0, 1, 2};
        for (int i = 0; i < 4; ++i) {
            TopManagerState::buildingx[i] = where[i][0];
            TopManagerState::buildingy[i] = where[i][1];
            TopManagerState::buildingtype[i] = kinds[i];
        }
        TopManagerState::nBuildingsRemaining = 4;
        std::string err;
        ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
        world.frames(2);
        manager = world.scene().FindObjectOfType<Manager>();
        ASSERT_NE(manager, nullptr);
    }

    void check(const std::string& when) {
        for (const Relation& r : campRelations()) {
            const std::string f = r.faults(world.scene());
            ASSERT_TRUE(f.empty()) << when << ": " << r.situation << ": " << f;
        }
    }
    void run(int frames, const std::string& when) {
        for (int i = 0; i < frames; i += 100) {
            world.frames(std::min(100, frames - i));
            check(when);
            if (HasFatalFailure()) return;
        }
    }

    test::TestWorld world{7};
    Manager* manager = nullptr;
};

TEST_F(BattleSoak, TwentyRaidsKeepTheArmyCountsTheListsAndThePairingsTrue) {
    long kills = 0, losses = 0;
    for (int raid = 0; raid < 20; ++raid) {
        const std::string when = "raid " + std::to_string(raid + 1);
        // Between raids: the army is hired up to the camp's housing again.
        TopManagerState::step = 0;
        StatsState::gold = 1e6f;
        BuildingCreatorState::nBuildingsLegion = 3;
        BuildingCreatorState::nBuildingsCent = 1;
        BuildingCreatorState::nBuildingsCaval = 1;
        manager->addTurtle();
        manager->addLegionair();
        manager->addLegionair();
        manager->addCenturion();
        manager->addCavalry();
        run(200, when + ", the army marching in");
        if (HasFatalFailure()) return;

        // The raid, held by the director's clock put ahead, then the retreat.
        TopManagerState::time = 1e9f;
        TopManagerState::step = 10;
        MapState::sceneIndex = 1 + raid % 12;
        invokeHandler(manager, "GallicAttack");
        run(700, when);
        if (HasFatalFailure()) return;
        TopManagerState::step = 20;
        run(300, when + ", the retreat");
        if (HasFatalFailure()) return;
    }
    kills = M::nGSoldier1Killed + M::nGSoldier2Killed + M::nGSoldier3Killed;
    losses = M::nRSoldier1Killed + M::nRSoldier2Killed + M::nRSoldier3Killed + M::nRSoldier4Killed;
    // The raids were fought, not only walked through.
    EXPECT_GT(kills, 0);
    EXPECT_GT(losses, 0);
}

// The village battle keeps fewer relations: a Roman leaving by the exit at the retreat keeps
// its live count, so there the live count is at least the waiting and the field together; the
// raiders' counts of the camp are not the village's business and stay as they were.
TEST(VillageSoak, TheAttackAndTheRetreatKeepTheVillageRelations) {
    test::TestWorld world(5);
    SaveLoadState::gameLoaded = true;
    M::tLegion = 30;
    M::tCent = 5;
    M::tCaval = 4;
    M::tGSoldier1 = 2; // raiders still alive in the camp when the army left
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc2", &err)) << err;
    TopManagerState::step = 100; // the director lays the village out
    world.frames(5);
    ASSERT_GT(BuildingCreatorState::nBuildings, 0);
    TopManagerState::time = 1e9f;
    auto check = [&](bool retreat, const std::string& when) {
        for (const KindCount& k : kKinds) {
            if (k.waiting) {
                const int field = onField(M::RomanSoldiers, k.type);
                if (retreat)
                    ASSERT_GE(*k.live, *k.waiting + field) << when << ", kind " << k.type;
                else
                    ASSERT_EQ(*k.live, *k.waiting + field) << when << ", kind " << k.type;
            }
        }
        ASSERT_EQ(M::tGSoldier1, 2) << when;
        ASSERT_EQ(M::tGSoldier2, 0) << when;
        ASSERT_EQ(M::tGCaval, 0) << when;
        const std::string lists = listFaults(M::RomanSoldiers, figure::Side::Roman, "RomanSoldiers") +
                                  listFaults(M::GallicSoldiers, figure::Side::Gallic, "GallicSoldiers");
        ASSERT_TRUE(lists.empty()) << when << ": " << lists;
        const std::string pairs = campRelations().back().faults(world.scene());
        ASSERT_TRUE(pairs.empty()) << when << ": " << pairs;
    };
    TopManagerState::step = 150;
    for (int i = 0; i < 30; ++i) {
        world.frames(100);
        check(false, "the attack, frame " + std::to_string(i * 100));
        if (::testing::Test::HasFatalFailure()) return;
    }
    TopManagerState::step = 160;
    for (int i = 0; i < 10 && TopManagerState::step == 160; ++i) {
        world.frames(100);
        check(true, "the retreat, frame " + std::to_string(i * 100));
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(M::nGSoldier1Killed + M::nGSoldier2Killed + M::nGSoldier3Killed, 0) << "the village was fought";
}

} // namespace
} // namespace castra
