// The camp's own ground: the palisade, its gates, the beaches and the sea are obstacles that
// a footprint touches (it turns red) and that the tick refuses, in the shipped camp scene.

#include <gtest/gtest.h>

#include "camp/building_creator.h"
#include "camp/grid.h"
#include "camp/footprint.h"
#include "state/classwide.h"
#include "support/test_world.h"

namespace castra {
namespace {

using B = BuildingCreatorState;

struct Spot {
    const char* what;
    int ne, nw; // diagonal steps from the start point (grid u = 2, v = 2)
    bool blocked;
};

class CampGround : public ::testing::TestWithParam<Spot> {};

TEST_P(CampGround, ObstaclesRefuseAFootprint) {
    const Spot& s = GetParam();
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(2);
    auto* bc = world.scene().FindAny("BuildingCreator")->GetComponent<BuildingCreator>();
    bc->OnBuild0();
    bc->carryTo({0, 362}); // the table's steps count from here, wherever the tent first shows
    for (int i = 0; i < std::abs(s.ne); ++i) bc->Move(s.ne > 0 ? 1 : 3);
    for (int i = 0; i < std::abs(s.nw); ++i) bc->Move(s.nw > 0 ? 0 : 2);
    world.frames(3);
    ASSERT_NE(bc->detector(), nullptr);
    EXPECT_EQ(bc->detector()->inCollision, s.blocked) << s.what;
    bc->OK();
    EXPECT_EQ(B::nBuildings, s.blocked ? 0 : 1) << s.what;
}

// u = 2 + ne, v = 2 + nw; a tent's ground reaches 1.5 cells each way. The walls are the lines
// u = 21 and -17, v = 11 and -7; the north-east gate is at (21, 4); the beaches begin at
// u = 24.5 and -22.5.
INSTANTIATE_TEST_SUITE_P(
    Table, CampGround,
    ::testing::Values(Spot{"the start point", 0, 0, false}, Spot{"inside by the north-east wall", 17, 0, false},
                      Spot{"on the north-east wall", 18, 0, true}, Spot{"on its gate", 19, 2, true},
                      Spot{"by the south-west wall", -17, 0, false}, Spot{"on the south-west wall", -18, 0, true},
                      Spot{"on the north-west wall", 0, 8, true}, Spot{"on the south-east wall", 0, -8, true},
                      Spot{"on the north-east beach", 24, 0, true}, Spot{"in the north-east sea", 30, 0, true},
                      Spot{"in the south-west sea", -28, 0, true}));

} // namespace
} // namespace castra

namespace castra {
namespace {

struct View {
    const char* what;
    Vec2 at; // the middle of the view
};

class StartOverObstacles : public ::testing::TestWithParam<View> {};

// A view over the sea, a beach or a wall: the new tent starts on the nearest free ground, not
// in the water.
TEST_P(StartOverObstacles, ANewTentStartsOnTheNearestFreeGround) {
    const View& v = GetParam();
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(2);
    world.scene().FindAny("Main Camera")->setPosition({v.at.x, v.at.y, -10});
    auto* bc = world.scene().FindAny("BuildingCreator")->GetComponent<BuildingCreator>();
    bc->OnBuild0();
    GameObject* pad = bc->MovingPad.get();
    ASSERT_TRUE(pad->activeSelf());
    const Vec3 found = pad->position();
    const Vec2 start = grid::snapStart(v.at, 256, 181, false);
    pad->setPosition({start.x, start.y, found.z});
    EXPECT_TRUE(bc->overlapsNow()) << v.what << ": the middle of the view is not taken";
    // Every spot tried before the one it stopped at is taken.
    for (const Vec2& off : grid::searchOrder(256, 181, BuildingCreator::kFreeGroundReach)) {
        const Vec2 at = start + off;
        if (at.x == found.x && at.y == found.y) break;
        pad->setPosition({at.x, at.y, found.z});
        EXPECT_TRUE(bc->overlapsNow()) << v.what << ": free nearer, at " << at.x << ", " << at.y;
    }
    pad->setPosition(found);
    world.frames(3);
    EXPECT_FALSE(bc->detector()->inCollision) << v.what;
    bc->OK();
    EXPECT_EQ(B::nBuildings, 1) << v.what;
}

INSTANTIATE_TEST_SUITE_P(Table, StartOverObstacles,
                         ::testing::Values(View{"the north-east beach, at the view's limit", {2950, 2430}},
                                           View{"far out in the north-east sea", {3584, 2896}},
                                           View{"the north-east wall", {2432, 2081.5f}},
                                           View{"the north-east gate", {2246, 2229}},
                                           View{"the south-west wall", {-2176, -1538.5f}}));

} // namespace
} // namespace castra
