/*
 * Lists the game's shared static fields for a visitor and puts groups of them back to starting
 * values at set moments. The group resets are building blocks: the program-start reset calls
 * several of them and sets what they leave out, while a scene start clears just the per-scene
 * counters. Fields a reset does not mention keep their values, which is how the army and the camp
 * survive a scene change. The camp registry is copied into a compact snapshot before the army
 * leaves for the map. Some resets read fields that others write, so their order matters.
 */
#include "state/classwide.h"

#include <algorithm>

namespace castra {
namespace {

// Taking the array by reference keeps its length N in the type, so the fill covers the whole
// array; a pointer parameter would lose it. T{} is 0 for the int32_t and float arrays used here.
template <class T, std::size_t N> void zero(T (&a)[N]) {
    std::fill(std::begin(a), std::end(a), T{});
}

// Each reference is reset in place: the array keeps its 50 slots, and empty slots refer to
// nothing.
void zeroRuins() {
    for (ObjRef& r : BuildingCreatorState::buildingsDestroyed)
        r.reset();
}

} // namespace

// Fields are passed by reference, so a visitor can write them as well as read them. The names are
// plain strings with no link to the members: a renamed or added field has to be changed here by
// hand.
void visitClassWide(ClassWideVisitor& v) {
    using T = TopManagerState;
    v.field("TopManager.debug", T::debug);
    // The array converts to a span that carries its length, so the visitor gets all 100 slots and
    // not just the first nBuildingsRemaining.
    v.array("TopManager.buildingx", T::buildingx);
    v.array("TopManager.buildingy", T::buildingy);
    v.array("TopManager.buildingtype", T::buildingtype);
    v.field("TopManager.nBuildingsRemaining", T::nBuildingsRemaining);
    v.field("TopManager.step", T::step);
    v.field("TopManager.time", T::time);
    v.field("TopManager.ilang", T::ilang);
    v.field("TopManager.campBuildDone", T::campBuildDone);
    v.field("TopManager.warn1Done", T::warn1Done);
    v.field("TopManager.warn2Done", T::warn2Done);
    v.field("TopManager.loading", T::loading);

    using M = ManagerState;
    v.field("Manager.tLegion", M::tLegion);
    v.field("Manager.tCent", M::tCent);
    v.field("Manager.tCaval", M::tCaval);
    v.field("Manager.tTurtle", M::tTurtle);
    v.field("Manager.tGSoldier1", M::tGSoldier1);
    v.field("Manager.tGSoldier2", M::tGSoldier2);
    v.field("Manager.tGCaval", M::tGCaval);
    v.field("Manager.nlegionair", M::nlegionair);
    v.field("Manager.ncenturion", M::ncenturion);
    v.field("Manager.ncavalry", M::ncavalry);
    v.field("Manager.nturtle", M::nturtle);
    v.field("Manager.nGSoldier1", M::nGSoldier1);
    v.field("Manager.nGSoldier2", M::nGSoldier2);
    v.field("Manager.nGCavalry", M::nGCavalry);
    v.field("Manager.nGSoldier1Killed", M::nGSoldier1Killed);
    v.field("Manager.nGSoldier2Killed", M::nGSoldier2Killed);
    v.field("Manager.nGSoldier3Killed", M::nGSoldier3Killed);
    v.field("Manager.nRSoldier1Killed", M::nRSoldier1Killed);
    v.field("Manager.nRSoldier2Killed", M::nRSoldier2Killed);
    v.field("Manager.nRSoldier3Killed", M::nRSoldier3Killed);
    v.field("Manager.nRSoldier4Killed", M::nRSoldier4Killed);
    // Passed as the vector itself, so a visitor can change its length; the ruin list below is a
    // fixed array and goes out as a span.
    v.refList("Manager.RomanSoldiers", M::RomanSoldiers);
    v.refList("Manager.GallicSoldiers", M::GallicSoldiers);
    v.field("Manager.ilang", M::ilang);

    using B = BuildingCreatorState;
    v.field("BuildingCreator.nBuildingsHouse", B::nBuildingsHouse);
    v.field("BuildingCreator.nBuildings", B::nBuildings);
    v.field("BuildingCreator.nBuildingsLegion", B::nBuildingsLegion);
    v.field("BuildingCreator.nBuildingsCent", B::nBuildingsCent);
    v.field("BuildingCreator.nBuildingsCaval", B::nBuildingsCaval);
    v.field("BuildingCreator.nBuildingsRhouse1Destroyed", B::nBuildingsRhouse1Destroyed);
    v.field("BuildingCreator.nBuildingsRhouse2Destroyed", B::nBuildingsRhouse2Destroyed);
    v.field("BuildingCreator.nBuildingsRhouse3Destroyed", B::nBuildingsRhouse3Destroyed);
    v.field("BuildingCreator.nBuildingsGhouse3Destroyed", B::nBuildingsGhouse3Destroyed);
    v.field("BuildingCreator.nBuildingsGhouse2Destroyed", B::nBuildingsGhouse2Destroyed);
    v.field("BuildingCreator.nBuildingsGhouse1Destroyed", B::nBuildingsGhouse1Destroyed);
    v.field("BuildingCreator.nOnager", B::nOnager);
    v.field("BuildingCreator.nBallista", B::nBallista);
    v.field("BuildingCreator.nOnagerPlaced", B::nOnagerPlaced);
    v.field("BuildingCreator.nBallistaPlaced", B::nBallistaPlaced);
    v.field("BuildingCreator.nBuildingsDestroyed", B::nBuildingsDestroyed);
    v.array("BuildingCreator.buildingx", B::buildingx);
    v.array("BuildingCreator.buildingy", B::buildingy);
    v.array("BuildingCreator.buildingtype", B::buildingtype);
    v.array("BuildingCreator.buildingstate", B::buildingstate);
    v.array("BuildingCreator.buildingspop", B::buildingspop);
    v.refs("BuildingCreator.buildingsDestroyed", B::buildingsDestroyed);
    v.field("BuildingCreator.ArtiMessDone", B::ArtiMessDone);

    v.field("Stats.gold", StatsState::gold);
    v.field("Stats.crystals", StatsState::crystals);
    v.field("Map.sceneIndex", MapState::sceneIndex);
    v.field("SaveLoad.gameLoaded", SaveLoadState::gameLoaded);
    v.field("SaveLoad.oneLoad", SaveLoadState::oneLoad);
    v.field("MenuShop.curSelection", MenuShopState::curSelection);
    v.field("MenuShop.prevSelection", MenuShopState::prevSelection);
    v.field("SoundFX.isSound", SoundFXState::isSound);
    v.field("BuildingDetails.maxFires", BuildingDetailsState::maxFires);

    // Constants go by value, which leaves a visitor nothing to write to. They come after the last
    // field, so the two groups never mix.
    v.constant("Manager.LEGION", M::LEGION);
    v.constant("Manager.CENTURION", M::CENTURION);
    v.constant("Manager.RCAVAL", M::RCAVAL);
    v.constant("Manager.TURTLE", M::TURTLE);
    v.constant("Manager.GSOLDIER1", M::GSOLDIER1);
    v.constant("Manager.GSOLDIER2", M::GSOLDIER2);
    v.constant("Manager.GCAVAL", M::GCAVAL);
    v.constant("Manager.GCIVILBOY", M::GCIVILBOY);
    v.constant("Manager.GCIVILWOMEN", M::GCIVILWOMEN);
    v.constant("Manager.GCIVILOLD", M::GCIVILOLD);
    v.constant("BuildingCreator.noOfBuildings", B::noOfBuildings);
    v.constant("Stats.noOfBuildings", StatsState::noOfBuildings);
    v.constant("MenuShop.noTabs", MenuShopState::noTabs);
    v.constant("MainMenu.noIFElements", MainMenuState::noIFElements);
    v.constant("MainMenu.noScreens", MainMenuState::noScreens);
    v.constant("TabBuildings.noPages", TabBuildingsState::noPages);
    v.constant("TabCreatures.noPages", TabCreaturesState::noPages);
    v.constant("MenuUnitBase.maxTypes", MenuUnitBaseState::maxTypes);
    v.constant("MenuUnitBase.numberOfUnits", MenuUnitBaseState::numberOfUnits);
    v.constant("HardPriceProc.itemsNo", HardPriceProcState::itemsNo);
    v.constant("MenuCompetition.competitionsNo", MenuCompetitionState::competitionsNo);
}

// Must agree with the initial values in the header: a default changed there has to be changed here
// or in the group reset that covers it.
void resetClassWideState() {
    using T = TopManagerState;
    T::debug = false;
    // Also sets nBuildingsRemaining to 0, which is why that count is missing from this list.
    clearBuildingSnapshot();
    T::step = -10;
    T::time = 0;
    T::ilang = 0;
    T::campBuildDone = false;
    T::warn1Done = false;
    T::warn2Done = false;
    T::loading = false;

    managerStartOver();
    // managerStartOver leaves both lists and the language index alone, so they are reset here.
    ManagerState::RomanSoldiers.clear();
    ManagerState::GallicSoldiers.clear();
    ManagerState::ilang = 0;

    buildingCreatorStartOver();

    statsStartOver();
    MapState::sceneIndex = 1;
    SaveLoadState::gameLoaded = false;
    SaveLoadState::oneLoad = true;
    SaveLoadState::lastFailureShown = 0;
    MenuShopState::curSelection = 0;
    MenuShopState::prevSelection = 0;
    SoundFXState::isSound = true;
    BuildingDetailsState::maxFires = 50;
}

// The debug switch is read at the call and the result is a plain number: an index already stored
// does not follow a later change of the switch.
int32_t languageIndex(bool deviceIsFrench) {
    return deviceIsFrench && !TopManagerState::debug ? 1 : 0;
}

// Copies the army totals into the counts of soldiers still to enter, so the totals must be right
// before this runs. With tLegion 8 and tCent 2, nlegionair becomes 8 and ncenturion 2, whatever
// was left over from the scene before. The totals themselves and the Gallic counts stay as they
// are.
void resetOnManagerStart(int32_t ilang) {
    using M = ManagerState;
    M::nlegionair = M::tLegion;
    M::ncenturion = M::tCent;
    M::ncavalry = M::tCaval;
    M::nturtle = M::tTurtle;
    M::RomanSoldiers.clear();
    M::GallicSoldiers.clear();
    M::nGSoldier1Killed = M::nGSoldier2Killed = M::nGSoldier3Killed = 0;
    M::nRSoldier1Killed = M::nRSoldier2Killed = M::nRSoldier3Killed = M::nRSoldier4Killed = 0;
    M::ilang = ilang;
}

// Clears the totals and the waiting counts together; if the totals stayed, the next
// resetOnManagerStart would copy the old army back into the waiting counts.
void managerStartOver() {
    using M = ManagerState;
    M::tLegion = M::tCent = M::tCaval = M::tTurtle = 0;
    M::tGSoldier1 = M::tGSoldier2 = M::tGCaval = 0;
    M::nlegionair = M::ncenturion = M::ncavalry = M::nturtle = 0;
    M::nGSoldier1 = M::nGSoldier2 = M::nGCavalry = 0;
    M::nGSoldier1Killed = M::nGSoldier2Killed = M::nGSoldier3Killed = 0;
    M::nRSoldier1Killed = M::nRSoldier2Killed = M::nRSoldier3Killed = M::nRSoldier4Killed = 0;
}

void topManagerStartOver() {
    using T = TopManagerState;
    // A count of 0 is enough to make the snapshot empty; the old entries stay in the arrays until
    // the next clearBuildingSnapshot.
    T::nBuildingsRemaining = 0;
    T::campBuildDone = T::warn1Done = T::warn2Done = T::loading = false;
    statsStartOver();
    MapState::sceneIndex = 1;
    // Being below 100, this step also makes the next resetOnBuildingCreatorCreated clear the owned
    // artillery.
    T::step = -10;
}

void resetOnBuildingCreatorCreated() {
    using B = BuildingCreatorState;
    // The registry counts as empty from here on, though its arrays still hold the old entries.
    // Anything needed from it must be copied out first, as takeCampSnapshotForMap does.
    B::nBuildings = 0;
    B::nBuildingsLegion = B::nBuildingsCent = B::nBuildingsCaval = 0;
    B::nBuildingsRhouse1Destroyed = B::nBuildingsRhouse2Destroyed = 0;
    B::nBuildingsRhouse3Destroyed = 0;
    B::nBuildingsGhouse3Destroyed = B::nBuildingsGhouse2Destroyed = 0;
    B::nBuildingsGhouse1Destroyed = 0;
    B::nOnagerPlaced = B::nBallistaPlaced = 0;
    B::nBuildingsDestroyed = 0;
    // The artillery the army owns travels with it to the village.
    if (TopManagerState::step < 100)
        B::nOnager = B::nBallista = 0;
}

// Goes further than resetOnBuildingCreatorCreated: it also clears the housing count, the message
// flag, the registry and the ruins, and it drops the artillery at any step.
void buildingCreatorStartOver() {
    using B = BuildingCreatorState;
    B::nBuildingsHouse = 0;
    B::nBuildings = 0;
    B::nBuildingsLegion = B::nBuildingsCent = B::nBuildingsCaval = 0;
    B::nBuildingsRhouse1Destroyed = B::nBuildingsRhouse2Destroyed = 0;
    B::nBuildingsRhouse3Destroyed = 0;
    B::nBuildingsGhouse3Destroyed = B::nBuildingsGhouse2Destroyed = 0;
    B::nBuildingsGhouse1Destroyed = 0;
    B::nOnager = B::nBallista = 0;
    B::nOnagerPlaced = B::nBallistaPlaced = 0;
    B::nBuildingsDestroyed = 0;
    zero(B::buildingx);
    zero(B::buildingy);
    zero(B::buildingtype);
    zero(B::buildingstate);
    zero(B::buildingspop);
    zeroRuins();
    B::ArtiMessDone = false;
}

void statsStartOver() {
    StatsState::gold = 35000;
    StatsState::crystals = 20;
}

void clearBuildingSnapshot() {
    zero(TopManagerState::buildingx);
    zero(TopManagerState::buildingy);
    zero(TopManagerState::buildingtype);
    TopManagerState::nBuildingsRemaining = 0;
}

// Needs the camp's registry count intact, so it has to run before the next BuildingCreator resets
// nBuildings to 0.
void takeCampSnapshotForMap() {
    using B = BuildingCreatorState;
    using T = TopManagerState;
    T::loading = true;
    // Clearing first starts the write index at 0 and leaves zeros behind the last copied entry, so
    // no building of an older snapshot remains.
    clearBuildingSnapshot();
    // Keeps the loop inside the arrays: -3 becomes 0 and copies nothing, 120 becomes 100.
    const int32_t n = std::clamp(B::nBuildings, int32_t{0}, kBuildingSlots);
    for (int32_t i = 0; i < n; ++i) {
        if (B::buildingstate[i] <= 0)
            continue;
        // The count doubles as the write index, which closes the gaps left by skipped entries.
        // With three entries in states 1, 0 and 2, entries 0 and 2 land in slots 0 and 1 and the
        // count ends at 2. It never overtakes i, so k stays below 100.
        const int32_t k = T::nBuildingsRemaining++;
        T::buildingx[k] = B::buildingx[i];
        T::buildingy[k] = B::buildingy[i];
        T::buildingtype[k] = B::buildingtype[i];
    }
}

} // namespace castra
