// The moving pad's controls on the screen, in the camp and on the village battlefield, at the
// window sizes the game is played at and over the zoom range: wherever
// the building stands (the middle, the edges and corners, under the HUD, off the screen), every
// arrow and button of the pad lies on the screen, clear of the head-up display, and none
// overlaps another; an arrow is tapped where it is drawn. Also the layout's own rules.

#include <gtest/gtest.h>

#include <tuple>

#include "camp/building_creator.h"
#include "camp/pad_layout.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

struct WindowSize {
    int w, h;
};

bool under(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

std::string show(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Brings the building on the pad to spots all over the screen (and off it) by moving the view,
// and checks the pad's controls at each: on the screen, clear of every widget shown (the HUD,
// the pad's own panel), none on another, the north-east arrow tapped where it is drawn.
void expectControlsClear(test::TestWorld& world, float sw, float sh) {
    Scene& scene = world.scene();
    auto* bc = scene.FindAny("BuildingCreator")->GetComponent<BuildingCreator>();
    GameObject* pad = bc->MovingPad.get();
    ASSERT_TRUE(pad->activeSelf());
    GameObject* cam = scene.FindAny("Main Camera");
    Camera2D* camera = cam->GetComponent<Camera2D>();
    GameObject* panel = scene.FindAny("BuildingSelectedPanel");

    struct Spot {
        const char* what;
        float fx, fy; // where the building is brought, as fractions of the screen
    };
    const Spot spots[] = {
        {"the middle", .5f, .5f},          {"the left edge", 0, .5f},       {"the right edge", 1, .5f},
        {"the top edge", .5f, 0},          {"the bottom edge", .5f, 1},     {"the top-left corner", 0, 0},
        {"the top-right corner", 1, 0},    {"the bottom-left corner", 0, 1}, {"the bottom-right corner", 1, 1},
        {"under the purse", .15f, .04f},   {"under the army counters", .8f, .05f},
        {"on the message line", .5f, .88f}, {"on the shop button", .95f, .9f},
        {"beside the pad's buttons", .1f, .5f}, {"off the screen to the left", -.4f, .3f},
        {"off the screen below and right", 1.3f, 1.5f},
    };
    const Rect screen{0, 0, sw, sh};
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        // The view moved so the building stands there, as a pan would leave it.
        const float k = camera->pixelsPerUnit(sw, sh);
        const Vec3 p = pad->position();
        cam->setPosition({p.x - (s.fx - .5f) * sw / k, p.y + (s.fy - .5f) * sh / k, cam->position().z});
        world.frames(1);

        // The HUD: every widget shown, the pad's own panel included; the pad's buttons.
        std::vector<std::pair<std::string, Rect>> hud, buttons;
        for (auto& o : scene.objects()) {
            if (!o->activeInHierarchy()) continue;
            for (auto& c : o->components()) {
                auto* w = dynamic_cast<Widget*>(c.get());
                if (!w || !w->visible()) continue;
                const Rect r = w->screenRect(sw, sh);
                if (under(o.get(), panel) && o.get() != panel)
                    buttons.push_back({o->name, r});
                else
                    hud.push_back({o->name, r});
            }
        }
        ASSERT_EQ(buttons.size(), 3u); // tick, information, cancel
        std::vector<std::pair<std::string, Rect>> arrows;
        for (const char* tag : {"NE", "NW", "SE", "SW"}) {
            GameObject* a = scene.FindWithTag(tag);
            ASSERT_NE(a, nullptr);
            auto* sp = a->GetComponent<Sprite>();
            const Vec2 c = camera->worldToScreen(a->position().xy(), sw, sh);
            const float side = sp->width * k;
            arrows.push_back({tag, {c.x - side / 2, c.y - side / 2, side, side}});
            // Tapped where it is drawn, and big enough for a finger.
            EXPECT_NEAR(a->GetComponent<Collider>()->radius * k, side / 2, 0.01f) << tag;
            EXPECT_GE(side, 0.9f * 76 * Widget::uiScale(sw, sh)) << tag;
        }
        std::vector<std::pair<std::string, Rect>> controls = buttons;
        controls.insert(controls.end(), arrows.begin(), arrows.end());
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto& [name, r] = controls[i];
            EXPECT_TRUE(pad::inside(r, screen)) << name << " off the screen: " << show(r);
            for (const auto& [hname, h] : hud) {
                if (i < buttons.size() && hname == "BuildingSelectedPanel") continue; // a button's own panel
                EXPECT_FALSE(pad::overlap(r, h)) << name << " " << show(r) << " under " << hname << " " << show(h);
            }
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(pad::overlap(r, controls[j].second))
                    << name << " " << show(r) << " on " << controls[j].first << " " << show(controls[j].second);
        }
        // The north-east arrow, tapped at its middle, steps the building north-east.
        const Rect ne = arrows[0].second;
        EXPECT_EQ(world.e().dispatchTap({ne.x + ne.w / 2, ne.y + ne.h / 2}), "collider");
        EXPECT_EQ(pad->position().x, p.x + 128);
        EXPECT_EQ(pad->position().y, p.y + 90);
    }
}

// The window, the kind bought (a tent has 3 tiles, a house 4), whether the jewel hint lies over
// the top of the screen, and the zoom.
class PadOnScreen : public ::testing::TestWithParam<std::tuple<WindowSize, int, bool, float>> {};

TEST_P(PadOnScreen, ControlsStayOnScreenClearOfTheHudAndOfEachOther) {
    const auto [size, kind, hint, zoom] = GetParam();
    test::TestWorld world(1, size.w, size.h);
    SaveLoadState::gameLoaded = true;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    world.frames(2);
    Scene& scene = world.scene();
    invokeHandler(scene.FindWithTag("TopManager"), "TopManager", "CloseAll"); // the greeting
    if (hint) scene.FindAny("BuildFast")->SetActive(true); // the jewel hint over the top
    scene.FindAny("Main Camera")->GetComponent<Camera2D>()->zoom = zoom;
    ASSERT_TRUE(invokeHandler(scene.FindAny("BuildingCreator"), "BuildingCreator", "OnBuild" + std::to_string(kind)));
    world.frames(1);
    expectControlsClear(world, static_cast<float>(size.w), static_cast<float>(size.h));
}

std::string sizeName(const ::testing::TestParamInfo<PadOnScreen::ParamType>& i) {
    const auto [size, kind, hint, zoom] = i.param;
    return std::to_string(size.w) + "x" + std::to_string(size.h) + "_kind" + std::to_string(kind) +
           (hint ? "_withHint" : "") + "_zoom" + std::to_string(static_cast<int>(zoom * 100));
}

const auto kWindows = ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{1024, 768});

INSTANTIATE_TEST_SUITE_P(Table, PadOnScreen,
                         ::testing::Combine(kWindows, ::testing::Values(0, 1), ::testing::Bool(),
                                            ::testing::Values(0.22f, 0.4f, 1.0f)),
                         sizeName);

// The same on the village battlefield, an onager on the pad, the artillery counters at the top
// left and the artillery hint over the bottom.
class PadOnVillageScreen : public ::testing::TestWithParam<std::tuple<WindowSize, bool>> {};

TEST_P(PadOnVillageScreen, ControlsStayOnScreenClearOfTheHudAndOfEachOther) {
    const auto [size, hint] = GetParam();
    test::TestWorld world(1, size.w, size.h);
    SaveLoadState::gameLoaded = true;
    TopManagerState::step = 150;
    BuildingCreatorState::nOnager = 1;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc2", &err)) << err;
    world.frames(50); // the map fades away
    Scene& scene = world.scene();
    if (hint) scene.FindAny("ArtiBuild")->SetActive(true);
    ASSERT_TRUE(invokeHandler(scene.FindAny("BuildingCreator"), "BuildingCreator", "placeOnager"));
    world.frames(1);
    expectControlsClear(world, static_cast<float>(size.w), static_cast<float>(size.h));
}

INSTANTIATE_TEST_SUITE_P(Table, PadOnVillageScreen, ::testing::Combine(kWindows, ::testing::Bool()));

// The free part: each HUD rectangle is stepped clear of on the side that keeps the most room.
TEST(PadLayout, TheFreePartStepsClearOfEachHudRectangle) {
    const Rect screen{0, 0, 1000, 600};
    struct Case {
        const char* what;
        std::vector<Rect> hud;
        Rect free;
    };
    const Case cases[] = {
        {"nothing", {}, {10, 10, 980, 580}},
        {"a bar along the top", {{0, 0, 1000, 50}}, {10, 60, 980, 530}},
        {"a column at the left and a button at the bottom right",
         {{0, 100, 120, 300}, {900, 500, 100, 100}},
         {130, 10, 760, 580}}, // beside the button keeps more room than above it
        {"a hint in the middle of the top", {{300, 100, 400, 100}}, {10, 210, 980, 380}},
    };
    for (const Case& c : cases) {
        const Rect f = pad::freeArea(screen, c.hud, 10);
        EXPECT_EQ(f, c.free) << c.what << ": " << show(f);
        for (const Rect& h : c.hud) EXPECT_FALSE(pad::overlap(f, h)) << c.what;
    }
    const Rect none = pad::freeArea(screen, {{0, 0, 1000, 600}}, 10);
    EXPECT_TRUE(none.w == 0 && none.h == 0) << "the whole screen taken: " << show(none);
}

// The arrows keep the world's layout when it fits, spread when the zoom packs them, draw in when
// it scatters them, and slide as one; where even the tightest group cannot fit it is centred,
// and never do two overlap.
TEST(PadLayout, ArrowsSpreadDrawInAndSlideAsOne) {
    const std::array<Vec2, 4> around{{{100, -60}, {-100, -60}, {100, 60}, {-100, 60}}};
    const Rect free{100, 100, 800, 500};
    struct Case {
        const char* what;
        Vec2 centre;
        float scale; // of the offsets
        Vec2 ne;     // the north-east arrow's middle
    };
    const Case cases[] = {
        {"as in the world", {500, 350}, 1, {600, 290}},
        {"packed: spread to the size and gap", {500, 350}, 0.1f, {500 + 88.0f / 120 * 100, 350 - 44}},
        {"scattered: drawn in to the free part", {500, 350}, 10, {500 + 350, 350 - 210}},
        {"at the left edge: slid right", {0, 350}, 1, {100 + 40 + 200, 290}},
        {"below the bottom: slid up", {500, 2000}, 1, {600, 600 - 40 - 120}},
    };
    for (const Case& c : cases) {
        std::array<Vec2, 4> off;
        for (size_t i = 0; i < 4; ++i) off[i] = around[i] * c.scale;
        const auto r = pad::arrangeArrows(c.centre, off, 80, 8, free);
        EXPECT_NEAR(r[0].x + 40, c.ne.x, 0.01f) << c.what;
        EXPECT_NEAR(r[0].y + 40, c.ne.y, 0.01f) << c.what;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(pad::inside(r[i], {free.x - 0.01f, free.y - 0.01f, free.w + 0.02f, free.h + 0.02f})) << c.what << i;
            for (size_t j = i + 1; j < 4; ++j) EXPECT_FALSE(pad::overlap(r[i], r[j])) << c.what << i << j;
        }
    }
    // Too small a free part: centred on it, the arrows still apart.
    const auto r = pad::arrangeArrows({0, 0}, around, 80, 8, {0, 0, 100, 100});
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = i + 1; j < 4; ++j) EXPECT_FALSE(pad::overlap(r[i], r[j]));
    EXPECT_NEAR((r[0].x + r[1].x) / 2 + 40, 50, 0.01f);
}

} // namespace
} // namespace castra
