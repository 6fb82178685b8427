// The purse's display and the message line's routines.

#include <gtest/gtest.h>

#include "economy/stats.h"
#include "support/test_world.h"

namespace castra {
namespace {

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveLoadState::gameLoaded = true; // the saved game is not this test's business
        std::string err;
        ASSERT_TRUE(world.loadText("<scene><include part=\"purse\"/></scene>", err)) << err;
        stats = world.scene().Find("Stats")->GetComponent<Stats>();
        ASSERT_NE(stats, nullptr);
    }
    std::string label(const std::string& name) { return world.scene().FindAny(name)->GetComponent<Label>()->text; }
    float bar(const std::string& name) { return world.scene().FindAny(name)->GetComponent<ProgressBar>()->value; }
    test::TestWorld world;
    Stats* stats = nullptr;
};

TEST_F(StatsTest, TwoMessagesEachClearFiveSecondsAfterTheirOwnStart) {
    world.frames(1);
    GameObject* arrow = world.scene().FindAny("ArrowGold");
    stats->message("first");
    arrow->SetActive(true);
    world.frames(1); // shown on the next frame
    EXPECT_EQ(label("UserMessages"), "first");
    world.frames(120); // two seconds later
    stats->message("second");
    world.frames(1);
    EXPECT_EQ(label("UserMessages"), "second");
    // The first routine ends 5 s after it began and clears the second text with it.
    world.frames(178);
    EXPECT_EQ(label("UserMessages"), "second");
    world.frames(2);
    EXPECT_EQ(label("UserMessages"), " ");
    EXPECT_FALSE(arrow->activeSelf());
    // Its own routine clears again two seconds later; a third text shown meanwhile goes then.
    stats->message("third");
    world.frames(60);
    EXPECT_EQ(label("UserMessages"), "third");
    world.frames(62);
    EXPECT_EQ(label("UserMessages"), " ");
}

TEST_F(StatsTest, CountersAndBarsFollowThePurse) {
    struct Case {
        float gold;
        int32_t crystals;
        const char* goldText;
        float goldBar;
        float jewelBar;
    };
    const Case cases[] = {
        {35000, 20, "35000", 35000.0f / 1200000, 20.0f / 1200},
        {1500000, 1300, "1500000", 1.0f, 1300.0f / 1200}, // past the caps: bars full, real counts
        {1234.75f, 0, "1234", 1234.75f / 1200000, 0},    // truncated toward zero
        {-250.5f, -3, "-250", -250.5f / 1200000, -3.0f / 1200},
    };
    for (const Case& c : cases) {
        Stats::gold = c.gold;
        Stats::crystals = c.crystals;
        stats->update = true;
        world.frames(1);
        EXPECT_EQ(label("GoldLabel"), c.goldText);
        EXPECT_EQ(label("CrystalsLabel"), std::to_string(c.crystals));
        EXPECT_FLOAT_EQ(bar("GoldBar"), c.goldBar);
        EXPECT_FLOAT_EQ(bar("CrystalsBar"), c.jewelBar);
        EXPECT_FALSE(stats->update);
    }
}

TEST_F(StatsTest, AddCoinsWritesTheTaggedCountersOnlyInTheCamp) {
    world.frames(1);
    Stats::gold = 100.5f;
    Stats::addCoins(-50);
    EXPECT_FLOAT_EQ(Stats::gold, 50.5f);
    EXPECT_EQ(label("GoldLabel"), "50.5"); // the fraction shows here, not on UpdateUI's counter
    Stats::addCrystals(5);
    EXPECT_EQ(label("CrystalsLabel"), "25");
    // A large purse shows as plain digits.
    Stats::gold = 12345600;
    Stats::addCoins(78);
    EXPECT_EQ(label("GoldLabel"), "12345678");
    Stats::gold = 50.5f;
    TopManagerState::step = 100;
    Stats::addCoins(1000);
    EXPECT_FLOAT_EQ(Stats::gold, 1050.5f);
    EXPECT_EQ(label("GoldLabel"), "12345678");
}

TEST_F(StatsTest, ProductionWithNoProducersChangesNothing) {
    world.frames(1);
    stats->update = false;
    world.frames(300);
    EXPECT_FLOAT_EQ(Stats::gold, 35000);
    EXPECT_FLOAT_EQ(stats->mana, 1500);
    EXPECT_FALSE(stats->displayUserMessages);
    EXPECT_EQ(label("UserMessages"), " ");
}

TEST_F(StatsTest, AFullStoreSaysSoEverySecondAndTheCapIsTestedBeforeAdding) {
    world.frames(1);
    stats->productionBuildings[0] = 2;
    stats->productionRates[0] = 100;
    Stats::gold = 1199950;
    world.frames(60); // one tick: below the cap, so it adds past it
    EXPECT_FLOAT_EQ(Stats::gold, 1200150);
    world.frames(61); // the second tick finds the store full; the line shows on the next frame
    EXPECT_FLOAT_EQ(Stats::gold, 1200150);
    EXPECT_EQ(label("UserMessages"), "Increase Gold storage capacity.");
}

TEST_F(StatsTest, ANewCampStartsManaAfreshAndKeepsThePurse) {
    world.frames(1);
    stats->mana = 10;
    Stats::gold = 777;
    SaveLoadState::gameLoaded = true;
    std::string err;
    ASSERT_TRUE(world.loadText("<scene><include part=\"purse\"/></scene>", err)) << err;
    world.frames(1);
    EXPECT_FLOAT_EQ(world.scene().Find("Stats")->GetComponent<Stats>()->mana, 1500);
    EXPECT_FLOAT_EQ(Stats::gold, 777);
    EXPECT_EQ(label("GoldLabel"), "777");
}

} // namespace
} // namespace castra
