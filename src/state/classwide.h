#pragma once
// Every class-wide field of the game, with its initial value. The behaviours inherit these
// structs, so TopManager::step is a static member of TopManager once TopManager exists.
// The fields keep their values across scene changes; only the save file carries some of them
// from one run of the program to the next. Everything runs on the game thread: plain values.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ref.h"

namespace castra {

// Capacity of the building registry and of the building snapshot, and of the ruin list.
inline constexpr int32_t kBuildingSlots = 100;
inline constexpr int32_t kRuinSlots = 50;

// The campaign director.
struct TopManagerState {
    // When true every text is English whatever the device language (a build switch).
    static inline bool debug = false;
    // The building snapshot: the camp buildings the camp scene rebuilds when it starts.
    // Filled by reading the save file and when the army leaves for the map. Always 100 entries
    // (zeros until filled) so that reading an entry past the valid ones can never fault.
    static inline float buildingx[kBuildingSlots] = {};
    static inline float buildingy[kBuildingSlots] = {};
    static inline int32_t buildingtype[kBuildingSlots] = {};
    static inline int32_t nBuildingsRemaining = 0; // valid entries of the snapshot
    static inline int32_t step = -10;              // the campaign step
    static inline float time = 0;                  // start mark of the running step's timers
    static inline int32_t ilang = 0;               // advisor texts: 1 French, 0 English
    static inline bool campBuildDone = false;
    static inline bool warn1Done = false;
    static inline bool warn2Done = false;
    static inline bool loading = false; // a scene change started by the director is under way
};

// The army.
struct ManagerState {
    // Soldiers in the army (hired and alive), over all scenes.
    static inline int32_t tLegion = 0;
    static inline int32_t tCent = 0;
    static inline int32_t tCaval = 0;
    static inline int32_t tTurtle = 0;
    // Gallic soldiers that have entered the camp and are alive.
    static inline int32_t tGSoldier1 = 0;
    static inline int32_t tGSoldier2 = 0;
    static inline int32_t tGCaval = 0;
    // Soldiers still to enter the battlefield of the current scene.
    static inline int32_t nlegionair = 0;
    static inline int32_t ncenturion = 0;
    static inline int32_t ncavalry = 0;
    static inline int32_t nturtle = 0;
    // Raiders still to enter the camp in the running attack.
    static inline int32_t nGSoldier1 = 0;
    static inline int32_t nGSoldier2 = 0;
    static inline int32_t nGCavalry = 0;
    // Kills since the scene started.
    static inline int32_t nGSoldier1Killed = 0;
    static inline int32_t nGSoldier2Killed = 0;
    static inline int32_t nGSoldier3Killed = 0;
    static inline int32_t nRSoldier1Killed = 0;
    static inline int32_t nRSoldier2Killed = 0;
    static inline int32_t nRSoldier3Killed = 0;
    static inline int32_t nRSoldier4Killed = 0;
    // The soldiers on the field of the current scene.
    static inline std::vector<ObjRef> RomanSoldiers;
    static inline std::vector<ObjRef> GallicSoldiers;
    static inline int32_t ilang = 0; // hiring messages: 1 French, 0 English

    // Soldier kinds.
    static constexpr int32_t LEGION = 1;
    static constexpr int32_t CENTURION = 2;
    static constexpr int32_t RCAVAL = 3;
    static constexpr int32_t TURTLE = 4;
    static constexpr int32_t GSOLDIER1 = 11;
    static constexpr int32_t GSOLDIER2 = 12;
    static constexpr int32_t GCAVAL = 13;
    static constexpr int32_t GCIVILBOY = 14;
    static constexpr int32_t GCIVILWOMEN = 15;
    static constexpr int32_t GCIVILOLD = 16;
};

// The camp builder and its building registry (parallel arrays, entries 0 to nBuildings - 1).
struct BuildingCreatorState {
    static inline int32_t nBuildingsHouse = 0; // housing buildings placed since program start
    static inline int32_t nBuildings = 0;      // entries in the registry of the current scene
    // Standing finished tents, officers' houses and stables.
    static inline int32_t nBuildingsLegion = 0;
    static inline int32_t nBuildingsCent = 0;
    static inline int32_t nBuildingsCaval = 0;
    // Houses destroyed in the current scene: Roman in the camp, Gallic in the village.
    static inline int32_t nBuildingsRhouse1Destroyed = 0;
    static inline int32_t nBuildingsRhouse2Destroyed = 0;
    static inline int32_t nBuildingsRhouse3Destroyed = 0;
    static inline int32_t nBuildingsGhouse3Destroyed = 0;
    static inline int32_t nBuildingsGhouse2Destroyed = 0;
    static inline int32_t nBuildingsGhouse1Destroyed = 0;
    // Artillery owned, and put on the village battlefield.
    static inline int32_t nOnager = 0;
    static inline int32_t nBallista = 0;
    static inline int32_t nOnagerPlaced = 0;
    static inline int32_t nBallistaPlaced = 0;
    static inline int32_t nBuildingsDestroyed = 0;
    // The registry.
    static inline float buildingx[kBuildingSlots] = {};
    static inline float buildingy[kBuildingSlots] = {};
    static inline int32_t buildingtype[kBuildingSlots] = {};
    static inline int32_t buildingstate[kBuildingSlots] = {}; // above 0: standing
    static inline int32_t buildingspop[kBuildingSlots] = {};  // people left in a Gallic house
    static inline ObjRef buildingsDestroyed[kRuinSlots] = {}; // ruins of destroyed buildings
    static inline bool ArtiMessDone = false;

    static constexpr int32_t noOfBuildings = 3;
};

// The resource keeper.
struct StatsState {
    static inline float gold = 35000;
    static inline int32_t crystals = 20; // jewels

    static constexpr int32_t noOfBuildings = 11;
};

// The map between the camp and the village.
struct MapState {
    static inline int32_t sceneIndex = 1; // campaign turn, 1 to 12
};

// The saved game.
struct SaveLoadState {
    static inline bool gameLoaded = false; // the save file has been read in this run
    static inline bool oneLoad = true;     // a reading of the save file may start
    // The reason of the last failed save the player was told of (0: none since the last
    // success), so that a folder that stays full is not announced at every pause.
    static inline int lastFailureShown = 0;
};

// The shop menu.
struct MenuShopState {
    static inline int32_t curSelection = 0;  // 0 buildings, 1 army, 2 shop, 3 options
    static inline int32_t prevSelection = 0;

    static constexpr int32_t noTabs = 5;
};

struct SoundFXState {
    static inline bool isSound = true; // sound effects are on
};

struct BuildingDetailsState {
    static inline int32_t maxFires = 50; // the most fires one building can carry
};

// Classes that only own named constants.
struct MainMenuState {
    static constexpr int32_t noIFElements = 13;
    static constexpr int32_t noScreens = 1;
};
struct TabBuildingsState {
    static constexpr int32_t noPages = 2;
};
struct TabCreaturesState {
    static constexpr int32_t noPages = 2;
};
struct MenuUnitBaseState {
    static constexpr int32_t maxTypes = 3;
    static constexpr int32_t numberOfUnits = 12;
};
struct HardPriceProcState {
    static constexpr int32_t itemsNo = 4;
};
struct MenuCompetitionState {
    static constexpr int32_t competitionsNo = 4;
};

// Visits every class-wide field under its "Class.field" name, in declaration order.
class ClassWideVisitor {
public:
    virtual ~ClassWideVisitor() = default;
    virtual void field(std::string_view name, int32_t& v) = 0;
    virtual void field(std::string_view name, float& v) = 0;
    virtual void field(std::string_view name, bool& v) = 0;
    virtual void array(std::string_view name, std::span<int32_t> v) = 0;
    virtual void array(std::string_view name, std::span<float> v) = 0;
    // Lists and arrays of references to scene objects (dumped as object names or null).
    virtual void refs(std::string_view name, std::span<ObjRef> v) = 0;
    virtual void refList(std::string_view name, std::vector<ObjRef>& v) = 0;
    // Named constants, visited read-only.
    virtual void constant(std::string_view name, int32_t v) = 0;
};

// Every field first (TopManager, Manager, BuildingCreator, Stats, Map, SaveLoad, MenuShop,
// SoundFX, BuildingDetails), then every named constant.
void visitClassWide(ClassWideVisitor& v);

// Program start: every field takes its initial value again (arrays zero, lists empty).
void resetClassWideState();

// ---- Resets of groups of fields, done by the behaviours at the moments named ----

// The language index a behaviour records in its `ilang`: 1 for French when the device speaks
// French and the debug switch is off, else 0.
int32_t languageIndex(bool deviceIsFrench);

// A Manager object starts (every camp and village scene): the waiting counts follow the army,
// the field lists start empty, the seven kill counts are 0, and Manager.ilang is set.
void resetOnManagerStart(int32_t ilang);

// Manager.StartOver: every army count of the Manager is 0 (tLegion to tGCaval, nlegionair to
// nGCavalry, the seven kill counts). The field lists are left alone.
void managerStartOver();

// The state part of TopManager.StartOver: no snapshot, the advice flags and `loading` clear,
// 35000 gold, 20 jewels, turn 1, step -10. The director also calls the Manager's StartOver
// and loads the camp; those are its own.
void topManagerStartOver();

// A BuildingCreator object is created (every scene, before anything starts): the per-scene
// counters are 0; nOnager and nBallista only while the camp is the stage (step below 100).
// nBuildingsHouse, ArtiMessDone and the registry contents are kept.
void resetOnBuildingCreatorCreated();

// BuildingCreator.StartOver: every counter of the camp builder 0, ArtiMessDone clear, the
// registry arrays zero and the ruin list empty.
void buildingCreatorStartOver();

// Stats.StartOver: 35000 gold and 20 jewels.
void statsStartOver();

// An empty building snapshot: its three arrays zero and nBuildingsRemaining 0.
void clearBuildingSnapshot();

// The state part of TopManager.Scene2, when the army leaves the camp for the map: `loading`
// is raised and the snapshot is made again from the standing registry entries (state above 0)
// of index 0 to nBuildings - 1, in index order. A count outside 0 to 100 is read as the
// nearest end of that range.
void takeCampSnapshotForMap();

} // namespace castra
