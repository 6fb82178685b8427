// The camp builder choosing a placed building again: the tap that chooses it, the pad
// brought to it to move it, and putting it back where it stood.

#include "camp/building_creator.h"

#include "camp/building_selector.h"
#include "camp/footprint.h"
#include "camp/grid.h"
#include "combat/artillery.h"
#include "combat/building_details.h"
#include "platform/physics.h"

namespace castra {

namespace {

// The footprint of a placed building chosen again: gold, half seen through.
constexpr Colour kChosenGround{1.0f, 0.82f, 0.25f, 0.6f};

GameObject* firstChildTagged(GameObject* o, const std::string& tag) {
    if (!o) return nullptr;
    for (GameObject* c : o->children())
        if (c->tag == tag && !c->destroyPending()) return c;
    return nullptr;
}

} // namespace

void BuildingCreator::putBack() {
    GameObject* b = selectedBuilding.get();
    GameObject* g = selectedGrass.get();
    const int32_t e = chosenEntry_;
    const float x = buildingx[e], y = buildingy[e];
    const bool ready = isReadyWhenPlaced(b->tag);
    b->setParent(BuildingsGroup.get());
    b->setPosition({x, y, grid::kPlacedBuildingZ});
    g->setParent(b);
    g->setPosition({x + grid::kFootprintDx, y + grid::kFootprintDy,
                    ready ? grid::kPlacedArtilleryGrassZ : grid::kPlacedGrassZ});
    if (auto* sel = b->GetComponent<BuildingSelector>()) sel->isSelected = false;
    if (auto* gs = g->GetComponent<GrassSelector>()) gs->isSelected = false;
    if (GrassCollider* det = detector()) det->switchOff();
    colourSpritesUnder(g, GrassCollider::kClear);
    showSpritesUnder(g, false);
    show(MovingPad.get(), false);
    show(BuildingSelectedPanel.get(), false);
    show(ConfirmationScreen.get(), false);
    DeactivateStatsObjObjPad();
    setPause(false);
    isReselect = false;
    displacedonZ = false;
    debugLog("CancelObject");
    clearSelection();
}

void BuildingCreator::OnReselect(int kind) {
    currentSelection = kind;
    after(0.001, [] {});
}

void BuildingCreator::chooseAgain(BuildingSelector* building) {
    if (!building || busy()) return;
    // During a battle a tap on an engine is a shot order, not a choice.
    if (ArtilleryPiece::shootsOnTap(building->gameObject())) return;
    int kind = -1;
    for (const BuildingKind& k : kBuildingKinds)
        if (building->buildingType == k.tag) kind = k.kind;
    if (kind < 0) return;
    GameObject* b = building->gameObject();
    auto* details = b->GetComponent<BuildingDetails>();
    GameObject* g = firstChildTagged(b, "Grass");
    const int32_t entry = details ? details->nBuildings : -1;
    // Only a standing building of this scene's registry, with its footprint, can be chosen.
    if (!g || entry < 0 || entry >= nBuildings || buildingstate[entry] <= 0) return;

    building->isSelected = true;
    isReselect = true;
    OnReselect(kind);
    selectedBuilding = b;
    selectedGrass = g;
    if (auto* gs = g->GetComponent<GrassSelector>()) gs->isSelected = true;
    chosenEntry_ = entry;
    const BuildingKind* bk = findBuildingKind(kind);
    grassi = bk->grassi;
    pivotCorrection = bk->pivotCorrection;
    // Nothing else starts until it is kept, moved and confirmed, or demolished.
    setPause(true);
    show(ConfirmationScreen.get(), true);
    // The chosen building stands on its footprint, lit, while its panel is open.
    colourSpritesUnder(g, kChosenGround);
    showSpritesUnder(g, true);
}

void BuildingCreator::ActivateMovingPad() {
    GameObject* pad = MovingPad.get();
    GameObject* b = selectedBuilding.get();
    GameObject* g = selectedGrass.get();
    if (!pad || pad->activeSelf() || !b || !g || removing_) return;
    show(pad, true);
    DeactivateStatsObjObjPad();
    // Steered, it is confirmed with the pad's own panel (whose cancel demolishes it, as for any
    // chosen building).
    show(ConfirmationScreen.get(), false);
    show(BuildingSelectedPanel.get(), true);
    colourSpritesUnder(g, GrassCollider::kClear); // on the pad its footprint shows collisions only
    // The pad comes to the building, with its arrows around it.
    const Vec3 at = b->position();
    pad->setPosition({at.x, at.y, padZ});
    placeArrows();
    b->setParent(pad);
    g->setParent(pad);
    if (isReselect || isReadyWhenPlaced(b->tag)) {
        g->setZ(g->position().z - grid::kLiftGrass);
        b->setZ(b->position().z - grid::kLiftBuilding);
        displacedonZ = true;
    }
    if (GrassCollider* det = detector()) det->switchOn();
    showSpritesUnder(g, true);
}

} // namespace castra
