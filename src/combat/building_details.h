#pragma once
// On every building of a battlefield (camp buildings, Gallic houses, the artillery): its place
// in the building registry, its kind, and its strength. Damage and fire are worked out from
// these fields.

#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class Animator;
class SoundFX;

class BuildingDetails : public Behaviour, public BuildingDetailsState {
    CASTRA_COMPONENT(BuildingDetails)
public:
    void describe(Fields& f) override;

    int32_t nBuildings = 0;     // index in the building registry
    int32_t buildingIndex = 0;  // kind: 0 to 2 houses of a side, 3 onager, 4 ballista
    int32_t doneStrength = 0;   // the last strength acted on
    int32_t strength = 50;      // current strength
    int32_t strength1 = 50;     // strength when placed
    PrefabRef FireBig, FireSmall;
    PrefabRef Destroyed;        // the ruin of a destroyed house
    std::vector<ObjRef> fires = std::vector<ObjRef>(static_cast<size_t>(maxFires));
    int32_t nfire = 0;
    bool dying = false;
    Ref<Animator> animator;
    bool cleaned = false;
    Ref<SoundFX> Sound;
};

} // namespace castra
