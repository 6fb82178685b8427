// Contacts on Box2D over several physics steps: begin, continue, end, layers, switching off.

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "support/test_world.h"

namespace castra {
namespace {

class ContactLog : public Behaviour {
    CASTRA_COMPONENT(ContactLog)
public:
    std::vector<std::string> events;
    void OnCollisionEnter(const Collision& c) override { events.push_back("enter " + c.gameObject->name); }
    void OnCollisionStay(const Collision& c) override { events.push_back("stay " + c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { events.push_back("exit " + c.gameObject->name); }
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

struct Body {
    GameObject* obj;
    Collider* col;
    ContactLog* log;
};

Body makeBody(Scene& s, const std::string& name, Vec2 at, Layer layer, float size = 100) {
    GameObject* o = s.CreateObject(name);
    o->setPosition(at.x, at.y);
    auto* c = o->AddComponent<Collider>();
    c->width = c->height = size;
    c->layerName = layerName(layer);
    c->shapeChanged();
    return {o, c, o->AddComponent<ContactLog>()};
}

// One physics step is 0.02 s; at 60 frames a second five frames hold about four steps.
void steps(test::TestWorld& w, int n) {
    for (int i = 0; i < n; ++i) w.e().scene()->fixedUpdate();
}

TEST(Contacts, BeginContinueEndOverSeveralSteps) {
    test::TestWorld world;
    Scene& s = world.empty();
    Body a = makeBody(s, "a", {0, 0}, Layer::Figure);
    Body b = makeBody(s, "b", {500, 0}, Layer::Figure);
    steps(world, 2);
    EXPECT_TRUE(a.log->events.empty());
    b.obj->setPosition(60, 0); // overlapping now
    steps(world, 1);
    EXPECT_EQ(a.log->events, (std::vector<std::string>{"enter b"}));
    EXPECT_EQ(b.log->events, (std::vector<std::string>{"enter a"}));
    steps(world, 3);
    EXPECT_EQ(a.log->count("stay b"), 3);
    EXPECT_EQ(a.log->count("enter b"), 1);
    b.obj->setPosition(500, 0);
    steps(world, 2);
    EXPECT_EQ(a.log->count("exit b"), 1);
    EXPECT_EQ(b.log->count("exit a"), 1);
    EXPECT_EQ(a.log->count("stay b"), 3);
}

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
    steps(world, 1);
    b.obj->SetActive(false);
    steps(world, 1);
    EXPECT_EQ(a.log->count("exit b"), 1);
    s.Destroy(c.obj);
    s.endOfFrame();
    steps(world, 2); // no callback may reach the freed object
    EXPECT_EQ(a.log->count("stay c"), 1);
    EXPECT_EQ(s.physics().bodyCount(), 2);
}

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
