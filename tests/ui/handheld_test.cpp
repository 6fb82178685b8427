// A widget's hand-held layout: taken on a screen held in the hand, its own again on a larger one,
// whichever way the window is resized, and taps find the widget where it is drawn.

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/test_world.h"
#include "ui/handheld.h"

namespace castra {
namespace {

struct Size {
    const char* what;
    int w, h;
    float density;
    bool handHeld;
};

const Size kSizes[] = {
    {"desktop 1280 x 720", 1280, 720, 1, false},
    {"phone 844 x 390 at 3", 2532, 1170, 3, true},
    {"window 844 x 390", 844, 390, 1, true},
    {"desktop 1920 x 1080 at 2", 1920, 1080, 2, false},
    {"tablet 1024 x 768", 1024, 768, 1, false},
};

class HandheldLayout : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& scene = world.empty();
        GameObject* o = scene.CreateObject("name");
        label = o->AddComponent<Label>();
        label->x = -300;
        label->y = 70;
        label->width = 250;
        label->height = 40;
        label->fontSize = 15;
        label->text = "Legionaries' Tent";
        auto* h = o->AddComponent<Handheld>();
        h->x = -340;
        h->width = 280;
        h->fontSize = 21; // y and height left out: the label's own
        GameObject* b = scene.CreateObject("buy");
        button = b->AddComponent<Button>();
        button->x = 400;
        button->y = 200;
        button->width = 200;
        button->height = 60;
        button->onClickFn = [this] { ++pressed; };
        b->AddComponent<Handheld>()->x = -400;
        world.frames(1);
    }
    void resize(const Size& s) {
        world.headless->setScreen(s.w, s.h);
        world.headless->setDensity(s.density);
        world.frames(1);
    }
    test::TestWorld world;
    Label* label = nullptr;
    Button* button = nullptr;
    int pressed = 0;
};

TEST_F(HandheldLayout, FollowsTheScreenAcrossResizes) {
    for (int round = 0; round < 2; ++round)
        for (const Size& s : kSizes) {
            SCOPED_TRACE(s.what);
            resize(s);
            EXPECT_FLOAT_EQ(label->x, s.handHeld ? -340 : -300);
            EXPECT_FLOAT_EQ(label->width, s.handHeld ? 280 : 250);
            EXPECT_FLOAT_EQ(label->fontSize, s.handHeld ? 21 : 15);
            EXPECT_FLOAT_EQ(label->y, 70); // left out: kept
            EXPECT_FLOAT_EQ(label->height, 40);
            EXPECT_FLOAT_EQ(button->x, s.handHeld ? -400 : 400);
            EXPECT_FLOAT_EQ(button->width, 200);
        }
}

// What moves a widget at run time (the jewel hint follows its construction site) keeps the fields
// its hand-held layout leaves out, whichever way the window is resized.
TEST_F(HandheldLayout, LeavesAloneWhatItDoesNotLayOut) {
    resize(kSizes[1]);
    label->y = 99; // moved while held in the hand
    resize(kSizes[0]);
    EXPECT_FLOAT_EQ(label->y, 99);
    label->y = 140; // and moved again on the desk
    resize(kSizes[2]);
    EXPECT_FLOAT_EQ(label->y, 140);
    EXPECT_FLOAT_EQ(label->x, -340);
}

// A tap where the button is drawn presses it; where it stood on the other layout, nothing.
TEST_F(HandheldLayout, TapsFindTheButtonWhereItIsDrawn) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.what);
        resize(s);
        const float sw = static_cast<float>(s.w), sh = static_cast<float>(s.h);
        const Rect r = button->screenRect(sw, sh);
        const float k = Widget::uiScale(sw, sh);
        const float otherX = sw / 2 + (s.handHeld ? 400 : -400) * k;
        EXPECT_EQ(world.e().widgetAt({otherX, r.y + r.h / 2}), nullptr);
        const int before = pressed;
        EXPECT_EQ(world.e().dispatchTap({r.x + r.w / 2, r.y + r.h / 2}), "button");
        EXPECT_EQ(pressed, before + 1);
        if (s.handHeld) {
            EXPECT_LT(r.x + r.w / 2, sw / 2);
        } else {
            EXPECT_GT(r.x, sw / 2);
        }
    }
}

// A widget first shown on a screen held in the hand takes that layout before it is first drawn.
TEST_F(HandheldLayout, AWidgetShownLaterTakesTheLayoutAsItShows) {
    resize(kSizes[1]);
    GameObject* page = world.scene().CreateObject("page");
    page->SetActive(false);
    GameObject* o = world.scene().CreateObject("desc");
    o->setParent(page);
    auto* l = o->AddComponent<Label>();
    l->fontSize = 15;
    o->AddComponent<Handheld>()->fontSize = 22;
    page->SetActive(true);
    EXPECT_FLOAT_EQ(l->fontSize, 22);
}

} // namespace
} // namespace castra
