// Camera pan and zoom: the pinch, the wheel, the drag with its speed and its limits.

#include <gtest/gtest.h>

#include "app/script.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/test_world.h"
#include "ui/camera_controller.h"

namespace castra {
namespace {

// A camera at (x, y) with a zoom, on a screen of the given width (16:9).
struct CameraWorld {
    CameraWorld(float x, float y, float zoom, int screenW = 1280)
        : world(1, screenW, screenW * 9 / 16) {
        std::string err;
        std::string xml = "<scene>\n"
                          "<object name=\"Main Camera\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                          "\"><Camera2D zoom=\"" + std::to_string(zoom) + "\"/><CameraController/></object>\n"
                          "<object name=\"Navigation\" tag=\"navig\"><Panel/></object>\n"
                          "</scene>";
        EXPECT_TRUE(world.loadText(xml, err)) << err;
        cam = world.scene().Find("Main Camera");
        world.frames(1); // the camera starts
    }
    float zoom() const { return cam->GetComponent<Camera2D>()->zoom; }
    Vec3 pos() const { return cam->position(); }

    void touches(std::vector<Touch> t, float wheel = 0) {
        InputFrame f;
        f.touches = std::move(t);
        f.wheel = wheel;
        world.e().queueInput(f);
        world.frames(1);
    }
    // Two fingers on a horizontal line through the middle of the screen, `d` pixels apart.
    static std::vector<Touch> pair(float d, TouchPhase p0, TouchPhase p1) {
        return {{0, p0, {640 - d / 2, 360}, {0, 0}}, {1, p1, {640 + d / 2, 360}, {0, 0}}};
    }
    // A pinch from d0 to d1 pixels over n frames of movement.
    void pinch(float d0, float d1, int n) {
        touches(pair(d0, TouchPhase::Began, TouchPhase::Began));
        for (int i = 1; i <= n; ++i)
            touches(pair(d0 + (d1 - d0) * static_cast<float>(i) / static_cast<float>(n), TouchPhase::Moved,
                         TouchPhase::Moved));
        touches(pair(d1, TouchPhase::Ended, TouchPhase::Ended));
    }
    // One frame of touch 0 moving by (dx, dy) screen pixels (y downward).
    void drag(float dx, float dy) {
        touches({{0, TouchPhase::Began, {640, 360}, {0, 0}}});
        touches({{0, TouchPhase::Moved, {640 + dx, 360 + dy}, {dx, dy}}});
        touches({{0, TouchPhase::Ended, {640 + dx, 360 + dy}, {0, 0}}});
    }

    test::TestWorld world;
    GameObject* cam = nullptr;
};

TEST(CameraController, HidesTheNavigationPanelWhenItStarts) {
    CameraWorld w(0, 0, 0.5f);
    EXPECT_EQ(w.world.scene().FindWithTag("navig"), nullptr);
    EXPECT_FALSE(w.world.scene().FindAny("Navigation")->activeSelf());
}

// ---- zoom ----------------------------------------------------------------------------------

struct ZoomCase {
    const char* what;
    float start;
    float d0, d1; // finger distance at the start and at the end
    int frames;   // frames of movement
    float expected;
};

class CameraZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(CameraZoom, StepsWithinItsLimits) {
    const ZoomCase& c = GetParam();
    CameraWorld w(0, 0, c.start);
    w.pinch(c.d0, c.d1, c.frames);
    EXPECT_FLOAT_EQ(w.zoom(), c.expected) << c.what;
    EXPECT_EQ(w.pos(), (Vec3{0, 0, 0})) << "a pinch does not pan";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraZoom,
    ::testing::Values(ZoomCase{"closing from 0.27 stops at the minimum", 0.27f, 300, 200, 1, 0.22f},
                      ZoomCase{"closing steps 0.075 a frame", 1.0f, 300, 200, 2, 0.85f},
                      ZoomCase{"closing long enough reaches the minimum", 1.0f, 400, 100, 30, 0.22f},
                      ZoomCase{"spreading at the maximum changes nothing", 1.0f, 100, 300, 5, 1.0f},
                      ZoomCase{"spreading steps 0.075 a frame", 0.5f, 100, 300, 2, 0.65f},
                      ZoomCase{"spreading from 0.95 stops at the maximum", 0.95f, 100, 300, 1, 1.0f},
                      ZoomCase{"fingers holding their distance zoom out", 0.5f, 200, 200, 1, 0.425f}),
    [](const ::testing::TestParamInfo<ZoomCase>& i) { return "case" + std::to_string(i.index); });

TEST(CameraController, ASecondFingerOnlyRecordsTheDistance) {
    CameraWorld w(0, 0, 0.5f);
    // An earlier pinch that ended with the fingers far apart.
    w.pinch(100, 500, 1);
    ASSERT_FLOAT_EQ(w.zoom(), 0.575f);
    // One finger comes down and moves; the second lands 100 px away in the same frame as a move
    // of the first.
    w.touches({{0, TouchPhase::Began, {600, 360}, {0, 0}}});
    w.touches({{0, TouchPhase::Moved, {590, 360}, {-10, 0}}, {1, TouchPhase::Began, {690, 360}, {0, 0}}});
    EXPECT_FLOAT_EQ(w.zoom(), 0.575f);
    Vec3 before = w.pos();
    // The fingers spread from 100 to 150: one step in, and no pan.
    w.touches({{0, TouchPhase::Moved, {565, 360}, {-25, 0}}, {1, TouchPhase::Moved, {715, 360}, {25, 0}}});
    EXPECT_FLOAT_EQ(w.zoom(), 0.65f);
    EXPECT_EQ(w.pos(), before);
}

struct WheelCase {
    float start;
    float notches;
    float expected;
};

TEST(CameraController, TheMouseWheelZoomsOneStepPerNotchWithinTheLimits) {
    const WheelCase cases[] = {{0.5f, 1, 0.575f},  {0.5f, -1, 0.425f}, {0.5f, 2, 0.65f},
                               {0.95f, 3, 1.0f},  {0.25f, -1, 0.22f}, {0.22f, -4, 0.22f},
                               {0.5f, 0.4f, 0.5f}, {0.5f, 1e9f, 1.0f}};
    for (const auto& c : cases) {
        CameraWorld w(0, 0, c.start);
        w.touches({}, c.notches);
        EXPECT_FLOAT_EQ(w.zoom(), c.expected) << "from " << c.start << " by " << c.notches;
    }
}

// ---- drag ----------------------------------------------------------------------------------

struct DragCase {
    const char* what;
    int screenW;
    float x, y, zoom;
    float dx, dy; // finger movement, screen pixels, y downward
    float ex, ey; // camera position after the drag
};

class CameraDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(CameraDrag, TheViewFollowsTheFingerWithinTheLimits) {
    const DragCase& c = GetParam();
    CameraWorld w(c.x, c.y, c.zoom, c.screenW);
    w.drag(c.dx, c.dy);
    EXPECT_NEAR(w.pos().x, c.ex, 1e-3) << c.what;
    EXPECT_NEAR(w.pos().y, c.ey, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(w.zoom(), c.zoom) << "a drag does not zoom";
}

constexpr float kStep = 10.0f * 3.0f / 1.15f; // 10 px at zoom 1, speed 3, 1280 px wide

INSTANTIATE_TEST_SUITE_P(
    Table, CameraDrag,
    ::testing::Values(
        DragCase{"left 10 px moves the camera right", 1280, 0, 0, 1, -10, 0, kStep, 0},
        DragCase{"twice as far on a screen half as wide", 640, 0, 0, 1, -10, 0, 2 * kStep, 0},
        DragCase{"further when zoomed out", 1280, 0, 0, 0.5f, -10, 0, 10 * 3 / 0.65f, 0},
        DragCase{"right 10 px moves it left", 1280, 100, 0, 1, 10, 0, 100 - kStep, 0},
        DragCase{"down 10 px moves it up", 1280, 0, 0, 1, 0, 10, 0, kStep},
        DragCase{"up 10 px moves it down", 1280, 0, 0, 1, 0, -10, 0, -kStep},
        DragCase{"the east limit is enforced after the move", 1280, 2940, 0, 1, -10, 0, 2950, 0},
        DragCase{"the west limit", 1280, -3070, 0, 1, 10, 0, -3080, 0},
        DragCase{"the north limit", 1280, 0, 2420, 1, 0, 10, 0, 2430},
        DragCase{"the south limit", 1280, 0, -1790, 1, 0, -10, 0, -1800},
        DragCase{"at the limit it does not move on", 1280, 2950, 0, 1, -10, 0, 2950, 0},
        DragCase{"beyond a limit it can be dragged back", 1280, 3000, 0, 1, 10, 0, 3000 - kStep, 0},
        DragCase{"both axes at once", 1280, 0, 0, 1, -10, 10, kStep, kStep}),
    [](const ::testing::TestParamInfo<DragCase>& i) { return "case" + std::to_string(i.index); });

// ---- the camp's camera ---------------------------------------------------------------------

TEST(CampCamera, StartsInsideItsLimits) {
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    Camera2D* cam = world.scene().mainCamera();
    ASSERT_NE(cam, nullptr);
    auto* ctl = cam->gameObject()->GetComponent<CameraController>();
    ASSERT_NE(ctl, nullptr);
    Vec3 p = cam->gameObject()->position();
    EXPECT_GE(p.x, CameraController::kMinX);
    EXPECT_LE(p.x, CameraController::kMaxX);
    EXPECT_GE(p.y, CameraController::kMinY);
    EXPECT_LE(p.y, CameraController::kMaxY);
    EXPECT_GE(cam->zoom, ctl->zoomMin);
    EXPECT_LE(cam->zoom, ctl->zoomMax);
}

TEST(CameraController, ADragThatStartsOnTheInterfaceScrollsNothingBehindIt) {
    CameraWorld w(0, 0, 1);
    GameObject* shop = w.world.scene().CreateObject("Shop");
    auto* panel = shop->AddComponent<Panel>();
    panel->width = 400; // the middle of the screen, where CameraWorld::drag starts
    panel->height = 300;
    Vec3 before = w.pos();
    w.drag(-10, 0);
    EXPECT_EQ(w.pos(), before);
    shop->SetActive(false); // the shop closes: the same drag pans the camp again
    w.drag(-10, 0);
    EXPECT_NEAR(w.pos().x, before.x + 10 * 3 / 1.15f, 0.01f);
}

} // namespace
} // namespace castra

namespace castra {
namespace {

// In the camp and in the village, a slow drag keeps the ground under the finger, at every zoom
// and screen size: the world point under the finger where it starts is under the finger where
// it ends.
TEST(CampCamera, TheGroundStaysUnderTheFinger) {
    struct Size {
        int w, h;
    };
    for (const char* sceneName : {"sc1", "sc2"})
    for (Size s : {Size{1280, 720}, Size{1920, 1080}, Size{1024, 768}, Size{640, 360}}) {
        for (float zoom : {0.22f, 0.4f, 1.0f}) {
            SCOPED_TRACE(std::string(sceneName) + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + " zoom " +
                         std::to_string(zoom));
            test::TestWorld world(1, s.w, s.h);
            SaveLoadState::gameLoaded = true;
            std::string err;
            ASSERT_TRUE(world.e().loadSceneNow(sceneName, &err)) << err;
            world.frames(2);
            ScriptRunner::callHandler(world.e(), "TopManager.CloseAll", err); // the advisor's first word
            world.frames(1);
            Camera2D* cam = world.scene().mainCamera();
            ASSERT_NE(cam, nullptr);
            cam->zoom = zoom;
            cam->gameObject()->setPosition({0, 300, cam->gameObject()->position().z});
            const float sw = static_cast<float>(s.w), sh = static_cast<float>(s.h);
            const Vec2 from{sw * 0.45f, sh * 0.5f}, to{sw * 0.45f + 100, sh * 0.5f + 40};
            const Vec2 ground = cam->screenToWorld(from, sw, sh);
            // A slow drag: ten moves of a tenth each, finger down and up around them.
            world.queueDrag(from, to, 10);
            world.frames(12);
            const Vec2 under = cam->screenToWorld(to, sw, sh);
            EXPECT_NEAR(under.x, ground.x, 0.5f);
            EXPECT_NEAR(under.y, ground.y, 0.5f);
        }
    }
}

} // namespace
} // namespace castra
