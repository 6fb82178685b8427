// Reading records: every damaged line is refused with its line number, and nothing that reads
// can overflow a number on its way in. Writing and playing them: the actions taken between
// frames come back at the same place, in their order among the pauses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/record.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

// The first tests write record text to a temporary file, load it, and check either the values read
// or a piece of the error message. The later ones record a run of a small scene in one engine,
// replay the file in a second engine whose scene the same function builds, and compare what the
// objects heard. Those objects report through the g_heard pointer, which must be aimed at a list
// before a run and cleared once that list is done with. The tests share one file path, and each
// write replaces the whole content.
const char* kHead = R"({"castra":"record","version":1,"seed":9,"scene":"sc1","language":"fr","screen":[1024,768]})";
// The long decimal reads back as exactly the double 1.0 / 60.0, which is why the test below can
// compare dt without a tolerance. A touch starts with its finger, its phase and then x and y.
const char* kFrame1 =
    R"({"f":1,"dt":0.016666666666666666,"rt":0.016666666666666666,"before":[],"in":[],"input":{"touches":[[0,0,10.5,20.25,0,0]],"back":false,"wheel":0}})";

// One damaged text and the fragment its message must contain. Where the fragment is only a line
// prefix such as ":2: ", the wording after it is left open.
struct Bad {
    const char* what;
    std::string text;
    const char* error;
};

std::string path() { return (std::filesystem::path(::testing::TempDir()) / "record_test.rec").string(); }

// The temporary stream is destroyed at the end of its statement, so the file is flushed and closed
// before loadRecord opens it. The header and frames are copied out even when loading fails, so
// callers must look at the result first.
bool read(const std::string& text, RecordHeader& h, std::vector<RecordedFrame>& frames, std::string& err) {
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << text;
    Record r;
    const bool ok = loadRecord(path(), r, err);
    h = r.header;
    frames = r.frames;
    return ok;
}

TEST(Record, AGoodRecordReadsBackExactly) {
    RecordHeader h;
    std::vector<RecordedFrame> frames;
    std::string err;
    ASSERT_TRUE(read(std::string(kHead) + "\n" + kFrame1 + "\n", h, frames, err)) << err;
    EXPECT_EQ(h.seed, 9u);
    EXPECT_EQ(h.scene, "sc1");
    EXPECT_EQ(h.language, SystemLanguage::French);
    EXPECT_EQ(h.screenW, 1024);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].dt, 1.0 / 60.0);
    ASSERT_EQ(frames[0].input.touches.size(), 1u);
    // Both coordinates are exact in binary, so comparing the floats for equality is sound.
    EXPECT_EQ(frames[0].input.touches[0].position, (Vec2{10.5f, 20.25f}));
    EXPECT_EQ(frames[0].input.touches[0].phase, TouchPhase::Began);
}

TEST(Record, DamagedLinesAreRefusedWithTheirLine) {
    std::string head = std::string(kHead) + "\n";
    // Swaps the first occurrence of one piece of the good frame for a damaged one. The piece must
    // occur in kFrame1 exactly as spelled: otherwise find gives npos and replace throws.
    auto frame = [](const std::string& from, const std::string& to) {
        std::string f = kFrame1;
        f.replace(f.find(from), from.size(), to);
        return f + "\n";
    };
    const Bad cases[] = {
        {"empty", "", ":1: empty record"},
        {"not json", "hello\n", ":1: "},
        {"not ours", R"({"castra":"save","version":1})" "\n", ":1: not a Castra record"},
        {"huge version", R"({"castra":"record","version":4.4e115,"seed":1})" "\n", ":1: a record of version 4.4e+115"},
        {"a later version", R"({"castra":"record","version":4,"seed":1})" "\n", ":1: a record of version 4; this game reads versions 1 to 3"},
        {"an action before version 3", head + frame("\"before\":[]", R"("before":[{"act":"tap","object":"a","at":0}])"),
         ":2: before holds only"},
        {"an end before version 3", head + R"({"end":0,"before":[]})" "\n", ":2: "},
        {"hash not hex", head + frame("\"f\":1", "\"hash\":\"00112233445566zz\",\"f\":1"), ":2: hash must be 16 hex digits"},
        {"hash too short", head + frame("\"f\":1", "\"hash\":\"0a\",\"f\":1"), ":2: hash must be 16 hex digits"},
        {"hash a number", head + frame("\"f\":1", "\"hash\":12,\"f\":1"), ":2: hash must be 16 hex digits"},
        {"not an object", "[1,2,3]\n", ":1: not a Castra record"},
        {"huge seed", R"({"castra":"record","version":1,"seed":4e102,"scene":"sc1","language":"en","screen":[1280,720]})" "\n",
         ":1: seed must be a whole number"},
        {"negative seed", R"({"castra":"record","version":1,"seed":-1,"scene":"sc1","language":"en","screen":[1280,720]})" "\n",
         ":1: seed must be a whole number"},
        {"tiny screen", R"({"castra":"record","version":1,"seed":1,"scene":"sc1","language":"en","screen":[2,2]})" "\n",
         ":1: screen size out of range"},
        {"frame out of order", head + frame("\"f\":1", "\"f\":3"), ":2: frames must follow"},
        {"huge frame number", head + frame("\"f\":1", "\"f\":1e300"), ":2: frames must follow"},
        {"bad phase", head + frame("[0,0,10.5", "[0,9,10.5"), ":2: phase must be 0 to 4"},
        {"bad finger", head + frame("[0,0,10.5", "[1e12,0,10.5"), ":2: finger must be 0 to 64"},
        {"short touch", head + frame("[0,0,10.5,20.25,0,0]", "[0,0]"), ":2: a touch is"},
        {"bad event", head + frame("\"before\":[]", "\"before\":[\"quit\"]"), ":2: before holds only"},
        {"negative dt", head + frame("\"dt\":0.016666666666666666", "\"dt\":-1"), ":2: dt out of range"},
        {"missing input", head + R"({"f":1,"dt":0,"rt":0,"before":[],"in":[]})" "\n", ":2: "},
    };
    // The result objects are made anew for each case, so a message left by one case cannot satisfy
    // the next.
    for (const Bad& c : cases) {
        RecordHeader h;
        std::vector<RecordedFrame> frames;
        std::string err;
        EXPECT_FALSE(read(c.text, h, frames, err)) << c.what;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
    }
}

} // namespace
} // namespace castra

namespace castra {
namespace {

// The same kind of header at version 3, which the actions and the end line need: under version 1
// both are refused, as the table above shows.
const char* kHead3 = R"({"castra":"record","version":3,"seed":9,"scene":"sc1","language":"en","screen":[1280,720]})";

// Builds one complete frame line, newline included. The before argument is pasted in as it stands,
// so it must be a JSON array with its brackets, such as "[]".
std::string frameWith(int n, const std::string& before) {
    return R"({"f":)" + std::to_string(n) + R"(,"dt":0.02,"rt":0.02,"before":)" + before +
           R"(,"in":[],"input":{"touches":[],"back":false,"wheel":0}})" + "\n";
}

TEST(Record, ActionsAndTheEndReadBackInTheirOrder) {
    // Frame 1 has nothing before it, and frame 2 has a pause, a press, a resume and a call. The
    // end names 2, the number of frames played, and carries what came after the last one.
    const std::string text = std::string(kHead3) + "\n" + frameWith(1, "[]") +
                             frameWith(2, R"(["pause",{"act":"press","object":"Shop","at":3},"resume",)"
                                          R"({"act":"call","object":"Door","at":12,"handler":"Knocker.Knock"}])") +
                             R"({"end":2,"before":[{"act":"tap","object":"Door","at":11},"pause"],"hash":"00000000000000ff"})"
                             "\n";
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << text;
    Record r;
    std::string err;
    ASSERT_TRUE(loadRecord(path(), r, err)) << err;
    ASSERT_EQ(r.frames.size(), 2u);
    // Frames are numbered from 1 in the file but stored from index 0, so this is the list of frame
    // 2.
    const auto& b = r.frames[1].before;
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].kind, Between::Kind::Pause);
    EXPECT_EQ(b[1].kind, Between::Kind::Act);
    EXPECT_EQ(b[1].action.kind, PlayerAction::Kind::Press);
    EXPECT_EQ(b[1].action.object, "Shop");
    EXPECT_EQ(b[1].action.index, 3);
    EXPECT_EQ(b[2].kind, Between::Kind::Resume);
    EXPECT_EQ(b[3].action.kind, PlayerAction::Kind::Call);
    EXPECT_EQ(b[3].action.handler, "Knocker.Knock");
    ASSERT_TRUE(r.end.has_value());
    EXPECT_EQ(r.end->frames, 2);
    ASSERT_EQ(r.end->after.size(), 2u);
    EXPECT_EQ(r.end->after[0].action.kind, PlayerAction::Kind::Tap);
    EXPECT_EQ(r.end->after[0].action.index, 11);
    EXPECT_EQ(r.end->after[1].kind, Between::Kind::Pause);
    // The hash is sixteen hexadecimal digits with leading zeros, so "00000000000000ff" reads as
    // 255.
    EXPECT_EQ(r.end->hash, 0xffu);
}

TEST(Record, DamagedActionsAndEndsAreRefusedWithTheirLine) {
    const std::string head = std::string(kHead3) + "\n";
    auto acting = [&](const std::string& action) { return head + frameWith(1, "[" + action + "]"); };
    const Bad cases[] = {
        {"unknown act", acting(R"({"act":"kick","object":"a","at":0})"), ":2: an action is a press, a call or a tap"},
        {"act not text", acting(R"({"act":3,"object":"a","at":0})"), ":2: an action is a press"},
        {"no object", acting(R"({"act":"tap","at":0})"), ":2: "},
        {"empty object", acting(R"({"act":"tap","object":"","at":0})"), ":2: an action's object is a name"},
        {"long object", acting(R"({"act":"tap","object":")" + std::string(201, 'a') + R"(","at":0})"),
         ":2: an action's object is a name"},
        {"object a number", acting(R"({"act":"tap","object":7,"at":0})"), ":2: an action's object is a name"},
        {"negative at", acting(R"({"act":"tap","object":"a","at":-1})"), ":2: an action's at is a whole number"},
        {"fractional at", acting(R"({"act":"tap","object":"a","at":1.5})"), ":2: an action's at is a whole number"},
        {"huge at", acting(R"({"act":"tap","object":"a","at":1e300})"), ":2: an action's at is a whole number"},
        {"at not a number", acting(R"({"act":"tap","object":"a","at":"1"})"), ":2: at must be a number"},
        {"call without handler", acting(R"({"act":"call","object":"a","at":0})"), ":2: "},
        {"handler without class", acting(R"({"act":"call","object":"a","at":0,"handler":"Knock"})"),
         ":2: a call's handler is Class.Handler"},
        {"handler with object", acting(R"({"act":"call","object":"a","at":0,"handler":"o:K.Knock"})"),
         ":2: a call's handler is Class.Handler"},
        {"press with handler", acting(R"({"act":"press","object":"a","at":0,"handler":"K.Knock"})"),
         ":2: only a call names a handler"},
        {"unknown key", acting(R"({"act":"tap","object":"a","at":0,"force":1})"), ":2: an action holds act"},
        {"action in in", head + R"({"f":1,"dt":0,"rt":0,"before":[],"in":[{"act":"tap","object":"a","at":0}],)"
                                R"("input":{"touches":[],"back":false,"wheel":0}})" "\n",
         ":2: in holds only"},
        {"a number among them", acting("3"), ":2: before holds \"pause\", \"resume\" and actions"},
        {"end too soon", head + frameWith(1, "[]") + R"({"end":0,"before":[]})" "\n", ":3: the end must name the frames played (1)"},
        {"end too late", head + frameWith(1, "[]") + R"({"end":5,"before":[]})" "\n", ":3: the end must name"},
        {"end with a bad hash", head + R"({"end":0,"before":[],"hash":"xyz"})" "\n", ":2: hash must be 16 hex digits"},
        {"end with a bad action", head + R"({"end":0,"before":[{"act":"tap"}]})" "\n", ":2: "},
        {"a frame after the end", head + R"({"end":0,"before":[]})" "\n" + frameWith(1, "[]"),
         ":3: nothing follows the end of the run"},
        {"a line not an object", head + "[1]\n", ":2: a line is an object"},
    };
    for (const Bad& c : cases) {
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << c.text;
        Record r;
        std::string err;
        EXPECT_FALSE(loadRecord(path(), r, err)) << c.what;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
    }
}

// What the objects of the little scene heard, in order, with the frame.
std::vector<std::string>* g_heard = nullptr;
// Adds a line such as "press Shop@598", where the number is the count of frames at that moment. An
// action taken one frame late therefore gives a different line. With g_heard null, nothing is
// noted.
void hear(Engine& e, const std::string& what) {
    if (g_heard) g_heard->push_back(what + "@" + std::to_string(e.time().frameCount));
}

// A door that notes what happens to it. Both doors are named Door, so the id is added to the name:
// "tap Door1" and "tap Door2" tell apart what the object's name cannot.
class Knocker : public Behaviour {
    CASTRA_COMPONENT(Knocker)
public:
    // A recorded call finds these by class and handler name, as in "Knocker.Knock" or
    // "Knocker.Leave".
    void describe(Fields& f) override {
        f.handler("Knock", [this] { hear(engine(), "knock " + gameObject()->name + std::to_string(id)); });
        // Quitting also sends a pause, so a run that ends with this call hears "pause" once more.
        f.handler("Leave", [this] { engine().quit(); });
    }
    void OnTap() override { hear(engine(), "tap " + gameObject()->name + std::to_string(id)); }
    void OnApplicationPause(bool paused) override {
        // Both doors get the pause, but only the first notes it, so one pause gives one line and
        // not two.
        if (id == 1) hear(engine(), paused ? "pause" : "resume");
    }
    int id = 0;
};

// A shop button and two doors of the same name, built the same way for the run and its replay.
void buildScene(Engine& e) {
    // The order of creation matters, because an action names its object by place as well as by
    // name: the camera is at 0, the shop at 1 and the doors at 2 and 3. Another object put in
    // between would shift the places the tests below write out by hand.
    Scene& s = e.emptyScene("test");
    s.CreateObject("cam")->AddComponent<Camera2D>();
    GameObject* shop = s.CreateObject("Shop");
    auto* b = shop->AddComponent<Button>();
    b->onClickFn = [&e] { hear(e, "press Shop"); };
    // The ids are 1 and 2, while the places of these doors in the scene are 2 and 3.
    for (int i = 1; i <= 2; ++i) s.CreateObject("Door")->AddComponent<Knocker>()->id = i;
}

// What one run heard, and a number that stands for it. The recorder and the replay are each given
// this hash, so a difference in wording, frame or order shows up at the next check.
struct Played {
    std::vector<std::string> heard;
    uint64_t hash() const {
        std::string all;
        // The semicolon ends each entry, so the borders between entries count too.
        for (auto& h : heard) all += h + ";";
        // std::hash need only give equal results within one run of the program, which is enough
        // because the recording and its replay happen in the same test.
        return std::hash<std::string>{}(all);
    }
};

class RecordAndReplay : public ::testing::Test {
protected:
    // Makes the action for the nth object of that name, counting from 1 in scene order. The count
    // goes down only on a matching name, so on("Door", 2, ...) passes over the shop and the first
    // door.
    PlayerAction on(const std::string& name, int nth, PlayerAction::Kind kind, std::string handler = {}) {
        Scene* s = world.e().scene();
        for (auto& o : s->objects())
            if (o->name == name && --nth == 0) return *actionOn(world.e(), kind, o.get(), std::move(handler));
        ADD_FAILURE() << "no " << name;
        return {};
    }
    // A run of 601 frames: actions and pauses between frames and after the last, a press that
    // cannot be taken, and an action that quits (its pause is its own).
    Record recordRun() {
        g_heard = &recording.heard;
        buildScene(world.e());
        Recorder rec;
        std::string err;
        // The file is opened before the recorder is attached, and both come before the first
        // frame, so the record starts at frame 1.
        EXPECT_TRUE(rec.open(path(), RecordHeader{}, err)) << err;
        rec.attach(world.e(), [this] { return recording.hash(); });
        using K = PlayerAction::Kind;
        // After 598 frames, what happens next belongs before frame 599 and is heard with the
        // number 598.
        world.frames(598);
        // take carries the action out as well as recording it, so the press is heard at once.
        EXPECT_TRUE(rec.take(on("Shop", 1, K::Press), err)) << err;
        // These two go straight to the engine and not through take. The attached recorder still
        // notes them, and they land between the press and the knock in the list of frame 599.
        world.e().applicationPause(true);
        world.e().applicationPause(false);
        EXPECT_TRUE(rec.take(on("Door", 2, K::Call, "Knocker.Knock"), err)) << err;
        // A refused action leaves nothing in the record, so the list of frame 599 holds four
        // entries with the knock last, at index 3.
        EXPECT_FALSE(rec.take(on("Door", 1, K::Press), err)) << "a door has no button";
        world.frames(2); // 600: the hash holds what came before it
        EXPECT_TRUE(rec.take(on("Door", 1, K::Tap), err)) << err;
        world.frames(1);
        // No frame follows these two calls, so they are kept with the end of the record.
        EXPECT_TRUE(rec.take(on("Door", 2, K::Call, "Knocker.Knock"), err)) << err;
        EXPECT_TRUE(rec.take(on("Door", 1, K::Call, "Knocker.Leave"), err)) << err;
        // The end line has to be in the file before it is loaded below.
        rec.finish();
        g_heard = nullptr;
        Record r;
        EXPECT_TRUE(loadRecord(path(), r, err)) << err;
        return r;
    }
    // Runs a record in an engine of its own and notes what is heard in the second list. The record
    // is taken by value because the backend keeps it, so the caller's copy stays whole for the
    // next change.
    ReplayResult replayed(Record r) {
        g_heard = &replaying.heard;
        EngineConfig cfg;
        cfg.echoLog = false;
        auto backend = std::make_unique<ReplayBackend>(std::move(r));
        // The engine takes over the backend on the next line, so this plain pointer is kept for
        // replay. It is valid as long as the engine lives.
        ReplayBackend* rb = backend.get();
        Engine engine(cfg, std::move(backend));
        engine.device().setPersistentDataPath(world.dataDir.string());
        // The scene must be built before the replay starts, because the recorded places refer to
        // its objects.
        buildScene(engine);
        ReplayResult res = replay(engine, *rb, 0, [this] { return replaying.hash(); });
        // Cleared while the engine still exists, so nothing its destruction sets off can be added
        // to the list.
        g_heard = nullptr;
        return res;
    }
    // Covers a test that leaves early or sets the pointer itself. It runs before the world is
    // destroyed, so objects dying with the world find no list to write to.
    void TearDown() override { g_heard = nullptr; }
    test::TestWorld world;
    Played recording, replaying;
};

TEST_F(RecordAndReplay, WhatAFingerCouldNotDoIsNotTaken) {
    using K = PlayerAction::Kind;
    // Set anew for each case in the loop. The arrange functions capture the variable by reference,
    // so they see the shop of the current scene although they are written before it exists.
    GameObject* shop = nullptr;
    auto shopAction = [&](long at, std::string name) { return PlayerAction{K::Press, at, std::move(name), ""}; };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        PlayerAction action;
        const char* why;
    };
    // The places follow buildScene: 1 is the shop, 2 is the first door, and 40 lies beyond the
    // four objects there are. A right place with the wrong name is refused as well, and the
    // message says what stands there.
    const Case cases[] = {
        {"a dimmed button", [&] { shop->GetComponent<Button>()->interactable = false; }, shopAction(1, "Shop"),
         "no button shown on Shop"},
        {"a hidden button", [&] { shop->SetActive(false); }, shopAction(1, "Shop"), "no button shown on Shop"},
        {"another name at its place", [] {}, shopAction(2, "Shop"), "finds no Shop at 2 (Door is there)"},
        {"a place beyond the scene", [] {}, shopAction(40, "Shop"), "finds no Shop at 40"},
        {"an object on its way out", [&] { world.scene().Destroy(shop); }, shopAction(1, "Shop"), "finds no Shop at 1"},
        {"an unknown handler", [] {}, PlayerAction{K::Call, 2, "Door", "Knocker.Kick"}, "no Knocker.Kick on Door"},
        {"a class the object lacks", [] {}, PlayerAction{K::Call, 2, "Door", "Button.Knock"}, "no Button.Knock on Door"},
        {"a tap on nothing active", [&] { world.scene().objects()[2]->GetComponent<Knocker>()->enabled = false; },
         PlayerAction{K::Tap, 2, "Door", ""}, "nothing active on Door"},
    };
    std::vector<std::string> heard;
    g_heard = &heard;
    for (const Case& c : cases) {
        // Each case spoils something, so the scene is built again to keep a dimmed or destroyed
        // shop out of the next one.
        buildScene(world.e());
        shop = world.scene().FindAny("Shop");
        c.arrange();
        std::string why;
        EXPECT_FALSE(takeAction(world.e(), c.action, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
    // A refusal must also have no effect: a press or a tap that got through would have left a line
    // here.
    EXPECT_TRUE(heard.empty());
}

TEST_F(RecordAndReplay, TheActionsComeBackWhereTheyWereTaken) {
    Record r = recordRun();
    // The first four happened before frame 599, the tap before frame 601 and the rest after the
    // last frame. Door2 knocks twice, and the final pause comes from the quit.
    const std::vector<std::string> want{"press Shop@598", "pause@598",    "resume@598",
                                        "knock Door2@598", "tap Door1@600", "knock Door2@601", "pause@601"};
    EXPECT_EQ(recording.heard, want);
    ASSERT_TRUE(r.end.has_value());
    EXPECT_EQ(r.end->after.size(), 2u) << "the quit's pause is the Leave call's own, not written";
    ReplayResult res = replayed(r);
    EXPECT_EQ(replaying.heard, recording.heard);
    // Zero means that no hash differed, since frames are numbered from 1.
    EXPECT_EQ(res.differsAt, 0);
    EXPECT_EQ(res.hashesChecked, 2) << "frame 600 and the end";
    // The press, two knocks, the tap and the Leave call; pauses and resumes are not counted.
    EXPECT_EQ(res.actionsTaken, 5);
    EXPECT_TRUE(res.missed.empty());
}

TEST_F(RecordAndReplay, AnActionMovedOrRetargetedIsCaughtAtTheNextHash) {
    const Record good = recordRun();
    struct Change {
        const char* what;
        std::function<void(Record&)> change;
        long differsAt;
        bool atEnd;
        size_t missed;
    };
    // Turns a frame number into its index, so frame 599 is at 598. It returns a reference, so the
    // edits below land in the record itself.
    auto frame = [](Record& r, long f) -> std::vector<Between>& { return r.frames[static_cast<size_t>(f - 1)].before; };
    // Changes before frame 600 show in the hash of that frame, later ones only in the hash at the
    // end. Lowering the knock's place from 3 to 2 finds the other Door, so it is taken but heard
    // as Door1. Place 0 is the camera, whose name does not match, so that action is missed.
    const Change changes[] = {
        {"the press a frame later",
         [&](Record& r) {
             // Copied before the erase, which would destroy the original. Taken before frame 600,
             // the press is heard as "press Shop@599" and after the knock, so the hash differs
             // although no action was missed.
             Between press = frame(r, 599)[0];
             frame(r, 599).erase(frame(r, 599).begin());
             frame(r, 600).push_back(press);
         },
         600, false, 0},
        {"the knock on the other door",
         [&](Record& r) { frame(r, 599)[3].action.index -= 1; }, 600, false, 0},
        {"the knock on an object of another name",
         [&](Record& r) { frame(r, 599)[3].action.index = 0; }, 600, false, 1},
        {"the tap after frame 600 on the other door",
         [&](Record& r) { frame(r, 601)[0].action.index += 1; }, 601, true, 0},
        {"the last knock left out", [&](Record& r) { r.end->after.erase(r.end->after.begin()); }, 601, true, 0},
    };
    for (const Change& c : changes) {
        Record r = good;
        c.change(r);
        // The hash covers the whole list, so lines left from the case before would make this
        // replay differ from its first check.
        replaying.heard.clear();
        ReplayResult res = replayed(r);
        EXPECT_EQ(res.differsAt, c.differsAt) << c.what;
        EXPECT_EQ(res.atEnd, c.atEnd) << c.what;
        EXPECT_EQ(res.missed.size(), c.missed) << c.what;
    }
}

} // namespace
} // namespace castra
