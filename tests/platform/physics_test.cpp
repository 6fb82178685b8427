// Contacts on Box2D over several physics steps: begin, continue, end, layers, switching off.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/physics.h"
#include "support/test_world.h"

namespace castra {
namespace {

// Sits on a body and writes down each callback it gets as one string, the kind of event and then
// the other object's name, such as "enter b". The strings stay in the order they came, so a test
// can compare the whole list or count one kind of event. Names have to differ among the bodies of
// a scene, since nothing else in an entry tells two partners apart.
class ContactLog : public Behaviour {
    CASTRA_COMPONENT(ContactLog)
public:
    std::vector<std::string> events;
    void OnCollisionEnter(const Collision& c) override { events.push_back("enter " + c.gameObject->name); }
    void OnCollisionStay(const Collision& c) override { events.push_back("stay " + c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { events.push_back("exit " + c.gameObject->name); }
    // Counts entries equal to the whole string, not ones that merely begin with it: "stay b"
    // doesn't count an entry "stay back".
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// Plain pointers to an object and two of its components, for the tests to reach them by. It owns
// nothing: once the object is destroyed and the frame has ended they must not be followed.
struct Body {
    GameObject* obj;
    Collider* col;
    ContactLog* log;
};

// Makes a square collider centred on the point. At the default size it reaches 50 to each side, so
// two such bodies overlap when their centres are less than 100 apart on both axes: 60 apart they
// share a strip 40 wide, 500 apart they are well clear.
Body makeBody(Scene& s, const std::string& name, Vec2 at, Layer layer, float size = 100) {
    GameObject* o = s.CreateObject(name);
    o->setPosition(at.x, at.y);
    auto* c = o->AddComponent<Collider>();
    c->width = c->height = size;
    c->layerName = layerName(layer);
    // The size and the layer are set after the component was added, so the collider is told of the
    // change. A test that sets further fields on the returned body calls this again for the same
    // reason.
    c->shapeChanged();
    return {o, c, o->AddComponent<ContactLog>()};
}

// One physics step is 0.02 s; at 60 frames a second five frames hold about four steps.
void steps(test::TestWorld& w, int n) {
    // Drives the fixed update directly instead of running frames, so n is the exact number of
    // physics steps and the tests can expect exact counts of stays.
    for (int i = 0; i < n; ++i) w.e().scene()->fixedUpdate();
}

// Sets the count that the other tests build on: the first step that finds two bodies overlapping
// gives an enter and no stay, each later step gives one stay, and the step that finds them apart
// gives an exit and no stay.
TEST(Contacts, BeginContinueEndOverSeveralSteps) {
    test::TestWorld world;
    Scene& s = world.empty();
    Body a = makeBody(s, "a", {0, 0}, Layer::Figure);
    Body b = makeBody(s, "b", {500, 0}, Layer::Figure);
    steps(world, 2);
    EXPECT_TRUE(a.log->events.empty());
    b.obj->setPosition(60, 0); // overlapping now
    steps(world, 1);
    // The whole list is compared here, not a count, so a stay in the same step as the enter would
    // fail.
    EXPECT_EQ(a.log->events, (std::vector<std::string>{"enter b"}));
    EXPECT_EQ(b.log->events, (std::vector<std::string>{"enter a"}));
    steps(world, 3);
    EXPECT_EQ(a.log->count("stay b"), 3);
    EXPECT_EQ(a.log->count("enter b"), 1);
    b.obj->setPosition(500, 0);
    steps(world, 2);
    EXPECT_EQ(a.log->count("exit b"), 1);
    EXPECT_EQ(b.log->count("exit a"), 1);
    // Still the three from before: neither of the two steps after the parting may add a stay.
    EXPECT_EQ(a.log->count("stay b"), 3);
}

// Colliders of one stay group hear each other's begin and end but no stays; any other pair
// hears them all.
TEST(Contacts, AStayGroupHearsNoStaysFromItsOwn) {
    struct Case {
        const char *groupA, *groupB;
        int stays; // heard by each side over the three steps they touch
    };
    // The two empty names expect three stays although they are equal: no name means no group, not
    // a group shared by the unnamed. A named collider beside an unnamed one hears stays as well.
    for (Case c : {Case{"Roman", "Roman", 0}, Case{"Roman", "Gallic", 3}, Case{"", "", 3}, Case{"Roman", "", 3}}) {
        test::TestWorld world;
        Scene& s = world.empty();
        Body a = makeBody(s, "a", {0, 0}, Layer::Figure);
        Body b = makeBody(s, "b", {500, 0}, Layer::Figure);
        a.col->stayGroup = c.groupA;
        b.col->stayGroup = c.groupB;
        a.col->shapeChanged();
        b.col->shapeChanged();
        steps(world, 1);
        b.obj->setPosition(60, 0);
        // Four steps in touch are one enter and three stays, which is where the 3 in the cases
        // comes from. In a shared group the same four steps leave only the enter.
        steps(world, 4);
        b.obj->setPosition(500, 0);
        steps(world, 1);
        const std::string label = std::string("'") + c.groupA + "' and '" + c.groupB + "'";
        for (const Body* x : {&a, &b}) {
            const std::string other = x == &a ? "b" : "a";
            EXPECT_EQ(x->log->count("enter " + other), 1) << label;
            EXPECT_EQ(x->log->count("stay " + other), c.stays) << label;
            EXPECT_EQ(x->log->count("exit " + other), 1) << label;
        }
    }
}

// The stay groups' names are kept for the whole run, so their number is capped (a scene file
// can name as many as it likes): a name past the cap is in no group and its colliders hear every
// stay, as ungrouped ones do; the names known before still group; one log line tells of it.
TEST(Contacts, StayGroupsPastTheCapAreNoGroupAndSaySoOnce) {
    test::TestWorld world;
    Scene& s = world.empty();
    // Runs one pair through apart, touching and apart again, and returns the stays that the first
    // of them heard: 3 when stays are delivered, 0 when the group holds them back.
    auto touching = [&](const std::string& groupA, const std::string& groupB) {
        Body a = makeBody(s, "a", {0, 0}, Layer::Figure);
        Body b = makeBody(s, "b", {500, 0}, Layer::Figure);
        a.col->stayGroup = groupA;
        b.col->stayGroup = groupB;
        a.col->shapeChanged();
        b.col->shapeChanged();
        steps(world, 1);
        b.obj->setPosition(60, 0);
        steps(world, 4);
        b.obj->setPosition(500, 0);
        steps(world, 1);
        const int stays = a.log->count("stay b");
        s.Destroy(a.obj);
        s.Destroy(b.obj);
        // The pair is destroyed and a frame is run to clear it away before the next call, which
        // puts new bodies with the same names in the same places. A leftover would touch them and
        // spoil their counts.
        world.frames(1);
        return stays;
    };
    // Has to come before the crowd: this makes the name known while there is still room, and the
    // first case further down relies on that.
    EXPECT_EQ(touching("kept before the cap", "kept before the cap"), 0);
    // More new names than the cap allows, each on a collider far from the others.
    for (int i = 0; i < PhysicsWorld::kMaxStayGroups + 20; ++i) {
        // The bodies are 100 wide and 300 apart, which leaves gaps of 200, and the row lies at y
        // 9000, away from the pairs tested around the origin. So the crowd uses up names without
        // making contacts.
        Body crowd = makeBody(s, "crowd", {10000.0f + 300.0f * i, 9000}, Layer::Figure);
        crowd.col->stayGroup = "crowd " + std::to_string(i);
        crowd.col->shapeChanged();
    }
    steps(world, 1);
    struct Case {
        const char *groupA, *groupB;
        int stays;
    } cases[] = {
        {"kept before the cap", "kept before the cap", 0},
        {"past the cap", "past the cap", 3},
        {"past the cap", "", 3},
        {"past the cap", "kept before the cap", 3},
    };
    // The second case is the telling one: both colliders carry the same name and still hear three
    // stays, because a name that came too late groups nothing. The first shows that a full table
    // leaves an early name working.
    for (const Case& c : cases)
        EXPECT_EQ(touching(c.groupA, c.groupB), c.stays) << "'" << c.groupA << "' and '" << c.groupB << "'";
    // Each line that holds the text adds one. Many names were turned down by now, at least twenty
    // from the crowd alone, so a line for each of them would show up as a far larger number.
    int told = 0;
    for (const std::string& l : world.e().log().lines())
        told += l.find("stay groups are known already") != std::string::npos;
    EXPECT_EQ(told, 1);
}

// The two boxes stand 10 apart on each axis and are 100 wide, so they overlap deeply in each case
// and only the layers can keep them from touching. Each pair of layers is tried in one order, and
// only the first body's log is read.
TEST(Contacts, LayersDecideWhoTouches) {
    struct Case {
        Layer a, b;
        bool touch;
    };
    const Case cases[] = {
        {Layer::Figure, Layer::Figure, true},         {Layer::Figure, Layer::Footprint, false},
        {Layer::Footprint, Layer::Footprint, true},   {Layer::Footprint, Layer::Obstacle, true},
        {Layer::Footprint, Layer::Building, false},   {Layer::Projectile, Layer::Figure, true},
        {Layer::Projectile, Layer::Building, true},   {Layer::Projectile, Layer::Obstacle, false},
        {Layer::Projectile, Layer::Projectile, false}, {Layer::Figure, Layer::Edge, true},
        {Layer::Figure, Layer::Obstacle, false},       {Layer::Obstacle, Layer::Obstacle, false},
    };
    for (const Case& c : cases) {
        test::TestWorld world;
        Scene& s = world.empty();
        Body a = makeBody(s, "a", {0, 0}, c.a);
        makeBody(s, "b", {10, 10}, c.b);
        steps(world, 2);
        EXPECT_EQ(a.log->count("enter b"), c.touch ? 1 : 0) << layerName(c.a) << " / " << layerName(c.b);
    }
}

// Neither body moves in this test, so the exit and the second enter can come only from switching
// the collider. Disabling ends the contact for both sides, and enabling starts a new one with an
// enter, not with a further stay.
TEST(Contacts, SwitchedOffMidContactEndsItAndSwitchedOnBeginsAgain) {
    test::TestWorld world;
    Scene& s = world.empty();
    Body a = makeBody(s, "a", {0, 0}, Layer::Footprint);
    Body b = makeBody(s, "b", {30, 0}, Layer::Footprint);
    steps(world, 2);
    ASSERT_EQ(a.log->count("enter b"), 1);
    b.col->setEnabled(false);
    steps(world, 2);
    EXPECT_EQ(a.log->count("exit b"), 1);
    EXPECT_EQ(b.log->count("exit a"), 1);
    EXPECT_EQ(a.log->count("stay b"), 1); // only the step before it was switched off
    b.col->setEnabled(true);
    steps(world, 1);
    EXPECT_EQ(a.log->count("enter b"), 2);
}

TEST(Contacts, DeactivatedObjectStopsTouchingAndDestroyedOneIsForgotten) {
    test::TestWorld world;
    Scene& s = world.empty();
    Body a = makeBody(s, "a", {0, 0}, Layer::Figure);
    Body b = makeBody(s, "b", {30, 0}, Layer::Figure);
    Body c = makeBody(s, "c", {-30, 0}, Layer::Figure);
    // In this step the middle body meets both neighbours, at 30 on either side. The next step then
    // gives it an exit from b and its one stay with c.
    steps(world, 1);
    b.obj->SetActive(false);
    steps(world, 1);
    EXPECT_EQ(a.log->count("exit b"), 1);
    s.Destroy(c.obj);
    // Destroying takes effect at the end of the frame, and the steps alone don't bring that about,
    // so the test calls it by hand before it steps on.
    s.endOfFrame();
    steps(world, 2); // no callback may reach the freed object
    EXPECT_EQ(a.log->count("stay c"), 1);
    // Two bodies are left, a and the deactivated b: being inactive ends the contacts but keeps the
    // body, while being destroyed removes it.
    EXPECT_EQ(s.physics().bodyCount(), 2);
}

// Sizes and places no shape can sanely have, from a scene file, a script or the game's own
// arithmetic: such a collider takes no part in contacts, says so once in the log, and the
// colliders around it go on as before.
TEST(Contacts, AShapeOfNoSaneSizeOrPlaceIsLeftOutWithOneLogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One odd collider in full. The fields its shape has no use for hold ordinary values, such as
    // a radius of 50 for a box, so that only the one named in the first field can be the cause.
    struct Case {
        const char* what;
        const char* shape;
        float width, height, radius;
        const char* points;
        Vec2 at;
        float offsetX;
    };
    // Some rows are finite numbers that fail only in the sums: 3e38 fits in a float, but twice
    // that is past the largest, about 3.4e38. Others are good numbers in a bad arrangement: the
    // corner 0,-40 dents the lower edge of a square, and nine corners are one more than a Box2D
    // polygon holds by default.
    const Case cases[] = {
        {"zero radius", "circle", 100, 100, 0, "", {0, 0}, 0},
        {"tiny radius", "circle", 100, 100, 0.2f, "", {0, 0}, 0},
        {"negative radius", "circle", 100, 100, -40, "", {0, 0}, 0},
        {"NaN radius", "circle", 100, 100, nan, "", {0, 0}, 0},
        {"infinite radius", "circle", 100, 100, inf, "", {0, 0}, 0},
        {"huge radius", "circle", 100, 100, 3e38f, "", {0, 0}, 0},
        {"zero width", "box", 0, 100, 50, "", {0, 0}, 0},
        {"NaN height", "box", 100, nan, 50, "", {0, 0}, 0},
        {"huge box", "box", 1e30f, 1e30f, 50, "", {0, 0}, 0},
        {"negative width", "box", -100, 100, 50, "", {0, 0}, 0},
        {"two corners", "polygon", 100, 100, 50, "0,0 100,0", {0, 0}, 0},
        {"corners in a line", "polygon", 100, 100, 50, "-50,0 0,0 50,0", {0, 0}, 0},
        {"corners not convex", "polygon", 100, 100, 50, "-50,-50 50,-50 0,-40 50,50 -50,50", {0, 0}, 0},
        {"corners on top of each other", "polygon", 100, 100, 50, "0,0 0.2,0 0,0.2", {0, 0}, 0},
        {"nine corners", "polygon", 100, 100, 50, "50,0 38,32 9,49 -25,43 -47,17 -47,-17 -25,-43 9,-49 38,-32",
         {0, 0}, 0},
        {"unreadable corners", "polygon", 100, 100, 50, "-50,-50 50;-50 0,50", {0, 0}, 0},
        {"huge corners", "polygon", 100, 100, 50, "-3e38,-3e38 3e38,-3e38 0,3e38", {0, 0}, 0},
        {"NaN position", "box", 100, 100, 50, "", {nan, 0}, 0},
        {"infinite position", "circle", 100, 100, 50, "", {0, -inf}, 0},
        {"huge position", "box", 100, 100, 50, "", {1e30f, 1e30f}, 0},
        {"huge offset", "box", 100, 100, 50, "", {0, 0}, 3e38f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld world;
        Scene& s = world.empty();
        Body good = makeBody(s, "good", {0, 0}, Layer::Figure);
        Body other = makeBody(s, "other", {20, 0}, Layer::Figure);
        GameObject* o = s.CreateObject("odd");
        o->setPosition(c.at.x, c.at.y);
        auto* col = o->AddComponent<Collider>();
        col->shape = c.shape;
        col->width = c.width;
        col->height = c.height;
        col->radius = c.radius;
        col->points = c.points;
        col->offsetX = c.offsetX;
        col->layerName = "Figure";
        col->shapeChanged();
        auto* log = o->AddComponent<ContactLog>();
        // Five steps give the two ordinary bodies one enter and four stays. They also give the odd
        // collider five chances to be logged, of which only one may leave a line.
        steps(world, 5);
        EXPECT_FALSE(col->inContacts());
        EXPECT_TRUE(log->events.empty());
        EXPECT_EQ(good.log->count("enter odd"), 0);
        EXPECT_EQ(good.log->count("stay other"), 4) << "the sane ones go on touching";
        EXPECT_EQ(other.log->count("enter odd"), 0);
        // In most cases the odd collider stands at the origin, where the ordinary ones lie too, so
        // the query may well find something. The test asks only that it isn't the odd one.
        EXPECT_EQ(s.physics().topmostAt({c.at.x, c.at.y}) == col, false);
        const auto& lines = world.e().log().lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("Collider on odd left out of contacts") == 0; }),
                  1);
    }
}

// Being left out isn't final. A place that is no number ends the contact with an exit on both
// sides, as moving apart would, and a usable place lets the collider in again with a new enter.
TEST(Contacts, AColliderSentFarAwayLeavesItsContactsAndComesBack) {
    test::TestWorld world;
    Scene& s = world.empty();
    Body a = makeBody(s, "a", {0, 0}, Layer::Figure);
    Body b = makeBody(s, "b", {30, 0}, Layer::Figure);
    steps(world, 1);
    ASSERT_EQ(a.log->count("enter b"), 1);
    b.obj->setPosition(std::numeric_limits<float>::quiet_NaN(), 0);
    steps(world, 3);
    EXPECT_EQ(a.log->count("exit b"), 1);
    EXPECT_EQ(b.log->count("exit a"), 1);
    EXPECT_FALSE(b.col->inContacts());
    b.obj->setPosition(2e30f, 0); // still no place: no second line
    steps(world, 2);
    b.obj->setPosition(30, 0);
    steps(world, 1);
    EXPECT_TRUE(b.col->inContacts());
    EXPECT_EQ(a.log->count("enter b"), 2);
    const auto& lines = world.e().log().lines();
    // One line covers the whole absence, the NaN place and the 2e30 one after it, not one line for
    // each step or each bad place.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Collider on b left out of contacts") == 0; }),
              1);
    // The query point itself can be no number. The answer then has to be null, even with two
    // colliders in the scene.
    EXPECT_EQ(s.physics().topmostAt({std::numeric_limits<float>::quiet_NaN(), 0}), nullptr);
}

// Shapes meet as Box2D's own overlap test says, polygons included, and a shape too big for the
// grid's cells meets the small ones inside it.
TEST(Contacts, PolygonsAndShapesBiggerThanTheCellsMeetWhatTheyCover) {
    test::TestWorld world;
    Scene& s = world.empty();
    // The size goes into width and height, and half of it into the radius, so one number serves
    // boxes and circles alike. The triangle passes 0, as its corners give its extent.
    auto make = [&](const std::string& name, Vec2 at, const std::string& shape, const std::string& points,
                    float size) {
        GameObject* o = s.CreateObject(name);
        o->setPosition(at.x, at.y);
        auto* c = o->AddComponent<Collider>();
        c->shape = shape;
        c->points = points;
        c->width = c->height = size;
        c->radius = size / 2;
        c->layerName = "Building";
        c->shapeChanged();
        return Body{o, c, o->AddComponent<ContactLog>()};
    };
    // A triangle; a circle just clear of its long side, and one just over it.
    Body tri = make("tri", {0, 0}, "polygon", "-100,-100 100,-100 -100,100", 0);
    // The long side of the triangle runs along x + y = 0 and both circles have a radius of 10. The
    // centre 10,10 is about 14.1 away from that side, so this circle stays clear by about 4; the
    // centre 5,5 is about 7.1 away, so the next one reaches over. The circles overlap each other,
    // which is why the checks count by name.
    Body clear = make("clear", {10, 10}, "circle", "", 20);
    Body over = make("over", {5, 5}, "circle", "", 20);
    // A sea as wide as a map, and a hut far out in it.
    Body sea = make("sea", {0, 0}, "box", "", 20000);
    // The sea reaches from -10000 to 10000 on both axes, so the hut lies wholly inside it, 9000
    // out from the centre on each axis.
    Body hut = make("hut", {9000, -9000}, "box", "", 200);
    steps(world, 2);
    EXPECT_EQ(tri.log->count("enter over"), 1);
    EXPECT_EQ(tri.log->count("enter clear"), 0);
    EXPECT_EQ(over.log->count("enter tri"), 1);
    EXPECT_EQ(clear.log->count("enter tri"), 0);
    EXPECT_EQ(sea.log->count("enter hut"), 1);
    EXPECT_EQ(hut.log->count("stay sea"), 1);
    // The sea moves off the hut: the end comes although neither stood in the other's cells.
    sea.obj->setPosition(-30000, 0);
    steps(world, 1);
    EXPECT_EQ(hut.log->count("exit sea"), 1);
    EXPECT_EQ(s.physics().topmostAt({9000, -9000}), hut.col);
    // Both points lie within the square around the triangle, but only the first is on its side of
    // the slanted edge: -90 + 80 is below 0, 90 + 90 is above. A check against the bounding box
    // alone would fail the second.
    EXPECT_TRUE(tri.col->containsPoint({-90, 80}));
    EXPECT_FALSE(tri.col->containsPoint({90, 90}));
}

// The scene-file fuzzer's seed of colliders, read as a scene: the sane shapes touch, each absurd
// one is left out with its line, and nothing else happens.
TEST(Contacts, AbsurdSizesInASceneFileLeaveOnlyThoseCollidersOut) {
    std::ifstream in(std::string(CASTRA_TEST_DATA) + "/../../fuzz/seeds/scene_file/colliders.xml");
    // Stops here if the file can't be opened; otherwise an empty text would go on to the loader
    // and the failure would point at the wrong place.
    ASSERT_TRUE(in) << "the seed file";
    std::stringstream text;
    text << in.rdbuf();
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.loadText(text.str(), err)) << err;
    // Runs whole frames, as the game does, so the steps come from the frame loop. Their exact
    // number doesn't matter here, since no stays are counted.
    world.frames(6);
    Scene& s = world.scene();
    const char* leftOut[] = {"ZeroCircle", "TinyCircle",  "NegativeCircle", "HugeCircle", "ZeroBox",
                             "HugeBox",    "LineOfCorners", "TwoCorners",   "NineCorners", "Dent",
                             "HugeCorners", "BadCorners", "FarAway",        "HugeOffset", "Child"};
    const auto& lines = world.e().log().lines();
    for (const char* name : leftOut) {
        SCOPED_TRACE(name);
        ASSERT_NE(s.FindAny(name), nullptr);
        EXPECT_FALSE(s.FindAny(name)->GetComponent<Collider>()->inContacts());
        const std::string line = std::string("Collider on ") + name + " left out of contacts";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) == 0; }), 1);
    }
    for (const char* name : {"Figure", "Hut", "Wall", "Sea", "Footprint", "MapBox", "JustInside"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(s.FindAny(name)->GetComponent<Collider>()->inContacts());
    }
    // These two are out of contacts as well, but they aren't in the list above and must leave no
    // line.
    EXPECT_FALSE(s.FindAny("Off")->GetComponent<Collider>()->inContacts());
    EXPECT_FALSE(s.FindAny("Disabled")->GetComponent<Collider>()->inContacts());
    // Fifteen is the number of names in the list above. As each of those has exactly one line, the
    // total leaves no room for a line about any other collider.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("left out of contacts") != std::string::npos; }),
              15);
}

// The smaller z is on top: the front box at z 1 wins over the back one at z 5 where both cover the
// point. At 80 only the back box is left, as it reaches to 100 and the front one to 25. No step is
// run first, so the query has to answer for colliders just made.
TEST(Contacts, ATapReachesTheTopmostColliderUnderIt) {
    test::TestWorld world;
    Scene& s = world.empty();
    GameObject* cam = s.CreateObject("cam");
    cam->AddComponent<Camera2D>();
    Body back = makeBody(s, "back", {0, 0}, Layer::Building, 200);
    back.obj->setZ(5);
    Body front = makeBody(s, "front", {0, 0}, Layer::Building, 50);
    front.obj->setZ(1);
    EXPECT_EQ(s.physics().topmostAt({0, 0}), front.col);
    EXPECT_EQ(s.physics().topmostAt({80, 0}), back.col);
    EXPECT_EQ(s.physics().topmostAt({300, 0}), nullptr);
}

} // namespace
} // namespace castra
