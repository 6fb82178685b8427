// The order in which the engine calls behaviours, and what survives the end of a frame.

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/test_world.h"

namespace castra {
namespace {

// Each test builds a small world, steps it a set number of frames, and compares what the
// behaviours wrote down, or what references and lookups still find, with an expected result.
// Recorder writes entries of the form id:call@frame through the pointer below, which the fixture
// aims at its own vector for the length of a test. Whatever happens before the first call of
// frames() carries frame number 0, and the first frame stepped is 1. The scene tests at the end
// build their own worlds, because they need test data on disk or a fresh engine for each case.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Behaviour {
    CASTRA_COMPONENT(Recorder)
public:
    explicit Recorder(std::string name = "r") : id(std::move(name)) {}
    std::string id;
    std::function<void(Recorder&)> onUpdate;
    void note(const std::string& what) {
        if (g_calls) g_calls->push_back(id + ":" + what + "@" + std::to_string(engine().time().frameCount));
    }
    void Awake() override { note("Awake"); }
    void Start() override { note("Start"); }
    void Update() override {
        note("Update");
        // The callback runs after the note, so what it causes is listed behind this Update:
        // child:Awake@1 comes after maker:Update@1.
        if (onUpdate) onUpdate(*this);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    // The world is still alive here and is destroyed later, with the fixture; with the pointer
    // null, a note() from then on writes nothing.
    void TearDown() override { g_calls = nullptr; }
    Recorder* add(Scene& s, const std::string& id, bool active = true) {
        GameObject* o = s.CreateObject(id);
        // The active flag is set before the component is added, so a behaviour on an inactive
        // object has not been woken by the time add() returns.
        o->SetActive(active);
        return o->AddComponent<Recorder>(id);
    }
    // Declared before the world, so destroyed after it: components that write here while the world
    // is torn down still find a live vector.
    std::vector<std::string> calls;
    test::TestWorld world;
};

TEST_F(LifecycleTest, AwakeThenStartThenUpdate) {
    Scene& s = world.empty();
    add(s, "a");
    world.frames(2);
    // Awake comes while the scene is being built, at frame 0. Start waits for the first frame and
    // comes just before the first Update; frame 2 brings an Update alone.
    std::vector<std::string> want{"a:Awake@0", "a:Start@1", "a:Update@1", "a:Update@2"};
    EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
    Scene& s = world.empty();
    Recorder* r = add(s, "a", false);
    world.frames(2);
    EXPECT_TRUE(calls.empty());
    r->gameObject()->SetActive(true);
    world.frames(1);
    // Two frames have passed when the object is activated, so Awake carries 2, the count at that
    // moment, and Start and Update follow in frame 3.
    std::vector<std::string> want{"a:Awake@2", "a:Start@3", "a:Update@3"};
    EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrame) {
    Scene& s = world.empty();
    Recorder* maker = add(s, "maker");
    // Update runs in both frames; without this flag a second child would be made in frame 2 and
    // add its own entries.
    bool made = false;
    maker->onUpdate = [&](Recorder& self) {
        if (made) return;
        made = true;
        self.scene().CreateObject("child")->AddComponent<Recorder>("child");
    };
    world.frames(2);
    // Frame 2 holds a physics step, before which the newcomer starts.
    std::vector<std::string> want{"maker:Awake@0", "maker:Start@1",  "maker:Update@1", "child:Awake@1",
                                  "child:Start@2", "maker:Update@2", "child:Update@2"};
    EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Scene& s = world.empty();
    Recorder* victim = add(s, "victim");
    GameObject* child = s.CreateObject("child", victim->gameObject());
    // These references turn null once their target is gone, which the checks after the frames rely
    // on. The raw pointers victim and child must not be followed by then.
    ObjRef victimRef(victim->gameObject()), childRef(child);
    Ref<Recorder> behaviourRef(victim);
    Recorder* killer = add(s, "killer");
    bool seenDuringFrame = false;
    killer->onUpdate = [&](Recorder& self) {
        // Acting in frame 2 leaves frame 1 for both recorders to start and update normally.
        if (self.engine().time().frameCount != 2) return;
        self.Destroy(victimRef.get());
        // Looked up right after Destroy, within the same Update: the object and its behaviour must
        // both still be reachable until the frame ends.
        seenDuringFrame = victimRef.get() != nullptr && behaviourRef.get() != nullptr;
    };
    world.frames(2);
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_EQ(victimRef.get(), nullptr);
    // Only the parent was passed to Destroy; the child goes with it.
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(behaviourRef.get(), nullptr);
    EXPECT_EQ(s.FindAny("victim"), nullptr);
    EXPECT_EQ(s.FindAny("child"), nullptr);
    EXPECT_NE(s.FindAny("killer"), nullptr);
}

TEST_F(LifecycleTest, ChildMovesWithParentAndKeepsWorldPositionWhenAttached) {
    Scene& s = world.empty();
    GameObject* parent = s.CreateObject("parent");
    parent->setPosition({100, 50, 0});
    GameObject* child = s.CreateObject("child");
    child->setPosition({10, 20, 3});
    child->setParent(parent);
    // Attaching leaves the world position alone and works out the local one instead: 10 - 100 =
    // -90, 20 - 50 = -30, 3 - 0 = 3.
    EXPECT_EQ(child->position(), (Vec3{10, 20, 3}));
    parent->translate({5, -5, 0});
    // The parent is now at (105, 45, 0), and adding the unchanged local position (-90, -30, 3)
    // gives (15, 15, 3).
    EXPECT_EQ(child->position(), (Vec3{15, 15, 3}));
    EXPECT_EQ(child->localPosition(), (Vec3{-90, -30, 3}));
}

TEST_F(LifecycleTest, FindSeesActiveObjectsOnly) {
    Scene& s = world.empty();
    GameObject* panel = s.CreateObject("Panel");
    panel->tag = "gold";
    GameObject* inner = s.CreateObject("Inner", panel);
    inner->tag = "gold";
    EXPECT_EQ(s.Find("Inner"), inner);
    EXPECT_EQ(s.FindGameObjectsWithTag("gold").size(), 2u);
    panel->SetActive(false); // hides its child too
    EXPECT_EQ(s.Find("Panel"), nullptr);
    EXPECT_EQ(s.Find("Inner"), nullptr);
    EXPECT_EQ(s.FindWithTag("gold"), nullptr);
    // FindAny also looks among inactive objects, so it still gives the child that Find no longer
    // sees.
    EXPECT_EQ(s.FindAny("Inner"), inner);
    // The child's own flag is untouched by its parent's; only the state worked out through the
    // hierarchy turns false.
    EXPECT_TRUE(inner->activeSelf());
    EXPECT_FALSE(inner->activeInHierarchy());
}

// Timers belong to their behaviour and go with it.
class Ticker : public Behaviour {
    CASTRA_COMPONENT(Ticker)
public:
    std::vector<long> fired;
    std::vector<long>* outside = nullptr;
};

TEST_F(LifecycleTest, TimersFireOnGameTimeAndAreCancelledWithTheirOwner) {
    Scene& s = world.empty();
    auto* t = s.CreateObject("t")->AddComponent<Ticker>();
    std::vector<long> once, repeat;
    t->after(0.5, [&] { once.push_back(world.e().time().frameCount); });
    // The first number is the delay before the first call, the second the time between calls.
    t->every(0.25, 0.25, [&] { repeat.push_back(world.e().time().frameCount); });
    world.frames(60);
    // A frame is 1/60 s, so 0.5 s is reached in frame 30, and steps of 0.25 s fall on every 15th
    // frame.
    EXPECT_EQ(once, (std::vector<long>{30}));
    EXPECT_EQ(repeat, (std::vector<long>{15, 30, 45, 60}));
    s.Destroy(t->gameObject());
    world.frames(60);
    // Left running, the repeating timer would have fired four more times, at frames 75, 90, 105
    // and 120.
    EXPECT_EQ(repeat.size(), 4u);
    EXPECT_EQ(s.timerCount(), 0u);
}

TEST_F(LifecycleTest, CancelledTimerDoesNotFire) {
    Scene& s = world.empty();
    auto* t = s.CreateObject("t")->AddComponent<Ticker>();
    int n = 0;
    TimerId id = t->after(0.1, [&] { ++n; });
    t->cancelTimer(id);
    // The timer was due after 0.1 s, about frame 6, so 30 frames leave ample room for a wrong call
    // to show.
    world.frames(30);
    EXPECT_EQ(n, 0);
}

class Counter : public Behaviour {
    CASTRA_COMPONENT(Counter)
public:
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

TEST(FrameClock, HeadlessFramesAndFixedSteps) {
    test::TestWorld world;
    Scene& s = world.empty();
    auto* c = s.CreateObject("c")->AddComponent<Counter>();
    world.frames(600); // ten seconds
    // Ten seconds hold 10 / 0.02 = 500 steps. That is five steps for every six frames, so
    // FixedUpdate does not run once per frame.
    EXPECT_EQ(c->fixed, 500); // 0.02 s steps
    EXPECT_NEAR(world.e().time().realtimeSinceStartup, 10.0, 1e-9);
    EXPECT_NEAR(world.e().time().time, 10.0, 1e-6);
}

TEST(SceneLoad, DeferredToTheEndOfTheFrameAndClassWideStateSurvives) {
    test::TestWorld world(1, 1280, 720, CASTRA_TEST_DATA);
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("plain", &err)) << err;
    ObjRef old(world.scene().FindAny("Thing"));
    // Checked first, because a lookup that found nothing would make the later EXPECT_FALSE(old)
    // pass without proving anything.
    ASSERT_TRUE(old);
    TopManagerState::step = 42;
    world.e().LoadScene("plain2");
    // LoadScene only leaves a request: the old scene stays current until the frame has run.
    EXPECT_EQ(world.scene().name(), "plain");
    world.frames(1);
    EXPECT_EQ(world.scene().name(), "plain2");
    EXPECT_FALSE(old);
    EXPECT_EQ(TopManagerState::step, 42);
}

TEST(SceneLoad, ABadSceneDuringPlayIsLoggedRefusedAndEndsTheRun) {
    struct Case {
        const char* scene;
        const char* logged;
    };
    // One scene fails on its file, the other on its name. Each case gets its own world, so a log
    // line or quit request from the first cannot satisfy the second.
    for (Case c : {Case{"broken", "scenes/broken.xml:"}, Case{"../plain", "bad scene name"}}) {
        test::TestWorld world(1, 1280, 720, CASTRA_TEST_DATA);
        std::string err;
        ASSERT_TRUE(world.e().loadSceneNow("plain", &err)) << err;
        world.e().LoadScene(c.scene);
        // The load is tried and refused in this frame, and the scene already running stays in
        // place.
        world.frames(1);
        EXPECT_EQ(world.scene().name(), "plain") << c.scene;
        EXPECT_TRUE(world.e().log().contains(c.logged)) << c.scene;
        // The game cannot go on without the scene: the run ends at the next frame instead of
        // asking again.
        world.frames(1);
        EXPECT_TRUE(world.e().device().quitRequested()) << c.scene;
        EXPECT_NE(world.e().sceneLoadFailure().find(std::string("\"") + c.scene + "\" cannot be loaded"),
                  std::string::npos)
            << world.e().sceneLoadFailure();
        const long frame = world.e().time().frameCount;
        world.frames(10);
        // Once the run has ended, asking for ten more frames must not move the frame count.
        EXPECT_EQ(world.e().time().frameCount, frame) << c.scene;
    }
}

// Objects destroyed in the same frame end in the order they were destroyed, a parent before its
// children, whatever their addresses: their colliders hand contact ids back in that order, and
// the next figures take those ids, so any other order makes two builds of one run part ways.
class EndRecorder : public Component {
    CASTRA_COMPONENT(EndRecorder)
public:
    std::vector<std::string>* out = nullptr;
    // out is followed without a null check, so it has to be set right after the component is
    // added. The object's name must still be readable here.
    void onDestroy() override { out->push_back(gameObject()->name); }
};

TEST_F(LifecycleTest, ObjectsDestroyedTogetherEndInTheOrderTheyWereDestroyed) {
    Scene& s = world.empty();
    std::vector<std::string>& ended = calls; // outlives the world, whose end destroys the rest
    std::vector<GameObject*> objs;
    for (int i = 0; i < 60; ++i) {
        GameObject* o = s.CreateObject("o" + std::to_string(i));
        o->AddComponent<EndRecorder>()->out = &ended;
        objs.push_back(o);
    }
    // Made after all sixty others but expected straight after o7, so ending objects in the order
    // of their creation would fail the test.
    GameObject* child = s.CreateObject("child", objs[7]);
    child->AddComponent<EndRecorder>()->out = &ended;
    world.frames(1);
    std::vector<std::string> want;
    // Takes o59, o57 and so on down to o1: thirty objects and the one child, 31 names in all.
    for (int i = 59; i >= 0; i -= 2) { // every other one, from the back
        s.Destroy(objs[size_t(i)]);
        want.push_back("o" + std::to_string(i));
        if (i == 7) want.push_back("child");
    }
    world.frames(1);
    // The thirty even-numbered objects are still alive at this point, so their names are not in
    // the list yet.
    EXPECT_EQ(ended, want);
}

} // namespace
} // namespace castra
