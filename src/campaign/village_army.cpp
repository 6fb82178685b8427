/*
 * Recounts the four kinds of soldier from the class-wide army state every frame and writes the
 * totals into labels looked up once, by tag, at start.
 */
#include "campaign/village_army.h"

#include "army/base_sprite.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace castra {

void VillageArmy::describe(Fields& f) {
    f.field("LegionTag", LegionTag);
    f.field("CentTag", CentTag);
    f.field("CavalTag", CavalTag);
    f.field("TurtleTag", TurtleTag);
}

std::array<int64_t, 4> VillageArmy::standing() {
    using M = ManagerState;
    // Slot order must match the tags in Start(), since refresh() pairs counts and labels by index.
    std::array<int64_t, 4> n{M::nlegionair, M::ncenturion, M::ncavalry, M::nturtle};
    for (const ObjRef& r : M::RomanSoldiers) {
        GameObject* o = r.get();
        // A figure already due for destruction may still be listed, so it is left out of the
        // count.
        if (!o || o->destroyPending()) continue;
        // The range check also guards the index: LEGION lands in slot 0, and types outside the
        // range are skipped.
        if (auto* s = o->GetComponent<BaseSprite>(); s && s->type >= M::LEGION && s->type <= M::TURTLE)
            ++n[static_cast<size_t>(s->type - M::LEGION)];
    }
    return n;
}

void VillageArmy::Start() {
    const std::string* tags[4] = {&LegionTag, &CentTag, &CavalTag, &TurtleTag};
    // A tag that finds no object leaves its slot empty, and refresh() passes over it.
    for (size_t i = 0; i < 4; ++i)
        if (GameObject* o = FindWithTag(*tags[i])) labels_[i] = o->GetComponent<Label>();
    refresh();
}

// A few hundred figures at most: counted every frame, so the panel never lags the field.
void VillageArmy::Update() { refresh(); }

void VillageArmy::refresh() {
    const std::array<int64_t, 4> n = standing();
    for (size_t i = 0; i < 4; ++i)
        if (Label* l = labels_[i].get()) {
            std::string t = std::to_string(n[i]);
            if (l->text != t) l->text = std::move(t);
        }
}

CASTRA_REGISTER_COMPONENT(VillageArmy)

} // namespace castra
