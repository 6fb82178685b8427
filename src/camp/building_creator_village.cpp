// The camp builder laying out a scene: the Roman buildings rebuilt from the registry, the
// Gallic village's houses, and the engines of the village battle.

#include "camp/building_creator.h"

#include "camp/building_selector.h"
#include "camp/camp_layout.h"
#include "camp/footprint.h"
#include "camp/grid.h"
#include "combat/artillery.h"
#include "combat/building_details.h"

namespace castra {

void BuildingCreator::CloseArtiBuild() { show(ArtiBuild.get(), false); }

// Appends one finished building to the registry. An unknown kind, a full registry or a template
// that yields no object ends the call before any registry array is written, so the count and the
// earlier entries stay as they were.
void BuildingCreator::instantiateAndRePlaceRomanBuildings(float posX, float posY, int32_t kind) {
    const BuildingKind* bk = findBuildingKind(kind);
    if (!bk) return fail("no building of kind " + std::to_string(kind));
    if (nBuildings >= kBuildingSlots) return fail("the building registry is full");
    pivotCorrection = false;
    GameObject* b = makeFrom(bk->templateSlot, {0, 0, static_cast<float>(buildingZ)});
    if (!b) return;
    // A missing footprint does not stop the rebuild, but chooseAgain later refuses a building that
    // has no child tagged Grass.
    GameObject* g = makeFootprint(kind, {0, 0, grassZ - grid::kCarriedGrassDrop});
    selectedGrass = g;
    grassi = bk->grassi;
    pivotCorrection = bk->pivotCorrection;
    auto* details = b->GetComponent<BuildingDetails>();
    if (details) {
        details->buildingIndex = kind;
        details->strength = details->strength1 = bk->strengthRebuilt;
    }
    // The saved position is the building's own: no half-cell shift is added.
    b->setPosition({posX, posY, grid::kPlacedBuildingZ});
    b->setParent(BuildingsGroup.get());
    if (g) {
        g->setPosition({posX + grid::kFootprintDx, posY + grid::kFootprintDy, grid::kPlacedGrassZ});
        g->setParent(b);
    }
    // The old count is the new entry's index: with 4 buildings, slot 4 is filled and the count
    // becomes 5. The details keep that index, and chooseAgain uses it to find the entry and
    // putBack to read the position.
    const int32_t n = nBuildings;
    buildingx[n] = posX;
    buildingy[n] = posY;
    buildingtype[n] = kind;
    buildingstate[n] = 1;
    if (details) details->nBuildings = n;
    ++nBuildings;
    if (auto* sel = b->GetComponent<BuildingSelector>()) {
        sel->isSelected = false;
        sel->inConstruction = false;
    }
    if (g) {
        if (auto* gs = g->GetComponent<GrassSelector>()) gs->isSelected = false;
        if (auto* det = g->GetComponentInChildren<GrassCollider>()) det->switchOff();
        showSpritesUnder(g, false);
    }
    // The footprint was held only while building; left set, it would still count as the current
    // selection.
    selectedGrass.reset();
}

// Houses are added after whatever the registry already holds, and one that cannot be made is
// passed over while the rest go on.
void BuildingCreator::placeGallicBuildings(int32_t sceneIndex) {
    gallicHouses = village::houseTable();
    for (const village::House& h : village::layOut(sceneIndex, random()))
        instantiateAndPlaceObject(h.position.x, h.position.y, h.kind, sceneIndex);
}

void BuildingCreator::instantiateAndPlaceObject(float x, float y, int32_t kind, int32_t sceneIndex) {
    const GallicHouseKind* gk = findGallicHouseKind(kind);
    if (!gk) return fail("no Gallic house of kind " + std::to_string(kind));
    if (nBuildings >= kBuildingSlots) return fail("the building registry is full");
    GameObject* h = makeFrom(gk->templateSlot, {x, y, -1});
    if (!h) return;
    auto* details = h->GetComponent<BuildingDetails>();
    if (details) details->strength = details->strength1 = gk->strength;
    h->setParent(BuildingsGroup.get());
    const int32_t n = nBuildings;
    // The position is read back after parenting, so the registry records where the house really
    // stands.
    const Vec3 at = h->position();
    buildingx[n] = at.x;
    buildingy[n] = at.y;
    buildingtype[n] = kind;
    buildingstate[n] = 1;
    // Integer division adds one inhabitant for every two scenes: scenes 4 and 5 both add 2.
    buildingspop[n] = gk->inhabitants + sceneIndex / 2;
    if (details) {
        details->buildingIndex = kind;
        details->nBuildings = n;
    }
    ++nBuildings;
    if (auto* sel = h->GetComponent<BuildingSelector>()) sel->isSelected = false;
}

// Takes the same path as the shop's offer, and does nothing once the placed count reaches the
// number owned.
void BuildingCreator::placeOnager() {
    if (nOnagerPlaced < nOnager) OnBuild3();
}

void BuildingCreator::placeBallista() {
    if (nBallistaPlaced < nBallista) OnBuild4();
}

} // namespace castra
