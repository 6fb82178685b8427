#pragma once
// Contacts between scene objects. Every collider is a sensor: nothing pushes anything, the game
// only hears when shapes begin, continue and stop touching. The shapes are Box2D's and so is
// the exact overlap test; which shapes are near each other is our own contact finder's job.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/contact_finder.h"
#include "platform/object.h"

namespace castra {

// Who touches whom is decided by layer (Tap: shapes that only take taps, and touch nothing).
enum class Layer : int { Default = 0, Figure, Footprint, Obstacle, Projectile, Building, Edge, Tap, Count };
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
    // A polygon's corners, "x,y x,y ...": 3 to 8 of them, convex, around the shape's centre.
    std::string points;
    float offsetX = 0, offsetY = 0;
    std::string layerName = "Default";
    Layer layer = Layer::Default;
    // Colliders of one named group hear no stays from each other, only the begin and the end:
    // for objects whose handlers have nothing to do while they touch one of their own (the
    // figures of one side). Empty: every stay is heard.
    std::string stayGroup;

    // Call after changing the shape, size, offset or layer in code.
    void shapeChanged();
    // Whether a world point (x, y) lies inside the shape.
    bool containsPoint(Vec2 p) const;
    // The polygon's corners as read from `points` (empty when they do not make a polygon).
    std::vector<Vec2> polygon() const;
    // Whether the collider takes part in contacts now (it has a shape in the contact finder).
    bool inContacts() const { return proxy_ != kNoProxy; }

private:
    friend class PhysicsWorld;
    static constexpr ContactFinder::Id kNoProxy = ~0u;
    void releaseBody();
    ContactFinder::Id proxy_ = kNoProxy;
    bool on_ = true;
    bool shapeRefused_ = false; // logged once, until the shape changes
    bool placeRefused_ = false; // logged once, until the position is sane again
    bool inWorld_ = false;
    // The behaviours of the object that hear its contacts (components are only ever added, so a
    // change in their number is the only change there is).
    std::vector<class Behaviour*> listeners_;
    size_t componentsSeen_ = 0;
};

// Owned by a scene. 100 world units are one Box2D metre.
class PhysicsWorld {
public:
    static constexpr float kUnitsPerMetre = 100.0f;
    // Positions and sizes beyond these (in world units) leave a collider out of contacts, and
    // so do sizes below a centimetre.
    static constexpr float kMaxCoordinate = 1e6f;
    static constexpr float kMinSize = 1.0f;

    PhysicsWorld();
    ~PhysicsWorld();

    // Moves every shape to its object, finds which shapes touch, then delivers begin, continue
    // and end: first the ends of colliders switched off since the last step, then the pairs
    // that stopped touching, then those that began, then those that go on (but for pairs of
    // one stay group), each in the order their colliders joined.
    void step(float dt);
    // Whether stays within a stay group are left out (tests compare a game with and without).
    static void setStayGroupsHonoured(bool on);
    // The stay groups' names are kept for the whole run: at most this many. A collider naming
    // another one is in no group (it hears every stay), and the world logs it once.
    static constexpr int kMaxStayGroups = 256;
    // The collider under a world point nearest the viewer (lowest z), or null.
    Collider* topmostAt(Vec2 worldPoint);
    // Makes missing shapes and moves every shape to its object.
    void syncBodies();
    // The first switched-on collider whose shape overlaps `c` where both stand now (not as of
    // the last step), on a layer that touches c's, for which `accept` says yes; or null.
    Collider* overlapping(Collider* c, const std::function<bool(Collider*)>& accept);

    static bool layersTouch(Layer a, Layer b);
    static void setLayersTouch(Layer a, Layer b, bool touch);

    // Events queued while colliders are switched off or destroyed, delivered at the next step.
    struct Event {
        enum Kind { Begin, End } kind;
        Ref<Collider> a, b;
    };
    void queue(Event e) { events_.push_back(std::move(e)); }
    // Colliders the world holds (switched off ones included).
    int bodyCount() const { return static_cast<int>(colliders_.size()); }
    const ContactFinder& finder() const { return finder_; }

private:
    friend class Collider;
    void add(Collider* c);
    void remove(Collider* c);
    void makeShape(Collider* c, b2Vec2 at);
    void dropShape(Collider* c);
    void deliver(Collider* self, Collider* other, int kind);

    ContactFinder finder_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> owners_; // by contact finder id
    std::vector<int> stayGroups_;   // by contact finder id: 0 for none
    bool stayGroupsFullTold_ = false; // the log has told of a stay group past the cap
    std::vector<Event> events_;
    std::vector<ContactFinder::Pair> ended_;
    std::vector<std::pair<Collider*, Collider*>> stays_;
};

} // namespace castra
