// A script's drag and pinch are fed frame by frame: a gesture of a million steps holds no more
// than a frame of input at a time, and a short one plays exactly the frames it always did.

#include <gtest/gtest.h>

#include "app/script.h"
#include "support/test_world.h"

namespace castra {
namespace {

TEST(ScriptGesture, ALongGestureIsNotQueuedWhole) {
    for (const char* line : {"drag 100 100 900 500 1000000", "pinch 50 600 1000000"}) {
        test::TestWorld world;
        world.empty();
        Script script;
        std::string err;
        ASSERT_TRUE(parseScript(std::string(line) + "\n", "t.txt", script, err)) << err;
        ScriptRunner runner(world.e(), script);
        runner.run(30, err);
        EXPECT_EQ(world.e().time().frameCount, 30) << line;
        EXPECT_LE(world.e().queuedInputFrames(), 1u) << line;
    }
}

// Fed frame by frame, a drag is still the finger down, n even moves whose steps add up to the
// whole way, and the finger up where the last move ended; a pinch the same with two fingers.
TEST(ScriptGesture, AFedGestureIsDownEvenMovesAndUp) {
    for (int n : {1, 4, 7}) {
        test::TestWorld world;
        world.empty();
        Script script;
        std::string err;
        ASSERT_TRUE(parseScript("drag 100 200 700 300 " + std::to_string(n) + "\npinch 80 400 " + std::to_string(n) + "\n",
                                "t.txt", script, err))
            << err;
        std::vector<InputFrame> played;
        world.e().setFrameObserver([&] { played.push_back(world.e().lastInputFrame()); });
        ScriptRunner runner(world.e(), script);
        ASSERT_TRUE(runner.run(0, err)) << err;
        ASSERT_EQ(played.size(), static_cast<size_t>(2 * (n + 2))) << n;
        for (int g = 0; g < 2; ++g) {
            const size_t first = static_cast<size_t>(g * (n + 2));
            const size_t fingers = g == 0 ? 1 : 2;
            for (size_t t = 0; t < fingers; ++t) {
                ASSERT_EQ(played[first].touches.size(), fingers);
                EXPECT_EQ(played[first].touches[t].phase, TouchPhase::Began);
                Vec2 at = played[first].touches[t].position, sum{0, 0};
                for (int i = 1; i <= n; ++i) {
                    const Touch& m = played[first + static_cast<size_t>(i)].touches[t];
                    EXPECT_EQ(m.phase, TouchPhase::Moved);
                    EXPECT_NEAR(m.position.x - at.x, m.deltaPosition.x, 1e-3) << "move " << i;
                    EXPECT_NEAR(m.position.y - at.y, m.deltaPosition.y, 1e-3) << "move " << i;
                    if (i > 1) {
                        EXPECT_NEAR(m.deltaPosition.x, played[first + 1].touches[t].deltaPosition.x, 1e-3);
                    }
                    sum = sum + m.deltaPosition;
                    at = m.position;
                }
                const Touch& up = played[first + static_cast<size_t>(n + 1)].touches[t];
                EXPECT_EQ(up.phase, TouchPhase::Ended);
                EXPECT_NEAR(up.position.x, at.x, 1e-3);
                EXPECT_NEAR(up.position.x - played[first].touches[t].position.x, sum.x, 1e-2);
                EXPECT_NE(sum.x, 0.0f);
            }
        }
    }
}

} // namespace
} // namespace castra
