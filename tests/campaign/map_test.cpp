// The march on the map: shown two seconds from the map's start with the army's route drawn
// dot by dot along the road, then the village battle; the village's clock starts with it.

#include <gtest/gtest.h>

#include "campaign/map.h"
#include "campaign/top_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

TEST(MarchRoute, ComesAlongWithTheTimeAndStopsAtTheEnd) {
    struct Case {
        double since;
        float seconds, progress;
    };
    const Case cases[] = {{0, 2, 0},  {0.5, 2, 0.25f}, {1, 2, 0.5f}, {2, 2, 1},  {30, 2, 1},
                          {-1, 2, 0}, {1, 0, 1},       {1, -3, 1},   {1e300, 2, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MarchRoute::progress(c.since, c.seconds), c.progress) << c.since << " s of " << c.seconds;
}

// Whenever the program comes to the map (its first half second or long after), the march is
// shown its two seconds, the route grows from the camp to the village meanwhile, and the
// village then starts at step 100 with the director's clock set at its own start.
TEST(MapScene, ShowsTheMarchTwoSecondsThenTheVillage) {
    for (int before : {0, 600}) {
        SCOPED_TRACE(std::to_string(before) + " frames before the map");
        test::TestWorld world;
        SaveLoadState::gameLoaded = true;
        std::string err;
        ASSERT_TRUE(world.e().loadSceneNow("intro", &err)) << err;
        world.frames(before);
        ASSERT_TRUE(world.e().loadSceneNow("mapempty", &err)) << err;
        const double startedAt = world.e().time().realtimeSinceStartup;
        int shownBefore = -1, shownHalfway = -1, frame = 0;
        float armyStartX = 0, armyHalfwayX = 0;
        auto dots = [&] {
            int n = 0;
            for (int i = 0; i < 18; ++i)
                if (GameObject* d = world.scene().FindAny("March" + std::to_string(i)); d && d->activeSelf()) ++n;
            return n;
        };
        auto armyX = [&] { return world.scene().FindAny("MarchingArmy")->GetComponent<Widget>()->x; };
        while (world.scene().name() == "mapempty" && frame < 400) {
            world.frames(1);
            ++frame;
            if (world.scene().name() != "mapempty") break;
            if (frame == 2) shownBefore = dots(), armyStartX = armyX();
            if (frame == 60) shownHalfway = dots(), armyHalfwayX = armyX();
        }
        // Two seconds of frames of 1/60 s, give or take the frame it starts and ends on.
        EXPECT_GE(frame, 119);
        EXPECT_LE(frame, 123);
        EXPECT_LE(shownBefore, 2);
        EXPECT_GE(shownHalfway, 8);
        EXPECT_LE(shownHalfway, 10);
        EXPECT_GT(armyHalfwayX, armyStartX + 100) << "the army does not walk toward the village";
        ASSERT_EQ(world.scene().name(), "sc2");
        EXPECT_GE(TopManagerState::step, 100);
        world.frames(2); // the village's objects started
        TopManager* director = world.scene().FindObjectOfType<TopManager>();
        ASSERT_TRUE(director);
        EXPECT_GE(director->time, static_cast<float>(startedAt + 1.9)) << "the village's clock started before the march ended";
    }
}

} // namespace
} // namespace castra
