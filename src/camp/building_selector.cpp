#include "camp/building_selector.h"

#include "camp/building_creator.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "services/relay.h"

namespace castra {

void BuildingSelector::describe(Fields& f) {
    f.field("isSelected", isSelected);
    f.field("inConstruction", inConstruction);
    f.field("buildingIndex", buildingIndex);
    f.field("buildingType", buildingType);
    f.handler("ReSelect", [this] { ReSelect(); });
}

void BuildingSelector::ReSelect() {
    GameObject* creatorObj = Find("BuildingCreator");
    auto* creator = creatorObj ? creatorObj->GetComponent<BuildingCreator>() : nullptr;
    Relay* relay = Relay::of(scene());
    if (!creator || creator->isReselect || (relay && relay->pauseInput)) return;
    // A building still hidden in its construction site, or one already on the pad, is not
    // chosen.
    if (!gameObject()->activeInHierarchy() || isSelected) return;
    creator->chooseAgain(this);
}

CASTRA_REGISTER_COMPONENT(BuildingSelector)

} // namespace castra
