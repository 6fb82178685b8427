// A seeded soak of raids on a camp rebuilt by the camp builder, with two construction sites,
// soldiers' blows (a point or two at a time, several between frames) and the artillery
// shooting: every 100 frames the destruction counters are checked against the registry and
// the objects, situation by situation; at the results step the camp is cleared.

#include <map>
#include <sstream>

#include "camp/camp_fixture.h"
#include "combat/artillery.h"
#include "combat/tally.h"
#include "platform/random.h"

namespace castra::test {
namespace {

using B = BuildingCreatorState;

class DestructionSoak : public CampTest, public ::testing::WithParamInterface<uint64_t> {
  protected:
    struct Carrier {
        GameObject* o;
        BuildingDetails* d;
    };

    static bool isRuin(const GameObject* o) { return o->name.size() > 4 && o->name.ends_with("Ruin"); }
    static bool isSite(const GameObject* o) {
        auto* c = o->GetComponent<ConstructionSelector>();
        return c && c->inConstruction;
    }

    // Live objects carrying each registry entry (the building hidden in its site does not count:
    // the site stands for it).
    std::map<int, std::vector<Carrier>> carriers() {
        std::map<int, std::vector<Carrier>> m;
        for (auto& o : scene().objects()) {
            if (o->destroyPending() || !o->activeInHierarchy()) continue;
            if (auto* d = o->GetComponent<BuildingDetails>(); d && d->registered())
                m[d->nBuildings].push_back({o.get(), d});
        }
        return m;
    }

    // The relations, situation by situation. Returns what does not hold.
    std::string check() {
        std::ostringstream out;
        auto m = carriers();
        int housesDown[3] = {0, 0, 0}, enginesGone = 0, finished[3] = {0, 0, 0}, engines[2] = {0, 0};
        for (int e = 0; e < B::nBuildings; ++e) {
            const int state = B::buildingstate[e], kind = B::buildingtype[e];
            const auto& cs = m[e];
            if (state == 1) {
                // A standing entry: one building (or site) carries it, of its kind.
                if (cs.size() != 1 || isRuin(cs[0].o) || cs[0].d->buildingIndex != kind) {
                    out << "entry " << e << " standing with " << cs.size() << " carriers\n";
                    continue;
                }
                if (kind <= 2 && !isSite(cs[0].o)) ++finished[kind];
                if (kind >= 3) ++engines[kind - 3];
            } else if (state == -1 && kind <= 2) {
                // A fallen house: its ruin, and nothing else, carries the entry.
                if (cs.size() != 1 || !isRuin(cs[0].o)) out << "entry " << e << " fallen without one ruin\n";
                ++housesDown[kind];
            } else if (state == -1) {
                // A fallen engine: still dying and not yet counted, or gone and counted.
                if (cs.empty())
                    ++enginesGone;
                else if (cs.size() != 1 || !cs[0].d->dying)
                    out << "entry " << e << " of an engine at -1 that is neither dying nor gone\n";
            } else {
                out << "entry " << e << " in state " << state << " during the raid\n";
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
        // Housing: the finished houses still standing (a burnt site took none back).
        expect("nBuildingsLegion", B::nBuildingsLegion, finished[0]);
        expect("nBuildingsCent", B::nBuildingsCent, finished[1]);
        expect("nBuildingsCaval", B::nBuildingsCaval, finished[2]);
        expect("nOnager", B::nOnager, engines[0]);
        expect("nBallista", B::nBallista, engines[1]);
        // The ruin list holds the live ruins in order.
        int ruins = 0;
        for (int i = 0; i < std::min(B::nBuildingsDestroyed, kRuinSlots); ++i)
            if (GameObject* r = B::buildingsDestroyed[i].get()) ruins += isRuin(r);
        expect("ruins listed", ruins, housesDown[0] + housesDown[1] + housesDown[2]);
        // Each burning building holds exactly the fires it lit.
        for (auto& [e, cs] : m)
            for (auto& c : cs) {
                int live = 0;
                for (auto& f : c.d->fires)
                    live += f.get() != nullptr && !f->destroyPending();
                if (live != c.d->nfire)
                    out << c.o->name << ": " << live << " fires for nfire " << c.d->nfire << "\n";
            }
        return out.str();
    }
};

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
        auto m = carriers();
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
            const std::string failed = check();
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
    int fires = 0, ruins = 0;
    for (auto& o : scene().objects()) {
        if (o->destroyPending()) continue;
        fires += o->name == "FireSmall" || o->name == "FireBig";
        ruins += isRuin(o.get());
    }
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(ruins, 0);
    // Standing, or cleared; an engine that had finished dying was gone already and keeps -1.
    auto m = carriers();
    for (int e = 0; e < B::nBuildings; ++e) {
        const int state = B::buildingstate[e];
        const bool goneEngine = state == -1 && B::buildingtype[e] >= 3 && m[e].empty();
        EXPECT_TRUE(state == 1 || state == -10 || goneEngine) << "entry " << e << " state " << state;
    }
    EXPECT_EQ(B::nBuildingsDestroyed, destroyed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DestructionSoak, ::testing::Values(1u, 2u, 3u));

} // namespace
} // namespace castra::test
