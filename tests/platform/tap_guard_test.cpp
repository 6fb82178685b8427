// A dialog the game shows by itself takes no tap in its first half second of game time: neither
// its button nor what lies behind it hears a finger that was already on its way; from the half
// second on, and on a dialog nobody guarded (one the player opened), taps work as ever.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/physics.h"
#include "platform/record.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

// The world behind the dialog: counts the taps that reach it.
class Ground : public Behaviour {
    CASTRA_COMPONENT(Ground)
public:
    void OnTap() override { ++taps; }
    int taps = 0;
};

// A camera over a collider at the middle of the screen, and over it a dialog: a panel that lets
// taps through (as the hints do) with one button in the middle, and a second button on its rim.
struct Dialog {
    test::TestWorld world;
    GameObject* dialog = nullptr;
    Button* ok = nullptr;
    Button* rim = nullptr;
    Ground* ground = nullptr;
    int okPresses = 0, rimPresses = 0;

    Dialog() {
        Scene& s = world.empty();
        s.CreateObject("cam")->AddComponent<Camera2D>();
        GameObject* g = s.CreateObject("Ground");
        auto* c = g->AddComponent<Collider>();
        c->width = c->height = 4000;
        c->shapeChanged();
        ground = g->AddComponent<Ground>();
        dialog = s.CreateObject("Dialog");
        auto* panel = dialog->AddComponent<Panel>();
        panel->width = 600;
        panel->height = 300;
        panel->raycastTarget = false;
        GameObject* o = s.CreateObject("OK");
        o->setParent(dialog);
        ok = o->AddComponent<Button>();
        ok->width = ok->height = 84;
        ok->onClickFn = [this] { ++okPresses; };
        GameObject* r = s.CreateObject("Rim");
        r->setParent(dialog);
        rim = r->AddComponent<Button>();
        rim->x = 250;
        rim->width = rim->height = 44;
        rim->onClickFn = [this] { ++rimPresses; };
        world.frames(3);
    }
    // A finger down and up at a screen point: the tap is taken in the second frame.
    void tap(Vec2 p) {
        world.queueTap(p);
        world.frames(2);
    }
    double now() { return world.e().time().time; }
};

struct TapCase {
    const char* what;
    bool guarded;   // the game showed the dialog by itself
    int framesAfter; // frames from its showing to the one that takes the finger's lift (2 or more)
    bool taken;     // the button hears the tap
};

const TapCase kTapCases[] = {
    {"as the finger lifts two frames after", true, 2, false},
    {"a quarter of a second after", true, 15, false},
    {"the last frame under the half second", true, 29, false},
    {"the half second", true, 30, true},
    {"a second after", true, 60, true},
    {"opened by the player: at once", false, 2, true},
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.what; }

class TapGuard : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapGuard, RefusesTapsOnlyInTheFirstHalfSecondOfAnUnaskedDialog) {
    const TapCase& c = GetParam();
    Dialog d;
    d.dialog->SetActive(false);
    d.world.frames(1);
    d.dialog->SetActive(true);
    if (c.guarded) guardTaps(d.dialog);
    // The finger goes down in the frame before the last of those, and comes up in it.
    d.world.frames(c.framesAfter - 2);
    d.tap({640, 360});
    d.world.frames(1);
    EXPECT_EQ(d.okPresses, c.taken ? 1 : 0) << c.what;
    // A refused tap is not let through to the world behind the dialog either.
    EXPECT_EQ(d.ground->taps, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Times, TapGuard, ::testing::ValuesIn(kTapCases),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(TapGuardDialog, CoversEveryWidgetOfTheDialogAndNothingElse) {
    Dialog d;
    guardTaps(d.dialog);
    d.tap({640 + 250, 360}); // the button on the rim
    d.tap({640, 600});       // the world, outside the dialog
    EXPECT_EQ(d.rimPresses, 0);
    EXPECT_EQ(d.ground->taps, 1);
    // The panel lets taps through to the world as before: only its buttons are guarded.
    d.tap({640 - 250, 360});
    EXPECT_EQ(d.ground->taps, 2);
    EXPECT_GT(tapGuardLeft(*d.rim), 0.0);
    d.world.frames(30);
    EXPECT_EQ(tapGuardLeft(*d.rim), 0.0);
    d.tap({640 + 250, 360});
    EXPECT_EQ(d.rimPresses, 1);
}

TEST(TapGuardDialog, ADialogShownAgainIsGuardedAgain) {
    Dialog d;
    guardTaps(d.dialog);
    d.world.frames(40);
    d.tap({640, 360});
    EXPECT_EQ(d.okPresses, 1);
    d.dialog->SetActive(false);
    d.world.frames(5);
    d.dialog->SetActive(true);
    guardTaps(d.dialog);
    d.tap({640, 360});
    EXPECT_EQ(d.okPresses, 1);
}

// A press taken as a finger's by the autoplayer or a replay keeps the same rule, so that a
// record replays the same whichever way its presses were made.
TEST(TapGuardDialog, APressActionIsRefusedUntilTheHalfSecondIsOver) {
    Dialog d;
    guardTaps(d.dialog);
    d.world.frames(1);
    std::optional<PlayerAction> press = actionOn(d.world.e(), PlayerAction::Kind::Press, d.ok->gameObject());
    ASSERT_TRUE(press);
    std::string why;
    EXPECT_FALSE(takeAction(d.world.e(), *press, why));
    EXPECT_NE(why.find("no taps yet"), std::string::npos) << why;
    EXPECT_EQ(d.okPresses, 0);
    d.world.frames(29);
    EXPECT_TRUE(takeAction(d.world.e(), *press, why)) << why;
    EXPECT_EQ(d.okPresses, 1);
}

} // namespace
} // namespace castra
