#pragma once
// The base of the game's behaviours, with the lifecycle the engine drives.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/object.h"

namespace castra {

class Collider;
class Device;
class Input;
class Log;
class Random;
struct Time;

// The other side of a contact.
struct Collision {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr; // the other object's collider
    Collider* self = nullptr;     // this object's collider that touched
};

using TimerId = uint64_t;

class Behaviour : public Component {
public:
    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnGUI() {}
    virtual void OnApplicationPause(bool paused) {}
    // A tap hit this object's collider (and no widget above it).
    virtual void OnTap() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // Active in the hierarchy and enabled: gets Update and the other calls.
    bool isActiveAndEnabled() const;

    // Timers owned by this behaviour, cancelled with it. Game time unless stated.
    TimerId after(double seconds, std::function<void()> fn);
    TimerId every(double first, double period, std::function<void()> fn);
    TimerId afterRealtime(double seconds, std::function<void()> fn);
    void cancelTimer(TimerId id);
    void cancelAllTimers();

    // Shortcuts to the engine, for the game's code.
    const Time& time() const;
    const Input& input() const;
    Random& random() const;
    Log& log() const;
    Device& device() const;
    void debugLog(const std::string& line) const;
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* Instantiate(const PrefabRef& prefab, Vec3 position) const;
    void Destroy(GameObject* obj) const;
    void LoadScene(const std::string& name) const;

private:
    friend class Scene;
    friend class Engine;
    bool awoken_ = false;
    bool started_ = false;
};

} // namespace castra
