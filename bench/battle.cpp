// One headless battle frame in the camp "sc1" with N figures fighting, made from the game's
// own templates: half Romans roaming and hunting, half raiders heading for the camp's buildings
// (each raider has picked a Roman, as a raid pairs them), spread over the camp as a raid spreads
// them. Figures are made tough enough that no sword kills them; some fall all the same (a few
// in a hundred over the run), so BM_BattleOverGrid says how many stood at the start and at the
// end. The measurement covers the first 15 seconds of the fight (900 frames): a longer stretch
// would only pile the whole army into a few heaps.
//   build/default/bench/bench_battle
//
// BM_BattleFrame/N        one frame: input, fixed steps with the contacts, every behaviour,
//                         end of frame (5 physics steps every 6 frames)
// BM_BareStep/N           the bare b2World step of the same bodies: the same shapes, sensors,
//                         moved to the places the battle moved them, no game logic
// BM_BattleOverBare/N     both over the same 900 frames (the battle is the same each time it is
//                         made): the battle's time and the bare steps' time per physics step,
//                         and their ratio
// BM_BattleOverGrid/N     the battle against the least a uniform grid can do for the same
//                         bodies over the same frames (MinimalGrid below), by CPU time: their
//                         times per physics step, the ratio, and the figures standing
//   taskset -c 3 build/default/bench/bench_battle --benchmark_filter=BattleOverGrid

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>
#include <memory>
#include <vector>

#include "army/base_sprite.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "state/classwide.h"

namespace castra {
namespace {

using M = ManagerState;

struct Field {
    std::unique_ptr<Engine> engine;
    std::vector<Ref<Collider>> colliders; // every collider of the scene, in a fixed order
};

// The camp with six buildings and n figures in the middle of a raid.
Field makeField(int n) {
    resetClassWideState();
    SaveLoadState::gameLoaded = true;
    const float where[6][2] = {{-600, 500}, {400, 300}, {-100, -300}, {900, 900}, {1400, 200}, {-1200, 0}};
    const int32_t kinds[6] = {0, 0, 1, 2, 0, 1};
    for (int i = 0; i < 6; ++i) {
        TopManagerState::buildingx[i] = where[i][0];
        TopManagerState::buildingy[i] = where[i][1];
        TopManagerState::buildingtype[i] = kinds[i];
    }
    TopManagerState::nBuildingsRemaining = 6;
    EngineConfig cfg;
    cfg.echoLog = false;
    cfg.seed = 42;
    Field f;
    f.engine = std::make_unique<Engine>(cfg, std::make_unique<HeadlessBackend>());
    std::string err;
    if (!f.engine->loadSceneNow("sc1", &err)) return {};
    f.engine->runFrames(2);
    TopManagerState::time = 1e9f; // the director lets the raid run
    TopManagerState::step = 10;
    Scene& s = *f.engine->scene();
    Random layout(9);
    const char* romans[4] = {"Legionair", "Centurion", "Cavalry", "Legionair"};
    const int32_t romanTypes[4] = {1, 2, 3, 1};
    const char* gauls[3] = {"GSoldier1a", "GSoldier2b", "GCavalryc"};
    const int32_t gaulTypes[3] = {11, 12, 13};
    std::vector<BaseSprite*> roman;
    for (int i = 0; i < n; ++i) {
        const bool isRoman = i % 2 == 0;
        float x, y;
        int32_t bn = layout.Range(0, 6);
        if (isRoman) { // anywhere inside the palisade, on the camp's own grid
            const float u = layout.Range(-14.0f, 18.0f), v = layout.Range(-4.0f, 8.0f);
            x = 128 * (u - v);
            y = 90.5f * (u + v);
        } else { // on the way to a building
            x = BuildingCreatorState::buildingx[bn] + layout.Range(-700.0f, 700.0f);
            y = BuildingCreatorState::buildingy[bn] + layout.Range(-500.0f, 500.0f);
        }
        const int k = i / 2;
        GameObject* o = s.Instantiate(isRoman ? romans[k % 4] : gauls[k % 3], {x, y, figure::depthOf(y)});
        auto* b = o->GetComponent<BaseSprite>();
        b->type = isRoman ? romanTypes[k % 4] : gaulTypes[k % 3];
        b->ndelay = 0;
        b->ndelay2 = 0;
        b->isMoving = true;
        b->direction = layout.Range(0, 8);
        if (isRoman) {
            M::RomanSoldiers.emplace_back(o);
            roman.push_back(b);
        } else {
            b->buildingn = bn;
            b->aimx = BuildingCreatorState::buildingx[bn];
            b->aimy = BuildingCreatorState::buildingy[bn];
            M::GallicSoldiers.emplace_back(o);
            if (BaseSprite* r = roman.empty() ? nullptr : roman.back(); r && !r->aimSoldierGO) {
                r->aimSoldierGO = b;
                b->aimingSoldierGO = r;
            }
        }
    }
    f.engine->runFrames(1); // every figure starts
    for (auto& o : s.objects())
        if (auto* b = o->GetComponent<BaseSprite>()) b->health = 1e9f;
    for (auto& o : s.objects())
        for (auto& c : o->components())
            if (auto* col = dynamic_cast<Collider*>(c.get())) f.colliders.emplace_back(col);
    f.engine->runFrames(60); // the fights begin
    return f;
}

int figuresOn(Engine& engine);

void BM_BattleFrame(benchmark::State& state) {
    Field f = makeField(static_cast<int>(state.range(0)));
    if (!f.engine) return state.SkipWithError("no camp scene");
    state.counters["figures_start"] = figuresOn(*f.engine);
    for (auto _ : state)
        f.engine->runFrame();
    state.counters["figures_end"] = figuresOn(*f.engine);
    state.SetLabel(std::to_string(state.range(0)) + " figures");
}
constexpr int kFrames = 900;
constexpr int kSteps = kFrames * 5 / 6;
BENCHMARK(BM_BattleFrame)->Arg(50)->Arg(200)->Arg(800)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The same bodies in a bare b2World: one sensor body for each active collider of the battle,
// with the same shape and layer filter, moved each step to where the battle had it.
struct Bare : b2ContactFilter {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    std::vector<Layer> layers;
    // positions[frame][body], in metres
    std::vector<std::vector<b2Vec2>> positions;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return PhysicsWorld::layersTouch(layers[a->GetUserData().pointer], layers[b->GetUserData().pointer]);
    }
};

std::unique_ptr<Bare> record(Field& f, int frames) {
    auto bare = std::make_unique<Bare>();
    bare->world.SetContactFilter(bare.get());
    bare->world.SetAllowSleeping(false);
    std::vector<Ref<Collider>> live; // a building may burn down meanwhile: it keeps its place
    for (const Ref<Collider>& r : f.colliders)
        if (Collider* c = r.get(); c && c->gameObject()->activeInHierarchy() && c->isEnabled())
            live.emplace_back(c);
    for (const Ref<Collider>& r : live) {
        Collider* c = r.get();
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.gravityScale = 0;
        bd.fixedRotation = true;
        bd.allowSleep = false;
        b2Body* body = bare->world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.isSensor = true;
        fd.userData.pointer = bare->layers.size();
        b2CircleShape circle;
        b2PolygonShape box;
        if (c->shape == "circle") {
            circle.m_radius = c->radius / PhysicsWorld::kUnitsPerMetre;
            fd.shape = &circle;
        } else {
            box.SetAsBox(c->width / 2 / PhysicsWorld::kUnitsPerMetre,
                         c->height / 2 / PhysicsWorld::kUnitsPerMetre);
            fd.shape = &box;
        }
        body->CreateFixture(&fd);
        bare->bodies.push_back(body);
        bare->layers.push_back(c->layer);
    }
    for (int i = 0; i < frames; ++i) {
        f.engine->runFrame();
        std::vector<b2Vec2> at;
        for (size_t k = 0; k < live.size(); ++k) {
            Collider* c = live[k].get();
            if (!c) {
                at.push_back(bare->positions.empty() ? bare->bodies[k]->GetPosition()
                                                     : bare->positions.back()[k]);
                continue;
            }
            const Vec3 p = c->gameObject()->position();
            at.emplace_back((p.x + c->offsetX) / PhysicsWorld::kUnitsPerMetre,
                            (p.y + c->offsetY) / PhysicsWorld::kUnitsPerMetre);
        }
        bare->positions.push_back(std::move(at));
    }
    return bare;
}

// Physics step `step` of the battle happened in frame step * 6 / 5.
void bareStep(Bare& b, size_t step) {
    const auto& at = b.positions[(step * 6 / 5) % b.positions.size()];
    for (size_t i = 0; i < b.bodies.size(); ++i) {
        const b2Vec2& now = b.bodies[i]->GetPosition();
        if (now.x != at[i].x || now.y != at[i].y) b.bodies[i]->SetTransform(at[i], 0);
    }
    b.world.Step(0.02f, 1, 1);
}

void BM_BareStep(benchmark::State& state) {
    Field f = makeField(static_cast<int>(state.range(0)));
    if (!f.engine) return state.SkipWithError("no camp scene");
    auto bare = record(f, kFrames);
    size_t step = 0;
    for (auto _ : state)
        bareStep(*bare, step++);
    state.SetLabel(std::to_string(bare->bodies.size()) + " bodies");
}
BENCHMARK(BM_BareStep)->Arg(50)->Arg(200)->Arg(800)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// The least a grid can do for the same bodies: each step it files every shape under the 1 m
// cells its box covers (shapes covering more than 64 cells are tried against every other),
// sorts the list by cell, tests each pair sharing a cell once (in the cell of the low corner
// of where their boxes meet): two circles by their distance, anything else with Box2D's
// overlap test; sorts the touching pairs and takes the
// begins and ends as the difference from the last step. No game, no events, no memory kept
// from step to step but the touching pairs: the floor for finding the contacts this way.
struct MinimalGrid {
    struct Shape {
        b2CircleShape circle;
        b2PolygonShape box;
        bool isCircle = true;
        Layer layer = Layer::Default;
    };
    std::vector<Shape> shapes;
    std::vector<b2AABB> boxes;
    std::vector<std::pair<uint64_t, uint32_t>> filed; // (cell, shape)
    std::vector<uint32_t> big;
    std::vector<char> isBig;
    std::vector<uint64_t> touching, next, begun, ended;
    const std::vector<std::vector<b2Vec2>>* positions = nullptr;
    long begins = 0, ends = 0;

    static int32_t cellOf(float v) { return static_cast<int32_t>(std::floor(v)); }
    static uint64_t key(int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
    static uint64_t pairOf(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }
    const b2Shape* shape(uint32_t i) const {
        return shapes[i].isCircle ? static_cast<const b2Shape*>(&shapes[i].circle) : &shapes[i].box;
    }
    void test(uint32_t a, uint32_t b, const std::vector<b2Vec2>& at) {
        if (!b2TestOverlap(boxes[a], boxes[b])) return;
        if (!PhysicsWorld::layersTouch(shapes[a].layer, shapes[b].layer)) return;
        if (shapes[a].isCircle && shapes[b].isCircle) {
            const float r = shapes[a].circle.m_radius + shapes[b].circle.m_radius;
            if (b2DistanceSquared(at[a], at[b]) <= r * r) next.push_back(pairOf(a, b));
            return;
        }
        b2Transform ta, tb;
        ta.Set(at[a], 0);
        tb.Set(at[b], 0);
        if (b2TestOverlap(shape(a), 0, shape(b), 0, ta, tb)) next.push_back(pairOf(a, b));
    }
    void step(size_t frame) {
        const std::vector<b2Vec2>& at = (*positions)[frame % positions->size()];
        filed.clear();
        big.clear();
        next.clear();
        boxes.resize(shapes.size());
        for (uint32_t i = 0; i < shapes.size(); ++i) {
            b2Transform xf;
            xf.Set(at[i], 0);
            shape(i)->ComputeAABB(&boxes[i], xf, 0);
            const int32_t x0 = cellOf(boxes[i].lowerBound.x), x1 = cellOf(boxes[i].upperBound.x);
            const int32_t y0 = cellOf(boxes[i].lowerBound.y), y1 = cellOf(boxes[i].upperBound.y);
            if (int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
                big.push_back(i);
                continue;
            }
            for (int32_t x = x0; x <= x1; ++x)
                for (int32_t y = y0; y <= y1; ++y) filed.emplace_back(key(x, y), i);
        }
        std::sort(filed.begin(), filed.end());
        for (size_t s = 0; s < filed.size();) {
            size_t e = s + 1;
            while (e < filed.size() && filed[e].first == filed[s].first) ++e;
            const int32_t cx = int32_t(uint32_t(filed[s].first >> 32)), cy = int32_t(uint32_t(filed[s].first));
            for (size_t i = s; i < e; ++i)
                for (size_t j = i + 1; j < e; ++j) {
                    const uint32_t a = filed[i].second, b = filed[j].second;
                    const b2AABB &p = boxes[a], &q = boxes[b];
                    if (cellOf(std::max(p.lowerBound.x, q.lowerBound.x)) != cx ||
                        cellOf(std::max(p.lowerBound.y, q.lowerBound.y)) != cy)
                        continue;
                    test(a, b, at);
                }
            s = e;
        }
        isBig.assign(shapes.size(), 0);
        for (uint32_t b : big) isBig[b] = 1;
        for (uint32_t b : big)
            for (uint32_t other = 0; other < shapes.size(); ++other) {
                if (other == b || (isBig[other] && other < b)) continue;
                if (!PhysicsWorld::layersTouch(shapes[b].layer, shapes[other].layer)) continue;
                test(b, other, at);
            }
        std::sort(next.begin(), next.end());
        begun.clear();
        ended.clear();
        std::set_difference(next.begin(), next.end(), touching.begin(), touching.end(), std::back_inserter(begun));
        std::set_difference(touching.begin(), touching.end(), next.begin(), next.end(), std::back_inserter(ended));
        begins += static_cast<long>(begun.size());
        ends += static_cast<long>(ended.size());
        touching.swap(next);
    }
};

// The grid over the bodies the bare world was given, at the places the battle had them.
std::unique_ptr<MinimalGrid> gridOf(const Bare& bare) {
    auto grid = std::make_unique<MinimalGrid>();
    for (size_t i = 0; i < bare.bodies.size(); ++i) {
        const b2Shape* shape = bare.bodies[i]->GetFixtureList()->GetShape();
        MinimalGrid::Shape s;
        s.layer = bare.layers[i];
        if (shape->GetType() == b2Shape::e_circle) {
            s.circle = *static_cast<const b2CircleShape*>(shape);
        } else {
            s.isCircle = false;
            s.box = *static_cast<const b2PolygonShape*>(shape);
        }
        grid->shapes.push_back(s);
    }
    grid->positions = &bare.positions;
    return grid;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Figures alive on the field.
int figuresOn(Engine& engine) {
    int n = 0;
    for (auto& o : engine.scene()->objects())
        if (!o->destroyPending() && o->activeInHierarchy())
            if (auto* b = o->GetComponent<BaseSprite>(); b && b->nkilled == -1) ++n;
    return n;
}

// The same stretch of the same battle twice: once recorded for the bare world, once timed.
void BM_BattleOverBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    Field recorded = makeField(n);
    if (!recorded.engine) return state.SkipWithError("no camp scene");
    auto bare = record(recorded, kFrames);
    double battle = 0, bareTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Field f = makeField(n);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i)
            f.engine->runFrame();
        const auto t1 = Clock::now();
        for (int i = 0; i < kSteps; ++i)
            bareStep(*bare, static_cast<size_t>(i));
        const auto t2 = Clock::now();
        battle += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bareTime += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["battle_us_per_step"] = battle / steps;
    state.counters["bare_us_per_step"] = bareTime / steps;
    state.counters["ratio"] = bareTime > 0 ? battle / bareTime : 0;
    state.SetLabel(std::to_string(n) + " figures");
}
BENCHMARK(BM_BattleOverBare)->Arg(50)->Arg(200)->Arg(800)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace castra

namespace castra {
namespace {

// The battle frame against the minimal grid, over the same 900 frames in the same run: the
// battle's time and the grid's per physics step (the thread's CPU time, which the other
// programs of a shared machine do not stretch as they stretch the wall clock), their ratio, and the figures alive at the
// start and at the end of the timed stretch (the count in the name holds when they agree).
void BM_BattleOverGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Field recorded = makeField(n);
    if (!recorded.engine) return state.SkipWithError("no camp scene");
    auto bare = record(recorded, kFrames);
    auto grid = gridOf(*bare);
    double battle = 0, gridTime = 0;
    int before = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Field f = makeField(n);
        grid->touching.clear();
        grid->step(0);
        before = figuresOn(*f.engine);
        state.ResumeTiming();
        const double t0 = threadSeconds();
        for (int i = 0; i < kFrames; ++i)
            f.engine->runFrame();
        const double t1 = threadSeconds();
        for (int i = 0; i < kSteps; ++i)
            grid->step(static_cast<size_t>(i) * 6 / 5);
        const double t2 = threadSeconds();
        battle += (t1 - t0) * 1e6;
        gridTime += (t2 - t1) * 1e6;
        state.PauseTiming();
        after = figuresOn(*f.engine);
        state.ResumeTiming();
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["battle_us_per_step"] = battle / steps;
    state.counters["grid_us_per_step"] = gridTime / steps;
    state.counters["ratio"] = gridTime > 0 ? battle / gridTime : 0;
    state.counters["figures_start"] = before;
    state.counters["figures_end"] = after;
    state.SetLabel(std::to_string(n) + " figures");
}
BENCHMARK(BM_BattleOverGrid)->Arg(800)->Arg(3200)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace castra
