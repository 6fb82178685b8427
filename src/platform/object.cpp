/*
 * Keeps a tree of objects that carry components, passing movement and activity down from parent to
 * child. Each object stores its world position and a cached flag for being active in the
 * hierarchy, so a move or a switch walks the subtree to keep both true. An object owns its
 * components, which reach the scene and engine through it. Public handlers are looked up by name
 * in what a component describes.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace castra {

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}

GameObject::~GameObject() { endLife(); }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        // Every component hears of the change before the scene wakes the object, and behaviours
        // already awoken get OnEnable or OnDisable last. The children follow after their parent.
        for (auto& c : components_) c->onActiveChanged(now);
        if (now) scene_->wake(this);
        for (auto& c : components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled && b->awoken()) {
                if (now)
                    b->OnEnable();
                else
                    b->OnDisable();
            }
    }
    for (auto* ch : children_) ch->refreshActive(now);
}

void GameObject::setPosition(Vec3 p) {
    Vec3 d = p - position_;
    position_ = p;
    // Children hold world positions, so they take the same shift: a parent going from x 10 to 15
    // takes a child from 12 to 17.
    if (!children_.empty() && (d.x != 0 || d.y != 0 || d.z != 0)) moveChildren(d);
}

void GameObject::moveChildren(Vec3 d) {
    for (auto* ch : children_) {
        ch->position_ = ch->position_ + d;
        ch->moveChildren(d);
    }
}

void GameObject::setParent(GameObject* parent) {
    if (parent == parent_) return;
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return; // never under one's own child
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(const std::string& childName) const {
    for (auto* ch : children_)
        if (ch->name == childName) return ch;
    // The direct children have all been tried by now, so a near match wins over a deeper one.
    for (auto* ch : children_)
        if (auto* f = ch->findChild(childName)) return f;
    return nullptr;
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before anything else, since scene() and engine() go through this pointer.
    raw->object_ = this;
    components_.push_back(std::move(c));
    scene_->registerComponent(raw);
    if (activeInHierarchy_) {
        raw->onActiveChanged(true);
        scene_->wake(this);
    }
    return raw;
}

Component* GameObject::componentByType(std::string_view typeName) const {
    for (auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

bool invokeHandler(Component* c, std::string_view handler) {
    if (!c) return false;
    Fields f;
    c->describe(f);
    const HandlerEntry* h = f.findHandler(handler);
    if (!h) return false;
    h->fn();
    return true;
}

bool invokeHandler(GameObject* obj, std::string_view typeName, std::string_view handler) {
    if (!obj || obj->destroyPending()) return false;
    return invokeHandler(obj->componentByType(typeName), handler);
}

} // namespace castra
