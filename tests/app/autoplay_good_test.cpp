// The good player: it knows a building is placed when its selection clears, fires every engine
// through a tap on its picture, keeps the reserve in the purse, and builds its camp again after
// a lost war.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/autoplay.h"
#include "camp/building_creator.h"
#include "campaign/top_manager.h"
#include "combat/artillery.h"
#include "combat/tally.h"
#include "platform/scene.h"
#include "state/classwide.h"
#include "support/test_world.h"

namespace castra::test {
namespace {

using B = BuildingCreatorState;
using M = ManagerState;

int army() { return M::tLegion + M::tCent + M::tCaval + M::tTurtle; }

TopManager* director(TestWorld& w) { return w.scene().FindObjectOfType<TopManager>(); }

bool logHas(TestWorld& w, const std::string& part) {
    for (const std::string& l : w.e().log().lines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// After a raid the registry holds a cleared entry, which the next placement takes again: the
// registry does not grow, yet the tent is placed, where it first stood, and paid once.
TEST(AutoplayGood, APlacementIntoAClearedEntryIsSeenByTheSelectionClearing) {
    TestWorld world(4);
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(2);
    B::nBuildings = 1;
    B::buildingstate[0] = BuildingCreator::kClearedState;
    B::buildingx[0] = -3000;
    B::buildingy[0] = -3000;
    Autoplayer player(world.e(), 0);
    for (long f = 0; f < 60 * 30 && player.report().placed[0] == 0 && player.beforeFrame(); ++f) world.e().runFrame();
    ASSERT_EQ(player.report().placed[0], 1);
    EXPECT_EQ(B::nBuildings, 1) << "the cleared entry was taken again";
    EXPECT_GT(B::buildingstate[0], 0);
    EXPECT_EQ(B::buildingtype[0], 0);
    EXPECT_TRUE(logHas(world, "placed a tent after 0 moves"));
    EXPECT_FALSE(logHas(world, "no free ground"));
    EXPECT_EQ(player.report().refused, 0);
}

// An onager and a ballista in the camp, a raid: every engine shoots (when raiders and none of
// ours are in its lane), each shot ordered by a tap on the screen (no tap goes past the screen
// to the object), and the summary counts them.
TEST(AutoplayGood, EveryEngineIsFiredThroughATapOnItsPicture) {
    TestWorld world(6);
    // The engines between the gate and the tents, the raiders' way through their lanes.
    const float camp[][3] = {{3, 512, 1086}, {4, 1152, 1176.5f}, {0, 256, 543}, {0, -512, 905}};
    for (int i = 0; i < 4; ++i) {
        TopManagerState::buildingtype[i] = static_cast<int32_t>(camp[i][0]);
        TopManagerState::buildingx[i] = camp[i][1];
        TopManagerState::buildingy[i] = camp[i][2];
    }
    TopManagerState::nBuildingsRemaining = 4;
    M::tTurtle = 1;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    TopManager* d = director(world);
    ASSERT_NE(d, nullptr);
    d->timeGallicAttack1 = 30;
    int taps = 0;
    ActionTaker counting = [&world, &taps](const PlayerAction& a, std::string& why) {
        taps += a.kind == PlayerAction::Kind::Tap;
        return takeAction(world.e(), a, why);
    };
    Autoplayer player(world.e(), 1, counting);
    const long shots0 = CombatTally::shots;
    std::map<const GameObject*, int> fired;
    std::map<const GameObject*, bool> was;
    for (int i = 0; i < 60 * 60 * 10 && TopManagerState::step != 25 && player.beforeFrame(); ++i) {
        world.e().runFrame();
        if (!ArtilleryPiece::battleUnderWay(TopManagerState::step)) continue;
        for (const char* tag : {"doneOnager", "doneBallista"})
            for (GameObject* e : world.scene().FindGameObjectsWithTag(tag)) {
                const bool now = e->GetComponent<ArtilleryPiece>()->shooting;
                if (now && !was[e]) ++fired[e];
                was[e] = now;
            }
    }
    ASSERT_EQ(TopManagerState::step, 25) << "the raid did not end";
    ASSERT_EQ(fired.size(), 2u) << "not every engine shot";
    for (const auto& [engine, n] : fired) EXPECT_GE(n, 2) << engine->name << " shot too seldom";
    EXPECT_EQ(taps, 0) << "taps went to the object instead of the screen";
    const long shots = CombatTally::shots - shots0;
    int orders = 0;
    for (const auto& [engine, n] : fired) orders += n;
    EXPECT_GE(shots, orders - 3) << "orders that released no shot";
    EXPECT_NE(player.summary().find("artillery: " + std::to_string(shots) + " shots"), std::string::npos)
        << player.summary();
}

// A tent stands empty and the purse holds 7000: the good player hires a turtle into it (2500)
// and then stops, though another tent and turtle (4500) would take the rest, so the purse never
// falls under the reserve.
TEST(AutoplayGood, ThePurseNeverFallsUnderTheReserve) {
    TestWorld world(8);
    TopManagerState::buildingtype[0] = 0;
    TopManagerState::buildingx[0] = 128;
    TopManagerState::buildingy[0] = 633;
    TopManagerState::nBuildingsRemaining = 1;
    StatsState::gold = 7000;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    Autoplayer player(world.e(), 1);
    float least = StatsState::gold;
    for (int i = 0; i < 60 * 60 * 8 && TopManagerState::step < 25 && player.beforeFrame(); ++i) {
        world.e().runFrame();
        least = std::min(least, StatsState::gold);
    }
    EXPECT_EQ(M::tTurtle, 1) << "the empty tent was not filled, or more was bought";
    EXPECT_GE(least, Autoplayer::kReserve);
    EXPECT_LT(least, 7000.0f) << "nothing was bought";
}

// The war is lost in the one turn asked for: the new game's camp is empty, and the good player
// builds and hires again, so the new game's first raid is announced to an army.
TEST(AutoplayGood, ALostWarIsFollowedByTheOpeningAgain) {
    TestWorld world(3);
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(40);
    StatsState::gold = 1200;
    MapState::sceneIndex = 6;
    Autoplayer player(world.e(), 1);
    for (long f = 0; f < 20000 && player.report().warsLost == 0 && player.beforeFrame(); ++f) world.e().runFrame();
    ASSERT_EQ(player.report().warsLost, 1);
    world.frames(5);
    ASSERT_EQ(MapState::sceneIndex, 1) << "a new game";
    ASSERT_EQ(army(), 0);
    int armyAtRaid = -1;
    for (long g = 0; g < 60 * 60 * 8; ++g) {
        player.beforeFrame();
        world.e().runFrame();
        if (TopManagerState::step == 5) {
            armyAtRaid = army();
            break;
        }
    }
    ASSERT_GE(armyAtRaid, 0) << "the new game's raid never came";
    EXPECT_GE(armyAtRaid, 3) << "the new game's first raid found no army";
    EXPECT_GE(B::nBuildingsLegion, 3);
    EXPECT_TRUE(player.report().failure.empty()) << player.report().failure;
}

} // namespace
} // namespace castra::test
