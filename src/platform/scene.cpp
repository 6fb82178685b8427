/*
 * Runs the life of a scene: it owns the objects, drives their behaviours through the frame phases,
 * fires timers and removes what was destroyed. The objects own their components, while behaviours_
 * and animators_ hold plain pointers to them in registration order, so these lists must lose an
 * entry before its object is freed. Destroy only marks a tree and queues its root; endOfFrame does
 * the real removal. Because nothing leaves the lists in between, the phases can walk them by index
 * even when a callback adds or destroys objects.
 */
#include "platform/scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine.h"
#include "platform/scene_file.h"
#include "platform/sprite.h"

namespace castra {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() {
    // The whole scene goes: every object, its components and their Box2D bodies.
    tearingDown_ = true;
    // Timers go first, so none is left holding a function while the objects it may use are taken
    // down.
    timers_.clear();
    // Newest objects hear onDestroy first, and all of them hear it while every object still
    // exists. Only afterwards do the life tokens end, so a Ref to another object still works
    // inside onDestroy.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        for (auto& c : (*it)->components_) c->onDestroy();
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->endLife();
        o->endLife();
    }
    // The plain pointer lists are emptied before the objects they point into are freed.
    behaviours_.clear();
    animators_.clear();
    objects_.clear();
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    GameObject* o = objects_.back().get();
    if (parent) o->setParent(parent);
    return o;
}

GameObject* Scene::Instantiate(const PrefabRef& prefab, Vec3 position) {
    std::string error;
    GameObject* o = engine_->sceneFiles().instantiate(*this, prefab.name, position, error);
    if (!o) engine_->log().line(error);
    return o;
}

// Ignores null, an object already marked and an object of another scene. The whole tree is marked
// at once, so the Find methods skip it from now on, but only its root is queued; endOfFrame walks
// the children again.
void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->destroyPending_ || &obj->scene() != this) return;
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (auto* ch : o->children_) stack.push_back(ch);
    }
    pendingDestroy_.push_back(obj);
}

GameObject* Scene::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// Unlike Find, this also returns objects already marked for destruction.
GameObject* Scene::FindAny(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name) return o.get();
    return nullptr;
}

Behaviour* Scene::FindBehaviour(std::string_view typeName) const {
    for (auto* b : behaviours_)
        if (b->isActiveAndEnabled() && typeName == b->typeName()) return b;
    return nullptr;
}

Camera2D* Scene::mainCamera() const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_)
            if (auto* c = o->GetComponent<Camera2D>()) return c;
    return nullptr;
}

void Scene::registerComponent(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) behaviours_.push_back(b);
    if (auto* a = dynamic_cast<Animator*>(c)) animators_.push_back(a);
}

// While waking is suspended nothing is marked, so a later wakeTree still finds these behaviours.
// The flag is set before Awake, so a nested wake of the same object cannot run Awake twice. The
// loop goes by index because Awake may add components and move the vector.
void Scene::wake(GameObject* obj) {
    if (suspendWake_ > 0) return;
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(obj->components_[i].get());
        if (!b || b->awoken_) continue;
        b->awoken_ = true;
        b->Awake();
        // Tested after Awake, which may have disabled the behaviour or its object.
        if (b->enabled && obj->activeInHierarchy_) b->OnEnable();
    }
}

// An inactive object stops the descent, so its whole subtree stays unwoken. Parents wake before
// their children.
void Scene::wakeTree(GameObject* root) {
    if (!root->activeInHierarchy_) return;
    wake(root);
    for (size_t i = 0; i < root->children_.size(); ++i) wakeTree(root->children_[i]);
}

// Start is put off until the first phase that runs the behaviour, and the flag is set first so
// that it runs once.
void Scene::ensureStarted(Behaviour* b) {
    if (!b->started_) {
        b->started_ = true;
        b->Start();
    }
}

// The count is taken up front: a behaviour added during the loop waits for the next phase. The
// second check is there because Start may switch the behaviour off. Physics steps last, so it sees
// what this step's FixedUpdate calls did.
void Scene::fixedUpdate() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->isActiveAndEnabled()) continue;
        ensureStarted(b);
        if (b->isActiveAndEnabled()) b->FixedUpdate();
    }
    physics_.step(engine_->time().fixedDeltaTime);
}

void Scene::update() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->isActiveAndEnabled()) continue;
        ensureStarted(b);
        if (b->isActiveAndEnabled()) b->Update();
    }
    // Animators follow the frame's time.
    float dt = engine_->time().deltaTime;
    // The size is read on each pass, so an animator added by this frame's Update calls advances in
    // the same frame.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->enabled && a->gameObject()->activeInHierarchy_ && !a->gameObject()->destroyPending_) a->advance(dt);
    }
}

// Ids count up and are not reused, so a stale id cannot cancel a newer timer. The due time is on
// the real clock when realtime is set, otherwise on the game clock.
TimerId Scene::addTimer(Behaviour* owner, double due, double period, bool realtime, std::function<void()> fn) {
    TimerId id = nextTimer_++;
    timers_.push_back({id, Ref<Behaviour>(owner), due, period, realtime, std::move(fn)});
    return id;
}

void Scene::cancelTimer(TimerId id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; }),
                  timers_.end());
}

// Also sweeps out timers whose owner is already dead.
void Scene::cancelTimersOf(const Behaviour* owner) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.owner.get() == owner || !t.owner; }),
                  timers_.end());
}

void Scene::runTimers(double gameTime, double realTime) {
    // Timers of destroyed owners are gone with them.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& t) {
                                     Behaviour* b = t.owner.get();
                                     return !b || b->gameObject()->destroyPending();
                                 }),
                  timers_.end());
    struct Due {
        double due;
        TimerId id;
    };
    // Only times and ids are noted here, because a timer function may add or cancel timers and so
    // move or erase entries. Each one is looked up again by id before it runs.
    std::vector<Due> due;
    for (auto& t : timers_)
        if (t.due <= (t.realtime ? realTime : gameTime) + 1e-9) due.push_back({t.due, t.id});
    // Earliest first; timers due at the same time run in the order they were added.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.due != b.due ? a.due < b.due : a.id < b.id;
    });
    for (auto& d : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == d.id; });
        if (it == timers_.end()) continue; // cancelled by an earlier timer
        Behaviour* owner = it->owner.get();
        if (!owner || owner->gameObject()->destroyPending()) continue;
        // A copy is called, since the function may cancel its own timer or make the vector grow
        // while it runs.
        std::function<void()> fn = it->fn;
        if (it->period > 0) {
            // Missed periods are skipped, not made up: due 1.0 with period 0.5 at time 2.2 moves
            // to 2.5 and the function runs once.
            double now = it->realtime ? realTime : gameTime;
            while (it->due <= now + 1e-9) it->due += it->period;
        } else {
            timers_.erase(it);
        }
        fn();
    }
}

// Behaviours that have not had Start yet are left out, so OnGUI never comes before it.
void Scene::onGUI() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (behaviours_[i]->isActiveAndEnabled() && behaviours_[i]->started_) behaviours_[i]->OnGUI();
}

void Scene::applicationPause(bool paused) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (behaviours_[i]->isActiveAndEnabled() && behaviours_[i]->awoken_)
            behaviours_[i]->OnApplicationPause(paused);
}

void Scene::endOfFrame() {
    if (pendingDestroy_.empty()) return;
    std::vector<GameObject*> roots;
    // Swapped out first, so a Destroy made from an onDestroy call is queued for the next end of
    // frame.
    roots.swap(pendingDestroy_);
    // The set answers "is it going?"; the list keeps the order in which the objects were found,
    // so that their colliders and behaviours end in the same order on every build (a set of
    // pointers iterates by address, which changes the order contact ids are handed out again).
    std::unordered_set<GameObject*> gone;
    std::vector<GameObject*> goneInOrder;
    for (auto* r : roots) {
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // An object can be reached twice, when both it and its parent were queued; the second
            // visit is dropped.
            if (!gone.insert(o).second) continue;
            goneInOrder.push_back(o);
            for (auto* ch : o->children_) stack.push_back(ch);
        }
    }
    // Only a surviving parent needs its child list mended; a parent that goes too takes its list
    // along.
    for (auto* r : roots)
        if (r->parent_ && !gone.count(r->parent_)) {
            auto& sib = r->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
        }
    // As in the destructor, every onDestroy runs before the first life token ends.
    for (auto* o : goneInOrder)
        for (auto& c : o->components_) c->onDestroy();
    for (auto* o : goneInOrder) {
        for (auto& c : o->components_) c->endLife();
        o->endLife();
    }
    // These tests read each component's object, so they must run before objects_ frees it below.
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                     [&](Behaviour* b) { return gone.count(b->gameObject()) != 0; }),
                      behaviours_.end());
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [&](Animator* a) { return gone.count(a->gameObject()) != 0; }),
                     animators_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& o) { return gone.count(o.get()) != 0; }),
                   objects_.end());
}

} // namespace castra
