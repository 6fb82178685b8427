// The window's events as the game sees them: touches, the back key, the wheel, pausing and
// quitting.

#include <gtest/gtest.h>

#include "platform/sdl/sdl_input.h"
#include "sdl_world.h"

namespace castra {
namespace {

using sdl::TouchTracker;
using test::SdlWorld;
using Kind = TouchTracker::Kind;

// ---- the tracker on its own ----------------------------------------------------------------

std::string phases(const std::vector<Touch>& ts) {
    // Writes a frame's touches as text in list order, each as its finger id and a phase letter,
    // separated by spaces: finger 0 held while finger 1 lands gives "0S 1B". No touches give an
    // empty string. As the order is kept, the comparisons check the order of the list as well as
    // its contents.
    std::string out;
    for (const Touch& t : ts) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            out += 'B';
            break;
        case TouchPhase::Moved:
            out += 'M';
            break;
        case TouchPhase::Stationary:
            out += 'S';
            break;
        case TouchPhase::Ended:
            out += 'E';
            break;
        case TouchPhase::Canceled:
            out += 'C';
            break;
        }
    }
    return out;
}

// One scripted run of the tracker. The number of frames is the length of want, and events may be
// shorter: the frames after its end get no new events and show what is still queued or held.
// Events listed beyond the last wanted frame would not be pushed.
struct TrackCase {
    const char* name;
    // Events before each frame; per frame the expected touches ("0B 1M": finger 0 began...).
    std::vector<std::vector<TouchTracker::Event>> events;
    std::vector<std::string> want;
};

// Two sources that differ only in their second number, which is enough for the tracker to follow
// them as separate fingers.
const TouchTracker::Source kA{1, 10}, kB{1, 11};

class Tracker : public ::testing::TestWithParam<TrackCase> {};

TEST_P(Tracker, ShowsEveryPressForAtLeastOneFrame) {
    const TrackCase& c = GetParam();
    TouchTracker t;
    for (size_t f = 0; f < c.want.size(); ++f) {
        if (f < c.events.size())
            for (auto& e : c.events[f])
                t.push(e);
        // nextFrame runs once per frame even when nothing was pushed, since that is what releases
        // queued phases and turns a resting finger Stationary.
        EXPECT_EQ(phases(t.nextFrame()), c.want[f]) << "frame " << f;
    }
}

// A finger shows one phase a frame, and later events wait their turn. The double click's four
// events therefore take four frames, 0B, 0E, 0B, 0E, before the list is empty. Several moves in
// one frame merge into a single Moved. In the two-finger case id 0 is free again once its Ended
// frame has passed. The new press takes it but joins the end of the list, hence "1S 0B".
INSTANTIATE_TEST_SUITE_P(Cases, Tracker,
                         ::testing::Values(TrackCase{"PressAndReleaseBetweenTwoFrames",
                                                     {{{Kind::Down, kA, {10, 10}}, {Kind::Up, kA, {10, 10}}}},
                                                     {"0B", "0E", ""}},
                                           TrackCase{"DragOverFrames",
                                                     {{{Kind::Down, kA, {0, 0}}},
                                                      {{Kind::Move, kA, {5, 0}}, {Kind::Move, kA, {9, 0}}},
                                                      {},
                                                      {{Kind::Up, kA, {9, 0}}}},
                                                     {"0B", "0M", "0S", "0E", ""}},
                                           TrackCase{"MoveRightAfterThePressWaits",
                                                     {{{Kind::Down, kA, {0, 0}}, {Kind::Move, kA, {4, 0}}}},
                                                     {"0B", "0M", "0S"}},
                                           TrackCase{"DoubleClickInOneFrame",
                                                     {{{Kind::Down, kA, {0, 0}},
                                                       {Kind::Up, kA, {0, 0}},
                                                       {Kind::Down, kA, {0, 0}},
                                                       {Kind::Up, kA, {0, 0}}}},
                                                     {"0B", "0E", "0B", "0E", ""}},
                                           TrackCase{"SecondFingerTakesTheNextId",
                                                     {{{Kind::Down, kA, {0, 0}}},
                                                      {{Kind::Down, kB, {50, 0}}},
                                                      {{Kind::Up, kA, {0, 0}}},
                                                      {{Kind::Down, kA, {0, 0}}}},
                                                     {"0B", "0S 1B", "0E 1S", "1S 0B"}},
                                           TrackCase{"UnknownFingerIsIgnored",
                                                     {{{Kind::Move, kA, {1, 1}}, {Kind::Up, kB, {1, 1}}}},
                                                     {"", ""}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TrackerDelta, MovementAddsUpAndCancelClearsTheQueue) {
    TouchTracker t;
    t.push({Kind::Down, kA, {100, 100}});
    // Takes the press out as Began first. Otherwise the moves below would wait behind it and the
    // next frame would not show them.
    t.nextFrame();
    t.push({Kind::Move, kA, {110, 100}});
    t.push({Kind::Move, kA, {115, 90}});
    const auto& ts = t.nextFrame();
    ASSERT_EQ(ts.size(), 1u);
    // The two moves add up from the place of the press: x is 10 + 5 = 15, y is 0 - 10 = -10.
    EXPECT_EQ(ts[0].deltaPosition, (Vec2{15, -10}));
    EXPECT_EQ(ts[0].position, (Vec2{115, 90}));
    EXPECT_EQ(t.nextFrame()[0].deltaPosition, (Vec2{0, 0}));

    t.push({Kind::Up, kA, {115, 90}});
    t.push({Kind::Down, kB, {0, 0}});
    // Both the release of finger 0 and the press of the second finger are still queued here.
    // Cancelling drops them: the finger already shown ends as Canceled instead of Ended, and the
    // one not yet shown does not appear at all.
    t.cancelAll();
    EXPECT_EQ(phases(t.nextFrame()), "0C");
    EXPECT_EQ(phases(t.nextFrame()), "");
    EXPECT_EQ(t.waiting(), 0u);
}

// ---- SDL events through the backend ---------------------------------------------------------

class Counter : public Behaviour {
    CASTRA_COMPONENT(Counter)
  public:
    // One entry for each call, in order: true for a pause, false for a resume.
    std::vector<bool> pauses;
    bool quitSeenWhenPaused = false;
    void OnApplicationPause(bool p) override {
        pauses.push_back(p);
        // Noted during the call itself, because afterwards the order of the pause and the quit
        // request could no longer be told.
        quitSeenWhenPaused = engine().device().quitRequested();
    }
};

// Runs a world with an empty scene, a camera and a Counter, and feeds it through SDL's own event
// queue. The helpers only queue events. The engine takes them in when runFrame is called, so each
// test pushes, runs a frame and then reads in().
class SdlEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok());
        w.e().emptyScene("t");
        w.camera();
        counter = w.scene().CreateObject("counter")->AddComponent<Counter>();
    }
    // The id in which tells a real mouse from the mouse events SDL makes out of touches, which
    // carry SDL_TOUCH_MOUSEID. SDL_PushEvent returns 1 when the event was queued, 0 when a filter
    // dropped it and a negative number on error, so anything but 1 fails the test.
    static void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not pixels. The default
    // device differs from SDL_MOUSE_TOUCHID, which marks touches SDL makes out of mouse events.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    const Input& in() { return w.e().input(); }

    SdlWorld w;
    Counter* counter = nullptr;
};

TEST_F(SdlEvents, AQuickClickPressesTheButtonUnderIt) {
    int presses = 0;
    GameObject* o = w.scene().CreateObject("button");
    auto* b = o->AddComponent<Button>();
    b->width = 200;
    b->height = 100;
    b->onClickFn = [&] { ++presses; };
    mouse(SDL_MOUSEBUTTONDOWN, 650, 370);
    // Press and release are queued before the same frame, yet the touch takes two frames, Began
    // and then Ended. A click shorter than a frame would otherwise be lost.
    mouse(SDL_MOUSEBUTTONUP, 650, 370);
    w.e().runFrame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in().GetTouch(0).fingerId, 0);
    EXPECT_EQ(in().GetTouch(0).position, (Vec2{650, 370}));
    // The button acts on the release, so nothing has been pressed while the touch is only
    // beginning.
    EXPECT_EQ(presses, 0);
    w.e().runFrame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(presses, 1);
    w.e().runFrame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(SdlEvents, MouseDragMovesTouchZeroAndTouchMadeMouseEventsAreIgnored) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    w.e().runFrame();
    motion(130, 90);
    motion(140, 80, SDL_TOUCH_MOUSEID); // SDL's copy of a finger: not a second stream
    w.e().runFrame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Moved);
    // Only the real mouse counts: 130 - 100 = 30 and 90 - 100 = -10. Had the copy been taken too,
    // this would be 40 and -20.
    EXPECT_EQ(in().GetTouch(0).deltaPosition, (Vec2{30, -10}));
    w.e().runFrame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Stationary);
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);
    w.e().runFrame();
    // The one touch is the real mouse, which has not been released since the start of the test.
    EXPECT_EQ(in().touchCount(), 1);
}

TEST_F(SdlEvents, FingersAreTouchesInScreenPixels) {
    finger(SDL_FINGERDOWN, 31, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 32, 0.75f, 0.5f);
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID); // the mouse's copy: ignored
    w.e().runFrame();
    ASSERT_EQ(in().touchCount(), 2);
    // On a screen of 1280 by 720, 0.25 and 0.5 become 320 and 360, and 0.75 becomes 960. SDL's ids
    // 31 and 32 become finger ids 0 and 1 in the order of the presses.
    EXPECT_EQ(in().GetTouch(0).position, (Vec2{320, 360}));
    EXPECT_EQ(in().GetTouch(1).position, (Vec2{960, 360}));
    EXPECT_EQ(in().GetTouch(1).fingerId, 1);
    finger(SDL_FINGERMOTION, 32, 0.8f, 0.5f);
    w.e().runFrame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in().GetTouch(1).phase, TouchPhase::Moved);
    // The step from 0.75 to 0.8 is 0.05 of 1280 pixels. It is compared with a tolerance because
    // 0.8 has no exact float value.
    EXPECT_NEAR(in().GetTouch(1).deltaPosition.x, 64, 0.01f);
    finger(SDL_FINGERUP, 31, 0.25f, 0.5f);
    w.e().runFrame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
    w.e().runFrame();
    ASSERT_EQ(in().touchCount(), 1);
    // The remaining finger moves to index 0 but keeps id 1, so code that follows a finger must go
    // by its id and not by its index.
    EXPECT_EQ(in().GetTouch(0).fingerId, 1);
}

TEST_F(SdlEvents, BackKeysAndWheel) {
    // Each key goes through a full press: backPressed is true for the first frame only, backHeld
    // until the key comes up. Releasing it before the next round keeps the keys from hiding one
    // another.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        key(SDL_KEYDOWN, k);
        w.e().runFrame();
        EXPECT_TRUE(in().backPressed()) << k;
        w.e().runFrame();
        EXPECT_TRUE(in().backHeld()) << k;
        EXPECT_FALSE(in().backPressed()) << k;
        key(SDL_KEYUP, k);
        w.e().runFrame();
        EXPECT_FALSE(in().backHeld()) << k;
    }
    // Down and up between two frames still shows for one frame.
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    w.e().runFrame();
    EXPECT_TRUE(in().backPressed());
    w.e().runFrame();
    EXPECT_FALSE(in().backHeld());

    key(SDL_KEYDOWN, SDLK_a);
    w.e().runFrame();
    EXPECT_FALSE(in().backHeld());

    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    SDL_PushEvent(&e);
    // The same event can be changed and pushed again, because SDL copies it into the queue. A
    // flipped wheel counts with its sign reversed, so the frame's total is 2 - 1 = 1.
    e.wheel.y = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&e);
    w.e().runFrame();
    EXPECT_EQ(in().wheel(), 1);
    w.e().runFrame();
    // The wheel is a sum for one frame and starts again from zero, unlike a held key.
    EXPECT_EQ(in().wheel(), 0);
}

TEST_F(SdlEvents, MinimisePausesAndRestoreResumes) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    w.e().runFrame();
    window(SDL_WINDOWEVENT_MINIMIZED);
    w.e().runFrame();
    EXPECT_TRUE(w.e().paused());
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Canceled) << "a finger held when the window went is let go";
    window(SDL_WINDOWEVENT_RESTORED);
    w.e().runFrame();
    EXPECT_FALSE(w.e().paused());
    EXPECT_EQ(counter->pauses, (std::vector<bool>{true, false}));
    // Restoring a window that was never minimised (after maximising) is no resume.
    window(SDL_WINDOWEVENT_RESTORED);
    w.e().runFrame();
    // Still the one pause and the one resume from before: a restore counts only while paused by a
    // minimise.
    EXPECT_EQ(counter->pauses.size(), 2u);
}

TEST_F(SdlEvents, QuitPausesFirstThenQuitsOnce) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // SDL reports both a window close and a quit when the last window is closed. Both arrive in
    // one frame here and must lead to a single pause.
    window(SDL_WINDOWEVENT_CLOSE);
    w.e().runFrame();
    EXPECT_TRUE(w.e().device().quitRequested());
    EXPECT_EQ(counter->pauses, (std::vector<bool>{true}));
    EXPECT_FALSE(counter->quitSeenWhenPaused) << "the save is written before the quit";
}

} // namespace
} // namespace castra
