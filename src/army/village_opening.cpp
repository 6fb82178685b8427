#include "army/village_opening.h"

#include "camp/building_creator.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "state/classwide.h"

namespace castra {

void VillageOpening::describe(Fields& f) {
    f.field("village", village);
}

bool VillageOpening::directorPresent() const {
    for (auto& o : scene().objects())
        if (o->componentByType("TopManager")) return true;
    return false;
}

// Before anything else of the scene wakes, the campaign is put at the attack, so that the camp
// builder keeps the army's artillery and rebuilds no camp here.
void VillageOpening::Awake() {
    if (directorPresent()) return;
    if (TopManagerState::step < 100) TopManagerState::step = 150;
}

void VillageOpening::Start() {
    if (directorPresent() || BuildingCreatorState::nBuildings > 0) return;
    if (BuildingCreator* bc = scene().FindObjectOfType<BuildingCreator>())
        bc->placeGallicBuildings(village);
    else
        debugLog("The village has no camp builder to lay it out");
}

CASTRA_REGISTER_COMPONENT(VillageOpening)

} // namespace castra
