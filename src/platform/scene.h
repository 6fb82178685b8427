#pragma once
// A scene owns its objects. Destroys and loads take effect at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace castra {

class Animator;
class Camera2D;
class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    PhysicsWorld& physics() { return physics_; }

    // A new empty object (active), optionally under a parent.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Builds a template at a position: the copy is named after the template's root object.
    // Null (and a log line) when the template cannot be read.
    GameObject* Instantiate(const PrefabRef& prefab, Vec3 position);
    GameObject* Instantiate(const std::string& prefabName, Vec3 position) {
        return Instantiate(PrefabRef{prefabName}, position);
    }
    // The object and its children go at the end of the frame.
    void Destroy(GameObject* obj);

    // Active objects only.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // Active or not (for the loader and tests).
    GameObject* FindAny(const std::string& name) const;
    // The first active, enabled behaviour of a class, by class name.
    Behaviour* FindBehaviour(std::string_view typeName) const;
    template <class T> T* FindObjectOfType() const {
        for (auto& o : objects_)
            if (o->activeInHierarchy() && !o->destroyPending())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Every object, in creation order (the dump and the drawing walk this).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    Camera2D* mainCamera() const;

    // Frame phases, driven by the engine.
    void fixedUpdate();
    void update();
    void runTimers(double gameTime, double realTime);
    void onGUI();
    void applicationPause(bool paused);
    void endOfFrame();

    // Called by GameObject when a behaviour's object becomes active for the first time.
    void wake(GameObject* obj);
    // Wakes every active object of a tree (after a file has been built).
    void wakeTree(GameObject* root);
    void registerComponent(Component* c);
    // While building from a file, nothing wakes until every reference is set.
    void suspendWake() { ++suspendWake_; }
    void resumeWake() { --suspendWake_; }

    // Timers
    TimerId addTimer(Behaviour* owner, double due, double period, bool realtime, std::function<void()> fn);
    void cancelTimer(TimerId id);
    void cancelTimersOf(const Behaviour* owner);
    size_t timerCount() const { return timers_.size(); }

private:
    friend class GameObject;
    void destroyNow(GameObject* obj);
    static void ensureStarted(Behaviour* b);

    struct Timer {
        TimerId id;
        Ref<Behaviour> owner;
        double due;
        double period; // 0: once
        bool realtime;
        std::function<void()> fn;
    };

    Engine* engine_;
    std::string name_;
    PhysicsWorld physics_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Animator*> animators_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Timer> timers_;
    TimerId nextTimer_ = 1;
    bool tearingDown_ = false;
    int suspendWake_ = 0;
};

} // namespace castra
