#pragma once
// On every building of a battlefield (camp buildings and their construction sites, Gallic
// houses, the artillery) and on the ruins they leave: its place in the building registry, its
// kind and its strength. Soldiers and shots lower the strength; every frame this turns it into
// fires at each step of 30 lost, and at 0 or below into a ruin (houses) or a dying engine
// (artillery), with the registry state and the destruction counters. After a camp raid the
// fires and ruins are cleared.
//
// It reaches up into the camp for one thing: a building the player has chosen again (its
// BuildingSelector open) takes no damage until it is put down.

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
    void Awake() override;
    void Start() override;
    void Update() override;

    // Puts out the fires; a ruin, or an engine still dying, goes and its entry reads -10.
    void cleanFiresAndAshes();

    // The fire offsets of a kind of house: x in [x0, x1), y in [y0, y1), added to the
    // building's position. The camp's houses (step below 100) and the village's differ.
    struct FireArea {
        int x0, x1, y0, y1;
    };
    static FireArea fireArea(int32_t kind, int32_t step);

    // Whether the registry holds this building's entry (a building still on the pad does not).
    bool registered() const;

    int32_t nBuildings = -1;   // index in the building registry; -1 until it is registered
    int32_t buildingIndex = 0; // kind: 0 to 2 houses of a side, 3 onager, 4 ballista
    int32_t doneStrength = 0;  // the last strength acted on
    int32_t strength = 50;     // current strength
    int32_t strength1 = 50;    // strength when placed
    PrefabRef FireBig, FireSmall;
    PrefabRef Destroyed; // the ruin of a destroyed house, the wreck of an engine
    std::vector<ObjRef> fires = std::vector<ObjRef>(static_cast<size_t>(maxFires));
    int32_t nfire = 0;
    bool dying = false;
    Ref<Animator> animator;
    bool cleaned = false;
    Ref<SoundFX> Sound;

  private:
    int32_t state() const;
    void setState(int32_t s) const;
    void putOutFires();
    void fallIntoRuin();
    void startDying();
    void leaveWreck();
    bool lightFire(); // false when no fire could be lit
    Animator* clips();
    void note(const char* what);

    bool noted_ = false; // a missing template or clip is logged once
};

// What is left of a felled engine where it stood, with its footprint: only to be seen. It goes
// with the ruins when the camp is cleared after the raid.
class EngineWreck : public Behaviour {
    CASTRA_COMPONENT(EngineWreck)
  public:
    void describe(Fields&) override {}
    void Update() override;
};

} // namespace castra
