// The autoplayer's summary tells the truth: a battle cut short by a lost war is counted in its
// turn, and a campaign step that nothing moves on ends the run with a failure that names it.

#include <gtest/gtest.h>

#include <regex>

#include "app/autoplay.h"
#include "camp/building_creator.h"
#include "camp/building_selector.h"
#include "platform/scene.h"
#include "state/classwide.h"
#include "support/test_world.h"

namespace castra::test {
namespace {

int raidersKilled() {
    using M = ManagerState;
    return M::nGSoldier1Killed + M::nGSoldier2Killed + M::nGSoldier3Killed;
}

// One legionary and too little gold to hire another: the raid comes at once, the legionary
// falls in it and the war is lost before the raid's results are shown. Its kills and its loss
// belong to the turn all the same.
TEST(AutoplaySummary, ARaidCutShortByALostWarIsCounted) {
    TestWorld world(7);
    ManagerState::tLegion = 1;
    StatsState::gold = 1200;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    Autoplayer player(world.e(), 1);
    int killedWhenLost = -1;
    for (long f = 0; f < 60 * 60 * 5 && player.report().warsLost == 0 && player.beforeFrame(); ++f) {
        world.e().runFrame();
        if (TopManagerState::step == -999 && killedWhenLost < 0) killedWhenLost = raidersKilled();
    }
    ASSERT_EQ(player.report().warsLost, 1) << player.summary();
    ASSERT_EQ(player.report().turns.size(), 1u);
    const TurnReport& t = player.report().turns[0];
    EXPECT_TRUE(t.warLost);
    EXPECT_FALSE(t.completed);
    EXPECT_EQ(t.raidLosses, 1) << "the legionary who fell";
    EXPECT_EQ(t.raidKills, killedWhenLost);
    const std::string s = player.summary();
    EXPECT_NE(s.find("raid: " + std::to_string(killedWhenLost) + " killed, 1 lost,"), std::string::npos) << s;
    EXPECT_NE(s.find("  outcome: 0 of 1 turns completed, 1 war lost (in turn 1); "), std::string::npos) << s;
    EXPECT_EQ(s.find("failed:"), std::string::npos) << s;
}

// The raid announced, its dialog hidden (as the back key leaves it) and nothing to bring it
// back: the step is held, and a minute after the longest timer it could wait for the run
// ends with the step and the time named.
TEST(AutoplayWatch, AStepHeldPastItsTimersFailsTheRun) {
    TestWorld world(3);
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(2);
    TopManagerState::step = 5;
    if (GameObject* d = world.scene().FindAny("LegatusDefend")) d->SetActive(false);
    Autoplayer player(world.e(), 1);
    long frames = 0;
    while (frames < 60 * 60 * 10 && player.beforeFrame()) {
        world.e().runFrame();
        ++frames;
    }
    EXPECT_EQ(TopManagerState::step, 5);
    EXPECT_TRUE(player.done());
    EXPECT_EQ(player.report().failure, "stuck at step 5 for 60 s");
    EXPECT_LE(frames, 61 * 60) << "the watch waited too long";
    EXPECT_GE(frames, 60 * 60) << "the watch gave up before the minute";
    const std::string s = player.summary();
    EXPECT_NE(s.find("\n  failed: stuck at step 5 for 60 s\n"), std::string::npos) << s;
}

// A tap on an engine that lands in the frame the raid ends is no shot any more: it chooses the
// engine as a tap on any building does, and its panel (move, demolish, keep) holds the camp's
// purchases and dims the advice to attack until it is answered. The careless player, whose
// taps those are, keeps the building as it is and goes on to the village.
TEST(AutoplayWatch, ABuildingChosenByATapAsTheRaidEndsIsKeptAndTheTurnGoesOn) {
    TestWorld world(5);
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    Autoplayer player(world.e(), 1, {}, AutoplayStyle::Careless);
    bool chosen = false;
    for (long f = 0; f < 60 * 60 * 20 && TopManagerState::step < 100 && player.beforeFrame(); ++f) {
        world.e().runFrame();
        if (chosen || TopManagerState::step != 25) continue;
        // The raid's results are up: a building still standing is chosen, as by that tap.
        BuildingCreator* bc = world.scene().FindObjectOfType<BuildingCreator>();
        ASSERT_NE(bc, nullptr);
        for (const char* tag : {"doneBallista", "doneOnager", "buildRomanTent", "buildRomanHouse", "buildRomanStable"})
            for (GameObject* b : world.scene().FindGameObjectsWithTag(tag))
                if (!chosen)
                    if (auto* sel = b->GetComponent<BuildingSelector>()) {
                        bc->chooseAgain(sel);
                        chosen = bc->isReselect;
                    }
        ASSERT_TRUE(chosen) << "no standing building to choose after the raid";
        ASSERT_NE(world.scene().Find("BuildingConfirmation"), nullptr) << "its panel is shown";
    }
    ASSERT_TRUE(chosen) << "the raid's results were never shown: " << player.summary();
    EXPECT_EQ(player.report().failure, "") << player.summary();
    EXPECT_GE(TopManagerState::step, 100) << "the army left for the village";
    EXPECT_EQ(world.scene().Find("BuildingConfirmation"), nullptr) << "the panel was answered";
}

} // namespace
} // namespace castra::test
