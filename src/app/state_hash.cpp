/*
 * Folds the game's state into one 64-bit number, so that two runs can be compared by their hashes.
 * stateHash feeds a single Hasher in a fixed order: class-wide fields, random source, frame count,
 * then the scene's objects and their components. Each value is mixed into what came before, so a
 * change of order changes the hash as much as a change of value. Objects are identified by name
 * and never by address, as addresses differ from run to run.
 */
#include "app/state_hash.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "state/classwide.h"

namespace castra {

namespace {

// FNV-1a over bytes, with lengths written before strings and lists so that no two different
// sequences of values run together into the same bytes.
class Hasher {
public:
    // Bytes are taken as they lie in memory, so the hash of a number depends on the machine's byte
    // order.
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    void u64(uint64_t v) { bytes(&v, sizeof v); }
    void i32(int32_t v) { bytes(&v, sizeof v); }
    void boolean(bool v) { u64(v ? 1 : 0); }
    // The float's bits (memcpy: the browser build's libc++ has no std::bit_cast).
    void f32(float v) {
        // Comparing bits is stricter than ==: 0.0 and -0.0 hash differently.
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        i32(static_cast<int32_t>(bits));
    }
    // The length keeps neighbours apart: "ab" then "c" does not give the same bytes as "a" then
    // "bc".
    void text(std::string_view s) {
        u64(s.size());
        bytes(s.data(), s.size());
    }
    // A null reference writes all ones where a name would write its length, so it differs from an
    // object with an empty name. Two objects of the same name hash alike here.
    void object(const GameObject* o) {
        if (o)
            text(o->name);
        else
            u64(~0ULL);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Writes each field's name before its value, so renaming a field changes the hash even when the
// game plays the same.
class HashVisitor : public ClassWideVisitor {
public:
    explicit HashVisitor(Hasher& h) : h_(h) {}
    void field(std::string_view n, int32_t& v) override { h_.text(n), h_.i32(v); }
    void field(std::string_view n, float& v) override { h_.text(n), h_.f32(v); }
    void field(std::string_view n, bool& v) override { h_.text(n), h_.boolean(v); }
    void array(std::string_view n, std::span<int32_t> v) override {
        h_.text(n), h_.u64(v.size());
        for (int32_t x : v) h_.i32(x);
    }
    void array(std::string_view n, std::span<float> v) override {
        h_.text(n), h_.u64(v.size());
        for (float x : v) h_.f32(x);
    }
    void refs(std::string_view n, std::span<ObjRef> v) override {
        h_.text(n), h_.u64(v.size());
        for (auto& r : v) h_.object(r.get());
    }
    void refList(std::string_view n, std::vector<ObjRef>& v) override {
        h_.text(n), h_.u64(v.size());
        for (auto& r : v) h_.object(r.get());
    }
    // Constants add nothing, not even their names.
    void constant(std::string_view, int32_t) override {}

private:
    Hasher& h_;
};

// describe() lists the component's fields as untyped pointers, and the kind alone decides the
// cast, so the two must agree. A new FieldKind needs a case here, or only the field's name would
// be hashed.
void hashFields(Hasher& h, Component& c) {
    Fields f;
    c.describe(f);
    h.u64(f.entries.size());
    for (const FieldEntry& e : f.entries) {
        h.text(e.name);
        switch (e.kind) {
        case FieldKind::Int: h.i32(*static_cast<int32_t*>(e.ptr)); break;
        case FieldKind::Float: h.f32(*static_cast<float*>(e.ptr)); break;
        case FieldKind::Bool: h.boolean(*static_cast<bool*>(e.ptr)); break;
        case FieldKind::String: h.text(*static_cast<std::string*>(e.ptr)); break;
        case FieldKind::Colour: {
            auto& c4 = *static_cast<Colour*>(e.ptr);
            h.bytes(&c4, sizeof c4);
            break;
        }
        case FieldKind::Object: h.object(static_cast<ObjRef*>(e.ptr)->get()); break;
        case FieldKind::ObjectList: {
            auto& list = *static_cast<std::vector<ObjRef>*>(e.ptr);
            h.u64(list.size());
            for (auto& r : list) h.object(r.get());
            break;
        }
        case FieldKind::Prefab: h.text(static_cast<PrefabRef*>(e.ptr)->name); break;
        case FieldKind::PrefabList: {
            auto& list = *static_cast<std::vector<PrefabRef>*>(e.ptr);
            h.u64(list.size());
            for (auto& p : list) h.text(p.name);
            break;
        }
        // A component reference is hashed as the name of the object it yields, or as null when no
        // target function is set.
        case FieldKind::Component: h.object(e.componentTarget ? e.componentTarget() : nullptr); break;
        }
    }
}

} // namespace

uint64_t stateHash(Engine& engine) {
    Hasher h;
    HashVisitor v(h);
    visitClassWide(v);
    // The random source's next draw stands for its state (drawn from a copy).
    Random next = engine.random();
    h.u64(next.nextU32());
    h.u64(static_cast<uint64_t>(engine.time().frameCount));
    Scene* scene = engine.scene();
    h.text(scene ? scene->name() : "");
    // Without a scene the hash still covers the class-wide fields, the random source and the frame
    // count.
    if (!scene) return h.value();
    h.u64(scene->objects().size());
    for (auto& o : scene->objects()) {
        h.text(o->name);
        h.text(o->tag);
        h.boolean(o->activeSelf());
        // Both flags are needed: an object switched on itself can still be inactive through a
        // parent.
        h.boolean(o->activeInHierarchy());
        Vec3 p = o->position();
        h.f32(p.x), h.f32(p.y), h.f32(p.z);
        h.object(o->parent());
        h.u64(o->components().size());
        // Components count in their order on the object, and the type name tells apart two whose
        // fields are the same.
        for (auto& c : o->components()) {
            h.text(c->typeName());
            h.boolean(c->enabled);
            hashFields(h, *c);
        }
    }
    return h.value();
}

} // namespace castra
