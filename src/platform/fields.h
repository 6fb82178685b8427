#pragma once
// How a component lists its settable fields and its public handlers, once, for the scene
// loader, the script runner and the state dump.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace castra {

class GameObject;

// A template (prefab) named in a scene file; resolved by name when instantiated.
struct PrefabRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const PrefabRef&) const = default;
};

enum class FieldKind { Int, Float, Bool, String, Colour, Object, Component, Prefab, ObjectList, PrefabList };

struct FieldEntry {
    std::string name;
    FieldKind kind;
    void* ptr = nullptr;
    // For Component references: the class wanted, and how to take it from an object.
    std::string componentType;
    std::function<bool(GameObject*)> assignComponent;
    // And the object the reference points at now (null when none or destroyed).
    std::function<GameObject*()> componentTarget;
};

struct HandlerEntry {
    std::string name;
    std::function<void()> fn;
};

class Fields {
public:
    void field(const char* n, int32_t& v) { add(n, FieldKind::Int, &v); }
    void field(const char* n, float& v) { add(n, FieldKind::Float, &v); }
    void field(const char* n, bool& v) { add(n, FieldKind::Bool, &v); }
    void field(const char* n, std::string& v) { add(n, FieldKind::String, &v); }
    void field(const char* n, Colour& v) { add(n, FieldKind::Colour, &v); }
    void ref(const char* n, ObjRef& v) { add(n, FieldKind::Object, &v); }
    // A reference to a component: the scene names the object, the loader takes its T.
    // (Defined in object.h, where GameObject is complete.)
    template <class T> void ref(const char* n, Ref<T>& r);
    void prefab(const char* n, PrefabRef& v) { add(n, FieldKind::Prefab, &v); }
    void refs(const char* n, std::vector<ObjRef>& v) { add(n, FieldKind::ObjectList, &v); }
    void prefabs(const char* n, std::vector<PrefabRef>& v) { add(n, FieldKind::PrefabList, &v); }
    void handler(const char* n, std::function<void()> fn) { handlers.push_back({n, std::move(fn)}); }

    const FieldEntry* findField(std::string_view n) const {
        for (auto& e : entries)
            if (e.name == n) return &e;
        return nullptr;
    }
    const HandlerEntry* findHandler(std::string_view n) const {
        for (auto& h : handlers)
            if (h.name == n) return &h;
        return nullptr;
    }

    std::vector<FieldEntry> entries;
    std::vector<HandlerEntry> handlers;

private:
    void add(const char* n, FieldKind k, void* p) { entries.push_back({n, k, p, {}, {}, {}}); }
};

// A child element of a component in a scene file (for components such as Animator whose
// data are lists), handed to the component with its attributes.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    int line = 0;
    const std::string* attr(std::string_view n) const {
        for (auto& a : attributes)
            if (a.first == n) return &a.second;
        return nullptr;
    }
};

} // namespace castra
