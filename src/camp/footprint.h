#pragma once
// Footprints: the patch of ground tiles under a building. While its building is being placed
// the footprint's detector turns the tiles red over anything solid and tells the confirm
// button to wait.
//
// A footprint object (tagged "Grass") carries a GrassSelector and a GrassCollider; its solid
// shape is made of child objects, one per row of tiles, each with a Collider on the
// "Footprint" layer and a FootprintPart that hands its contacts (and taps) to the footprint.
// Rows of tiles only meet when a tile of one lies on a tile of the other, so two footprints
// touch exactly when they share ground.

#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/sprite.h"

namespace castra {

class GrassSelector : public Behaviour {
    CASTRA_COMPONENT(GrassSelector)
public:
    void describe(Fields& f) override;
    void ReSelect() { isSelected = true; }

    bool isSelected = true; // belongs to the selection being placed
    int32_t grassIndex = -1; // placement serial number of its building; -1 when rebuilt
};

class GrassCollider : public Behaviour {
    CASTRA_COMPONENT(GrassCollider)
public:
    void describe(Fields& f) override;
    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

    // Colours every tile this detector watches.
    void colourTiles(Colour c);
    // Placement: the detector stops listening and the tiles keep their colour.
    void switchOff();
    // A placed building chosen again: the detector listens afresh.
    void switchOn();

    bool isMoving = true;
    bool inCollision = false;
    int32_t collisionCounter = 0;
    bool initializeOwnGrid = true;
    ObjRef selectedGrass;
    std::vector<Ref<Sprite>> singleTiles;
    std::vector<Ref<TiledSprite>> tiledTiles;

    static constexpr Colour kRed{1, 0, 0, 1};
    static constexpr Colour kWhite{1, 1, 1, 1};
    static constexpr Colour kClear{1, 1, 1, 0};

private:
    bool listening() const { return enabled && isMoving; }
};

// On each solid row of a footprint: passes its contacts to the footprint's GrassCollider
// (contacts between rows of the same footprint are not contacts), and a tap on the ground of a
// standing building to that building.
class FootprintPart : public Behaviour {
    CASTRA_COMPONENT(FootprintPart)
public:
    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;
    void OnTap() override;

private:
    GrassCollider* owner();
    bool sameFootprint(const Collision& c);
    Ref<GrassCollider> owner_;
};

// Every plain and tiled sprite under an object takes a colour.
void colourSpritesUnder(GameObject* root, Colour c);
// A footprint is seen only while its building is on the pad; its colliders stay.
void showSpritesUnder(GameObject* root, bool shown);

} // namespace castra
