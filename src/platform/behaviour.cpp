/*
 * Hands a behaviour's requests on to its scene and the engine, turning delays into the absolute
 * due times that the scene's timers take. Timers are registered with this behaviour as owner, so
 * cancelAllTimers can drop them together.
 */
#include "platform/behaviour.h"

#include "platform/engine.h"
#include "platform/scene.h"

namespace castra {

bool Behaviour::isActiveAndEnabled() const {
    // An object waiting to be destroyed already counts as inactive, though it still exists.
    return enabled && gameObject() && gameObject()->activeInHierarchy() && !gameObject()->destroyPending();
}

TimerId Behaviour::after(double seconds, std::function<void()> fn) {
    // At game time 12, a delay of 3 is due at 15; the period 0 means it fires once.
    return scene().addTimer(this, engine().time().time + seconds, 0, false, std::move(fn));
}

TimerId Behaviour::every(double first, double period, std::function<void()> fn) {
    // A period of zero or less becomes a microsecond, since 0 would mark a one-shot timer.
    return scene().addTimer(this, engine().time().time + first, period > 0 ? period : 1e-6, false, std::move(fn));
}

TimerId Behaviour::afterRealtime(double seconds, std::function<void()> fn) {
    // The flag true and the realtime clock belong together: a due time counted on one clock means
    // nothing on the other.
    return scene().addTimer(this, engine().time().realtimeSinceStartup + seconds, 0, true, std::move(fn));
}

void Behaviour::cancelTimer(TimerId id) { scene().cancelTimer(id); }
void Behaviour::cancelAllTimers() { scene().cancelTimersOf(this); }

const Time& Behaviour::time() const { return engine().time(); }
const Input& Behaviour::input() const { return engine().input(); }
Random& Behaviour::random() const { return engine().random(); }
Log& Behaviour::log() const { return engine().log(); }
Device& Behaviour::device() const { return engine().device(); }
void Behaviour::debugLog(const std::string& line) const { engine().log().line(line); }
GameObject* Behaviour::Find(const std::string& name) const { return scene().Find(name); }
GameObject* Behaviour::FindWithTag(const std::string& tag) const { return scene().FindWithTag(tag); }
GameObject* Behaviour::Instantiate(const PrefabRef& prefab, Vec3 position) const {
    return scene().Instantiate(prefab, position);
}
void Behaviour::Destroy(GameObject* obj) const { scene().Destroy(obj); }
void Behaviour::LoadScene(const std::string& name) const { engine().LoadScene(name); }

} // namespace castra
