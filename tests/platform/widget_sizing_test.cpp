// Widgets sized for the screen they are on: the 1280 x 720 layout scaled to fit, and on a screen
// held in the hand texts and buttons no smaller than an eye and a finger need.

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

struct Screen {
    const char* what;
    int w, h;      // pixels
    float density; // pixels a point
};

struct Expected {
    Rect rect;
    float text; // pixels
};

// A small button at the top left (100 x 20, text 14), a label at the bottom right (200 x 30,
// text 14) and a big button in the middle (300 x 80, text 24), all in reference pixels.
struct Case {
    Screen screen;
    Expected small, label, big;
};

const Case kCases[] = {
    {{"desktop 1280 x 720", 1280, 720, 1},
     {{10, 10, 100, 20}, 14}, {{1070, 680, 200, 30}, 14}, {{490, 320, 300, 80}, 24}},
    // 844 x 390 points: texts of 11 points (33 px) take their boxes up with them; buttons are
    // 44 points (132 px) at least, grown away from their anchors.
    {{"phone 844 x 390 at 3", 2532, 1170, 3},
     {{16.25f, 16.25f, 235.71f, 132}, 33}, {{2044.32f, 1083.04f, 471.43f, 70.71f}, 33},
     {{1022.25f, 519, 487.5f, 132}, 39}},
    {{"phone 844 x 390 at 2", 1688, 780, 2},
     {{10.83f, 10.83f, 157.14f, 88}, 22}, {{1362.88f, 722.02f, 314.29f, 47.14f}, 22},
     {{681.5f, 346, 325, 88}, 26}},
    {{"phone held upright", 1170, 2532, 3},
     {{9.14f, 9.14f, 235.71f, 132}, 33}, {{689.43f, 2452.15f, 471.43f, 70.71f}, 33},
     {{378.75f, 1200, 412.5f, 132}, 33}},
    // A doubled desktop screen is 960 x 540 points: not in the hand, scaled only.
    {{"desktop 1920 x 1080 at 2", 1920, 1080, 2},
     {{15, 15, 150, 30}, 21}, {{1605, 1020, 300, 45}, 21}, {{735, 480, 450, 120}, 36}},
    // A window as small as a phone is treated as one.
    {{"window 640 x 360", 640, 360, 1},
     {{5, 5, 78.57f, 44}, 11}, {{477.86f, 331.43f, 157.14f, 23.57f}, 11}, {{245, 158, 150, 44}, 12}},
};

struct Sized {
    test::TestWorld world;
    Button* small = nullptr;
    Label* label = nullptr;
    Button* big = nullptr;

    explicit Sized(const Screen& s) : world(1, s.w, s.h) {
        world.headless->setDensity(s.density);
        Scene& scene = world.empty();
        small = scene.CreateObject("small")->AddComponent<Button>();
        small->anchor = "topleft";
        small->x = small->y = 10;
        small->width = 100;
        small->height = 20;
        small->fontSize = 14;
        small->text = "Finish";
        label = scene.CreateObject("label")->AddComponent<Label>();
        label->anchor = "bottomright";
        label->x = label->y = -10;
        label->width = 200;
        label->height = 30;
        label->fontSize = 14;
        label->text = "Gold";
        big = scene.CreateObject("big")->AddComponent<Button>();
        big->width = 300;
        big->height = 80;
        big->fontSize = 24;
        big->text = "Build";
        world.frames(1); // the engine reads the screen and its density
    }
};

void expectNear(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.w, want.w, 0.01f) << what;
    EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

TEST(WidgetSizing, TextsAndButtonsKeepTheirLeastSizesInTheHand) {
    for (const Case& c : kCases) {
        Sized s(c.screen);
        const float sw = static_cast<float>(c.screen.w), sh = static_cast<float>(c.screen.h);
        const std::string at = c.screen.what;
        expectNear(s.small->screenRect(sw, sh), c.small.rect, at + ": small button");
        expectNear(s.label->screenRect(sw, sh), c.label.rect, at + ": label");
        expectNear(s.big->screenRect(sw, sh), c.big.rect, at + ": big button");
        EXPECT_NEAR(s.small->textPixels(sw, sh), c.small.text, 0.01f) << at;
        EXPECT_NEAR(s.label->textPixels(sw, sh), c.label.text, 0.01f) << at;
        EXPECT_NEAR(s.big->textPixels(sw, sh), c.big.text, 0.01f) << at;

        // What is drawn is what was sized.
        s.world.e().gatherDrawList();
        const auto& drawn = s.world.e().drawList().widgets;
        ASSERT_EQ(drawn.size(), 3u) << at;
        expectNear(drawn[0].rect, c.small.rect, at + ": small button drawn");
        EXPECT_NEAR(drawn[0].fontSize, c.small.text, 0.01f) << at;
        EXPECT_NEAR(drawn[1].fontSize, c.label.text, 0.01f) << at;
        EXPECT_NEAR(drawn[2].fontSize, c.big.text, 0.01f) << at;
    }
}

TEST(WidgetSizing, AFingerHitsTheButtonWhereItIsDrawn) {
    // Below the small button as the scaled layout would draw it (16 + 32.5 px), inside it as
    // it is drawn on the phone (132 px high).
    Sized phone(kCases[1].screen);
    EXPECT_EQ(phone.world.e().dispatchTap({100, 120}), "button");
    // The same spot on a desktop of the same pixels, at one pixel a point, is off the button.
    Sized desktop({"desktop 2532 x 1170", 2532, 1170, 1});
    EXPECT_EQ(desktop.world.e().dispatchTap({100, 120}), "");
}

TEST(WidgetSizing, AnUnknownDensityCountsAsOne) {
    for (float d : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const Widget::Sizing s = Widget::sizing(2532, 1170, d);
        EXPECT_EQ(s.minText, 0) << d;
        EXPECT_EQ(s.minTarget, 0) << d;
    }
}

} // namespace
} // namespace castra
