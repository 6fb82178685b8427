// The input pause every room reads, and how a room finds it in its scene.

#include "services/relay.h"

#include "platform/registry.h"
#include "platform/scene.h"

namespace castra {

void Relay::describe(Fields& f) {
    f.ref("MenuUnit", MenuUnit);
    f.ref("MenuUnitProc", MenuUnitProc);
    f.field("currentTab", currentTab);
    f.field("pauseInput", pauseInput);
    f.handler("ActivateMenuUnit", [this] { ActivateMenuUnit(); });
    f.handler("ActivateMenuUnitProc", [this] { ActivateMenuUnitProc(); });
}

Relay* Relay::of(Scene& scene) {
    GameObject* o = scene.FindAny("GameManager");
    return o && !o->destroyPending() ? o->GetComponent<Relay>() : nullptr;
}

CASTRA_REGISTER_COMPONENT(Relay)

} // namespace castra
