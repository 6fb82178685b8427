#pragma once
// Scene objects and their components.

#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace castra {

class Engine;
class GameObject;
class Scene;

// Declares a component class's name for the registry, scene files and scripts.
#define CASTRA_COMPONENT(T)                                                                         \
public:                                                                                             \
    static constexpr const char* kTypeName = #T;                                                    \
    const char* typeName() const override { return kTypeName; }

class Component : public RefTarget {
public:
    virtual ~Component() = default;
    virtual const char* typeName() const = 0;
    // The settable fields and public handlers, for scene files and scripts.
    virtual void describe(Fields&) {}
    // A child element of the component in a scene file. Returns an error text, or "".
    virtual std::string readElement(const XmlElement& e) { return "unexpected element <" + e.name + ">"; }
    // After every field of the scene file is set and every reference resolved.
    virtual void onLoaded() {}
    // When the object starts or stops being active in the hierarchy (engine components).
    virtual void onActiveChanged(bool) {}
    // Just before the object is freed (engine components release what they hold).
    virtual void onDestroy() {}

    GameObject* gameObject() const { return object_; }
    Scene& scene() const;
    Engine& engine() const;

    bool enabled = true;

private:
    friend class GameObject;
    GameObject* object_ = nullptr;
};

class GameObject : public RefTarget {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag;

    Scene& scene() const { return *scene_; }

    // Activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // World position; a child keeps its world position when attached, then moves with its parent.
    Vec3 position() const { return position_; }
    void setPosition(Vec3 p);
    void setPosition(float x, float y) { setPosition({x, y, position_.z}); }
    void setZ(float z) { setPosition({position_.x, position_.y, z}); }
    void translate(Vec3 d) { setPosition(position_ + d); }
    Vec3 localPosition() const { return parent_ ? position_ - parent_->position_ : position_; }
    void setLocalPosition(Vec3 p) { setPosition(parent_ ? parent_->position_ + p : p); }

    // Hierarchy
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void setParent(GameObject* parent);
    GameObject* findChild(const std::string& childName) const;

    // Components
    template <class T, class... A> T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> c);
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren() const {
        std::vector<T*> out;
        collect<T>(out);
        return out;
    }
    Component* componentByType(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroy has been asked for; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Scene;
    template <class T> void collect(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : children_) ch->collect<T>(out);
    }
    void refreshActive(bool parentActive);
    void moveChildren(Vec3 d);

    Scene* scene_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    Vec3 position_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Presses a public handler of a component by name, as its button would. False when the
// component or the handler is missing.
bool invokeHandler(Component* c, std::string_view handler);
// The same on the named behaviour of an object (a destroyed one answers nothing).
bool invokeHandler(GameObject* obj, std::string_view typeName, std::string_view handler);

template <class T> void Fields::ref(const char* n, Ref<T>& r) {
    static_assert(!std::is_same_v<T, GameObject>);
    FieldEntry e{n, FieldKind::Component, &r, T::kTypeName, {}, {}};
    e.assignComponent = [&r](GameObject* o) -> bool {
        r = o ? o->GetComponent<T>() : nullptr;
        return o == nullptr || r.get() != nullptr;
    };
    e.componentTarget = [&r]() -> GameObject* {
        T* t = r.get();
        return t ? t->gameObject() : nullptr;
    };
    entries.push_back(std::move(e));
}

} // namespace castra
