/*
 * Checks the game's class-wide state by walking it through a visitor and comparing the fields as
 * text. One visitor records names and values, another overwrites the fields with values that
 * differ from their start, and a recording made during static initialisation serves as the
 * reference. Because the state is global, the fixture resets it around each test. Most tests first
 * disturb the state, then call one reset or snapshot function, and check both what it changed and
 * what it had to leave alone.
 */
#include "state/classwide.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace castra {
namespace {

// Every field and constant written out as text, keyed by its name.
class Capture : public ClassWideVisitor {
public:
    // Constants are kept out of this map, so loops over it compare only fields that a reset can
    // restore.
    std::map<std::string, std::string> values;
    // A vector keeps repeats that the maps would merge, which is what lets the uniqueness test see
    // a name visited twice.
    std::vector<std::string> names; // in visiting order, constants included
    // Element counts of the fixed arrays and reference arrays; growable lists report their length
    // in their value text instead.
    std::map<std::string, std::size_t> sizes;
    std::map<std::string, int32_t> constants;

    void field(std::string_view n, int32_t& v) override { put(n, std::to_string(v)); }
    // std::to_string prints six decimals, so two floats that differ by less than that can compare
    // equal here.
    void field(std::string_view n, float& v) override { put(n, std::to_string(v)); }
    void field(std::string_view n, bool& v) override { put(n, v ? "true" : "false"); }
    void array(std::string_view n, std::span<int32_t> v) override {
        std::string s;
        // Each element is followed by a comma, the last one too: 1 and 2 give "1,2,". The expected
        // strings in the tests are built the same way.
        for (int32_t x : v)
            s += std::to_string(x) + ",";
        put(n, s);
        sizes[std::string(n)] = v.size();
    }
    void array(std::string_view n, std::span<float> v) override {
        std::string s;
        for (float x : v)
            s += std::to_string(x) + ",";
        put(n, s);
        sizes[std::string(n)] = v.size();
    }
    // Records only whether each slot is set, not which object it points to.
    void refs(std::string_view n, std::span<ObjRef> v) override {
        std::string s;
        for (const ObjRef& r : v)
            s += r ? "obj," : "null,";
        put(n, s);
        sizes[std::string(n)] = v.size();
    }
    // Only the length is recorded, so a list with different entries but the same size reads as
    // unchanged.
    void refList(std::string_view n, std::vector<ObjRef>& v) override {
        put(n, "list of " + std::to_string(v.size()));
    }
    // Bypasses put() so that the name is listed while values stays free of constants.
    void constant(std::string_view n, int32_t v) override {
        names.emplace_back(n);
        constants[std::string(n)] = v;
    }

private:
    void put(std::string_view n, std::string s) {
        names.emplace_back(n);
        values[std::string(n)] = std::move(s);
    }
};

// Changes every field to a value it never starts with.
class Scramble : public ClassWideVisitor {
public:
    // No integer maps to itself under this step, since v = 3v + 7777 has no whole solution. The
    // start value -10 becomes 7747 and 0 becomes 7777.
    void field(std::string_view, int32_t& v) override { v = v * 3 + 7777; }
    // Only -6.25 would stay the same; 0 becomes 12.5 and 35000 becomes 105012.5.
    void field(std::string_view, float& v) override { v = v * 3 + 12.5f; }
    void field(std::string_view, bool& v) override { v = !v; }
    // Slots count from 1, so even slot 0 differs from its initial zero and slot 99 holds 100.
    // Later tests rely on these numbers.
    void array(std::string_view, std::span<int32_t> v) override {
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<int32_t>(i) + 1;
    }
    // Slot i holds i + 0.5, for example 7.5 in slot 7.
    void array(std::string_view, std::span<float> v) override {
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<float>(i) + 0.5f;
    }
    // References are left as they are, so the reset test has to exempt the one array of them from
    // its "was changed" check.
    void refs(std::string_view, std::span<ObjRef>) override {}
    // Three default entries are enough to tell the list from the empty one at the start.
    void refList(std::string_view, std::vector<ObjRef>& v) override { v.resize(3); }
    void constant(std::string_view, int32_t) override {}
};

// Returns text copies, so a capture keeps its content when the state changes later.
Capture capture() {
    Capture c;
    visitClassWide(c);
    return c;
}

// Taken while the test program starts, before any test has touched the state.
const Capture gAtProgramStart = capture();

class ClassWideTest : public ::testing::Test {
protected:
    // Puts the state at its initial values even if something outside this fixture changed it
    // earlier in the process.
    void SetUp() override { resetClassWideState(); }
    // Keeps values set by a test from leaking into whatever runs next in the same process.
    void TearDown() override { resetClassWideState(); }
};

TEST_F(ClassWideTest, StartsWithTheGameInitialValues) {
    // Matches the text Capture builds for 100 zero integers, trailing comma included.
    const std::string zeros100 = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "0,";
        return s;
    }();
    // Goes through std::to_string so that the zeros have the same decimals as in the capture.
    const std::string fzeros100 = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += std::to_string(0.0f) + ",";
        return s;
    }();
    const std::string nulls50 = [] {
        std::string s;
        for (int i = 0; i < 50; ++i)
            s += "null,";
        return s;
    }();
    // Written out by hand rather than derived from the state, so a changed initial value fails
    // here even when reset and program start still agree with each other.
    const std::map<std::string, std::string> expected = {
        {"TopManager.debug", "false"},
        {"TopManager.step", "-10"},
        {"TopManager.nBuildingsRemaining", "0"},
        {"TopManager.time", std::to_string(0.0f)},
        {"TopManager.buildingx", fzeros100},
        {"TopManager.buildingtype", zeros100},
        {"TopManager.loading", "false"},
        {"Manager.tLegion", "0"},
        {"Manager.nRSoldier4Killed", "0"},
        {"Manager.RomanSoldiers", "list of 0"},
        {"Manager.GallicSoldiers", "list of 0"},
        {"Manager.ilang", "0"},
        {"BuildingCreator.nBuildings", "0"},
        {"BuildingCreator.nOnager", "0"},
        {"BuildingCreator.buildingx", fzeros100},
        {"BuildingCreator.buildingstate", zeros100},
        {"BuildingCreator.buildingspop", zeros100},
        {"BuildingCreator.buildingsDestroyed", nulls50},
        {"BuildingCreator.ArtiMessDone", "false"},
        {"Stats.gold", std::to_string(35000.0f)},
        {"Stats.crystals", "20"},
        {"Map.sceneIndex", "1"},
        {"SaveLoad.gameLoaded", "false"},
        {"SaveLoad.oneLoad", "true"},
        {"MenuShop.curSelection", "0"},
        {"SoundFX.isSound", "true"},
        {"BuildingDetails.maxFires", "50"},
    };
    // SetUp has already run the reset, so this is the state after resetClassWideState.
    const Capture now = capture();
    for (const auto& [name, value] : expected) {
        // Must stop the test on a missing name, because at() below would throw.
        ASSERT_TRUE(gAtProgramStart.values.count(name)) << name << " is not visited";
        EXPECT_EQ(gAtProgramStart.values.at(name), value) << name << " at program start";
        EXPECT_EQ(now.values.at(name), value) << name << " after resetClassWideState";
    }
}

TEST_F(ClassWideTest, ResetGivesBackExactlyTheProgramStart) {
    Scramble scramble;
    visitClassWide(scramble);
    const Capture changed = capture();
    // The ruin list can only point at live scene objects; it is checked for nulls above.
    for (const auto& [name, value] : gAtProgramStart.values)
        if (name != "BuildingCreator.buildingsDestroyed") {
            // Guards the check that follows: a field the scramble left alone would match after the
            // reset even if the reset skipped it.
            EXPECT_NE(changed.values.at(name), value) << name << " was not changed by the test";
        }

    resetClassWideState();
    const Capture after = capture();
    for (const auto& [name, value] : gAtProgramStart.values)
        EXPECT_EQ(after.values.at(name), value) << name;
}

TEST_F(ClassWideTest, NamesAreUniqueAndClassDotField) {
    const std::set<std::string> classes = {
        "TopManager", "Manager",  "BuildingCreator", "Stats",         "Map",
        "SaveLoad",   "MenuShop", "SoundFX",         "BuildingDetails", "MainMenu",
        "TabBuildings", "TabCreatures", "MenuUnitBase", "HardPriceProc", "MenuCompetition"};
    // regex_match needs the whole name to fit, so exactly one dot is allowed: "Stats.gold" passes,
    // a name with two dots does not.
    const std::regex shape("([A-Z][A-Za-z]*)\\.([A-Za-z][A-Za-z0-9]*)");
    std::set<std::string> seen;
    for (const std::string& name : gAtProgramStart.names) {
        std::smatch m;
        // An assertion, since the class name is read from the first group, which is only filled on
        // a match.
        ASSERT_TRUE(std::regex_match(name, m, shape)) << name;
        EXPECT_TRUE(classes.count(m[1].str())) << name << " names an unknown class";
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(seen.insert(name).second) << name << " is visited twice";
    }
    // 12 + 24 + 23 fields of the three big classes, 9 of the small ones, 21 constants.
    EXPECT_EQ(gAtProgramStart.values.size(), 12u + 24u + 23u + 9u);
    EXPECT_EQ(gAtProgramStart.constants.size(), 21u);
    EXPECT_EQ(gAtProgramStart.names.front(), "TopManager.debug");
}

TEST_F(ClassWideTest, ArraysHaveTheirFixedCapacity) {
    for (const char* name :
         {"TopManager.buildingx", "TopManager.buildingy", "TopManager.buildingtype",
          "BuildingCreator.buildingx", "BuildingCreator.buildingy",
          "BuildingCreator.buildingtype", "BuildingCreator.buildingstate",
          "BuildingCreator.buildingspop"})
        EXPECT_EQ(gAtProgramStart.sizes.at(name), 100u) << name;
    // The ruin list has its own, smaller capacity than the building registry.
    EXPECT_EQ(gAtProgramStart.sizes.at("BuildingCreator.buildingsDestroyed"), 50u);
}

TEST_F(ClassWideTest, NamedConstants) {
    const std::map<std::string, int32_t> expected = {
        {"Manager.LEGION", 1},          {"Manager.CENTURION", 2},
        {"Manager.RCAVAL", 3},          {"Manager.TURTLE", 4},
        {"Manager.GSOLDIER1", 11},      {"Manager.GSOLDIER2", 12},
        {"Manager.GCAVAL", 13},         {"Manager.GCIVILBOY", 14},
        {"Manager.GCIVILWOMEN", 15},    {"Manager.GCIVILOLD", 16},
        {"BuildingCreator.noOfBuildings", 3}, {"Stats.noOfBuildings", 11},
        {"MenuShop.noTabs", 5},         {"MainMenu.noIFElements", 13},
        {"MainMenu.noScreens", 1},      {"TabBuildings.noPages", 2},
        {"TabCreatures.noPages", 2},    {"MenuUnitBase.maxTypes", 3},
        {"MenuUnitBase.numberOfUnits", 12}, {"HardPriceProc.itemsNo", 4},
        {"MenuCompetition.competitionsNo", 4},
    };
    // Comparing whole maps also catches a constant that was added or dropped, not just a changed
    // value.
    EXPECT_EQ(gAtProgramStart.constants, expected);
}

TEST_F(ClassWideTest, LanguageIndexFollowsTheDeviceUnlessDebug) {
    struct Case {
        bool french, debug;
        int32_t expected;
    };
    // Debug wins over the device language: French alone gives 1, French with debug gives 0.
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{true, true, 0},
                         Case{false, true, 0}}) {
        TopManagerState::debug = c.debug;
        EXPECT_EQ(languageIndex(c.french), c.expected) << c.french << c.debug;
    }
}

TEST_F(ClassWideTest, ManagerStartSendsTheWholeArmyAgain) {
    using M = ManagerState;
    // The totals differ from the current counts set next, so a count that was not refilled shows:
    // nlegionair must go from 3 to 20.
    M::tLegion = 20, M::tCent = 5, M::tCaval = 4, M::tTurtle = 1;
    M::nlegionair = 3, M::ncenturion = 9, M::ncavalry = 9, M::nturtle = 9;
    // Deliberately unequal, so copying the raiders' total into their count would be noticed.
    M::tGSoldier1 = 6, M::nGSoldier1 = 7;
    M::nGSoldier1Killed = M::nGSoldier3Killed = M::nRSoldier1Killed = M::nRSoldier4Killed = 2;
    M::RomanSoldiers.resize(2);
    M::GallicSoldiers.resize(3);

    resetOnManagerStart(1);

    EXPECT_EQ(M::nlegionair, 20);
    EXPECT_EQ(M::ncenturion, 5);
    EXPECT_EQ(M::ncavalry, 4);
    EXPECT_EQ(M::nturtle, 1);
    EXPECT_TRUE(M::RomanSoldiers.empty());
    EXPECT_TRUE(M::GallicSoldiers.empty());
    // One sum covers all seven kill counters, four of which were set to 2 above.
    EXPECT_EQ(M::nGSoldier1Killed + M::nGSoldier2Killed + M::nGSoldier3Killed +
                  M::nRSoldier1Killed + M::nRSoldier2Killed + M::nRSoldier3Killed +
                  M::nRSoldier4Killed,
              0);
    // The argument of resetOnManagerStart ends up here as the language index.
    EXPECT_EQ(M::ilang, 1);
    // The raiders are not the Manager start's business.
    EXPECT_EQ(M::tGSoldier1, 6);
    EXPECT_EQ(M::nGSoldier1, 7);
    // The total is copied, not used up, so the next start can refill from it again.
    EXPECT_EQ(M::tLegion, 20);
}

TEST_F(ClassWideTest, ManagerStartOverZeroesEveryArmyCount) {
    Scramble scramble;
    visitClassWide(scramble);
    managerStartOver();
    const Capture c = capture();
    for (const char* name :
         {"tLegion", "tCent", "tCaval", "tTurtle", "tGSoldier1", "tGSoldier2", "tGCaval",
          "nlegionair", "ncenturion", "ncavalry", "nturtle", "nGSoldier1", "nGSoldier2",
          "nGCavalry", "nGSoldier1Killed", "nGSoldier2Killed", "nGSoldier3Killed",
          "nRSoldier1Killed", "nRSoldier2Killed", "nRSoldier3Killed", "nRSoldier4Killed"})
        EXPECT_EQ(c.values.at(std::string("Manager.") + name), "0") << name;
    // Starting over clears the counts but leaves the soldier lists at the length the scramble gave
    // them.
    EXPECT_EQ(c.values.at("Manager.RomanSoldiers"), "list of 3");
    EXPECT_NE(ManagerState::ilang, 0);
    // Crystals were scrambled from 20 to 7837; a 20 here would mean the purse was refilled too.
    EXPECT_NE(StatsState::crystals, 20);
}

TEST_F(ClassWideTest, TopManagerStartOverGivesANewCampaign) {
    Scramble scramble;
    visitClassWide(scramble);
    // Read after the scramble, so that the last two checks can show the clock and the army total
    // were not touched.
    const float timeBefore = TopManagerState::time;
    const int32_t legionBefore = ManagerState::tLegion;

    topManagerStartOver();

    EXPECT_EQ(TopManagerState::nBuildingsRemaining, 0);
    EXPECT_FALSE(TopManagerState::campBuildDone);
    EXPECT_FALSE(TopManagerState::warn1Done);
    EXPECT_FALSE(TopManagerState::warn2Done);
    EXPECT_FALSE(TopManagerState::loading);
    EXPECT_EQ(StatsState::gold, 35000.0f);
    EXPECT_EQ(StatsState::crystals, 20);
    EXPECT_EQ(MapState::sceneIndex, 1);
    EXPECT_EQ(TopManagerState::step, -10);
    EXPECT_EQ(TopManagerState::time, timeBefore);
    EXPECT_EQ(ManagerState::tLegion, legionBefore);
}

TEST_F(ClassWideTest, BuildingCreatorCreationKeepsArtilleryOnlyInTheVillage) {
    struct Case {
        int32_t step;
        int32_t onagersAfter;
    };
    // The boundary lies between 99 and 100: below step 100 both artillery counts drop to 0, from
    // 100 on the 2 of each stay.
    for (const Case c : {Case{-10, 0}, Case{99, 0}, Case{100, 2}, Case{150, 2}}) {
        // Each case starts afresh, since the previous one left its own counts and step behind.
        resetClassWideState();
        Scramble scramble;
        visitClassWide(scramble);
        using B = BuildingCreatorState;
        // Set after the scramble, which would otherwise overwrite them.
        B::nOnager = 2, B::nBallista = 2;
        TopManagerState::step = c.step;
        // These two belong to the same class but must survive the call, so their scrambled values
        // are kept for comparison.
        const int32_t houses = B::nBuildingsHouse;
        const bool artiMess = B::ArtiMessDone;

        resetOnBuildingCreatorCreated();

        EXPECT_EQ(B::nOnager, c.onagersAfter) << c.step;
        EXPECT_EQ(B::nBallista, c.onagersAfter) << c.step;
        for (int32_t v :
             {B::nBuildings, B::nBuildingsLegion, B::nBuildingsCent, B::nBuildingsCaval,
              B::nBuildingsRhouse1Destroyed, B::nBuildingsRhouse2Destroyed,
              B::nBuildingsRhouse3Destroyed, B::nBuildingsGhouse1Destroyed,
              B::nBuildingsGhouse2Destroyed, B::nBuildingsGhouse3Destroyed, B::nOnagerPlaced,
              B::nBallistaPlaced, B::nBuildingsDestroyed})
            EXPECT_EQ(v, 0) << c.step;
        EXPECT_EQ(B::nBuildingsHouse, houses);
        EXPECT_EQ(B::ArtiMessDone, artiMess);
        // Only the counters go back to zero; slot 7 still holds the scrambled 7.5 and slot 99 of
        // the states holds 100.
        EXPECT_EQ(B::buildingx[7], 7.5f) << "the registry contents stay";
        EXPECT_EQ(B::buildingstate[99], 100);
    }
}

TEST_F(ClassWideTest, BuildingCreatorStartOverClearsEverythingOfTheCampBuilder) {
    Scramble scramble;
    visitClassWide(scramble);
    buildingCreatorStartOver();
    const Capture c = capture();
    for (const auto& [name, value] : gAtProgramStart.values)
        if (name.rfind("BuildingCreator.", 0) == 0) {
            EXPECT_EQ(c.values.at(name), value) << name;
        }
    // TopManager has an array with the same field name, and its scrambled content must survive.
    EXPECT_NE(c.values.at("TopManager.buildingx"), gAtProgramStart.values.at("TopManager.buildingx"));
}

TEST_F(ClassWideTest, StatsStartOverRefillsThePurse) {
    StatsState::gold = 12;
    // A negative balance shows that the refill assigns the amount rather than adding to it.
    StatsState::crystals = -3;
    statsStartOver();
    EXPECT_EQ(StatsState::gold, 35000.0f);
    EXPECT_EQ(StatsState::crystals, 20);
}

TEST_F(ClassWideTest, LeavingForTheMapSnapshotsTheStandingBuildings) {
    using B = BuildingCreatorState;
    using T = TopManagerState;
    // A stale snapshot from an earlier turn, longer than the new one.
    for (int i = 0; i < 10; ++i)
        T::buildingx[i] = 999, T::buildingtype[i] = 4;
    T::nBuildingsRemaining = 10;
    const float xs[] = {1024, 768, -362, 37.5f};
    const int32_t kinds[] = {0, 3, 1, 2};
    // State 0 is left out of the snapshot while 1 and 2 are both kept, so sources 0, 1 and 3 land
    // in slots 0, 1 and 2.
    const int32_t states[] = {1, 1, 0, 2};
    for (int i = 0; i < 4; ++i)
        B::buildingx[i] = xs[i], B::buildingy[i] = -xs[i], B::buildingtype[i] = kinds[i],
        B::buildingstate[i] = states[i];
    B::buildingstate[4] = 1; // past nBuildings: not part of the registry
    B::nBuildings = 4;

    takeCampSnapshotForMap();

    EXPECT_TRUE(T::loading);
    // Three of the four registered buildings have a nonzero state; slot 4 is beyond nBuildings and
    // does not count.
    ASSERT_EQ(T::nBuildingsRemaining, 3);
    EXPECT_EQ(T::buildingx[0], 1024);
    EXPECT_EQ(T::buildingx[1], 768);
    // The fourth building moves up into the gap left by the third, and its y and type must move
    // with it.
    EXPECT_EQ(T::buildingx[2], 37.5f);
    EXPECT_EQ(T::buildingy[2], -37.5f);
    EXPECT_EQ(T::buildingtype[1], 3);
    EXPECT_EQ(T::buildingtype[2], 2);
    EXPECT_EQ(T::buildingx[3], 0) << "entries past the snapshot are fresh zeros";
    EXPECT_EQ(T::buildingtype[9], 0);
}

TEST_F(ClassWideTest, SnapshotCountOutsideTheRegistryIsClamped) {
    using B = BuildingCreatorState;
    // With all slots standing, none is filtered out, so the resulting count shows the clamped
    // range directly.
    for (int i = 0; i < kBuildingSlots; ++i)
        B::buildingstate[i] = 1, B::buildingx[i] = static_cast<float>(i);
    struct Case {
        int32_t nBuildings, expected;
    };
    // -5 is raised to 0 and 5000 is cut to 100, while 0 and 100 are the ends of the valid range.
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{100, 100}, Case{5000, 100}}) {
        B::nBuildings = c.nBuildings;
        takeCampSnapshotForMap();
        EXPECT_EQ(TopManagerState::nBuildingsRemaining, c.expected) << c.nBuildings;
    }
    // The last case asked for 5000 buildings, and the final real slot must still have been copied.
    EXPECT_EQ(TopManagerState::buildingx[99], 99);
}

TEST_F(ClassWideTest, ClearingTheSnapshotZeroesItsArrays) {
    TopManagerState::buildingx[50] = 3;
    // Slot 99 lies past the count of 51 set below, so clearing must cover the whole array and not
    // just the counted part.
    TopManagerState::buildingy[99] = 3;
    TopManagerState::buildingtype[0] = 3;
    TopManagerState::nBuildingsRemaining = 51;
    clearBuildingSnapshot();
    EXPECT_EQ(TopManagerState::buildingx[50], 0);
    EXPECT_EQ(TopManagerState::buildingy[99], 0);
    EXPECT_EQ(TopManagerState::buildingtype[0], 0);
    EXPECT_EQ(TopManagerState::nBuildingsRemaining, 0);
}

} // namespace
} // namespace castra
