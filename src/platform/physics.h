#pragma once
// Contacts between scene objects, on Box2D. Every collider is a sensor: nothing pushes
// anything, the game only hears when shapes begin, continue and stop touching.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

class b2Body;
class b2World;

namespace castra {

// Who touches whom is decided by layer.
enum class Layer : int { Default = 0, Figure, Footprint, Obstacle, Projectile, Building, Edge, Count };
bool layerFromName(const std::string& name, Layer& out);
const char* layerName(Layer l);

class Collider : public Component {
    CASTRA_COMPONENT(Collider)
public:
    void describe(Fields& f) override;
    void onLoaded() override;
    void onActiveChanged(bool active) override;
    void onDestroy() override;

    // Switching a collider off ends its contacts (the other side hears the end).
    void setEnabled(bool on);
    bool isEnabled() const { return enabled && on_; }

    // Shape in world units, relative to the object's position.
    std::string shape = "box"; // "box", "circle" or "polygon"
    float width = 100, height = 100, radius = 50;
    // A polygon's corners, "x,y x,y ...": 3 to 8 of them, convex, relative to the object.
    std::string points;
    float offsetX = 0, offsetY = 0;
    std::string layerName = "Default";
    Layer layer = Layer::Default;

    // Call after changing the shape, size, offset or layer in code.
    void shapeChanged();
    // Whether a world point (x, y) lies inside the shape.
    bool containsPoint(Vec2 p) const;
    b2Body* body() const { return body_; }
    // The polygon's corners as read from `points` (empty when they do not make a polygon).
    std::vector<Vec2> polygon() const;

private:
    friend class PhysicsWorld;
    void ensureBody();
    void releaseBody();
    b2Body* body_ = nullptr;
    bool on_ = true;
};

// Owned by a scene. 100 world units are one Box2D metre.
class PhysicsWorld {
public:
    static constexpr float kUnitsPerMetre = 100.0f;

    PhysicsWorld();
    ~PhysicsWorld();

    // Moves every body to its object, steps Box2D, then delivers begin, continue and end.
    void step(float dt);
    // The collider under a world point nearest the viewer (lowest z), or null.
    Collider* topmostAt(Vec2 worldPoint);
    // Makes missing bodies and moves every body to its object.
    void syncBodies();
    // The first switched-on collider whose shape overlaps `c` where both stand now (not as of
    // the last step), on a layer that touches c's, for which `accept` says yes; or null.
    Collider* overlapping(Collider* c, const std::function<bool(Collider*)>& accept);

    static bool layersTouch(Layer a, Layer b);
    static void setLayersTouch(Layer a, Layer b, bool touch);

    b2World& world() { return *world_; }

    // Events queued during a step (and while bodies are switched off or destroyed).
    struct Event {
        enum Kind { Begin, End } kind;
        Ref<Collider> a, b;
    };
    void queue(Event e) { events_.push_back(std::move(e)); }
    int bodyCount() const;

private:
    friend class Collider;
    void add(Collider* c);
    void remove(Collider* c);
    void deliver(const Ref<Collider>& self, const Ref<Collider>& other, int kind);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<class ContactRelay> relay_;
    std::vector<Collider*> colliders_;
    std::vector<Event> events_;
};

} // namespace castra
