/*
 * Finds which colliders touch and tells the behaviours on their objects when a contact begins,
 * goes on and ends. Objects are the source of truth: syncBodies copies their positions into the
 * contact finder before each step or query, and nothing here writes a position back. A collider's
 * proxy id indexes owners_ and stayGroups_, which lead from the finder's pairs back to colliders.
 * Shapes are made late, at the next sync, and dropped at once, with their ends queued until the
 * next step. The world holds plain pointers to colliders, so each must be removed before it is
 * freed.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/registry.h"
#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/scene.h"

namespace castra {

namespace {
constexpr int kLayers = static_cast<int>(Layer::Count);
// Indexed by the value of Layer, so the order here has to follow the enum.
const char* const kLayerNames[kLayers] = {"Default", "Figure", "Footprint", "Obstacle", "Projectile", "Building", "Edge", "Tap"};

// Who touches whom. Figures never touch footprints; footprints touch only footprints and
// obstacles; obstacles (ground no building may stand on: walls, shore, sea) touch only
// footprints; projectiles touch only figures and buildings; tap shapes touch nothing.
struct LayerMatrix {
    bool m[kLayers][kLayers];
    LayerMatrix() {
        // The order matters: all pairs start as touching, four layers are then cleared against
        // everything, and the few wanted pairs are put back last. Default, Figure, Building and
        // Edge are left touching each other and themselves.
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
            set(Layer::Tap, Layer(i), false);
        }
        set(Layer::Footprint, Layer::Footprint, true);
        set(Layer::Footprint, Layer::Obstacle, true);
        set(Layer::Projectile, Layer::Figure, true);
        set(Layer::Projectile, Layer::Building, true);
    }
};
LayerMatrix& matrix() {
    // One table for the whole process: a call to setLayersTouch changes the rules for every
    // PhysicsWorld.
    static LayerMatrix m;
    return m;
}
} // namespace

bool layerFromName(const std::string& name, Layer& out) {
    for (int i = 0; i < kLayers; ++i)
        if (name == kLayerNames[i]) {
            out = Layer(i);
            return true;
        }
    // `out` is untouched for an unknown name, so callers that ignore the result keep the layer
    // they had.
    return false;
}
const char* layerName(Layer l) { return kLayerNames[int(l)]; }

bool PhysicsWorld::layersTouch(Layer a, Layer b) { return matrix().m[int(a)][int(b)]; }
void PhysicsWorld::setLayersTouch(Layer a, Layer b, bool touch) {
    matrix().m[int(a)][int(b)] = touch;
    matrix().m[int(b)][int(a)] = touch;
}

namespace {
bool layerIndexesTouch(int a, int b) { return matrix().m[a][b]; }

bool& stayGroupsHonoured() {
    static bool on = true;
    return on;
}

// A stay group's number: 0 for none, the same number for the same name. The names are kept for
// the whole run (every scene's colliders share the numbers), so there are at most
// kMaxStayGroups of them: a new name past that is in no group (0), and `full` says so.
int stayGroupNumber(const std::string& name, bool& full) {
    full = false;
    if (name.empty()) return 0;
    static std::vector<std::string> names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    if (names.size() >= static_cast<size_t>(PhysicsWorld::kMaxStayGroups)) {
        full = true;
        return 0;
    }
    names.push_back(name);
    // The size after the push is the new name's index plus one, the number the loop above gives
    // for it from now on.
    return static_cast<int>(names.size());
}

bool sane(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
} // namespace

PhysicsWorld::PhysicsWorld() : finder_(&layerIndexesTouch) {}

void PhysicsWorld::setStayGroupsHonoured(bool on) { stayGroupsHonoured() = on; }

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::add(Collider* c) {
    if (c->inWorld_) return;
    c->inWorld_ = true;
    colliders_.push_back(c);
}

void PhysicsWorld::remove(Collider* c) {
    // Done even for a collider not in the list. The inWorld_ test below then guards the erase,
    // which needs find to succeed.
    dropShape(c);
    if (!c->inWorld_) return;
    c->inWorld_ = false;
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), c));
}

// Takes the collider's shape out of the contact finder; its contacts end at the next step.
void PhysicsWorld::dropShape(Collider* c) {
    if (c->proxy_ == Collider::kNoProxy) return;
    ended_.clear();
    finder_.remove(c->proxy_, ended_);
    // Cleared before the loop, so a null owner there marks the side being dropped and `c` stands
    // in for it. Dropping proxy 7 while it touches 3 queues an End between owners_[3] and `c`.
    owners_[c->proxy_] = nullptr;
    c->proxy_ = Collider::kNoProxy;
    for (const auto& p : ended_) queue({Event::End, owners_[p.a] ? owners_[p.a] : c, owners_[p.b] ? owners_[p.b] : c});
}

namespace {
// The corners of `points` as written, or nothing when they do not read as x,y pairs.
std::vector<Vec2> readCorners(std::string_view rest) {
    // Pairs are split at spaces and one bad pair discards the whole list: "0,0 4,0 4,3" gives
    // three corners, while "0, 0" gives none because its first pair has no y.
    std::vector<Vec2> out;
    while (true) {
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
        if (!x || !y) return {};
        out.push_back({*x, *y});
    }
    return out;
}

// Whether the corners make a convex polygon Box2D can hold; why not otherwise.
bool convexCorners(const std::vector<Vec2>& pts, std::string& why) {
    if (pts.empty()) {
        why = "its corners do not read as x,y pairs";
        return false;
    }
    if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
        why = "a polygon needs 3 to 8 corners";
        return false;
    }
    // `area` gathers twice the signed area and `turn` the direction of the bends, which must be
    // the same at each corner; either winding will do. For 0,0 4,0 4,3 each cross product is 12
    // and `area` ends at 12, so the polygon covers 6. A corner on a straight line has a cross
    // product of 0 and is refused.
    float area = 0;
    int turn = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % pts.size()];
        const Vec2& c = pts[(i + 2) % pts.size()];
        if (!sane(a.x, PhysicsWorld::kMaxCoordinate) || !sane(a.y, PhysicsWorld::kMaxCoordinate)) {
            why = "a corner is not a sane number";
            return false;
        }
        for (size_t j = i + 1; j < pts.size(); ++j)
            if ((pts[j] - a).length() < PhysicsWorld::kMinSize) {
                why = "two corners are less than a centimetre apart";
                return false;
            }
        area += a.x * b.y - b.x * a.y;
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s == 0 || (turn != 0 && s != turn)) {
            why = "the corners do not make a convex polygon";
            return false;
        }
        turn = s;
    }
    if (std::fabs(area) / 2 < PhysicsWorld::kMinSize) {
        why = "the polygon has no area";
        return false;
    }
    return true;
}
} // namespace

void PhysicsWorld::makeShape(Collider* c, b2Vec2 at) {
    // A refusal lasts until shapeChanged clears it, so a bad collider is logged once and not at
    // each sync.
    if (c->shapeRefused_) return;
    Layer l;
    if (layerFromName(c->layerName, l)) c->layer = l;
    const float maxSize = kMaxCoordinate;
    std::string why;
    // Stays kNoProxy on every path that fails, with the reason in `why`; the test after the
    // branches relies on it.
    ContactFinder::Id id = Collider::kNoProxy;
    if (c->shape == "circle") {
        // The diameter is held to the least size, which also turns away zero and negative radii.
        if (!sane(c->radius, maxSize) || c->radius * 2 < kMinSize)
            why = "radius " + formatFloatText(c->radius) + " is not a sane size";
        else
            id = finder_.addCircle(c->radius / kUnitsPerMetre, int(c->layer), at);
    } else if (c->shape == "polygon") {
        std::vector<Vec2> pts = readCorners(c->points);
        if (convexCorners(pts, why)) {
            b2Vec2 v[b2_maxPolygonVertices];
            for (size_t i = 0; i < pts.size(); ++i) v[i].Set(pts[i].x / kUnitsPerMetre, pts[i].y / kUnitsPerMetre);
            b2PolygonShape poly;
            poly.Set(v, static_cast<int32>(pts.size()));
            // Box2D builds a hull from the points and may merge or leave out some. Fewer vertices
            // than corners would mean a shape other than the one written.
            if (poly.m_count != static_cast<int32>(pts.size()))
                why = "the corners do not make a convex polygon";
            else
                id = finder_.addPolygon(poly, int(c->layer), at);
        }
    } else {
        if (!sane(c->width, maxSize) || !sane(c->height, maxSize) || c->width < kMinSize || c->height < kMinSize)
            why = "size " + formatFloatText(c->width) + " x " + formatFloatText(c->height) + " is not a sane size";
        else {
            b2PolygonShape box;
            // SetAsBox takes half the width and half the height.
            box.SetAsBox(c->width / 2 / kUnitsPerMetre, c->height / 2 / kUnitsPerMetre);
            id = finder_.addPolygon(box, int(c->layer), at);
        }
    }
    if (id == Collider::kNoProxy) {
        c->shapeRefused_ = true;
        c->engine().log().line("Collider on " + quoteForLog(c->gameObject()->name) + " left out of contacts: " + why);
        return;
    }
    // Both tables grow together so that one id fits both: id 5 with three slots gives six, the
    // ones between empty.
    if (owners_.size() <= id) {
        owners_.resize(id + 1, nullptr);
        stayGroups_.resize(id + 1, 0);
    }
    owners_[id] = c;
    bool full = false;
    stayGroups_[id] = stayGroupNumber(c->stayGroup, full);
    // Told once for this world. The collider still gets its shape, with group 0.
    if (full && !stayGroupsFullTold_) {
        stayGroupsFullTold_ = true;
        c->engine().log().line("Collider on " + quoteForLog(c->gameObject()->name) + ": its stay group " +
                               quoteForLog(c->stayGroup) + " is left out, " + std::to_string(kMaxStayGroups) +
                               " stay groups are known already; it hears every stay");
    }
    c->proxy_ = id;
}

void PhysicsWorld::syncBodies() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        GameObject* o = c->gameObject();
        if (!c->isEnabled() || !o->activeInHierarchy()) {
            // Only the shape goes; the collider stays in the list, so a later sync makes the shape
            // again when it is enabled and active.
            dropShape(c);
            continue;
        }
        Vec3 p = o->position();
        const float wx = p.x + c->offsetX, wy = p.y + c->offsetY;
        if (!sane(wx, kMaxCoordinate) || !sane(wy, kMaxCoordinate)) {
            dropShape(c);
            if (!c->placeRefused_) {
                c->placeRefused_ = true;
                c->engine().log().line("Collider on " + quoteForLog(o->name) +
                                       " left out of contacts: its position is not a sane number");
            }
            continue;
        }
        // A good position ends the refusal, so going bad again is logged again.
        c->placeRefused_ = false;
        b2Vec2 target(wx / kUnitsPerMetre, wy / kUnitsPerMetre);
        if (c->proxy_ == Collider::kNoProxy)
            makeShape(c, target);
        else
            finder_.move(c->proxy_, target);
    }
}

void PhysicsWorld::step(float dt) {
    syncBodies();
    finder_.step();

    // The ends queued since the last step, then this step's ends and begins.
    std::vector<Event> events;
    // Taken out first, because a callback below may drop a shape and queue a new End, which then
    // waits for the next step.
    events.swap(events_);
    for (const auto& p : finder_.ended()) events.push_back({Event::End, owners_[p.a], owners_[p.b]});
    for (const auto& p : finder_.begun()) events.push_back({Event::Begin, owners_[p.a], owners_[p.b]});
    // Every pair still touching that did not begin now continues. Colliders are only freed at
    // the end of the frame, so the plain pointers hold while the callbacks run.
    stays_.clear();
    const bool quiet = stayGroupsHonoured();
    finder_.forEachTouching([&](ContactFinder::Pair p, bool fresh) {
        if (fresh) return;
        // Neither handler has anything to do while the pair of one group touches.
        if (quiet && stayGroups_[p.a] != 0 && stayGroups_[p.a] == stayGroups_[p.b]) return;
        stays_.push_back({owners_[p.a], owners_[p.b]});
    });
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue; // one side is gone
        deliver(a, b, e.kind);
        deliver(b, a, e.kind);
    }
    std::vector<std::pair<Collider*, Collider*>> stays;
    // The loop runs over a local list, so a step called from a callback, which clears and refills
    // stays_, cannot disturb it.
    stays.swap(stays_);
    for (auto& [a, b] : stays) {
        deliver(a, b, 2);
        deliver(b, a, 2);
    }
    stays.clear();
    if (stays_.empty()) stays_.swap(stays); // keep the buffer for the next step
}

// Tells the behaviours on the object of `s` about `o`; step calls it once for each side. A kind
// that is neither Begin nor End is a stay, which is how step passes 2.
void PhysicsWorld::deliver(Collider* s, Collider* o, int kind) {
    GameObject* so = s->gameObject();
    GameObject* oo = o->gameObject();
    // Checked at each delivery, since an earlier callback in the same step may have switched the
    // object off. An inactive object hears nothing, not even the end of its own contact, while the
    // other side is still told.
    if (so->destroyPending() || !so->activeInHierarchy()) return;
    Collision col{oo, o, s};
    const auto& comps = so->components();
    // The number of components is the sign that the cached listeners are stale, which saves a cast
    // per component on each delivery. A behaviour added by a callback is picked up at the next
    // delivery to this collider.
    if (s->componentsSeen_ != comps.size()) {
        s->listeners_.clear();
        for (const auto& c : comps)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) s->listeners_.push_back(b);
        s->componentsSeen_ = comps.size();
    }
    // A callback may add a component to the object: the list is read by index.
    for (size_t i = 0; i < s->listeners_.size(); ++i) {
        Behaviour* b = s->listeners_[i];
        if (!b->enabled) continue;
        if (kind == Event::Begin)
            b->OnCollisionEnter(col);
        else if (kind == Event::End)
            b->OnCollisionExit(col);
        else
            b->OnCollisionStay(col);
    }
}

Collider* PhysicsWorld::overlapping(Collider* c, const std::function<bool(Collider*)>& accept) {
    if (!c) return nullptr;
    // Brings in moves made since the last step. No contact callbacks run from here; ends caused by
    // dropped shapes wait for the next step.
    syncBodies();
    if (c->proxy_ == Collider::kNoProxy) return nullptr;
    Collider* found = nullptr;
    finder_.forEachOverlapping(c->proxy_, [&](ContactFinder::Id id) {
        Collider* o = owners_[id];
        if (!o || !o->isEnabled()) return true;
        GameObject* go = o->gameObject();
        // syncBodies does not look at destroyPending, so objects waiting to be destroyed are
        // passed over here. Returning true goes on to the next candidate, false stops at the first
        // one accepted.
        if (!go->activeInHierarchy() || go->destroyPending()) return true;
        if (!layersTouch(c->layer, o->layer)) return true;
        if (accept && !accept(o)) return true;
        found = o;
        return false;
    });
    return found;
}

Collider* PhysicsWorld::topmostAt(Vec2 p) {
    syncBodies();
    if (!sane(p.x, kMaxCoordinate) || !sane(p.y, kMaxCoordinate)) return nullptr;
    Collider* best = nullptr;
    finder_.forEachAt(b2Vec2(p.x / kUnitsPerMetre, p.y / kUnitsPerMetre), [&](ContactFinder::Id id) {
        Collider* c = owners_[id];
        if (!c || !c->isEnabled() || !c->gameObject()->activeInHierarchy() || c->gameObject()->destroyPending()) return;
        // The smaller z is nearer the top: of z 3 and z 1 the second wins, and on a tie the first
        // one visited stays. Layers are not consulted, so tap shapes are found too.
        if (!best || c->gameObject()->position().z < best->gameObject()->position().z) best = c;
    });
    return best;
}

// ---- Collider

void Collider::describe(Fields& f) {
    // The offsets are read at each sync, but a change to the shape, its sizes, points, layer or
    // stay group reaches the contact finder only when the shape is made again, which shapeChanged
    // brings about.
    f.field("shape", shape);
    f.field("width", width);
    f.field("height", height);
    f.field("radius", radius);
    f.field("points", points);
    f.field("offsetX", offsetX);
    f.field("offsetY", offsetY);
    f.field("layer", layerName);
    f.field("stayGroup", stayGroup);
    f.field("enabled", enabled);
}

void Collider::onLoaded() {
    Layer l;
    if (layerFromName(layerName, l)) layer = l;
}

void Collider::onActiveChanged(bool active) {
    if (active)
        scene().physics().add(this);
    else
        scene().physics().dropShape(this);
}

void Collider::setEnabled(bool on) {
    on_ = on;
    enabled = on;
    // Switching on needs no call here, as the next sync makes the missing shape.
    if (!isEnabled()) scene().physics().dropShape(this);
}

// A change of stay group counts from the next shape made (as a change of layer does).
void Collider::shapeChanged() {
    Layer l;
    if (layerFromName(layerName, l)) layer = l;
    // Gives a refused collider another try, and another log line if it fails again.
    shapeRefused_ = false;
    scene().physics().dropShape(this); // made again, with the new shape, before the next step
}

bool Collider::containsPoint(Vec2 p) const {
    // Works from the fields and the object's position alone, without the contact finder, so it
    // answers for a disabled collider too. In each of the three shapes a point on the border is
    // inside.
    Vec3 o = gameObject()->position();
    float cx = o.x + offsetX, cy = o.y + offsetY;
    if (shape == "circle") return (p - Vec2{cx, cy}).length() <= radius;
    if (shape == "polygon") {
        const std::vector<Vec2> pts = polygon();
        if (pts.size() < 3) return false;
        // Inside a convex polygon: on the same side of every edge (or on an edge).
        int sign = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec2& a = pts[i];
            const Vec2& b = pts[(i + 1) % pts.size()];
            // The corners are relative to the centre, so the point is shifted by cx and cy. With
            // corners 0,0 4,0 4,3 around the origin, the point 3,1 gives 4, 3 and 5 and is inside;
            // 1,2 gives 8, 9 and -5 and is outside.
            float cross = (b.x - a.x) * (p.y - cy - a.y) - (b.y - a.y) * (p.x - cx - a.x);
            int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            // On the line of this edge, perhaps beyond its ends, so the other edges decide.
            if (s == 0) continue;
            if (sign != 0 && s != sign) return false;
            sign = s;
        }
        return true;
    }
    return p.x >= cx - width / 2 && p.x <= cx + width / 2 && p.y >= cy - height / 2 && p.y <= cy + height / 2;
}

std::vector<Vec2> Collider::polygon() const {
    // Uses the same reading and corner tests as makeShape and parses the text anew on each call;
    // corners that fail give an empty list.
    std::vector<Vec2> pts = readCorners(points);
    std::string why;
    if (!convexCorners(pts, why)) return {};
    return pts;
}

void Collider::releaseBody() { scene().physics().remove(this); }

// Runs just before the object is freed, the last chance to take the plain pointer out of
// colliders_ and owners_; the next sync would otherwise follow it.
void Collider::onDestroy() { releaseBody(); }

} // namespace castra
namespace castra { CASTRA_REGISTER_COMPONENT(Collider) }
