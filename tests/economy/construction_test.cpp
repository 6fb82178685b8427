// The construction timer: progress steps, the countdown, the jewel price, finishing with
// jewels, and the building shown and counted when it is done.

#include "../camp/camp_fixture.h"

#include "platform/device.h"

#include <cmath>

namespace castra {
namespace {

using test::CampTest;
using B = BuildingCreatorState;

class ConstructionTest : public CampTest {
protected:
    // Places a building of the kind and gives its site the time; the site has not started yet.
    ConstructionSelector* site(int kind, int time) {
        buy(kind);
        world.frames(3);
        bc()->OK();
        GameObject* s = bc()->selectedConstruction.get();
        if (!s) return nullptr;
        auto* cs = s->GetComponent<ConstructionSelector>();
        cs->buildingTime = time;
        return cs;
    }
    // Physics steps until the bar next moves (or the limit).
    int stepsToNextProgress(ConstructionSelector* cs, int limit = 1000) {
        const float v = cs->barValue();
        for (int i = 1; i <= limit; ++i) {
            cs->FixedUpdate();
            if (cs->barValue() != v || !cs->inConstruction) return i;
        }
        return -1;
    }
    std::string countdown(ConstructionSelector* cs) { return cs->TimeCounterLb->text; }
};

TEST(Construction, JewelPriceByKindAlone) {
    struct Row {
        int kind, price;
    };
    for (Row r : {Row{0, 2}, Row{1, 4}, Row{2, 6}, Row{3, 1}, Row{4, 1}, Row{-1, 1}, Row{99, 1}})
        EXPECT_EQ(ConstructionSelector::jewelPrice(r.kind), r.price) << r.kind;
}

TEST(Construction, CountdownText) {
    struct Row {
        int h, m, s;
        const char* text;
    };
    for (Row r : {Row{1, 5, 30, "1 h 5 m 30 s "}, Row{1, 0, 12, "1 h 0 m 12 s "}, Row{0, 5, 30, "5 m 30 s "},
                  Row{0, 0, 7, "7 s "}, Row{0, 0, 0, ""}, Row{0, 0, -3, ""}, Row{12, 59, 60, "12 h 59 m 60 s "}})
        EXPECT_EQ(ConstructionSelector::timeText(r.h, r.m, r.s), r.text);
}

// With physics steps of 0.02 s the counter passes 0.57 after 57 steps: about 1.14 s.
TEST_F(ConstructionTest, ProgressStepsComeEvery57PhysicsSteps) {
    load();
    ConstructionSelector* cs = site(0, 90);
    ASSERT_NE(cs, nullptr);
    world.frames(1); // starts
    cs->progCounter = 0;
    const float before = cs->barValue();
    for (int n = 0; n < 5; ++n) EXPECT_EQ(stepsToNextProgress(cs), 57) << "progress step " << n;
    EXPECT_NEAR(cs->barValue() - before, 5 * 0.02f / 90, 1e-6);
}

TEST_F(ConstructionTest, TheCountdownFollowsTheBar) {
    load();
    struct Row {
        int time;
        const char* first;
    };
    // 90 minutes: 89 whole minutes left after the first step, 58 s into the minute.
    for (Row r : {Row{90, "1 h 29 m 58 s "}, Row{60, "59 m 58 s "}, Row{1, "58 s "}}) {
        ConstructionSelector* cs = site(0, r.time);
        ASSERT_NE(cs, nullptr);
        world.frames(1);
        // A new site shows its whole time and an empty bar until the first step.
        const std::string whole = ConstructionSelector::timeText(r.time / 60, r.time % 60, 0);
        EXPECT_EQ(countdown(cs), whole);
        EXPECT_FALSE(cs->BarFill->visible) << "an empty bar shows no fill";
        cs->progCounter = 0;
        for (int i = 0; i < 56; ++i) cs->FixedUpdate();
        EXPECT_EQ(countdown(cs), whole) << "until the first step";
        cs->FixedUpdate();
        EXPECT_EQ(countdown(cs), r.first) << r.time;
        EXPECT_EQ(cs->remainingTime, r.time - 1);
        EXPECT_EQ(cs->priceno, 2);
        EXPECT_EQ(cs->Price->findChild("PriceText")->GetComponent<TextMesh>()->text, "2");
        cs->inConstruction = false; // out of the way of the next row
        scene().Destroy(cs->gameObject());
    }
}

TEST_F(ConstructionTest, ATentIsDoneAfterItsTimeAndHousesTenLegionaries) {
    load();
    ConstructionSelector* cs = site(0, 1);
    ASSERT_NE(cs, nullptr);
    GameObject* siteObj = cs->gameObject();
    GameObject* tent = siteObj->findChild("RomanTent");
    ASSERT_NE(tent, nullptr);
    // One minute of bar: 50 progress steps of 0.02, each 57 physics steps of 0.02 s apart:
    // 57 s of game time.
    world.frames(60 * 56);
    EXPECT_EQ(B::nBuildingsLegion, 0);
    EXPECT_TRUE(cs->inConstruction);
    world.frames(60 * 3);
    EXPECT_EQ(B::nBuildingsLegion, 1);
    EXPECT_TRUE(tent->activeSelf());
    EXPECT_EQ(tent->parent(), scene().FindAny("BuildingsGroup"));
    EXPECT_FALSE(tent->GetComponent<BuildingSelector>()->inConstruction);
    EXPECT_EQ(tent->GetComponent<BuildingDetails>()->nBuildings, 0);
    ASSERT_NE(tent->findChild("Grass3x"), nullptr);
    EXPECT_TRUE(scene().FindGameObjectsWithTag("buildRomanSite").empty());
    EXPECT_EQ(B::nBuildings, 1); // the registry already held it
    world.frames(600);
    EXPECT_EQ(B::nBuildingsLegion, 1);
}

// A building of time T fills after exactly T / dt progress steps, though the bar's sum in
// single precision falls a hair short of 1 (50 steps of 0.02 make 0.99999994).
TEST_F(ConstructionTest, ABuildingOfTimeTFillsAfterTOverDtSteps) {
    load();
    for (int t : {1, 2, 3}) {
        SCOPED_TRACE(t);
        ConstructionSelector* cs = nullptr;
        buy(0); // on free ground beside the last one
        world.frames(3);
        bc()->OK();
        if (GameObject* s = bc()->selectedConstruction.get()) cs = s->GetComponent<ConstructionSelector>();
        ASSERT_NE(cs, nullptr);
        cs->buildingTime = t;
        world.frames(1);
        cs->progTime = 0; // every physics step is a progress step
        cs->progCounter = 0;
        int steps = 0;
        while (cs->inConstruction && steps < 1000) {
            cs->FixedUpdate();
            ++steps;
        }
        EXPECT_EQ(steps, static_cast<int>(std::lround(t / 0.02)));
        EXPECT_EQ(cs->barValue(), 1.0f);
        world.frames(1);
    }
}

struct Housing {
    int kind;
    int32_t* counter;
};

class HousingCounts : public ConstructionTest, public ::testing::WithParamInterface<int> {};

TEST_P(HousingCounts, EachKindRaisesItsOwnCounter) {
    load();
    ConstructionSelector* cs = site(GetParam(), 0); // a time of 0 completes at the first step
    ASSERT_NE(cs, nullptr);
    world.frames(1);
    EXPECT_FALSE(cs->ProgressBarObj->activeSelf()) << "no bar for no time";
    world.frames(70);
    EXPECT_EQ(B::nBuildingsLegion, GetParam() == 0 ? 1 : 0);
    EXPECT_EQ(B::nBuildingsCent, GetParam() == 1 ? 1 : 0);
    EXPECT_EQ(B::nBuildingsCaval, GetParam() == 2 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HousingCounts, ::testing::Values(0, 1, 2));

TEST_F(ConstructionTest, JewelsFinishAtTheNextProgressStep) {
    load();
    ConstructionSelector* cs = site(1, 30);
    ASSERT_NE(cs, nullptr);
    world.frames(1);
    bc()->BuildFast->SetActive(true);
    Stats::crystals = 4; // a house asks 4 whatever the time left
    cs->Finish();
    EXPECT_EQ(Stats::crystals, 0);
    EXPECT_EQ(cs->barValue(), 1);
    EXPECT_FALSE(active("BuildFast"));
    cs->Finish(); // paid already: nothing more
    EXPECT_EQ(Stats::crystals, 0);
    EXPECT_EQ(message(), " ");
    EXPECT_EQ(B::nBuildingsCent, 0);
    world.frames(60 * 1 + 10); // at most 57 physics steps
    EXPECT_EQ(B::nBuildingsCent, 1);
}

struct JewelCase {
    bool french;
    const char* text;
};

class TooFewJewels : public ConstructionTest, public ::testing::WithParamInterface<JewelCase> {};

TEST_P(TooFewJewels, SaySoAndShowTheArrow) {
    TopManagerState::ilang = GetParam().french ? 1 : 0;
    load();
    ConstructionSelector* cs = site(2, 30);
    ASSERT_NE(cs, nullptr);
    world.frames(1);
    Stats::crystals = 5; // a stable asks 6
    cs->Finish();
    world.frames(1);
    EXPECT_EQ(Stats::crystals, 5);
    EXPECT_LT(cs->barValue(), 1);
    EXPECT_EQ(message(), GetParam().text);
    EXPECT_TRUE(active("ArrowJewel"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TooFewJewels,
                         ::testing::Values(JewelCase{false, "Not enough jewels. Get more jewels"},
                                           JewelCase{true, "Pas assez de joyaux. Achetez des joyaux."}));

TEST_F(ConstructionTest, FinishWhileInputIsPausedDoesNothing) {
    load();
    ConstructionSelector* cs = site(0, 30);
    ASSERT_NE(cs, nullptr);
    world.frames(1);
    bc()->BuildFast->SetActive(true);
    relay()->pauseInput = true;
    cs->Finish();
    EXPECT_EQ(Stats::crystals, 20);
    EXPECT_LT(cs->barValue(), 1);
    EXPECT_TRUE(active("BuildFast"));
}

TEST_F(ConstructionTest, TappingTheJewelFinishes) {
    load();
    ConstructionSelector* cs = site(0, 30);
    ASSERT_NE(cs, nullptr);
    world.frames(1);
    cs->Price->GetComponent<ConstructionFinishButton>()->OnTap();
    EXPECT_EQ(Stats::crystals, 18);
}

} // namespace
} // namespace castra
