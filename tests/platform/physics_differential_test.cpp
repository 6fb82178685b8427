// The contact finder held to Box2D: a seeded scene of moving and still circles, boxes and
// polygons on every layer, some switched off and on, deactivated, destroyed and made anew, is
// stepped by the engine and, side by side, by a world of Box2D sensors on dynamic bodies (the
// way contacts were found before). Every step must deliver the same begins, continues and ends.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/random.h"
#include "support/test_world.h"

namespace castra {
namespace {

std::vector<std::string>* gHeard = nullptr;

// Writes down every contact its object hears.
class Ear : public Behaviour {
    CASTRA_COMPONENT(Ear)
public:
    void OnCollisionEnter(const Collision& c) override { hear("enter", c); }
    void OnCollisionStay(const Collision& c) override { hear("stay", c); }
    void OnCollisionExit(const Collision& c) override { hear("exit", c); }

private:
    void hear(const char* what, const Collision& c) {
        if (gHeard) gHeard->push_back(std::string(what) + " " + gameObject()->name + " " + c.gameObject->name);
    }
};

struct BodyPlan {
    std::string name;
    std::string shape; // box, circle, polygon
    float width = 0, height = 0, radius = 0;
    std::vector<Vec2> corners;
    float offsetX = 0, offsetY = 0;
    Layer layer = Layer::Default;
};

// The reference: every collider a sensor on a dynamic body of a b2World, begins and ends from
// Box2D's listener, continues from its contact list; queued ends of bodies switched off or
// destroyed between steps come first, as the engine's world of sensors used to deliver them.
class Reference : public b2ContactListener, public b2ContactFilter {
public:
    Reference() : world_(b2Vec2(0, 0)) {
        world_.SetContactListener(this);
        world_.SetContactFilter(this);
        world_.SetAllowSleeping(false);
    }
    ~Reference() override { world_.SetContactListener(nullptr); }

    struct Body {
        BodyPlan plan;
        b2Body* body = nullptr;
        bool colliderOn = true, objectActive = true, destroyed = false;
        Vec2 at;
    };

    int add(const BodyPlan& s, Vec2 at) {
        bodies_.push_back({s, nullptr, true, true, false, at});
        return static_cast<int>(bodies_.size()) - 1;
    }
    void move(int i, Vec2 at) { bodies_[size_t(i)].at = at; }
    void setColliderOn(int i, bool on) {
        Body& b = bodies_[size_t(i)];
        b.colliderOn = on;
        if (b.body) b.body->SetEnabled(on && b.objectActive);
    }
    void setObjectActive(int i, bool on) {
        Body& b = bodies_[size_t(i)];
        b.objectActive = on;
        if (b.body) b.body->SetEnabled(on && b.colliderOn);
    }
    void destroy(int i) {
        Body& b = bodies_[size_t(i)];
        b.destroyed = true;
        if (b.body) world_.DestroyBody(b.body);
        b.body = nullptr;
    }

    // One step: what every object hears, sorted.
    std::vector<std::string> step() {
        for (size_t i = 0; i < bodies_.size(); ++i) {
            Body& b = bodies_[i];
            if (b.destroyed) continue;
            const b2Vec2 target = position(b);
            if (!b.body) {
                if (!b.colliderOn || !b.objectActive) continue;
                make(int(i), target);
                continue;
            }
            if (!b.body->IsEnabled()) continue;
            if (b.body->GetPosition().x != target.x || b.body->GetPosition().y != target.y) b.body->SetTransform(target, 0);
        }
        world_.Step(0.02f, 1, 1);
        std::vector<std::pair<int, int>> begun;
        std::vector<std::string> heard;
        std::vector<Event> events;
        events.swap(events_);
        for (auto& e : events) {
            if (e.begin) begun.push_back({e.a, e.b});
            hear(heard, e.begin ? "enter" : "exit", e.a, e.b);
            hear(heard, e.begin ? "enter" : "exit", e.b, e.a);
        }
        for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching()) continue;
            int a = index(c->GetFixtureA()), b = index(c->GetFixtureB());
            bool fresh = std::any_of(begun.begin(), begun.end(), [&](auto& p) {
                return (p.first == a && p.second == b) || (p.first == b && p.second == a);
            });
            if (fresh) continue;
            hear(heard, "stay", a, b);
            hear(heard, "stay", b, a);
        }
        std::sort(heard.begin(), heard.end());
        return heard;
    }

    void BeginContact(b2Contact* c) override { events_.push_back({true, index(c->GetFixtureA()), index(c->GetFixtureB())}); }
    void EndContact(b2Contact* c) override { events_.push_back({false, index(c->GetFixtureA()), index(c->GetFixtureB())}); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return PhysicsWorld::layersTouch(bodies_[size_t(index(a))].plan.layer, bodies_[size_t(index(b))].plan.layer);
    }

private:
    struct Event {
        bool begin;
        int a, b;
    };
    static int index(b2Fixture* f) { return static_cast<int>(f->GetUserData().pointer); }
    static b2Vec2 position(const Body& b) {
        const float u = PhysicsWorld::kUnitsPerMetre;
        return b2Vec2((b.at.x + b.plan.offsetX) / u, (b.at.y + b.plan.offsetY) / u);
    }
    void hear(std::vector<std::string>& out, const char* what, int self, int other) {
        const Body& s = bodies_[size_t(self)];
        const Body& o = bodies_[size_t(other)];
        if (s.destroyed || o.destroyed || !s.objectActive) return; // as the engine delivers
        out.push_back(std::string(what) + " " + s.plan.name + " " + o.plan.name);
    }
    void make(int i, b2Vec2 at) {
        Body& b = bodies_[size_t(i)];
        const float u = PhysicsWorld::kUnitsPerMetre;
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.gravityScale = 0;
        bd.fixedRotation = true;
        bd.allowSleep = false;
        bd.position = at;
        b.body = world_.CreateBody(&bd);
        b2FixtureDef fd;
        fd.isSensor = true;
        fd.userData.pointer = static_cast<uintptr_t>(i);
        b2CircleShape circle;
        b2PolygonShape poly;
        if (b.plan.shape == "circle") {
            circle.m_radius = b.plan.radius / u;
            fd.shape = &circle;
        } else if (b.plan.shape == "polygon") {
            b2Vec2 v[b2_maxPolygonVertices];
            for (size_t k = 0; k < b.plan.corners.size(); ++k) v[k].Set(b.plan.corners[k].x / u, b.plan.corners[k].y / u);
            poly.Set(v, static_cast<int32>(b.plan.corners.size()));
            fd.shape = &poly;
        } else {
            poly.SetAsBox(b.plan.width / 2 / u, b.plan.height / 2 / u);
            fd.shape = &poly;
        }
        b.body->CreateFixture(&fd);
    }

    b2World world_;
    std::vector<Body> bodies_;
    std::vector<Event> events_;
};

std::string cornersText(const std::vector<Vec2>& pts) {
    std::string s;
    for (const Vec2& p : pts) s += (s.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
    return s;
}

// A seeded scene, stepped by both. Returns the first step at which they differ (with what each
// heard), or "" when they agree all the way.
struct SideBySide {
    int steps = 0;
    long heard = 0, begins = 0;
    std::string firstDifference;
};

SideBySide runSideBySide(uint64_t seed, int steps) {
    test::TestWorld world(seed);
    Scene& scene = world.empty();
    Reference ref;
    Random rnd(seed);
    std::vector<std::string> heard;
    gHeard = &heard;

    struct Thing {
        GameObject* obj;
        Collider* col;
        int ref;
        Vec2 at, velocity;
        bool alive = true;
    };
    std::vector<Thing> things;
    int made = 0;
    auto make = [&](bool big) {
        BodyPlan s;
        s.name = "t" + std::to_string(made++);
        const int kind = rnd.Range(0, 3);
        if (big) {
            // Shapes too big for the grid's cells: a sea edge, a long wall.
            s.shape = "box";
            s.width = rnd.Range(1500.0f, 4000.0f);
            s.height = rnd.Range(800.0f, 2500.0f);
        } else if (kind == 0) {
            s.shape = "circle";
            s.radius = rnd.Range(10.0f, 80.0f);
        } else if (kind == 1) {
            s.shape = "box";
            s.width = rnd.Range(10.0f, 400.0f);
            s.height = rnd.Range(10.0f, 200.0f);
        } else {
            // A convex polygon: corners on a circle, in turn.
            s.shape = "polygon";
            const int n = rnd.Range(3, 9);
            const float r = rnd.Range(20.0f, 160.0f);
            const float start = rnd.Range(0.0f, 6.28f);
            for (int k = 0; k < n; ++k) {
                const float a = start + 6.2831853f * (static_cast<float>(k) + rnd.Range(0.0f, 0.5f)) / static_cast<float>(n);
                s.corners.push_back({std::round(r * std::cos(a) * 10) / 10, std::round(r * std::sin(a) * 10) / 10});
            }
        }
        if (rnd.Range(0, 3) == 0) {
            s.offsetX = rnd.Range(-50.0f, 50.0f);
            s.offsetY = rnd.Range(-50.0f, 50.0f);
        }
        s.layer = Layer(rnd.Range(0, int(Layer::Tap))); // the layers that touch something
        Thing t;
        t.at = {rnd.Range(-1200.0f, 1200.0f), rnd.Range(-900.0f, 900.0f)};
        // Most move; a few stand still for the whole run.
        if (!big && rnd.Range(0, 3) != 0) t.velocity = {rnd.Range(-6.0f, 6.0f), rnd.Range(-6.0f, 6.0f)};
        t.obj = scene.CreateObject(s.name);
        t.obj->setPosition(t.at.x, t.at.y);
        t.col = t.obj->AddComponent<Collider>();
        t.col->shape = s.shape;
        t.col->width = s.width;
        t.col->height = s.height;
        t.col->radius = s.radius;
        t.col->points = cornersText(s.corners);
        // The engine reads the corners back from the text: the reference takes them the same way.
        if (s.shape == "polygon") s.corners = t.col->polygon();
        t.col->offsetX = s.offsetX;
        t.col->offsetY = s.offsetY;
        t.col->layerName = layerName(s.layer);
        t.col->shapeChanged();
        t.obj->AddComponent<Ear>();
        t.ref = ref.add(s, t.at);
        things.push_back(t);
    };
    for (int i = 0; i < 3; ++i) make(true);
    for (int i = 0; i < 150; ++i) make(false);

    SideBySide run;
    for (int step = 0; step < steps; ++step) {
        // Between steps: things move, bounce off the edges, now and then jump, are switched off
        // and on, deactivated and activated, destroyed and made anew. For a third of the time
        // only one mover in five goes on moving: the finder looks for partners one way when few
        // shapes moved and another when most did, and both are held to Box2D.
        const bool lull = (step / 100) % 3 == 2;
        for (Thing& t : things) {
            if (!t.alive) continue;
            if (!lull || t.ref % 5 == 0) t.at = t.at + t.velocity;
            if (std::fabs(t.at.x) > 1300) t.velocity.x = -t.velocity.x;
            if (std::fabs(t.at.y) > 1000) t.velocity.y = -t.velocity.y;
            if (rnd.Range(0, 2000) == 0) t.at = {rnd.Range(-1200.0f, 1200.0f), rnd.Range(-900.0f, 900.0f)};
            t.obj->setPosition(t.at.x, t.at.y);
            ref.move(t.ref, t.at);
        }
        Thing& pick = things[size_t(rnd.Range(0, static_cast<int>(things.size())))];
        const int what = rnd.Range(0, 40);
        if (pick.alive && what == 0) {
            const bool on = !pick.col->isEnabled();
            pick.col->setEnabled(on);
            ref.setColliderOn(pick.ref, on);
        } else if (pick.alive && what == 1) {
            const bool on = !pick.obj->activeSelf();
            pick.obj->SetActive(on);
            ref.setObjectActive(pick.ref, on);
        } else if (pick.alive && what == 2 && pick.velocity.x == 0 && pick.velocity.y == 0) {
            // A still one steps aside.
            pick.at = pick.at + Vec2{rnd.Range(-40.0f, 40.0f), rnd.Range(-40.0f, 40.0f)};
            pick.obj->setPosition(pick.at.x, pick.at.y);
            ref.move(pick.ref, pick.at);
        } else if (pick.alive && what == 3) {
            pick.alive = false;
            scene.Destroy(pick.obj);
            scene.endOfFrame();
            ref.destroy(pick.ref);
            make(false);
        }

        heard.clear();
        scene.fixedUpdate();
        std::vector<std::string> mine = heard;
        std::sort(mine.begin(), mine.end());
        std::vector<std::string> theirs = ref.step();
        ++run.steps;
        run.heard += static_cast<long>(mine.size());
        run.begins += std::count_if(mine.begin(), mine.end(), [](const std::string& s) { return s.rfind("enter", 0) == 0; });
        if (mine != theirs) {
            std::vector<std::string> onlyMine, onlyTheirs;
            std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyMine));
            std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(onlyTheirs));
            run.firstDifference = "step " + std::to_string(step) + ": only the engine heard";
            for (size_t i = 0; i < onlyMine.size() && i < 5; ++i) run.firstDifference += " [" + onlyMine[i] + "]";
            run.firstDifference += "; only Box2D heard";
            for (size_t i = 0; i < onlyTheirs.size() && i < 5; ++i) run.firstDifference += " [" + onlyTheirs[i] + "]";
            break;
        }
    }
    gHeard = nullptr;
    return run;
}

class ContactsAgainstBox2D : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ContactsAgainstBox2D, TheSameBeginsContinuesAndEndsStepByStep) {
    SideBySide run = runSideBySide(GetParam(), 3000);
    EXPECT_EQ(run.firstDifference, "");
    EXPECT_EQ(run.steps, 3000);
    // The scene is busy enough to mean something.
    EXPECT_GT(run.begins, 3000);
    EXPECT_GT(run.heard, 100000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContactsAgainstBox2D, ::testing::Values(1u, 2u, 3u));

} // namespace
} // namespace castra
