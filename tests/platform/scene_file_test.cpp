// Scene and template files: what they build, and the errors that name file and line.

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/scene_file.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

// A behaviour with one field of every kind the files can set.
class Gadget : public Behaviour {
    CASTRA_COMPONENT(Gadget)
public:
    int32_t count = 0;
    float speed = 0;
    bool armed = false;
    std::string label;
    Colour tint;
    ObjRef target;
    // Holds a component, while the file gives the name of an object. The loader looks for a Gadget
    // on that object and reports an error if it has none.
    Ref<Gadget> partner;
    PrefabRef spawn;
    std::vector<ObjRef> waypoints;
    std::vector<PrefabRef> kinds;
    // Counts calls of the handler. Like the flag below, it is not described, so a file cannot set
    // it.
    int pressed = 0;
    bool awokeWithTarget = false;

    // The strings are the attribute names a file uses, and the type of the member decides what
    // text is accepted: count refuses "7.5", armed refuses "yes". A name not listed here is an
    // unknown field.
    void describe(Fields& f) override {
        f.field("count", count);
        f.field("speed", speed);
        f.field("armed", armed);
        f.field("label", label);
        f.field("tint", tint);
        f.ref("target", target);
        f.ref("partner", partner);
        f.prefab("spawn", spawn);
        f.refs("waypoints", waypoints);
        f.prefabs("kinds", kinds);
        f.handler("Press", [this] { ++pressed; });
    }
    // References are set before anything wakes.
    void Awake() override { awokeWithTarget = target.get() != nullptr || !waypoints.empty(); }
};
// Makes the class known to the loader by name, so that a Gadget element in a file can create one.
CASTRA_REGISTER_COMPONENT(Gadget)

TEST(SceneFile, TheFeatureSceneBuildsEverything) {
    test::TestWorld world(1, 1280, 720, CASTRA_TEST_DATA);
    std::string err;
    // The message is streamed on failure, so a mistake in the data file shows up with its file and
    // line.
    ASSERT_TRUE(world.e().loadSceneNow("features", &err)) << err;
    Scene& s = world.scene();

    GameObject* hub = s.Find("Hub");
    ASSERT_NE(hub, nullptr);
    auto* g = hub->GetComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 7);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->label, "Sound On");
    EXPECT_EQ(g->tint, (Colour{1, 0, 0, 1}));
    // FindAny also finds inactive objects. Find would give null for Hidden, as is checked further
    // down, and a null target must not pass for a match.
    EXPECT_EQ(g->target.get(), s.FindAny("Hidden"));
    EXPECT_EQ(g->partner.get(), s.FindAny("Second")->GetComponent<Gadget>());
    EXPECT_EQ(g->spawn.name, "crate");
    ASSERT_EQ(g->waypoints.size(), 2u);
    EXPECT_EQ(g->waypoints[1].get(), s.FindAny("Second"));
    EXPECT_EQ(g->kinds.size(), 2u);
    EXPECT_TRUE(g->awokeWithTarget);

    // Hierarchy, tags, activity and positions relative to the parent in the file.
    GameObject* hidden = s.FindAny("Hidden");
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(s.Find("Hidden"), nullptr);
    GameObject* child = s.FindAny("Child");
    EXPECT_EQ(child->parent(), hub);
    EXPECT_EQ(child->position(), (Vec3{110, 220, 1}));
    EXPECT_EQ(s.FindWithTag("gold"), child);

    // A template placed in the scene, named by the instance.
    GameObject* placed = s.Find("PlacedCrate");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->tag, "crate");
    EXPECT_EQ(placed->position().x, 300);
    ASSERT_NE(placed->findChild("Lid"), nullptr);
    // The position is the one in the world, so the heights of the crate and its lid add up to 50.
    EXPECT_EQ(placed->findChild("Lid")->position().y, 40 + 10);

    // Engine components with their fields and clips.
    auto* anim = s.FindAny("Flag")->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsPlaying("wave"));
    EXPECT_FLOAT_EQ(anim->clipLength("wave"), 0.4f);
    // The first picture is already in place although no frame has run since loading.
    EXPECT_EQ(s.FindAny("Flag")->GetComponent<Sprite>()->texture, "flag_0");
    world.frames(13); // 0.2 s: the third frame of the clip
    EXPECT_EQ(s.FindAny("Flag")->GetComponent<Sprite>()->texture, "flag_2");

    // A part's objects join the scene, and references cross between them.
    GameObject* fromPart = s.Find("HudGadget");
    ASSERT_NE(fromPart, nullptr);
    // The part points to an object of the scene, and the next line checks the opposite direction,
    // so names must be looked up after both files have been read.
    EXPECT_EQ(fromPart->GetComponent<Gadget>()->target.get(), hub);
    EXPECT_EQ(s.Find("UsesPart")->GetComponent<Gadget>()->target.get(), fromPart);

    // The button is wired to the handler.
    auto* button = s.FindAny("PressMe")->GetComponent<Button>();
    // press calls the handler directly. The tap below goes the whole way from a point on the
    // screen, the middle of 1280 by 720, and reports what took it. Each adds one to the count.
    ASSERT_TRUE(button->press());
    EXPECT_EQ(g->pressed, 1);
    EXPECT_EQ(world.e().dispatchTap({640, 360}), "button");
    EXPECT_EQ(g->pressed, 2);
}

TEST(SceneFile, EveryTemplateOfTheTestDataInstantiates) {
    test::TestWorld world(1, 1280, 720, CASTRA_TEST_DATA);
    Scene& s = world.empty();
    GameObject* o = s.Instantiate("crate", {5, 6, 7});
    ASSERT_NE(o, nullptr);
    // Without a name from the caller, the object keeps the one written in the template, which need
    // not match the file name "crate".
    EXPECT_EQ(o->name, "Crate");
    EXPECT_EQ(o->position(), (Vec3{5, 6, 7}));
    // A template that is not there gives null and a line in the log, so the caller has to check
    // the result.
    EXPECT_EQ(s.Instantiate("no_such_template", {}), nullptr);
    EXPECT_TRUE(world.e().log().contains("prefabs/no_such_template.xml: template not found"));
    // The features scene does exist, but a name that leads out of the template folder gives null
    // all the same.
    EXPECT_EQ(s.Instantiate("../scenes/features", {}), nullptr);
}

// One faulty scene and its message. The short description also becomes part of the test's name, so
// no two may be alike.
struct BadCase {
    const char* what;
    const char* xml;
    const char* error; // expected in the message, after "scenes/test.xml:"
};

class SceneFileErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneFileErrors, NameFileAndLine) {
    // The test data supplies the tag list, the templates and the parts that some of the cases
    // need.
    test::TestWorld world(1, 1280, 720, CASTRA_TEST_DATA);
    std::string err;
    // The text is loaded under the name scenes/test.xml, which is why the messages name a file
    // that is not on disk.
    EXPECT_FALSE(world.loadText(GetParam().xml, err)) << GetParam().what;
    EXPECT_NE(err.find(GetParam().error), std::string::npos) << "got: " << err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadCase{"component", "<scene>\n<object name=\"a\">\n<Nope/>\n</object>\n</scene>", "scenes/test.xml:3: unknown component <Nope>"},
        BadCase{"field", "<scene>\n<object name=\"a\">\n<Gadget bogus=\"1\"/>\n</object>\n</scene>", "scenes/test.xml:3: unknown field \"bogus\" of Gadget"},
        BadCase{"integer", "<scene>\n<object name=\"a\">\n\n<Gadget count=\"7.5\"/>\n</object>\n</scene>", "scenes/test.xml:4: field \"count\" of Gadget must be a whole number"},
        BadCase{"bool", "<scene><object name=\"a\"><Gadget armed=\"yes\"/></object></scene>", "scenes/test.xml:1: field \"armed\""},
        BadCase{"reference", "<scene>\n<object name=\"a\">\n<Gadget target=\"Ghost\"/>\n</object>\n</scene>", "scenes/test.xml:3: unknown reference \"Ghost\""},
        BadCase{"component reference", "<scene>\n<object name=\"a\"><Gadget partner=\"b\"/></object>\n<object name=\"b\"/>\n</scene>", "scenes/test.xml:2: field \"partner\" of Gadget: object \"b\" has no Gadget"},
        BadCase{"handler", "<scene>\n<object name=\"a\">\n<Button onClick=\"Gadget.Nothing\"/>\n</object>\n</scene>", "scenes/test.xml:3: unknown handler \"Gadget.Nothing\""},
        BadCase{"handler class", "<scene><object name=\"a\"><Button onClick=\"Nobody.Press\"/></object></scene>", "unknown handler \"Nobody.Press\": no class Nobody"},
        BadCase{"handler object", "<scene>\n<object name=\"a\">\n<Button onClick=\"Ghost:Gadget.Press\"/>\n</object>\n</scene>", "scenes/test.xml:3: unknown object \"Ghost\" in a handler"},
        BadCase{"tag", "<scene>\n\n<object name=\"a\" tag=\"nosuchtag\"/>\n</scene>", "scenes/test.xml:3: unknown tag \"nosuchtag\""},
        BadCase{"template", "<scene>\n<object name=\"a\"><Gadget spawn=\"missing\"/></object>\n</scene>", "scenes/test.xml:2: field \"spawn\" of Gadget: prefabs/missing.xml: template not found"},
        BadCase{"malformed", "<scene>\n<object name=\"a\">\n</scene>", "scenes/test.xml:3: malformed XML"},
        BadCase{"no name", "<scene>\n<object x=\"1\"/>\n</scene>", "scenes/test.xml:2: an object needs a name"},
        BadCase{"number", "<scene>\n<object name=\"a\" x=\"left\"/>\n</scene>", "scenes/test.xml:2: x must be a number"},
        BadCase{"clip", "<scene>\n<object name=\"a\"><Sprite/><Animator>\n<clip name=\"w\" frames=\"a\" fps=\"-1\"/></Animator></object>\n</scene>", "scenes/test.xml:3: clip \"w\": fps must be a positive number"},
        BadCase{"root", "<level/>", "a scene file is <scene>"},
        BadCase{"missing part", "<scene>\n<include part=\"nope\"/>\n</scene>", "scenes/test.xml:2: scenes/parts/nope.xml: part not found"},
        BadCase{"error inside a part names the part", "<scene>\n<include part=\"badpart\"/>\n</scene>", "scenes/parts/badpart.xml:3: unknown reference \"Nowhere\""}),
    [](const ::testing::TestParamInfo<BadCase>& i) {
        // GoogleTest allows only letters, digits and underscores in these names, so "no name"
        // becomes "no_name".
        std::string n = i.param.what;
        // The cast in the loop matters because isalnum is undefined for negative values, which a
        // plain char can hold.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(WidgetLayout, TheReferenceScreenFitsWholeOnEveryShape) {
    struct Case {
        float sw, sh;
        Rect expected; // of a 1120 x 620 panel in the middle and a 100 x 40 one at the top right
        Rect corner;
    };
    // The scale is the smaller of width / 1280 and height / 720. For 1024 by 768 that is 0.8 and
    // not 1.07, so the panel is 896 by 496 and sits at (1024 - 896) / 2 = 64 and (768 - 496) / 2 =
    // 136. For 2400 by 1080 it is 1.5, and the corner panel starts at 2400 - 150 = 2250.
    const Case cases[] = {
        {1280, 720, {80, 50, 1120, 620}, {1180, 0, 100, 40}},
        {1920, 1080, {120, 75, 1680, 930}, {1770, 0, 150, 60}},
        {1024, 768, {64, 136, 896, 496}, {944, 0, 80, 32}}, // a 4:3 tablet: the width decides
        {2400, 1080, {360, 75, 1680, 930}, {2250, 0, 150, 60}}, // a wide phone: the height decides
    };
    test::TestWorld world;
    Scene& s = world.empty();
    // No anchor is set, so the expected values rest on a panel being centred by default.
    auto* big = s.CreateObject("big")->AddComponent<Panel>();
    big->width = 1120;
    big->height = 620;
    // Its size is not set either, so the 100 by 40 in the table is the default size of a panel.
    auto* corner = s.CreateObject("corner")->AddComponent<Panel>();
    corner->anchor = "topright";
    for (const Case& c : cases) {
        // The screen size is passed in, so one world serves all the shapes without being resized.
        Rect r = big->screenRect(c.sw, c.sh);
        Rect k = corner->screenRect(c.sw, c.sh);
        // The tolerance allows for scales such as 0.8 that a float cannot hold exactly.
        EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.sw << "x" << c.sh;
        EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.sw << "x" << c.sh;
        EXPECT_NEAR(r.w, c.expected.w, 0.01f) << c.sw << "x" << c.sh;
        EXPECT_NEAR(r.h, c.expected.h, 0.01f) << c.sw << "x" << c.sh;
        EXPECT_NEAR(k.x, c.corner.x, 0.01f) << c.sw << "x" << c.sh;
        EXPECT_NEAR(k.w, c.corner.w, 0.01f) << c.sw << "x" << c.sh;
    }
}

} // namespace
} // namespace castra

namespace castra {
namespace {

std::string nested(int depth) {
    std::string xml = "<scene>\n";
    for (int i = 0; i < depth; ++i) xml += "<object name=\"o" + std::to_string(i) + "\">";
    for (int i = 0; i < depth; ++i) xml += "</object>";
    return xml + "\n</scene>";
}

// Objects nested far past any scene of ours are a clear error, not a stack overflow.
TEST(SceneFileLimits, ObjectsNestedPast64AreRefused) {
    struct Case {
        int depth;
        bool ok;
    };
    // 64 is the last depth accepted and 65 the first refused. The two large depths show that the
    // check stops the descent itself and does not wait until the whole tree has been walked.
    for (Case c : {Case{64, true}, Case{65, false}, Case{5000, false}, Case{200000, false}}) {
        test::TestWorld world(1, 1280, 720, CASTRA_TEST_DATA);
        std::string err;
        EXPECT_EQ(world.loadText(nested(c.depth), err), c.ok) << c.depth << ": " << err;
        // A scene that loads has no message to look at.
        if (!c.ok) {
            EXPECT_NE(err.find("scenes/test.xml:2: objects nested deeper than 64"), std::string::npos) << err;
        }
    }
}

// Without its tag list every tag is unknown: the error says that the list is what is missing,
// not only the object that happens to carry the first tag.
TEST(SceneFileLimits, AMissingTagListIsNamed) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("notags-" + std::to_string(::getpid()));
    // The folder exists but stays empty, so the world has a valid data path with no tags.txt in
    // it.
    std::filesystem::create_directories(dir);
    test::TestWorld world(1, 1280, 720, dir.string());
    std::string err;
    EXPECT_FALSE(world.loadText("<scene>\n<object name=\"a\" tag=\"gold\"/>\n</scene>", err));
    // The whole message is compared here, not a fragment. A failed EXPECT does not leave the test,
    // so the folder is still removed below.
    EXPECT_EQ(err, "scenes/test.xml:2: unknown tag \"gold\" (the tag list tags.txt cannot be read)");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace castra
