#pragma once
// The camp builder: buying a building, carrying it over the grid on the moving pad,
// confirming it into the building registry (with a construction site for tents, houses and
// stables) or cancelling it; choosing a placed building again to move, keep or demolish it;
// rebuilding the camp from the director's list when the camp starts; laying out a Gallic
// village; and bringing the artillery onto the village battlefield. Its jobs sit in files
// beside building_creator.cpp: the pad (_pad), choosing again (_again) and laying out a scene
// (_village).
//
// It reaches up into the screens for one thing: a refused purchase closes the shop
// (MainMenu), as the player's tap on the shop's own close button would.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "camp/catalogue.h"
#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class BuildingSelector;
class GrassCollider;
class Label;
class Relay;
class Stats;

class BuildingCreator : public Behaviour, public BuildingCreatorState {
    CASTRA_COMPONENT(BuildingCreator)
public:
    void describe(Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    // The shop's offers.
    void OnBuild0() { build(0); }
    void OnBuild1() { build(1); }
    void OnBuild2() { build(2); }
    void OnBuild3() { build(3); }
    void OnBuild4() { build(4); }
    void VerifyConditions();
    void LoadBuilding();
    void SelectObject(const std::string& tag);

    void Move(int i);
    void MoveNW() { Move(0); }
    void MoveNE() { Move(1); }
    void MoveSE() { Move(2); }
    void MoveSW() { Move(3); }

    // Dragging the building on the pad: whether a finger coming down at this world point takes
    // hold of the building being placed, and the pad put at a point (the caller keeps it on the
    // pad's steps).
    bool grabs(Vec2 world) const;
    void carryTo(Vec2 padAt);

    void OK();
    void PlaceObject();
    void Cancel();

    void OnReselect(int kind);
    void ActivateMovingPad();
    void ActivateStatsObjObjPad();
    void DeactivateStatsObjObjPad();
    void DeactivateStatsObjObjPadSound();
    void CloseBuildFast();
    void CloseArtiBuild();
    void UpdatePrices() {}
    void DecreaseStorage(int) {}

    // Reading the building catalogue named by BuildingsXML (appends to `buildings`).
    bool GetBuildingsXML();
    void instantiateAndRePlaceRomanBuildings(float posX, float posY, int32_t kind);
    // A saved building that cannot be made (no template, no catalogue record) keeps its entry
    // in the registry as it was read, with no object: the next save still holds it.
    void keepUnmade(float x, float y, int32_t kind);
    void placeGallicBuildings(int32_t sceneIndex);
    void instantiateAndPlaceObject(float x, float y, int32_t kind, int32_t sceneIndex);
    void placeOnager();
    void placeBallista();
    void StartOver();

    // A tap chose this placed building (BuildingSelector.ReSelect): it and its footprint
    // become the selection, and the confirmation screen asks what to do with it.
    void chooseAgain(BuildingSelector* building);

    // Something is being placed, chosen or removed: no new purchase starts meanwhile.
    bool busy() const;
    // What the player is told while busy: to place or cancel the building on the pad, or, for a
    // building only chosen (its Move / Demolish / Keep panel open), to answer that panel.
    std::string busyText() const;
    bool removing() const { return removing_; }
    // The registry entry of the building chosen again, or -1.
    int32_t chosenEntry() const { return chosenEntry_; }
    // The footprint detector of the current selection, or null.
    GrassCollider* detector() const;
    // The gold a cancel would give back for the building on the pad now (a new purchase not
    // yet placed, or one being removed): a save made meanwhile counts it as the purse's.
    float refundDue();
    // Whether the footprint of the selection overlaps another footprint or an obstacle where it
    // stands now.
    bool overlapsNow();
    // The registry entry the next placement takes, or -1 when the registry is full.
    int32_t freeEntry() const;
    // How far a new building looks for free ground, in half cells each way from the middle of
    // the view.
    static constexpr int kFreeGroundReach = 12;
    // A demolished or cleared registry entry.
    static constexpr int32_t kClearedState = -10;

    // The texts, English or French.
    static std::array<std::string, 10> hintTexts(int32_t lang);
    static std::string notEnoughGoldText(int32_t lang);
    static std::string registryFullText(int32_t lang);

    // Geometry (scene settings).
    int32_t gridx = 256;
    int32_t gridy = 181;
    int32_t buildingZ = 1;
    float padZ = -5.9f;
    float grassZ = -1.1f;
    int32_t grassi = 3;
    bool pivotCorrection = false;
    bool displacedonZ = false;
    // The objects of the head-up display whose widgets the pad's arrows keep clear of, by name,
    // separated by spaces (names the scene lacks are passed over); the pad's own panel always.
    std::string padClearOf;
    // The arrows' side and the least room between two of them, or between one and the HUD, in
    // pixels of the 1280 x 720 reference screen.
    static constexpr float kArrowSide = 76;
    static constexpr float kArrowGap = 8;

    // Working state.
    int32_t currentSelection = 0;
    ObjRef selectedBuilding;
    ObjRef selectedGrass;
    ObjRef selectedConstruction;
    bool isReselect = false;
    bool inCollision = false;
    int32_t buildingIndex = -1;
    int32_t ilang = 0;
    std::array<std::string, 10> text;
    Catalogue buildings;
    CatalogueRecord dictionary;
    std::string BuildingsXML = std::string(kBuildingsCatalogueFile);
    std::array<std::array<int32_t, 3>, 12> gallicHouses{};

    // Scene references.
    std::vector<PrefabRef> BuildingTemplates;
    PrefabRef Grass3x, Grass4x;
    ObjRef BuildingsGroup;
    ObjRef MovingPad;
    ObjRef DummyObj;
    ObjRef BuildingSelectedPanel;
    ObjRef StatsObjObjPad;
    Ref<Label> StatsObjObjName;
    Ref<Label> StatsObjObjDescription;
    ObjRef ProductionLabel;
    ObjRef StatsObjObjCoin;
    ObjRef StatsObjObjMana;
    Ref<Label> StatsObjObjGoldProduction;
    Ref<Label> StatsObjObjManaProduction;
    ObjRef BuildFast;
    ObjRef ArtiBuild;
    ObjRef ArrowGold;
    ObjRef gameManager;
    ObjRef UIAnchor;
    ObjRef ConfirmationScreen; // asks "demolish or keep" for a building chosen again

private:
    void build(int kind);
    const CatalogueRecord* record(int32_t kind);
    Relay* relay() const;
    void setPause(bool on);
    Stats* stats();
    void sound(const char* what);
    void fail(const std::string& what);
    GameObject* makeFrom(int32_t slot, Vec3 at);
    GameObject* makeFootprint(int32_t kind, Vec3 at);
    void placeArrows();
    std::vector<Rect> padKeepsClearOf(float sw, float sh);
    // The village battlefield's test of the ground under the pad, shown on the footprint.
    void testVillageGround();
    // The camera comes after the pad when it nears the edge of the screen.
    void keepInView();
    // Moves the pad to the nearest free ground within kFreeGroundReach; false (the pad stays)
    // when there is none.
    bool findFreeGround();
    bool groundTakenHere();
    void clearSelection();
    void removeSelection();
    void putBack();
    void dim(const char* button, bool on);
    // One of our own messages on the message line, in the camp builder's language.
    void tell(const char* key);
    void show(GameObject* o, bool on);

    Ref<Stats> stats_;
    ObjRef soundFX_;
    bool removing_ = false;
    int32_t chosenEntry_ = -1;
};

} // namespace castra
