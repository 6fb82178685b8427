// Seeded soaks of raids: every 100 frames the destruction counters are checked against the
// registry and the objects, situation by situation, and at the results step the camp is
// cleared. One soak is a camp rebuilt by the camp builder with two construction sites under
// way, soldiers' blows dealt by the test (a point or more at a time, several between frames)
// and the artillery shooting; the other is whole raids in the camp scene with the real
// raiders, the director and the artillery.

#include <map>
#include <sstream>

#include "camp/camp_fixture.h"
#include "combat/artillery.h"
#include "combat/tally.h"
#include "platform/random.h"

namespace castra::test {
namespace {

using B = BuildingCreatorState;

// ---- the relations between the destruction counters, the registry and the objects

struct Carrier {
    GameObject* o;
    BuildingDetails* d;
};

bool isRuin(const GameObject* o) {
    return o->name.size() > 4 && o->name.ends_with("Ruin");
}
bool isSite(const GameObject* o) {
    auto* c = o->GetComponent<ConstructionSelector>();
    return c && c->inConstruction;
}

// Live objects carrying each registry entry (the building hidden in its site does not count:
// the site stands for it).
std::map<int, std::vector<Carrier>> carriers(Scene& scene) {
    std::map<int, std::vector<Carrier>> m;
    for (auto& o : scene.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        if (auto* d = o->GetComponent<BuildingDetails>(); d && d->registered())
            m[d->nBuildings].push_back({o.get(), d});
    }
    return m;
}

// Situation by situation, with the exceptions of the rules: an engine counts as destroyed only
// once its dying clip has ended, and one cleared while still dying is never counted. Returns
// what does not hold.
std::string checkRelations(Scene& scene) {
    std::ostringstream out;
    auto m = carriers(scene);
    int housesDown[3] = {0, 0, 0}, enginesGone = 0, finished[3] = {0, 0, 0}, engines[2] = {0, 0};
    for (int e = 0; e < B::nBuildings; ++e) {
        const int state = B::buildingstate[e], kind = B::buildingtype[e];
        const auto& cs = m[e];
        if (state == 1) {
            // Standing: one building (or site) of its kind carries the entry.
            if (cs.size() != 1 || isRuin(cs[0].o) || cs[0].d->buildingIndex != kind) {
                out << "entry " << e << " standing with " << cs.size() << " carriers\n";
                continue;
            }
            if (kind <= 2 && !isSite(cs[0].o)) ++finished[kind];
            if (kind >= 3) ++engines[kind - 3];
        } else if (state == -1 && kind <= 2) {
            // A fallen house: its ruin, and nothing else, carries the entry; counted.
            if (cs.size() != 1 || !isRuin(cs[0].o)) out << "entry " << e << " fallen without one ruin\n";
            ++housesDown[kind];
        } else if (state == -1) {
            // A fallen engine: still dying and not yet counted, or gone and counted.
            if (cs.empty())
                ++enginesGone;
            else if (cs.size() != 1 || !cs[0].d->dying)
                out << "entry " << e << " of an engine at -1 that is neither dying nor gone\n";
        } else if (state == -10) {
            // Cleared: nothing carries it. A house was counted when it fell; an engine cleared
            // while dying never is.
            if (!cs.empty()) out << "entry " << e << " cleared but still carried\n";
            if (kind <= 2) ++housesDown[kind];
        } else {
            out << "entry " << e << " in state " << state << "\n";
        }
    }
    auto expect = [&](const char* what, long have, long want) {
        if (have != want) out << what << ": " << have << ", the registry says " << want << "\n";
    };
    expect("nBuildingsDestroyed", B::nBuildingsDestroyed,
           housesDown[0] + housesDown[1] + housesDown[2] + enginesGone);
    expect("nBuildingsRhouse1Destroyed", B::nBuildingsRhouse1Destroyed, housesDown[0]);
    expect("nBuildingsRhouse2Destroyed", B::nBuildingsRhouse2Destroyed, housesDown[1]);
    expect("nBuildingsRhouse3Destroyed", B::nBuildingsRhouse3Destroyed, housesDown[2]);
    // Housing: the finished houses still standing (a burnt site takes none back).
    expect("nBuildingsLegion", B::nBuildingsLegion, finished[0]);
    expect("nBuildingsCent", B::nBuildingsCent, finished[1]);
    expect("nBuildingsCaval", B::nBuildingsCaval, finished[2]);
    expect("nOnager", B::nOnager, engines[0]);
    expect("nBallista", B::nBallista, engines[1]);
    // The ruin list holds the live ruins.
    int listed = 0, live = 0;
    for (int i = 0; i < std::min(B::nBuildingsDestroyed, kRuinSlots); ++i)
        if (GameObject* r = B::buildingsDestroyed[i].get()) listed += isRuin(r) && !r->destroyPending();
    for (auto& [e, cs] : m)
        for (auto& c : cs)
            live += isRuin(c.o);
    expect("ruins listed", listed, live);
    // Each burning building holds exactly the fires it lit.
    for (auto& [e, cs] : m)
        for (auto& c : cs) {
            int lit = 0;
            for (auto& f : c.d->fires)
                lit += f.get() != nullptr && !f->destroyPending();
            if (lit != c.d->nfire)
                out << c.o->name << ": " << lit << " fires for nfire " << c.d->nfire << "\n";
        }
    return out.str();
}

// After the results step: no fire, no ruin; every entry standing or cleared (an engine that had
// finished dying was gone already and keeps -1).
std::string checkCleared(Scene& scene) {
    std::ostringstream out;
    auto m = carriers(scene);
    for (auto& o : scene.objects())
        if (!o->destroyPending() && (o->name == "FireSmall" || o->name == "FireBig" || isRuin(o.get()) ||
                                     o->name.ends_with("Wreck")))
            out << o->name << " left\n";
    for (int e = 0; e < B::nBuildings; ++e) {
        const int state = B::buildingstate[e];
        const bool goneEngine = state == -1 && B::buildingtype[e] >= 3 && m[e].empty();
        if (!(state == 1 || state == -10 || goneEngine))
            out << "entry " << e << " in state " << state << "\n";
    }
    return out.str();
}

class DestructionSoak : public CampTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(DestructionSoak, CountersFollowTheRegistryThroughRaidsAndTheClearing) {
    // A camp of 16 buildings four cells apart, of every kind, to the east of where a new
    // building first shows.
    Random layout(GetParam());
    for (int i = 0; i < 16; ++i) {
        TopManagerState::buildingx[i] = 1500.0f + 512.0f * static_cast<float>(i % 4 + i / 4);
        TopManagerState::buildingy[i] = 362.0f * static_cast<float>(i / 4 - i % 4);
        TopManagerState::buildingtype[i] = i < 5 ? i : layout.Range(0, 5);
    }
    TopManagerState::nBuildingsRemaining = 16;
    load();
    ASSERT_EQ(B::nBuildings, 16);
    // Two constructions still under way when the raid comes.
    place(0);
    place(1, 8, 3);
    ASSERT_EQ(B::nBuildings, 18);
    ASSERT_EQ(scene().FindGameObjectsWithTag("buildRomanSite").size(), 2u);

    TopManagerState::step = 10;
    Random blows(GetParam() * 7919 + 1);
    const long shotsBefore = CombatTally::shots;
    // They go for the tent's construction site first.
    const auto sites = scene().FindGameObjectsWithTag("buildRomanSite");
    const int siteEntry = sites[0]->GetComponent<BuildingDetails>()->nBuildings;
    Ref<BuildingDetails> target = sites[0]->GetComponent<BuildingDetails>();
    for (int frame = 1; frame <= 3000; ++frame) {
        // Soldiers at work on one building at a time: one to three blows of a point between
        // two frames, until it falls or they turn to another.
        auto m = carriers(scene());
        std::vector<BuildingDetails*> targets;
        for (auto& [e, cs] : m)
            for (auto& c : cs)
                if (!isRuin(c.o) && !c.d->dying) targets.push_back(c.d);
        if (!target || target->gameObject()->destroyPending() || target->dying || blows.Range(0, 1000) == 0)
            target = targets.empty()
                         ? nullptr
                         : targets[static_cast<size_t>(blows.Range(0, static_cast<int>(targets.size())))];
        if (BuildingDetails* t = target.get()) t->strength -= blows.Range(1, 4);
        // The player taps the engines now and then.
        if (frame % 25 == 0)
            for (auto& o : scene().objects())
                if (auto* a = o->GetComponent<ArtilleryPiece>(); a && !o->destroyPending()) a->Shoot();
        world.frames(1);
        if (frame % 100 == 0) {
            const std::string failed = checkRelations(scene());
            ASSERT_EQ(failed, "") << "frame " << frame;
        }
    }
    EXPECT_GT(CombatTally::shots, shotsBefore);
    EXPECT_GT(B::nBuildingsDestroyed, 0) << "the soak destroyed nothing";
    EXPECT_GT(CombatTally::hits, 0);
    EXPECT_EQ(B::buildingstate[siteEntry], -1) << "the construction site did not burn down";
    EXPECT_GT(CombatTally::firesLit, 0);

    // The results: fires out, ruins and dying engines cleared, their entries at -10; engines
    // cleared while dying are never counted.
    const int destroyed = B::nBuildingsDestroyed;
    TopManagerState::step = 25;
    world.frames(2);
    EXPECT_EQ(checkCleared(scene()), "");
    EXPECT_EQ(checkRelations(scene()), "");
    EXPECT_EQ(B::nBuildingsDestroyed, destroyed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DestructionSoak, ::testing::Values(1u, 2u, 3u));

// Whole raids in the camp scene: the raiders march in and hack at the buildings, the player
// taps the engines, the director ends each raid and the camp is cleared at its results; then
// the camp comes back rebuilt from what still stands, as after a village battle, and the
// next raid comes.
class RaidSoak : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RaidSoak, CountersFollowTheRegistryThroughRaidsWithArtilleryFire) {
    TestWorld world(GetParam());
    const float camp[][3] = {{3, -640, 90},  {4, -256, -181.5f}, {0, 128, 633},   {0, 512, 361.5f},
                             {1, -896, 905}, {2, 1152, 905},     {0, 1500, 1500}, {1, 1800, 200},
                             {3, 896, -90},  {2, -300, 1600},    {0, 2200, 900},  {4, 1400, -700}};
    int n = 0;
    for (auto& b : camp) {
        TopManagerState::buildingtype[n] = static_cast<int32_t>(b[0]);
        TopManagerState::buildingx[n] = b[1];
        TopManagerState::buildingy[n] = b[2];
        ++n;
    }
    TopManagerState::nBuildingsRemaining = n;
    ManagerState::tLegion = 10;
    ManagerState::tCent = 5;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(10);
    ASSERT_EQ(B::nBuildings, n);
    const long hits = CombatTally::hits;

    int raids = 0;
    for (int raid = 0; raid < 3 && B::nBuildings > 2; ++raid) {
        Scene& scene = world.scene();
        TopManagerState::step = 10;
        ASSERT_TRUE(invokeHandler(scene.FindBehaviour("Manager"), "GallicAttack"));
        int frame = 0;
        // Up to 250 seconds: the raid's time limit and the retreat's both grow with the camp
        // and the raiders, so a long raid may take more than 100.
        for (; frame < 15000 && TopManagerState::step != 25; ++frame) {
            if (frame % 40 == 0)
                for (auto& o : scene.objects())
                    if (auto* a = o->GetComponent<ArtilleryPiece>(); a && !o->destroyPending()) a->OnTap();
            world.frames(1);
            if (frame % 100 == 99) {
                ASSERT_EQ(checkRelations(scene), "") << "raid " << raid << " frame " << frame;
            }
        }
        ASSERT_EQ(TopManagerState::step, 25) << "raid " << raid << " did not end";
        world.frames(2);
        EXPECT_EQ(checkCleared(scene), "") << "raid " << raid;
        EXPECT_EQ(checkRelations(scene), "") << "raid " << raid;
        ASSERT_TRUE(invokeHandler(scene.FindBehaviour("TopManager"), "CloseResult"));
        world.frames(2);
        ++raids;
        // As after a village battle: the camp comes back rebuilt from what still stands.
        takeCampSnapshotForMap();
        TopManagerState::loading = false;
        TopManagerState::step = 0;
        ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
        world.frames(10);
        ASSERT_EQ(checkRelations(world.scene()), "") << "the camp rebuilt after raid " << raid;
    }
    EXPECT_GE(raids, 1);
    EXPECT_LT(B::nBuildings, n) << "three raids burnt nothing";
    EXPECT_GT(CombatTally::hits, hits);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RaidSoak, ::testing::Values(1u, 2u));

} // namespace
} // namespace castra::test
