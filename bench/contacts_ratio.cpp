// The contact finder against a bare b2World of sensors, in the same process and the same run:
// 800 circle sensors of 0.3 m moving about 0.03 m a frame over 40 x 30 m (five steps every six
// frames, so about 0.036 m a step); and the same 800 over a camp of 100 x 72 m among 100 still
// boxes the size of buildings. Each iteration moves every shape and runs one step of each; the
// ratio is the finder's time over Box2D's.
//   build/default/bench/bench_contacts_ratio --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/contact_finder.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace castra {
namespace {

bool allTouch(int, int) { return true; }

struct Shapes {
    std::vector<b2Vec2> at, velocity;
    std::vector<b2Vec2> boxes; // half sizes of the still ones
    int moving = 0;

    b2Vec2 half; // of the field

    Shapes(int n, int still) : moving(n), half(still > 0 ? b2Vec2(50, 36) : b2Vec2(20, 15)) {
        Random r(7);
        for (int i = 0; i < n + still; ++i) {
            if (i < n) {
                at.push_back(b2Vec2(r.Range(-half.x, half.x), r.Range(-half.y, half.y)));
                velocity.push_back(b2Vec2(r.Range(-0.036f, 0.036f), r.Range(-0.036f, 0.036f)));
            } else {
                // Ten rows of ten, about 10 m apart, as a camp's buildings stand.
                const int k = i - n;
                at.push_back(b2Vec2(-45.0f + 10.0f * float(k % 10) + r.Range(-2.0f, 2.0f),
                                    -32.0f + 7.2f * float(k / 10) + r.Range(-1.0f, 1.0f)));
                velocity.push_back(b2Vec2(0, 0));
                boxes.push_back(b2Vec2(r.Range(1.5f, 2.2f), r.Range(1.2f, 1.7f)));
            }
        }
    }
    void advance() {
        for (int i = 0; i < moving; ++i) {
            b2Vec2& p = at[size_t(i)];
            b2Vec2& v = velocity[size_t(i)];
            p += v;
            if (p.x < -half.x || p.x > half.x) v.x = -v.x;
            if (p.y < -half.y || p.y > half.y) v.y = -v.y;
        }
    }
};

// Box2D as the engine used it: dynamic bodies, sensors, no sleeping, one step of one iteration.
struct Box2DSide : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    long begins = 0, ends = 0;
    explicit Box2DSide(const Shapes& s) {
        world.SetAllowSleeping(false);
        world.SetContactListener(this);
        for (size_t i = 0; i < s.at.size(); ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.gravityScale = 0;
            bd.fixedRotation = true;
            bd.allowSleep = false;
            bd.position = s.at[i];
            b2Body* b = world.CreateBody(&bd);
            b2FixtureDef fd;
            fd.isSensor = true;
            b2CircleShape c;
            b2PolygonShape box;
            if (int(i) < s.moving) {
                c.m_radius = 0.3f;
                fd.shape = &c;
            } else {
                const b2Vec2 h = s.boxes[i - size_t(s.moving)];
                box.SetAsBox(h.x, h.y);
                fd.shape = &box;
            }
            b->CreateFixture(&fd);
            bodies.push_back(b);
        }
    }
    void step(const Shapes& s) {
        for (int i = 0; i < s.moving; ++i) bodies[size_t(i)]->SetTransform(s.at[size_t(i)], 0);
        world.Step(0.02f, 1, 1);
    }
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
};

struct FinderSide {
    ContactFinder finder{&allTouch};
    std::vector<ContactFinder::Id> ids;
    long begins = 0, ends = 0;
    explicit FinderSide(const Shapes& s) {
        for (size_t i = 0; i < s.at.size(); ++i) {
            if (int(i) < s.moving) {
                ids.push_back(finder.addCircle(0.3f, 0, s.at[i]));
            } else {
                b2PolygonShape box;
                const b2Vec2 h = s.boxes[i - size_t(s.moving)];
                box.SetAsBox(h.x, h.y);
                ids.push_back(finder.addPolygon(box, 0, s.at[i]));
            }
        }
    }
    void step(const Shapes& s) {
        for (int i = 0; i < s.moving; ++i) finder.move(ids[size_t(i)], s.at[size_t(i)]);
        finder.step();
        begins += static_cast<long>(finder.begun().size());
        ends += static_cast<long>(finder.ended().size());
    }
};

void BM_Box2DWorldStep(benchmark::State& state) {
    Shapes s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Box2DSide box2d(s);
    for (auto _ : state) {
        s.advance();
        box2d.step(s);
    }
}
BENCHMARK(BM_Box2DWorldStep)->Args({800, 0})->Args({800, 100})->Unit(benchmark::kMicrosecond);

void BM_ContactFinderStep(benchmark::State& state) {
    Shapes s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    FinderSide mine(s);
    for (auto _ : state) {
        s.advance();
        mine.step(s);
    }
}
BENCHMARK(BM_ContactFinderStep)->Args({800, 0})->Args({800, 100})->Unit(benchmark::kMicrosecond);

// Both, step for step on the same shapes; the counters are the mean time of a step of each and
// their ratio. Both must find the same number of begins and ends.
void BM_FinderOverBox2D(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Shapes s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Box2DSide box2d(s);
    FinderSide mine(s);
    double box2dSeconds = 0, finderSeconds = 0;
    for (auto _ : state) {
        s.advance();
        auto t0 = Clock::now();
        box2d.step(s);
        auto t1 = Clock::now();
        mine.step(s);
        auto t2 = Clock::now();
        box2dSeconds += std::chrono::duration<double>(t1 - t0).count();
        finderSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Figures from two finders that disagree would mean nothing.
    if (box2d.begins != mine.begins || box2d.ends != mine.ends)
        state.SkipWithError("the finder and Box2D disagree on the begins and ends");
    const double n = static_cast<double>(state.iterations());
    state.counters["box2d_us"] = box2dSeconds / n * 1e6;
    state.counters["finder_us"] = finderSeconds / n * 1e6;
    state.counters["ratio"] = box2dSeconds > 0 ? finderSeconds / box2dSeconds : 0;
    state.counters["begins"] = static_cast<double>(mine.begins);
}
BENCHMARK(BM_FinderOverBox2D)->Args({800, 0})->Args({800, 100})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace castra
