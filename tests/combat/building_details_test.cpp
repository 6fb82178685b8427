// Buildings under damage: fires at each multiple of 30 passed below the starting strength,
// ruins and the counters when a house falls, artillery dying through its clip, the camp cleared
// after a raid.

#include <algorithm>
#include <vector>

#include "army/base_sprite.h"
#include "camp/camp_fixture.h"
#include "combat/combat_fixture.h"
#include "combat/tally.h"
#include "economy/construction.h"

namespace castra::test {
namespace {

// ---- the strength walk: what each strength seen by a frame does

struct Walk {
    const char* what;
    // Index into the prefab table of StrengthWalk, and also the kind written to the registry: 0
    // tent, 1 house, 2 stable.
    int kind;
    int start;
    // The values are absolute strengths written straight into the building, not losses. A gap
    // between two neighbours stands for several blows landing between frames.
    std::vector<int> strengths; // one value a frame
    // Running totals, not fires per frame. The frame of the fall returns before this list is read,
    // so a row whose last strength fells the building may leave that entry out.
    std::vector<int> fires;     // fires lit after each frame
    int fallsAt;                // index of the frame at which the house falls, or -1
};

// Both ends are included: range(299, 0) gives 300 values, with the 0 at index 299, which is why
// that walk falls at frame 299.
std::vector<int> range(int from, int to) { // from down to `to`, one point a frame
    std::vector<int> v;
    for (int s = from; s >= to; --s)
        v.push_back(s);
    return v;
}
// Counts strengths that land exactly on a multiple of 30, so it is right only for walks that go
// down one point at a time. From 300 it counts 270, 240, ..., 30, nine in all; 0 is the fall and
// lights nothing. Walks that jump over multiples need their totals written out by hand.
std::vector<int> firesAlong(const std::vector<int>& walk, int start) {
    std::vector<int> f;
    int n = 0;
    for (int s : walk) {
        if (s > 0 && s % 30 == 0 && s != start) ++n;
        f.push_back(n);
    }
    return f;
}

std::vector<Walk> walks() {
    std::vector<Walk> w;
    {
        auto s = range(299, 0);
        w.push_back({"a house of 300 hit one point at a time", 1, 300, s, firesAlong(s, 300), 299});
    }
    {
        auto s = range(199, 0);
        w.push_back({"a tent rebuilt at 200", 0, 200, s, firesAlong(s, 200), 199});
    }
    // 35 to 15 passes 30, which makes one fire. The step to -5 is the fall, so the list of fires
    // ends one entry early.
    w.push_back({"a bolt past 30 lights its fire, the next one below 0 fells it", 2, 35, {15, -5}, {1}, 1});
    w.push_back({"two losses between frames over 30", 0, 31, {29, 28}, {1, 1}, -1});
    // 200 to 100 passes 180, 150 and 120, so one frame has to light three fires.
    w.push_back({"three multiples passed in one frame", 0, 200, {100}, {3}, -1});
    // Traced: 178 passes 180 (1), 151 passes nothing (1), 119 passes 150 and 120 (3), 88 passes 90
    // (4), 47 passes 60 (5), 13 passes 30 (6), and -4 fells it at index 6.
    w.push_back({"several attackers skip the multiples", 0, 200, {178, 151, 119, 88, 47, 13, -4},
                 {1, 1, 3, 4, 5, 6}, 6});
    w.push_back({"three attackers take a tent far below 0 at once", 0, 200, {-898}, {}, 0});
    // 95 to 61 passes 90, and 61 to 2 passes both 60 and 30, hence 1 and then 3. The fall comes at
    // a negative strength, without 0 ever being seen.
    w.push_back({"below 0 off the multiples", 1, 95, {61, 2, -1}, {1, 3}, 2});
    w.push_back({"knocked straight to 0 before any fire", 1, 20, {0}, {0}, 0});
    // 30 is reached twice but lights one fire: regaining strength neither puts a fire out nor lets
    // the same multiple light again.
    w.push_back({"back at the starting strength after a fire", 0, 60, {30, 60, 30}, {1, 1, 1}, -1});
    return w;
}

// Battlefield is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class StrengthWalk : public Battlefield, public ::testing::WithParamInterface<Walk> {};

TEST_P(StrengthWalk, FiresAndFallFollowTheMultiplesOfThirty) {
    const Walk& w = GetParam();
    const char* prefabs[3] = {"RomanTent", "RomanHouse", "RomanStable"};
    GameObject* b = building(prefabs[w.kind], w.kind, w.start, {500, 300, -1});
    // Turns false once the object is gone. The raw pointers b and d can't tell, so the reference
    // is tested before d is read after a frame.
    ObjRef ref = b;
    BuildingDetails* d = details(b);
    // One frame at full strength comes first. It must light nothing, even where the starting
    // strength is itself a multiple of 30, such as 300 or 60.
    world.frames(1);
    ASSERT_EQ(fires(), 0);
    for (size_t i = 0; i < w.strengths.size(); ++i) {
        SCOPED_TRACE(std::string(w.what) + ": strength " + std::to_string(w.strengths[i]));
        d->strength = w.strengths[i];
        world.frames(1);
        if (static_cast<int>(i) == w.fallsAt) {
            EXPECT_FALSE(ref) << "still standing";
            EXPECT_EQ(fires(), 0) << "a ruin's fires are put out";
            EXPECT_EQ(B::buildingstate[0], -1);
            // The walk ends at the fall: d belonged to the fallen building, and the check after
            // the loop is meant for buildings that survive.
            return;
        }
        // An ASSERT, since the next lines read through d, which is no longer valid if the building
        // has gone.
        ASSERT_TRUE(ref) << "fell too early";
        // The building's own count and the fires found in the scene are compared separately, so a
        // fire counted but never created, or created but not counted, shows up.
        EXPECT_EQ(d->nfire, w.fires[i]);
        EXPECT_EQ(fires(), w.fires[i]);
        EXPECT_EQ(B::buildingstate[0], 1);
    }
    // Reached only when the building outlived the whole walk, so a row that names a falling frame
    // fails here.
    EXPECT_EQ(w.fallsAt, -1) << "did not fall";
}

INSTANTIATE_TEST_SUITE_P(Table, StrengthWalk, ::testing::ValuesIn(walks()));

// Three raiders hacking at a tent together take three points a frame off it, so the strength
// never lands on a multiple of 30 (200 - 3n): each multiple passed still lights its fire, and
// the tent falls and houses nobody any more.
TEST_F(Battlefield, ThreeRaidersAtOnceBurnAndFellATent) {
    TopManagerState::step = 10;
    GameObject* tent = building("RomanTent", 0, 200, {500, 300, -1});
    ObjRef ref = tent;
    std::vector<BaseSprite*> raiders;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = scene().Instantiate("GSoldier1a", {480.0f + 20 * i, 260, -1.15f});
        ASSERT_NE(o, nullptr);
        auto* f = o->GetComponent<BaseSprite>();
        f->type = 11;
        // The type is set before Start, which is called by hand here so that the raider is set up
        // before the first frame runs.
        f->Start();
        raiders.push_back(f);
    }
    world.frames(1);
    int most = 0, frames = 0, last = 200;
    // At three points a frame 200 drops below 0 after 67 frames (200 - 201 = -1). The cap of 300
    // only keeps a tent that won't fall from hanging the test.
    while (ref && frames < 300) {
        // The contacts are handed over directly, one per raider before each frame, so the three
        // losses add up between two looks at the strength.
        for (BaseSprite* r : raiders)
            r->OnCollisionStay(Collision{tent, nullptr, nullptr});
        world.frames(1);
        ++frames;
        // Read only while the tent stands, so the values kept are those of its last standing
        // frame.
        if (ref) {
            most = std::max(most, details(tent)->nfire);
            last = details(tent)->strength;
        }
    }
    EXPECT_FALSE(ref) << "the tent still stands at strength " << last;
    EXPECT_EQ(most, 6) << "a fire at each of 180, 150, ..., 30";
    EXPECT_EQ(B::buildingstate[0], -1);
    EXPECT_EQ(B::nBuildingsLegion, 0);
    EXPECT_EQ(count("RomanTentRuin"), 1);
}

TEST_F(Battlefield, AHouseOfThreeHundredGetsNineFiresAndATentOfTwoHundredSix) {
    for (auto [prefab, kind, start, expected] :
         {std::tuple{"RomanHouse", 1, 300, 9}, {"RomanTent", 0, 200, 6}}) {
        GameObject* b = building(prefab, kind, start);
        BuildingDetails* d = details(b);
        world.frames(1);
        // Stops at 1, not 0, so the building still stands and its fire count can be read
        // afterwards. The starting strength is no fire of its own: 300 gives 270 to 30, nine, and
        // 200 gives 180 to 30, six.
        for (int s = start - 1; s >= 1; --s) {
            d->strength = s;
            world.frames(1);
        }
        EXPECT_EQ(d->nfire, expected) << prefab;
    }
}

// ---- fires: where they are lit

TEST_F(Battlefield, FiresLandInTheAreaOfTheKindAndTheBattle) {
    for (int step : {-10, 10, 150}) {
        for (int kind = 0; kind < 3; ++kind) {
            TopManagerState::step = step;
            // The buildings stand at different places so that the fire positions below are checked
            // relative to their building. The comparison counts as 0 or 1, so y is -500 at step
            // 150 and 0 otherwise.
            const Vec3 at{1000.0f * kind, -500.0f * (step > 100), -1};
            GameObject* b = building("RomanHouse", kind, 3000, at);
            BuildingDetails* d = details(b);
            world.frames(1);
            // Runs from 2970 to 1800 in steps of 30, 40 values and so 40 fires; the start at 3000
            // lights none.
            for (int s = 2970; s > 2970 - 30 * 40; s -= 30) {
                d->strength = s;
                world.frames(1);
            }
            // Has to hold before the loop below, which follows nfire through the list of fires.
            ASSERT_EQ(d->nfire, 40);
            const auto area = BuildingDetails::fireArea(kind, step);
            int small = 0;
            for (int i = 0; i < d->nfire; ++i) {
                GameObject* f = d->fires[static_cast<size_t>(i)].get();
                ASSERT_NE(f, nullptr);
                const Vec3 p = f->position();
                // Lower bounds are included and upper bounds are not, so a fire may lie on x0 or
                // y0 but never on x1 or y1.
                EXPECT_GE(p.x - at.x, area.x0);
                EXPECT_LT(p.x - at.x, area.x1);
                EXPECT_GE(p.y - at.y, area.y0);
                EXPECT_LT(p.y - at.y, area.y1);
                EXPECT_FLOAT_EQ(p.z, -3.5f);
                small += f->name == "FireSmall";
            }
            // With 40 even draws the mean is 20 and the standard deviation about 3.2, so 6 to 34
            // leaves more than four deviations on either side and still catches a choice that is
            // always the same.
            EXPECT_GT(small, 5) << "small and big fires at equal chance";
            EXPECT_LT(small, 35);
        }
    }
    // The table's own corners, camp and village.
    auto a = BuildingDetails::fireArea(1, 10);
    EXPECT_EQ((std::vector<int>{a.x0, a.x1, a.y0, a.y1}), (std::vector<int>{20, 400, 180, 325}));
    // Step 100 is the edge itself: it already belongs to the village, just as the house counters
    // treat steps below 100 as the camp.
    a = BuildingDetails::fireArea(2, 100);
    EXPECT_EQ((std::vector<int>{a.x0, a.x1, a.y0, a.y1}), (std::vector<int>{20, 420, 150, 310}));
}

TEST_F(Battlefield, OnceFiftyFiresBurnNoMoreAreLitButTheBuildingStillFalls) {
    GameObject* b = building("RomanTent", 0, 1620);
    ObjRef ref = b;
    BuildingDetails* d = details(b);
    world.frames(1);
    // From 1590 to 90 there are 51 multiples, one more than a building carries, so the last of
    // them already lights nothing.
    for (int s = 1590; s >= 90; s -= 30) {
        d->strength = s;
        world.frames(1);
    }
    EXPECT_EQ(d->nfire, 50);
    // Passes 60 and 30 in one frame with the list full; neither may be added or written past the
    // end.
    d->strength = 30;
    world.frames(1);
    EXPECT_EQ(d->nfire, 50) << "no fire past the most a building carries";
    EXPECT_EQ(fires(), 50);
    d->strength = 0;
    world.frames(2);
    EXPECT_FALSE(ref) << "it falls all the same";
    EXPECT_EQ(B::buildingstate[0], -1);
    EXPECT_EQ(fires(), 0);
}

// ---- a house falls

struct Fall {
    const char* prefab;
    const char* ruin;
    int kind;
    // Decides whose counters must move: below 100 the Roman ones and the housing, from 100 on the
    // Gallic ones alone.
    int step;
};

class HouseFall : public Battlefield, public ::testing::WithParamInterface<Fall> {};

TEST_P(HouseFall, TheRuinTakesItsPlaceEntryAndFootprintAndTheCountersFollow) {
    const Fall& f = GetParam();
    TopManagerState::step = f.step;
    // Takes entry 0 so that the house under test gets entry 1. A ruin that kept a default or wrong
    // entry would then be noticed.
    building("RomanTent", 0, 200, {-2000, 0, -1}); // another building, entry 0
    GameObject* b = building(f.prefab, f.kind, 90, {640, 452.5f, -1});
    GameObject* grass = scene().Instantiate(f.kind == 0 ? "Grass3x" : "Grass4x", {632, 445.5f, -0.9f});
    grass->setParent(b);
    ObjRef house = b;
    BuildingDetails* d = details(b);
    world.frames(1);
    // Taken before the fall because building() counts housing for kinds 0 to 2 at any step, Gallic
    // houses included. Only the change caused by the fall is compared.
    const int legion = B::nBuildingsLegion, cent = B::nBuildingsCent, caval = B::nBuildingsCaval;
    // 90 to 60 lights one fire, so the fall has something to put out.
    d->strength = 60;
    world.frames(1);
    EXPECT_EQ(fires(), 1);
    d->strength = 0;
    world.frames(1);

    EXPECT_FALSE(house);
    EXPECT_EQ(fires(), 0);
    GameObject* ruin = first(f.ruin);
    ASSERT_NE(ruin, nullptr);
    EXPECT_EQ(ruin->position(), (Vec3{640, 452.5f, -1}));
    // The ruin carries the fallen house's registry entry on, which is how the later clearing can
    // find and mark it.
    EXPECT_EQ(details(ruin)->nBuildings, 1);
    EXPECT_EQ(B::buildingsDestroyed[0].get(), ruin);
    EXPECT_EQ(B::nBuildingsDestroyed, 1);
    EXPECT_EQ(B::buildingstate[1], -1);
    EXPECT_EQ(B::buildingstate[0], 1);
    // The footprint stays, under the ruin.
    ASSERT_EQ(ruin->children().size(), 1u);
    EXPECT_EQ(ruin->children()[0], grass);
    EXPECT_FALSE(grass->destroyPending());

    const bool camp = f.step < 100;
    const int r[3] = {B::nBuildingsRhouse1Destroyed, B::nBuildingsRhouse2Destroyed,
                      B::nBuildingsRhouse3Destroyed};
    const int g[3] = {B::nBuildingsGhouse1Destroyed, B::nBuildingsGhouse2Destroyed,
                      B::nBuildingsGhouse3Destroyed};
    for (int k = 0; k < 3; ++k) {
        // The condition counts as 0 or 1: exactly one of the six counters, that of this kind and
        // side, must stand at 1.
        EXPECT_EQ(r[k], camp && k == f.kind) << "Roman house counter " << k;
        EXPECT_EQ(g[k], !camp && k == f.kind) << "Gallic house counter " << k;
    }
    EXPECT_EQ(B::nBuildingsLegion, legion - (camp && f.kind == 0));
    EXPECT_EQ(B::nBuildingsCent, cent - (camp && f.kind == 1));
    EXPECT_EQ(B::nBuildingsCaval, caval - (camp && f.kind == 2));
}

INSTANTIATE_TEST_SUITE_P(Table, HouseFall,
                         ::testing::Values(Fall{"RomanTent", "RomanTentRuin", 0, 10},
                                           Fall{"RomanHouse", "RomanHouseRuin", 1, 10},
                                           Fall{"RomanStable", "RomanStableRuin", 2, 10},
                                           Fall{"GallicHouse0", "GallicHouse0Ruin", 0, 150},
                                           Fall{"GallicHouse1", "GallicHouse1Ruin", 1, 150},
                                           Fall{"GallicHouse2", "GallicHouse2Ruin", 2, 150}));

TEST_F(Battlefield, ABurntConstructionSiteTakesBackNoHousingItNeverGave) {
    TopManagerState::step = 10;
    GameObject* site = building("TentSite", 0, 260);
    // building() has just counted a tent's housing for the site, so it is taken back by hand.
    --B::nBuildingsLegion; // a site gives no housing
    building("RomanTent", 0, 200, {2000, 0, -1});
    ASSERT_EQ(B::nBuildingsLegion, 1);
    ASSERT_TRUE(site->GetComponent<ConstructionSelector>()->inConstruction);
    ObjRef siteRef = site;
    world.frames(1);
    details(site)->strength = 0;
    world.frames(1);
    EXPECT_FALSE(siteRef);
    EXPECT_NE(first("RomanTentRuin"), nullptr);
    EXPECT_EQ(B::nBuildingsLegion, 1) << "the finished tent still houses its legionaries";
    EXPECT_EQ(B::nBuildingsRhouse1Destroyed, 1);
    EXPECT_EQ(B::nBuildingsDestroyed, 1);
    EXPECT_EQ(B::buildingstate[0], -1);
}

TEST_F(Battlefield, MoreRuinsThanTheListHoldsAreCountedAllTheSame) {
    TopManagerState::step = 10;
    std::vector<BuildingDetails*> ds;
    for (int i = 0; i < kRuinSlots + 3; ++i)
        ds.push_back(details(building("RomanTent", 0, 200, {300.0f * i, 0, -1})));
    world.frames(1);
    // All fall in the same frame, so the ruin list fills up and overflows within one pass.
    for (auto* d : ds)
        d->strength = 0;
    world.frames(1);
    // The count runs on past the size of the list, so code that walks the list must stop at
    // kRuinSlots as well as at this count.
    EXPECT_EQ(B::nBuildingsDestroyed, kRuinSlots + 3);
    EXPECT_EQ(B::nBuildingsRhouse1Destroyed, kRuinSlots + 3);
    EXPECT_NE(B::buildingsDestroyed[kRuinSlots - 1].get(), nullptr);
    EXPECT_EQ(count("RomanTentRuin"), kRuinSlots + 3);
}

TEST_F(Battlefield, ABuildingOnThePadIsOutsideTheRegistryAndTakesNoDamage) {
    building("RomanTent", 0, 200); // entry 0
    // Instantiated directly rather than through building(), which would have given it an entry.
    GameObject* onPad = scene().Instantiate("RomanHouse", {800, 0, -5});
    BuildingDetails* d = details(onPad);
    d->strength = d->strength1 = 350;
    ASSERT_EQ(d->nBuildings, -1);
    world.frames(1);
    // 330 is a multiple of 30 below the start of 350, so a registered building would burn here.
    d->strength = 330;
    world.frames(1);
    d->strength = 0;
    world.frames(1);
    EXPECT_FALSE(onPad->destroyPending());
    EXPECT_EQ(fires(), 0);
    EXPECT_EQ(B::buildingstate[0], 1) << "entry 0 belongs to another building";
    EXPECT_EQ(B::nBuildingsDestroyed, 0);
}

// ---- artillery dies through its clip

// The player sees an engine fall: while its clip plays it is drawn darkened in front of the
// raiders hacking at it, and it leaves its wreck, with its footprint, until the camp is cleared.
TEST_F(Battlefield, AnEngineAtZeroDiesThroughItsClipAndCountsWhenTheClipEnds) {
    for (auto [prefab, kind] : {std::pair{"Onager", 3}, {"Ballista", 4}}) {
        SCOPED_TRACE(prefab);
        // Both engines run in one test, so the static counters and the scene are reset for each;
        // otherwise the second would not get entry 0 or start from zero destroyed.
        resetClassWideState();
        world.empty("sc1");
        TopManagerState::step = 10;
        GameObject* e = building(prefab, kind, 300, {700, 400, -1});
        GameObject* grass = scene().Instantiate("Grass3x", {692, 393, -2.9f});
        grass->setParent(e);
        ObjRef ref = e, grassRef = grass;
        BuildingDetails* d = details(e);
        Animator* a = e->GetComponent<Animator>();
        world.frames(1);
        // A house would light a fire at this multiple.
        d->strength = 270;
        world.frames(1);
        EXPECT_EQ(fires(), 0) << "artillery never burns";
        d->strength = 0;
        world.frames(1);
        // Death comes in two parts: the entry and the count of engines change at once, while the
        // destroyed counter waits until the clip has ended.
        EXPECT_EQ(B::buildingstate[0], -1);
        EXPECT_TRUE(d->dying);
        EXPECT_TRUE(a->IsPlaying("Die"));
        EXPECT_LT(e->position().z, figure::depthOf(-3000)) << "not drawn in front of the figures";
        EXPECT_LT(e->GetComponent<Sprite>()->colour.g, 1) << "not darkened";
        EXPECT_EQ(kind == 3 ? B::nOnager : B::nBallista, 0);
        EXPECT_EQ(B::nBuildingsDestroyed, 0);
        // Starts at 1 for the frame already run since the strength reached 0.
        int frames = 1;
        while (ref && frames < 600) {
            // Checked before each further frame while the engine exists, so the counter may rise
            // no earlier than the frame in which the engine disappears.
            EXPECT_EQ(B::nBuildingsDestroyed, 0);
            world.frames(1);
            ++frames;
        }
        EXPECT_FALSE(ref);
        EXPECT_EQ(B::nBuildingsDestroyed, 1);
        EXPECT_GE(frames, 55) << "the clip runs about a second";
        EXPECT_EQ(B::buildingstate[0], -1);
        // Further loss on a dying engine takes nothing more.
        EXPECT_EQ(kind == 3 ? B::nOnager : B::nBallista, 0);

        GameObject* wreck = first(std::string(prefab) + "Wreck");
        ASSERT_NE(wreck, nullptr) << "it left no wreck";
        EXPECT_EQ(wreck->position().x, 700);
        EXPECT_EQ(wreck->position().y, 400);
        ASSERT_TRUE(grassRef) << "its footprint went with it";
        EXPECT_EQ(grass->parent(), wreck);
        TopManagerState::step = 25;
        world.frames(2);
        EXPECT_EQ(first(std::string(prefab) + "Wreck"), nullptr) << "the clearing left the wreck";
        EXPECT_FALSE(grassRef);
        // An engine that finished dying keeps -1, unlike one caught in its clip by the clearing,
        // which goes to -10.
        EXPECT_EQ(B::buildingstate[0], -1) << "the entry stays the engine's";
    }
}

TEST_F(Battlefield, AnEngineWithoutClipsGoesAtOnceWithOneLogLine) {
    TopManagerState::step = 10;
    GameObject* e = scene().CreateObject("BareOnager");
    e->tag = "doneOnager";
    auto* d = e->AddComponent<BuildingDetails>();
    // The same registration building() does, written out because this object comes from no
    // template and has no Animator to play a dying clip.
    const int n = B::nBuildings++;
    B::buildingstate[n] = 1;
    B::buildingtype[n] = 3;
    B::nOnager = 1;
    d->nBuildings = n;
    d->buildingIndex = 3;
    d->strength = d->strength1 = 250;
    world.frames(1);
    d->strength = 0;
    world.frames(3);
    EXPECT_EQ(first("BareOnager"), nullptr);
    EXPECT_EQ(B::nBuildingsDestroyed, 1);
    EXPECT_EQ(B::nOnager, 0);
    int lines = 0;
    // Counts the log lines that name the object, so a message repeated on a later frame would fail
    // the test.
    for (auto& l : world.e().log().lines())
        lines += l.find("BareOnager") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(Battlefield, AHouseWithoutTemplatesFallsWithTheCountersRightAndOneLogLine) {
    TopManagerState::step = 10;
    GameObject* b = scene().CreateObject("BareTent");
    auto* d = b->AddComponent<BuildingDetails>();
    // buildingIndex is left at its default; the counters checked below are those of kind 0.
    const int n = B::nBuildings++;
    B::buildingstate[n] = 1;
    B::nBuildingsLegion = 1;
    d->nBuildings = n;
    d->strength = d->strength1 = 200;
    world.frames(1);
    // 180 and 150 each call for a fire and 0 for a ruin, none of which can be made here. Still,
    // only one line may be logged for all three.
    for (int s : {180, 150, 0}) {
        d->strength = s;
        world.frames(1);
    }
    EXPECT_EQ(B::buildingstate[0], -1);
    EXPECT_EQ(B::nBuildingsDestroyed, 1);
    EXPECT_EQ(B::nBuildingsRhouse1Destroyed, 1);
    EXPECT_EQ(B::nBuildingsLegion, 0);
    // The fall is counted although its slot stays empty, so a reader of the ruin list must expect
    // null within the counted range.
    EXPECT_EQ(B::buildingsDestroyed[0].get(), nullptr);
    int lines = 0;
    for (auto& l : world.e().log().lines())
        lines += l.find("BareTent") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// ---- the camp is cleared after the raid

TEST_F(Battlefield, AtStepTwentyFiveFiresGoOnceRuinsAndDyingEnginesLeaveWithEntriesAtMinusTen) {
    TopManagerState::step = 10;
    // Entries follow the order of creation: the house is 0, the tent 1 and the engine 2, which the
    // state checks below rely on.
    GameObject* standing = building("RomanHouse", 1, 350, {0, 0, -1});
    GameObject* doomed = building("RomanTent", 0, 60, {1500, 0, -1});
    GameObject* engine = building("Onager", 3, 30, {-1500, 0, -1});
    ObjRef standingRef = standing, engineRef = engine;
    world.frames(1);
    // 350 to 330 lights one fire and 60 to 30 another. The tent's goes out when it falls, which
    // leaves the single fire asserted below.
    details(standing)->strength = 330;
    details(doomed)->strength = 30;
    world.frames(1);
    details(doomed)->strength = 0;
    details(engine)->strength = 0;
    world.frames(1);
    ASSERT_EQ(fires(), 1);
    ASSERT_NE(first("RomanTentRuin"), nullptr);
    ASSERT_TRUE(details(engine)->dying);

    TopManagerState::step = 25;
    world.frames(1);
    EXPECT_EQ(fires(), 0);
    EXPECT_EQ(first("RomanTentRuin"), nullptr);
    EXPECT_FALSE(engineRef) << "an engine still dying is cleared with the ruins";
    EXPECT_TRUE(standingRef);
    EXPECT_EQ(B::buildingstate[0], 1);
    EXPECT_EQ(B::buildingstate[1], -10);
    EXPECT_EQ(B::buildingstate[2], -10);
    EXPECT_EQ(B::nBuildingsDestroyed, 1) << "the engine cleared while dying is never counted";
    EXPECT_TRUE(details(standing)->cleaned);
    EXPECT_EQ(details(standing)->nfire, 0);

    // Once: a fire lit after the clearing stays.
    details(standing)->strength = 300;
    // 330 to 300 lights one new fire. Two frames at step 25 show that the clearing does not run
    // again while the step lasts.
    world.frames(2);
    EXPECT_EQ(fires(), 1);
    TopManagerState::step = 30;
    world.frames(1);
    EXPECT_EQ(fires(), 1);
}

TEST_F(Battlefield, FiresHandedOverByAConstructionSiteAreClearedAndNotOverwritten) {
    TopManagerState::step = 10;
    GameObject* b = building("RomanTent", 0, 200);
    BuildingDetails* d = details(b);
    world.frames(1);
    // As a finished site hands its list to its building.
    GameObject* old = scene().Instantiate("FireBig", {0, 0, -3.5f});
    // Only the slot is filled; nfire still says 0. The building has to notice the fire already
    // there, so the next one goes into another slot and the count becomes 2.
    d->fires[0] = old;
    d->strength = 180;
    world.frames(1);
    EXPECT_EQ(d->nfire, 2);
    EXPECT_FALSE(old->destroyPending());
    TopManagerState::step = 25;
    world.frames(1);
    EXPECT_EQ(fires(), 0);
}

} // namespace
} // namespace castra::test

namespace castra::test {
namespace {

// A ruin keeps its footprint, and with it its ground: nothing new is placed there until the
// camp is cleared after the raid.
TEST_F(CampTest, ARuinKeepsItsGroundUntilTheCampIsCleared) {
    load();
    place(0);
    finishConstructions();
    ASSERT_EQ(BuildingCreatorState::nBuildingsLegion, 1);
    GameObject* tent = scene().FindWithTag("buildRomanTent");
    ASSERT_NE(tent, nullptr);
    TopManagerState::step = 10;
    tent->GetComponent<BuildingDetails>()->strength = 0;
    world.frames(2);
    ASSERT_NE(scene().FindAny("RomanTentRuin"), nullptr);
    ASSERT_EQ(BuildingCreatorState::nBuildingsLegion, 0);

    TopManagerState::step = 20; // the raiders retreat: the ruins are not cleared yet
    // Aims at the position of entry 0, where the tent stood, so the only thing in the way is its
    // ruin.
    buyAt(0, entryAt(0)); // onto the ruin
    world.frames(3);
    bc()->OK();
    world.frames(1);
    // A refused OK leaves the building selected, while an accepted one clears the selection; the
    // second attempt below reads the same sign the other way round.
    EXPECT_NE(bc()->selectedBuilding.get(), nullptr) << "placed over the ruin";
    // Drops the refused purchase so that the next one starts with nothing selected.
    bc()->Cancel();
    world.frames(30);

    TopManagerState::step = 25;
    world.frames(2);
    EXPECT_EQ(scene().FindAny("RomanTentRuin"), nullptr);
    EXPECT_EQ(BuildingCreatorState::buildingstate[0], -10);
    TopManagerState::step = 30; // rebuilding
    buyAt(0, entryAt(0)); // onto the cleared ground
    world.frames(3);
    bc()->OK();
    world.frames(1);
    EXPECT_EQ(bc()->selectedBuilding.get(), nullptr) << "the cleared ground is still taken";
    // The entry goes from -10 back to 1: a cleared entry is free to be used again.
    EXPECT_EQ(BuildingCreatorState::buildingstate[0], 1) << "the new tent takes the cleared entry";
}

} // namespace
} // namespace castra::test

namespace castra::test {
namespace {

// A building chosen again while the raid burns it holds its damage until it is put down: the
// camp builder never holds a selection that is gone.
TEST_F(CampTest, ABuildingChosenAgainHoldsItsDamageUntilItIsPutDown) {
    load();
    place(0);
    finishConstructions();
    GameObject* tent = scene().FindWithTag("buildRomanTent");
    ASSERT_NE(tent, nullptr);
    ObjRef ref = tent;
    // Copied while the tent stands, to place the tap.
    const Vec3 p = tent->position();
    TopManagerState::step = 10;
    EXPECT_EQ(tapWorld(p.x, p.y + 60), "collider");
    world.frames(1);
    ASSERT_TRUE(active("BuildingConfirmation"));
    // Already enough to fell it. The two frames that follow must leave both the tent and its entry
    // untouched because it is still chosen.
    tent->GetComponent<BuildingDetails>()->strength = 0;
    world.frames(2);
    EXPECT_TRUE(ref) << "it fell while chosen";
    EXPECT_EQ(BuildingCreatorState::buildingstate[0], 1);
    // Kept: put down where it stands, it falls.
    ASSERT_TRUE(invokeHandler(scene().FindAny("UIAnchor"), "MainMenu", "OnCancelDestBuilding"));
    // No further damage is dealt: the strength of 0 it kept while chosen fells it once it is put
    // down.
    world.frames(3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(BuildingCreatorState::buildingstate[0], -1);
    EXPECT_NE(scene().FindAny("RomanTentRuin"), nullptr);
    // The selection must be released along with the building, or the camp would stay paused for a
    // tent that no longer exists.
    EXPECT_FALSE(relay()->pauseInput) << "the camp builder still holds the input";
    EXPECT_FALSE(bc()->busy());
}

} // namespace
} // namespace castra::test
