// The autoplayer defends the camp: through a raid of its campaign turn it taps the engines, and
// its summary tells what the artillery did.

#include <gtest/gtest.h>

#include <regex>

#include "app/autoplay.h"
#include "campaign/top_manager.h"
#include "combat/tally.h"
#include "platform/scene.h"
#include "support/test_world.h"

namespace castra::test {
namespace {

TEST(AutoplayArtillery, ThroughARaidTheEnginesShootAndTheSummaryCountsWhatTheyDid) {
    TestWorld world(5);
    // An onager and a ballista, each with a tent in its line of fire.
    const float camp[][3] = {{3, -640, 90}, {4, -256, -181.5f}, {0, 128, 633}, {0, 512, 361.5f}};
    for (int i = 0; i < 4; ++i) {
        TopManagerState::buildingtype[i] = static_cast<int32_t>(camp[i][0]);
        TopManagerState::buildingx[i] = camp[i][1];
        TopManagerState::buildingy[i] = camp[i][2];
    }
    TopManagerState::nBuildingsRemaining = 4;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    // The raid comes sooner than in a real game.
    auto* director = dynamic_cast<TopManager*>(world.scene().FindBehaviour("TopManager"));
    ASSERT_NE(director, nullptr);
    director->timeGallicAttack1 = 30;

    Autoplayer player(world.e(), 1);
    const long shots = CombatTally::shots, hits = CombatTally::hits, fires = CombatTally::firesLit,
               destroyed = CombatTally::housesFallen + CombatTally::enginesLost;
    bool raid = false;
    for (int i = 0; i < 60 * 60 * 10 && TopManagerState::step != 25 && player.beforeFrame(); ++i) {
        raid = raid || TopManagerState::step == 10;
        world.e().runFrame();
    }
    ASSERT_TRUE(raid) << "no raid came";
    ASSERT_EQ(TopManagerState::step, 25) << "the raid did not end";
    EXPECT_GE(CombatTally::shots - shots, 4) << "the engines were not fired";
    EXPECT_GT(CombatTally::hits - hits, 0);

    const std::string summary = player.summary();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        summary, m,
        std::regex(R"(artillery: (\d+) shots, (\d+) hits, (\d+) fires lit, (\d+) buildings destroyed)")))
        << summary;
    EXPECT_EQ(std::stol(m[1]), CombatTally::shots - shots);
    EXPECT_EQ(std::stol(m[2]), CombatTally::hits - hits);
    EXPECT_EQ(std::stol(m[3]), CombatTally::firesLit - fires);
    EXPECT_EQ(std::stol(m[4]), CombatTally::housesFallen + CombatTally::enginesLost - destroyed);
    EXPECT_GT(std::stol(m[3]), 0) << "the tents in the line of fire did not burn";
}

} // namespace
} // namespace castra::test
