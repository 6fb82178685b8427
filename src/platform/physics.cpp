#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <box2d/box2d.h>

#include "platform/behaviour.h"
#include "platform/registry.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/number_text.h"

namespace castra {

namespace {
constexpr int kLayers = static_cast<int>(Layer::Count);
const char* const kLayerNames[kLayers] = {"Default", "Figure", "Footprint", "Obstacle", "Projectile", "Building", "Edge"};

// Who touches whom. Figures never touch footprints; footprints touch only footprints and
// obstacles; obstacles (ground no building may stand on: walls, shore, sea) touch only
// footprints; projectiles touch only figures and buildings.
struct LayerMatrix {
    bool m[kLayers][kLayers];
    LayerMatrix() {
        for (auto& row : m)
            for (bool& v : row) v = true;
        auto set = [&](Layer a, Layer b, bool v) {
            m[int(a)][int(b)] = v;
            m[int(b)][int(a)] = v;
        };
        for (int i = 0; i < kLayers; ++i) {
            set(Layer::Footprint, Layer(i), false);
            set(Layer::Obstacle, Layer(i), false);
            set(Layer::Projectile, Layer(i), false);
        }
        set(Layer::Footprint, Layer::Footprint, true);
        set(Layer::Footprint, Layer::Obstacle, true);
        set(Layer::Projectile, Layer::Figure, true);
        set(Layer::Projectile, Layer::Building, true);
    }
};
LayerMatrix& matrix() {
    static LayerMatrix m;
    return m;
}

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
} // namespace

bool layerFromName(const std::string& name, Layer& out) {
    for (int i = 0; i < kLayers; ++i)
        if (name == kLayerNames[i]) {
            out = Layer(i);
            return true;
        }
    return false;
}
const char* layerName(Layer l) { return kLayerNames[int(l)]; }

bool PhysicsWorld::layersTouch(Layer a, Layer b) { return matrix().m[int(a)][int(b)]; }
void PhysicsWorld::setLayersTouch(Layer a, Layer b, bool touch) {
    matrix().m[int(a)][int(b)] = touch;
    matrix().m[int(b)][int(a)] = touch;
}

// Box2D calls back during Step; we only queue, and deliver after the step.
class ContactRelay : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactRelay(PhysicsWorld& w) : world_(w) {}
    void BeginContact(b2Contact* c) override {
        world_.queue({PhysicsWorld::Event::Begin, colliderOf(c->GetFixtureA()), colliderOf(c->GetFixtureB())});
    }
    void EndContact(b2Contact* c) override {
        world_.queue({PhysicsWorld::Event::End, colliderOf(c->GetFixtureA()), colliderOf(c->GetFixtureB())});
    }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return PhysicsWorld::layersTouch(colliderOf(a)->layer, colliderOf(b)->layer);
    }

private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0, 0))), relay_(std::make_unique<ContactRelay>(*this)) {
    world_->SetContactListener(relay_.get());
    world_->SetContactFilter(relay_.get());
    world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies go with the world; no callbacks are wanted any more.
    world_->SetContactListener(nullptr);
}

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }

void PhysicsWorld::add(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void PhysicsWorld::syncBodies() {
    for (auto* c : colliders_) {
        GameObject* o = c->gameObject();
        if (!c->body_) {
            if (!o->activeInHierarchy() || !c->isEnabled()) continue;
            c->ensureBody();
        }
        if (!c->body_->IsEnabled()) continue;
        Vec3 p = o->position();
        b2Vec2 target((p.x + c->offsetX) / kUnitsPerMetre, (p.y + c->offsetY) / kUnitsPerMetre);
        const b2Vec2& now = c->body_->GetPosition();
        if (now.x != target.x || now.y != target.y) c->body_->SetTransform(target, 0);
    }
}
void PhysicsWorld::remove(Collider* c) { colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end()); }

void PhysicsWorld::step(float dt) {
    syncBodies();
    world_->Step(dt, 1, 1);

    // Begin and end as Box2D reported them, then every pair still touching continues.
    std::vector<Event> events;
    events.swap(events_);
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> begun;
    for (auto& e : events) {
        if (e.kind == Event::Begin) begun.push_back({e.a, e.b});
        deliver(e.a, e.b, e.kind);
        deliver(e.b, e.a, e.kind);
    }
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> stays;
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        Collider* a = colliderOf(c->GetFixtureA());
        Collider* b = colliderOf(c->GetFixtureB());
        bool fresh = std::any_of(begun.begin(), begun.end(), [&](auto& p) {
            return (p.first.get() == a && p.second.get() == b) || (p.first.get() == b && p.second.get() == a);
        });
        if (!fresh) stays.push_back({a, b});
    }
    for (auto& [a, b] : stays) {
        deliver(a, b, 2);
        deliver(b, a, 2);
    }
}

void PhysicsWorld::deliver(const Ref<Collider>& self, const Ref<Collider>& other, int kind) {
    Collider* s = self.get();
    Collider* o = other.get();
    if (!s || !o) return; // one side is gone
    GameObject* so = s->gameObject();
    GameObject* oo = o->gameObject();
    if (so->destroyPending() || !so->activeInHierarchy()) return;
    Collision col{oo, o, s};
    for (size_t i = 0; i < so->components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(so->components()[i].get());
        if (!b || !b->enabled) continue;
        if (!self.get() || !other.get()) return;
        if (kind == Event::Begin)
            b->OnCollisionEnter(col);
        else if (kind == Event::End)
            b->OnCollisionExit(col);
        else
            b->OnCollisionStay(col);
    }
}

Collider* PhysicsWorld::topmostAt(Vec2 p) {
    syncBodies();
    struct Query : b2QueryCallback {
        b2Vec2 point;
        Collider* best = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!f->TestPoint(point)) return true;
            Collider* c = colliderOf(f);
            if (!c->isEnabled() || !c->gameObject()->activeInHierarchy() || c->gameObject()->destroyPending()) return true;
            if (!best || c->gameObject()->position().z < best->gameObject()->position().z) best = c;
            return true;
        }
    } q;
    q.point = b2Vec2(p.x / kUnitsPerMetre, p.y / kUnitsPerMetre);
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(0.001f, 0.001f);
    box.upperBound = q.point + b2Vec2(0.001f, 0.001f);
    world_->QueryAABB(&q, box);
    return q.best;
}

Collider* PhysicsWorld::overlapping(Collider* c, const std::function<bool(Collider*)>& accept) {
    if (!c) return nullptr;
    syncBodies();
    b2Body* mine = c->body();
    if (!mine || !mine->IsEnabled() || !mine->GetFixtureList()) return nullptr;
    b2Fixture* fm = mine->GetFixtureList();
    struct Query : b2QueryCallback {
        Collider* self = nullptr;
        b2Fixture* fm = nullptr;
        const std::function<bool(Collider*)>* accept = nullptr;
        Collider* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider* o = colliderOf(f);
            if (o == self || !o->isEnabled() || !f->GetBody()->IsEnabled()) return true;
            GameObject* go = o->gameObject();
            if (!go->activeInHierarchy() || go->destroyPending()) return true;
            if (!PhysicsWorld::layersTouch(self->layer, o->layer)) return true;
            if (!b2TestOverlap(fm->GetShape(), 0, f->GetShape(), 0, fm->GetBody()->GetTransform(),
                               f->GetBody()->GetTransform()))
                return true;
            if (*accept && !(*accept)(o)) return true;
            found = o;
            return false;
        }
    } q;
    q.self = c;
    q.fm = fm;
    q.accept = &accept;
    b2AABB box;
    fm->GetShape()->ComputeAABB(&box, mine->GetTransform(), 0);
    world_->QueryAABB(&q, box);
    return q.found;
}

// ---- Collider

void Collider::describe(Fields& f) {
    f.field("shape", shape);
    f.field("width", width);
    f.field("height", height);
    f.field("radius", radius);
    f.field("points", points);
    f.field("offsetX", offsetX);
    f.field("offsetY", offsetY);
    f.field("layer", layerName);
    f.field("enabled", enabled);
}

void Collider::onLoaded() {
    Layer l;
    if (layerFromName(layerName, l)) layer = l;
}

void Collider::onActiveChanged(bool active) {
    if (active) {
        scene().physics().add(this);
        if (body_) body_->SetEnabled(isEnabled());
    } else if (body_) {
        body_->SetEnabled(false);
    }
}

void Collider::setEnabled(bool on) {
    on_ = on;
    enabled = on;
    if (body_) body_->SetEnabled(isEnabled() && gameObject()->activeInHierarchy());
}

void Collider::shapeChanged() {
    Layer l;
    if (layerFromName(layerName, l)) layer = l;
    if (!body_) return;
    scene().physics().world().DestroyBody(body_);
    body_ = nullptr; // made again, with the new shape, before the next step
}

bool Collider::containsPoint(Vec2 p) const {
    Vec3 o = gameObject()->position();
    float cx = o.x + offsetX, cy = o.y + offsetY;
    if (shape == "circle") return (p - Vec2{cx, cy}).length() <= radius;
    if (shape == "polygon") {
        const std::vector<Vec2> pts = polygon();
        if (pts.size() < 3) return false;
        // Inside a convex polygon: on the same side of every edge.
        int sign = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            Vec2 a{cx + pts[i].x, cy + pts[i].y}, b{cx + pts[(i + 1) % pts.size()].x, cy + pts[(i + 1) % pts.size()].y};
            float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (s == 0) continue;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    }
    return p.x >= cx - width / 2 && p.x <= cx + width / 2 && p.y >= cy - height / 2 && p.y <= cy + height / 2;
}

void Collider::ensureBody() {
    PhysicsWorld& pw = scene().physics();
    if (body_) return;
    Layer l;
    if (layerFromName(layerName, l)) layer = l;
    Vec3 p = gameObject()->position();
    b2BodyDef bd;
    bd.type = b2_dynamicBody; // sensors only meet when one side is dynamic
    bd.gravityScale = 0;
    bd.fixedRotation = true;
    bd.allowSleep = false;
    bd.position.Set((p.x + offsetX) / PhysicsWorld::kUnitsPerMetre, (p.y + offsetY) / PhysicsWorld::kUnitsPerMetre);
    bd.enabled = isEnabled();
    body_ = pw.world().CreateBody(&bd);
    b2FixtureDef fd;
    fd.isSensor = true;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2PolygonShape box;
    b2CircleShape circle;
    b2PolygonShape poly;
    const std::vector<Vec2> pts = shape == "polygon" ? polygon() : std::vector<Vec2>{};
    if (pts.size() >= 3) {
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < pts.size(); ++i)
            v[i].Set(pts[i].x / PhysicsWorld::kUnitsPerMetre, pts[i].y / PhysicsWorld::kUnitsPerMetre);
        poly.Set(v, static_cast<int32>(pts.size()));
        fd.shape = &poly;
    } else if (shape == "circle") {
        circle.m_radius = std::max(radius, 0.5f) / PhysicsWorld::kUnitsPerMetre;
        fd.shape = &circle;
    } else {
        box.SetAsBox(std::max(width, 1.0f) / 2 / PhysicsWorld::kUnitsPerMetre,
                     std::max(height, 1.0f) / 2 / PhysicsWorld::kUnitsPerMetre);
        fd.shape = &box;
    }
    body_->CreateFixture(&fd);
}

std::vector<Vec2> Collider::polygon() const {
    std::vector<Vec2> out;
    std::string_view rest = points;
    while (!rest.empty()) {
        size_t a = rest.find_first_not_of(' ');
        if (a == std::string_view::npos) break;
        rest.remove_prefix(a);
        size_t end = rest.find(' ');
        std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        size_t comma = pair.find(',');
        if (comma == std::string_view::npos) return {};
        auto x = parseFloatText(pair.substr(0, comma));
        auto y = parseFloatText(pair.substr(comma + 1));
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return {};
        out.push_back({*x, *y});
    }
    if (out.size() < 3 || out.size() > static_cast<size_t>(b2_maxPolygonVertices)) return {};
    // Corners too close together or all in a line make no shape Box2D can hold.
    float area = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const Vec2& a = out[i];
        const Vec2& b = out[(i + 1) % out.size()];
        area += a.x * b.y - b.x * a.y;
        for (size_t j = i + 1; j < out.size(); ++j)
            if ((out[j] - a).length() < 1) return {};
    }
    if (std::fabs(area) < 2) return {};
    return out;
}

void Collider::releaseBody() {
    PhysicsWorld& pw = scene().physics();
    pw.remove(this);
    if (!body_) return;
    pw.world().DestroyBody(body_);
    body_ = nullptr;
}

void Collider::onDestroy() { releaseBody(); }

} // namespace castra
namespace castra { CASTRA_REGISTER_COMPONENT(Collider) }
