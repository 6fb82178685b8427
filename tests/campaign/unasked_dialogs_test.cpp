// Every dialog of the camp and the village that the game brings up by itself (the director's
// advice on its timers and on game events, the battles' results, the hints after a placing),
// tapped on its own button as a finger does: a tap in its first half second does nothing, the
// same tap from the half second on does what the button does. The dialogs the player opens
// (the question to leave, the shop) take the tap at once.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "camp/building_creator.h"
#include "campaign/top_manager.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

using T = TopManagerState;
using B = BuildingCreatorState;

struct Scenes {
    test::TestWorld world;

    GameObject* find(const std::string& name) { return world.scene().FindAny(name); }
    bool active(const std::string& name) {
        GameObject* o = find(name);
        return o && o->activeInHierarchy() && !o->destroyPending();
    }
    TopManager* director() { return world.scene().FindObjectOfType<TopManager>(); }
    // The director's clock moved back: its timers of `seconds` are over.
    void timersOver(float seconds) {
        T::time = static_cast<float>(world.e().time().realtimeSinceStartup) - seconds - 1;
    }
    void builder(const char* handler) {
        ASSERT_TRUE(invokeHandler(find("BuildingCreator")->GetComponent<BuildingCreator>(), handler)) << handler;
    }
    // A finger down and up on the button's middle, as a player taps it: taken in the second frame.
    void tap(const std::string& button) {
        GameObject* o = find(button);
        ASSERT_TRUE(o) << button;
        auto* b = o->GetComponent<Button>();
        ASSERT_TRUE(b) << button;
        const Rect r = b->screenRect(1280, 720);
        world.queueTap({r.x + r.w / 2, r.y + r.h / 2});
        world.frames(2);
    }
};

struct DialogCase {
    const char* what;
    const char* scene;
    std::function<void()> before;        // the class-wide state the scene is loaded with
    std::function<void(Scenes&)> bring;  // what brings the dialog up, in the loaded scene
    const char* dialog;
    const char* button;
    bool unasked; // the game brought it up by itself
};

const DialogCase kCases[] = {
    {"the first advice", "sc1", [] {}, [](Scenes&) {}, "LegatusBuild2", "LegatusBuild2OK", true},
    {"the camp-building advice after the first", "sc1", [] {},
     [](Scenes& s) {
         s.world.frames(40);
         s.tap("LegatusBuild2OK");
     },
     "CampBuild", "CampBuildClose", true},
    {"the warning of too few buildings", "sc1", [] { T::step = -9; },
     [](Scenes& s) { s.timersOver(0.5f * s.director()->timeGallicAttack1); }, "LegatusBuild3", "LegatusBuild3OK",
     true},
    {"the warning of too few soldiers", "sc1", [] { T::step = -8; },
     [](Scenes& s) {
         B::nBuildings = 1;
         s.timersOver(0.75f * s.director()->timeGallicAttack1);
     },
     "LegatusBuild", "LegatusBuildOK", true},
    {"the raid announced", "sc1", [] { T::step = 0; },
     [](Scenes& s) { s.timersOver(s.director()->timeGallicAttack1); }, "LegatusDefend", "LegatusDefendOK", true},
    {"the raid's results", "sc1", [] { T::step = 0; }, [](Scenes&) { T::step = 20; }, "Result", "ResultOK", true},
    {"the advice to attack", "sc1", [] { T::step = 0; },
     [](Scenes& s) {
         T::step = 30;
         s.timersOver(s.director()->timeReconstruct);
     },
     "LegatusAttack", "LegatusAttackOK", true},
    {"the advice back from a village", "sc1", [] { T::step = -20; }, [](Scenes&) {}, "LegatusBuild3",
     "LegatusBuild3OK", true},
    {"the lost war", "sc1", [] { T::step = 0; },
     [](Scenes& s) {
         StatsState::gold = 0;
         s.timersOver(5);
     },
     "LegatusDefend", "LegatusDefendOK", true},
    {"the hint to finish a house with jewels", "sc1", [] { T::step = 0; },
     [](Scenes& s) {
         s.builder("OnBuild0");
         s.world.frames(5);
         s.builder("OK");
     },
     "BuildFast", "BuildFastClose", true},
    {"the hint after the first engine", "sc1", [] { T::step = 0; },
     [](Scenes& s) {
         s.builder("OnBuild3");
         s.world.frames(5);
         s.builder("OK");
     },
     "ArtiBuild", "ArtiBuildClose", true},
    {"the artillery advice in the village", "sc2",
     [] {
         T::step = 100;
         B::nOnager = 1;
     },
     [](Scenes&) {}, "LegatusBuild", "LegatusBuildOK", true},
    {"the advice before the attack", "sc2", [] { T::step = 100; }, [](Scenes&) {}, "LegatusAttack2",
     "LegatusAttack2OK", true},
    {"the village's results", "sc2", [] { T::step = 160; }, [](Scenes&) {}, "Result", "ResultOK", true},
    // Opened by the player: no guard.
    {"the question to leave", "sc1", [] { T::step = 0; },
     [](Scenes& s) {
         InputFrame back;
         back.back = true;
         s.world.e().queueInput(back);
         s.world.e().queueInput(InputFrame{});
         s.world.frames(2);
     },
     "LegatusExit", "LegatusExitStay", false},
    {"the shop", "sc1", [] { T::step = 0; }, [](Scenes& s) { s.tap("ShopButton"); }, "MenuScreen", "CloseShop",
     false},
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.what; }

class UnaskedDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(UnaskedDialog, TakesNoTapInItsFirstHalfSecond) {
    const DialogCase& c = GetParam();
    Scenes s;
    SaveLoadState::gameLoaded = true; // no saved game: the scene starts as the state says
    c.before();
    std::string err;
    ASSERT_TRUE(s.world.e().loadSceneNow(c.scene, &err)) << err;
    s.world.frames(1); // the director starts (and sets its clock)
    c.bring(s);
    for (int i = 0; i < 120 && !s.active(c.dialog); ++i) s.world.frames(1);
    ASSERT_TRUE(s.active(c.dialog)) << c.what << ": " << c.dialog << " never came up";
    const int32_t step = T::step;
    // What the button does: its dialog goes, the step moves on, or another scene comes.
    auto pressed = [&] {
        return !s.active(c.dialog) || T::step != step || s.world.e().pendingScene() ||
               s.world.scene().name() != c.scene;
    };

    s.tap(c.button);
    if (!c.unasked) {
        EXPECT_TRUE(pressed()) << c.what << ": the player's own dialog refused a tap";
        return;
    }
    EXPECT_FALSE(pressed()) << c.what << ": a tap two frames after it came up was taken";
    s.world.frames(28);
    s.tap(c.button);
    EXPECT_TRUE(pressed()) << c.what << ": the tap half a second after it came up did nothing";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, UnaskedDialog, ::testing::ValuesIn(kCases), [](const auto& p) {
    std::string n;
    for (const char* w = p.param.what; *w; ++w)
        if (std::isalnum(static_cast<unsigned char>(*w))) n += *w;
    return n;
});

} // namespace
} // namespace castra
