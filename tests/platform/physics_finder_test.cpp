// The contact finder on its own, held to the plainest search there is: every pair of shapes
// put to Box2D's overlap test, step by step. The scenes are the ones that strain how the cells
// keep their shapes: crowds far more than a cell holds in itself, shapes that wander off over a
// large map and back (so that the cells are rebuilt), shapes taken out and put back in the
// places they leave free, and shapes bigger than the cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/contact_finder.h"
#include "platform/random.h"

namespace castra {
namespace {

using Pair = ContactFinder::Pair;

// Shapes on layer 2 never touch those on layer 3; every other pair of layers may.
bool someLayersTouch(int a, int b) { return !((a == 2 && b == 3) || (a == 3 && b == 2)); }

struct Scene {
    const char* name;
    int shapes;
    float half;      // the field is 2 half x 2 half metres
    float minSize, maxSize; // radius or half side, metres
    int bigOnes;     // boxes far bigger than a cell
    float step;      // how far a shape moves at most in a step, metres
    float wander;    // the chance a step that a shape jumps far off (or back)
    float churn;     // the chance a step that a shape is taken out and another put in
};

class Mirror {
public:
    explicit Mirror(uint64_t seed) : rnd_(seed), finder_(&someLayersTouch) {}

    void add(const Scene& s, bool big) {
        Shape sh;
        sh.layer = rnd_.Range(0, 4);
        sh.at = b2Vec2(rnd_.Range(-s.half, s.half), rnd_.Range(-s.half, s.half));
        const int kind = big ? 1 : rnd_.Range(0, 3);
        ContactFinder::Id id;
        if (kind == 0) {
            sh.circle.m_radius = rnd_.Range(s.minSize, s.maxSize);
            sh.isCircle = true;
            id = finder_.addCircle(sh.circle.m_radius, sh.layer, sh.at);
        } else if (kind == 1) {
            const float w = big ? rnd_.Range(6.0f, 12.0f) : rnd_.Range(s.minSize, s.maxSize);
            const float h = big ? rnd_.Range(6.0f, 12.0f) : rnd_.Range(s.minSize, s.maxSize);
            sh.polygon.SetAsBox(w, h);
            id = finder_.addPolygon(sh.polygon, sh.layer, sh.at);
        } else {
            const float r = rnd_.Range(s.minSize, s.maxSize);
            b2Vec2 v[3] = {b2Vec2(-r, -r), b2Vec2(r, -r * 0.5f), b2Vec2(0, r)};
            sh.polygon.Set(v, 3);
            id = finder_.addPolygon(sh.polygon, sh.layer, sh.at);
        }
        if (shapes_.size() <= id) shapes_.resize(id + 1);
        sh.alive = true;
        sh.big = big;
        shapes_[id] = sh;
    }

    void takeOut(ContactFinder::Id id) {
        std::vector<Pair> ended;
        finder_.remove(id, ended);
        std::sort(ended.begin(), ended.end());
        std::vector<Pair> expected;
        for (const Pair& p : touching_)
            if (p.a == id || p.b == id) expected.push_back(p);
        EXPECT_EQ(ended, expected) << "the pairs of a shape taken out";
        for (const Pair& p : expected) {
            touching_.erase(p);
            EXPECT_FALSE(finder_.touching(p.a, p.b)) << "a pair of a shape taken out";
        }
        shapes_[id].alive = false;
        std::vector<Pair> listed;
        finder_.forEachTouching([&](Pair p, bool) { listed.push_back(p); });
        EXPECT_EQ(listed, std::vector<Pair>(touching_.begin(), touching_.end())) << "the pairs left when a shape is taken out";
    }

    // Moves, takes out and puts in as the scene says, steps, and compares. Every third step
    // only a few shapes move, the others all of them: the finder looks for partners one way
    // when few moved and another when most did, and the pairs must not care.
    void step(const Scene& s, int n) {
        const float moving = n % 3 == 0 ? 0.2f : 1.0f;
        for (ContactFinder::Id id = 0; id < shapes_.size(); ++id) {
            Shape& sh = shapes_[id];
            if (!sh.alive || sh.big || rnd_.value() > moving) continue;
            if (rnd_.value() < s.wander) {
                // Far off, and back again the next time.
                sh.at = sh.away ? b2Vec2(rnd_.Range(-s.half, s.half), rnd_.Range(-s.half, s.half))
                                : b2Vec2(rnd_.Range(200.0f, 5000.0f), rnd_.Range(-5000.0f, -200.0f));
                sh.away = !sh.away;
            } else {
                sh.at += b2Vec2(rnd_.Range(-s.step, s.step), rnd_.Range(-s.step, s.step));
            }
            finder_.move(id, sh.at);
        }
        if (rnd_.value() < s.churn) {
            std::vector<ContactFinder::Id> alive;
            for (ContactFinder::Id id = 0; id < shapes_.size(); ++id)
                if (shapes_[id].alive) alive.push_back(id);
            takeOut(alive[size_t(rnd_.Range(0, int(alive.size())))]);
            add(s, false);
        }
        finder_.step();

        std::set<Pair> now = bruteForce();
        std::vector<Pair> begun, ended;
        std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(begun));
        std::set_difference(touching_.begin(), touching_.end(), now.begin(), now.end(), std::back_inserter(ended));
        ASSERT_EQ(finder_.begun(), begun) << s.name << ": begins at step " << n;
        ASSERT_EQ(finder_.ended(), ended) << s.name << ": ends at step " << n;
        std::vector<Pair> listed, fresh;
        finder_.forEachTouching([&](Pair p, bool isNew) {
            listed.push_back(p);
            if (isNew) fresh.push_back(p);
        });
        ASSERT_EQ(listed, std::vector<Pair>(now.begin(), now.end())) << s.name << ": touching at step " << n;
        ASSERT_EQ(fresh, begun) << s.name << ": fresh pairs at step " << n;
        // touching() says the same of every pair, either way round, and of as many others.
        for (const Pair& p : now) {
            ASSERT_TRUE(finder_.touching(p.a, p.b) && finder_.touching(p.b, p.a)) << s.name << " at step " << n;
            const auto a = static_cast<ContactFinder::Id>(rnd_.Range(0, int(shapes_.size())));
            const auto b = static_cast<ContactFinder::Id>(rnd_.Range(0, int(shapes_.size())));
            const Pair q = a < b ? Pair{a, b} : Pair{b, a};
            if (a != b) {
                ASSERT_EQ(finder_.touching(a, b), now.count(q) == 1) << s.name << " at step " << n;
            }
        }
        touching_ = now;
    }

    // The shapes under a point and those overlapping a shape, against every shape there is.
    void checkQueries(const Scene& s, int n) {
        const b2Vec2 p(rnd_.Range(-s.half, s.half), rnd_.Range(-s.half, s.half));
        std::vector<ContactFinder::Id> at, expected;
        finder_.forEachAt(p, [&](ContactFinder::Id id) { at.push_back(id); });
        for (ContactFinder::Id id = 0; id < shapes_.size(); ++id)
            if (shapes_[id].alive && shape(id)->TestPoint(xf(id), p)) expected.push_back(id);
        ASSERT_EQ(at, expected) << s.name << ": shapes under a point at step " << n;

        for (ContactFinder::Id id = 0; id < shapes_.size(); ++id) {
            if (!shapes_[id].alive || rnd_.value() > 0.05f) continue;
            std::vector<ContactFinder::Id> over, want;
            finder_.forEachOverlapping(id, [&](ContactFinder::Id o) {
                over.push_back(o);
                return true;
            });
            for (ContactFinder::Id o = 0; o < shapes_.size(); ++o)
                if (o != id && shapes_[o].alive && overlap(id, o)) want.push_back(o);
            ASSERT_EQ(over, want) << s.name << ": shapes overlapping " << id << " at step " << n;
        }
    }

    ContactFinder& finder() { return finder_; }
    size_t touchingNow() const { return touching_.size(); }

private:
    struct Shape {
        b2CircleShape circle;
        b2PolygonShape polygon;
        bool isCircle = false, alive = false, big = false, away = false;
        int layer = 0;
        b2Vec2 at{0, 0};
    };
    const b2Shape* shape(ContactFinder::Id id) const {
        const Shape& s = shapes_[id];
        return s.isCircle ? static_cast<const b2Shape*>(&s.circle) : static_cast<const b2Shape*>(&s.polygon);
    }
    b2Transform xf(ContactFinder::Id id) const { return b2Transform(shapes_[id].at, b2Rot(0)); }
    bool overlap(ContactFinder::Id a, ContactFinder::Id b) const {
        return b2TestOverlap(shape(a), 0, shape(b), 0, xf(a), xf(b));
    }
    std::set<Pair> bruteForce() const {
        std::set<Pair> out;
        for (ContactFinder::Id a = 0; a < shapes_.size(); ++a)
            for (ContactFinder::Id b = a + 1; b < shapes_.size(); ++b)
                if (shapes_[a].alive && shapes_[b].alive && someLayersTouch(shapes_[a].layer, shapes_[b].layer) &&
                    overlap(a, b))
                    out.insert(Pair{a, b});
        return out;
    }

    Random rnd_;
    ContactFinder finder_;
    std::vector<Shape> shapes_;
    std::set<Pair> touching_;
};

TEST(ContactFinder, FindsWhatEveryPairTestedFindsStepByStep) {
    const Scene scenes[] = {
        // Sixty shapes on four square metres: most cells hold far more than they keep in
        // themselves.
        {"a crowd", 60, 1.0f, 0.05f, 0.4f, 0, 0.05f, 0.0f, 0.2f},
        // Shapes wander off thousands of metres and back, leaving cells behind them.
        {"wanderers", 80, 6.0f, 0.1f, 0.6f, 0, 0.1f, 0.03f, 0.1f},
        // Small shapes among boxes that cover far more cells than a small shape may.
        {"among big boxes", 120, 15.0f, 0.1f, 0.8f, 4, 0.3f, 0.005f, 0.1f},
    };
    for (const Scene& s : scenes) {
        for (uint64_t seed : {1u, 2u}) {
            Mirror m(seed);
            for (int i = 0; i < s.shapes; ++i) m.add(s, i < s.bigOnes);
            size_t mostTouching = 0;
            for (int n = 0; n < 400; ++n) {
                m.step(s, n);
                if (::testing::Test::HasFatalFailure()) return;
                if (n % 20 == 0) m.checkQueries(s, n);
                if (::testing::Test::HasFatalFailure()) return;
                mostTouching = std::max(mostTouching, m.touchingNow());
            }
            // A scene in which nothing touches would prove nothing.
            EXPECT_GT(mostTouching, size_t(s.shapes / 4)) << s.name;
        }
    }
}

} // namespace
} // namespace castra
