#pragma once
// Weak references between scene objects: a Ref reads as null once its target is destroyed.
// Every object and component carries a life token; a Ref keeps a weak view of it.

#include <memory>

namespace castra {

// Base of everything a Ref may point at. The token dies with the target.
class RefTarget {
public:
    RefTarget() : life_(std::make_shared<char>(0)) {}
    RefTarget(const RefTarget&) = delete;
    RefTarget& operator=(const RefTarget&) = delete;
    virtual ~RefTarget() = default;

    // Ends the life of the target for every Ref at once (called when it is destroyed).
    void endLife() { life_.reset(); }
    bool alive() const { return life_ != nullptr; }
    const std::weak_ptr<char> lifeToken() const { return life_; }

private:
    std::shared_ptr<char> life_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }

    template <class U> Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    void reset(T* target) {
        ptr_ = target;
        if (target)
            life_ = static_cast<const RefTarget*>(target)->lifeToken();
        else
            life_.reset();
    }
    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U> friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

class GameObject;
using ObjRef = Ref<GameObject>;

} // namespace castra
