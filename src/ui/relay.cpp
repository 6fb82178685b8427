#include "ui/relay.h"

#include "platform/registry.h"
#include "platform/scene.h"

namespace castra {

Relay* Relay::of(Scene& scene) {
    GameObject* o = scene.FindAny("GameManager");
    return o && !o->destroyPending() ? o->GetComponent<Relay>() : nullptr;
}

bool invokeHandler(GameObject* obj, std::string_view typeName, std::string_view handler) {
    if (!obj || obj->destroyPending()) return false;
    Component* c = obj->componentByType(typeName);
    if (!c) return false;
    Fields f;
    c->describe(f);
    const HandlerEntry* h = f.findHandler(handler);
    if (!h) return false;
    h->fn();
    return true;
}

CASTRA_REGISTER_COMPONENT(Relay)

} // namespace castra
