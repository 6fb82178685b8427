#include "combat/building_details.h"

#include "platform/registry.h"
#include "platform/sprite.h"
#include "ui/sound.h"

namespace castra {

void BuildingDetails::describe(Fields& f) {
    f.field("nBuildings", nBuildings);
    f.field("buildingIndex", buildingIndex);
    f.field("doneStrength", doneStrength);
    f.field("strength", strength);
    f.field("strength1", strength1);
    f.prefab("FireBig", FireBig);
    f.prefab("FireSmall", FireSmall);
    f.prefab("Destroyed", Destroyed);
    f.field("nfire", nfire);
    f.field("dying", dying);
    f.ref("animator", animator);
    f.field("cleaned", cleaned);
}

CASTRA_REGISTER_COMPONENT(BuildingDetails)

} // namespace castra
