// Where a new building first shows: on the free ground nearest the middle of the view, found in
// the pad's own steps within a bounded reach; with no free ground in reach, in the middle of the
// view with its ground red. In the small test camp, in the shipped camp (its walls and sea), and
// on the village battlefield (the distance test).

#include "camp_fixture.h"
#include "camp/grid.h"
#include "platform/texts.h"

namespace castra {
namespace {

using B = BuildingCreatorState;

// The pad is where the search stopped: free there, and taken at every spot the search tries
// before it (so it is the nearest free ground in the search's order).
void expectNearestFree(BuildingCreator& bc, Vec2 start, const std::function<bool()>& taken) {
    GameObject* pad = bc.MovingPad.get();
    ASSERT_NE(pad, nullptr);
    const Vec3 found = pad->position();
    EXPECT_FALSE(taken()) << "where it stopped";
    bool reached = false;
    for (const Vec2& off : grid::searchOrder(bc.gridx, bc.gridy, BuildingCreator::kFreeGroundReach)) {
        const Vec2 at = start + off;
        if (at.x == found.x && at.y == found.y) {
            reached = true;
            break;
        }
        pad->setPosition({at.x, at.y, found.z});
        EXPECT_TRUE(taken()) << "free nearer, at " << at.x << ", " << at.y;
    }
    pad->setPosition(found);
    EXPECT_TRUE(reached) << "stopped off the search's spots, at " << found.x << ", " << found.y;
}

class FreeGround : public test::CampTest {};

TEST_F(FreeGround, AnEmptyCampStartsInTheMiddleOfTheView) {
    struct Case {
        Vec2 view;
        int kind;
        Vec2 padAt;
    };
    for (const Case& c : {Case{{0, 500}, 0, {0, 362}}, Case{{1000, -400}, 0, {768, -362}},
                          Case{{1000, -400}, 1, {896, -362}}}) {
        SCOPED_TRACE(std::to_string(c.view.x) + ", " + std::to_string(c.view.y));
        load();
        scene().FindAny("Main Camera")->setPosition({c.view.x, c.view.y, -10});
        buy(c.kind);
        EXPECT_EQ(pad()->position().xy(), c.padAt);
        world.frames(3);
        EXPECT_FALSE(bc()->detector()->inCollision);
        EXPECT_EQ(message(), " ");
    }
}

// Each new building starts clear of those before it, nearest the middle first, and can be
// confirmed where it starts.
TEST_F(FreeGround, EachNewBuildingStartsOnTheNearestFreeGround) {
    load();
    place(0);
    ASSERT_EQ(entryAt(0), start(0));
    buy(0);
    // The nearest spot clear of a 3-wide footprint is 2 half cells across and 4 up or down;
    // ties go left, then down.
    EXPECT_EQ(pad()->position().xy(), (Vec2{-256, 2}));
    expectNearestFree(*bc(), start(0), [&] { return bc()->overlapsNow(); });
    world.frames(3);
    EXPECT_FALSE(bc()->detector()->inCollision);
    bc()->OK();
    EXPECT_EQ(B::nBuildings, 2);
    // A ring of them: every one confirmed where it started.
    for (int kind : {1, 3, 0, 2, 4, 0, 1}) {
        SCOPED_TRACE(kind);
        const int before = B::nBuildings;
        // The view follows the pad: the middle of the view is where the last one went.
        const Vec2 from = grid::snapStart(scene().FindAny("Main Camera")->position().xy(), 256, 181,
                                          kind == 1 || kind == 2);
        buy(kind);
        expectNearestFree(*bc(), from, [&] { return bc()->overlapsNow(); });
        world.frames(3);
        bc()->OK();
        world.frames(1);
        EXPECT_EQ(B::nBuildings, before + 1);
    }
}

// Where nothing is free within reach the building shows in the middle of the view on red
// ground, the tick refuses it, the player is told, and it can still be cancelled.
TEST_F(FreeGround, NoFreeGroundInReachLeavesItInTheMiddleOnRedGround) {
    for (bool french : {false, true}) {
        SCOPED_TRACE(french);
        if (french) world.e().device().setSystemLanguage(SystemLanguage::French);
        load("", R"(<object name="Flood"><Collider shape="box" width="9000" height="9000" layer="Obstacle"/></object>)");
        Stats::gold = 35000;
        bc()->OnBuild0();
        EXPECT_EQ(pad()->position().xy(), start(0));
        world.frames(3);
        EXPECT_EQ(message(), gameText("camp.noFreeGround", french ? 1 : 0));
        ASSERT_NE(bc()->detector(), nullptr);
        EXPECT_TRUE(bc()->detector()->inCollision);
        EXPECT_EQ(bc()->detector()->singleTiles.at(0)->colour, GrassCollider::kRed);
        bc()->OK();
        EXPECT_EQ(B::nBuildings, 0);
        bc()->Cancel();
        world.frames(20);
        EXPECT_EQ(Stats::gold, 35000);
    }
}

// On the village battlefield the registry's distance test decides; the piece starts clear of
// every house, nearest the middle of the view.
TEST_F(FreeGround, TheVillageKeepsTheArtilleryClearOfItsHouses) {
    TopManagerState::step = 150;
    load();
    struct House {
        float x, y;
        int kind;
    };
    const House houses[] = {{0, 362, 0}, {-300, 100, 2}, {500, 700, 1}};
    B::nBuildings = 3;
    for (int i = 0; i < 3; ++i) {
        B::buildingx[i] = houses[i].x;
        B::buildingy[i] = houses[i].y;
        B::buildingtype[i] = houses[i].kind;
        B::buildingstate[i] = 1;
    }
    B::nOnager = 1;
    Stats::gold = 0;
    bc()->placeOnager();
    ASSERT_TRUE(pad()->activeSelf());
    auto taken = [&] {
        return grid::villageOverlap(pad()->position().xy(), B::nBuildings, B::buildingx, B::buildingy, B::buildingtype);
    };
    expectNearestFree(*bc(), start(3), taken);
    EXPECT_NE(pad()->position().xy(), start(3));
    EXPECT_FALSE(bc()->detector()->inCollision);
    bc()->OK();
    EXPECT_EQ(B::nOnagerPlaced, 1);
}

// The order the search tries: the start first, then outward by distance in the pad's steps,
// ties in a fixed order; bounded.
TEST(FreeGroundOrder, NearestFirstInThePadsStepsWithinTheReach) {
    const auto order = grid::searchOrder(256, 181, 12);
    ASSERT_EQ(order.size(), 313u); // 25 x 25 half cells, every other one
    const Vec2 first[] = {{0, 0}, {-128, -90}, {-128, 90}, {128, -90}, {128, 90}, {0, -180}, {0, 180}};
    for (size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(order[i], first[i]) << i;
    double last = 0;
    for (const Vec2& o : order) {
        const double d = static_cast<double>(o.x) * o.x + static_cast<double>(o.y) * o.y;
        EXPECT_GE(d, last);
        last = d;
        const int a = static_cast<int>(o.x) / 128, b = static_cast<int>(o.y) / 90;
        EXPECT_EQ((a + b) % 2, 0) << "not a whole number of pad steps";
        EXPECT_LE(std::abs(a), 12);
        EXPECT_LE(std::abs(b), 12);
    }
    EXPECT_EQ(grid::searchOrder(256, 181, 1000).size(), 1861u) << "held to 30 half cells";
    EXPECT_TRUE(grid::searchOrder(256, 181, -1).empty());
    EXPECT_TRUE(grid::searchOrder(1, 181, 12).empty());
}

} // namespace
} // namespace castra
