/*
 * Looks the relay up by object name, treating an object awaiting destruction as already gone.
 */
#include "ui/relay.h"

#include "platform/registry.h"
#include "platform/scene.h"

namespace castra {

Relay* Relay::of(Scene& scene) {
    GameObject* o = scene.FindAny("GameManager");
    return o && !o->destroyPending() ? o->GetComponent<Relay>() : nullptr;
}

CASTRA_REGISTER_COMPONENT(Relay)

} // namespace castra
