/*
 * Checks the text form of a saved game and the code that writes it to a data folder and reads it
 * back, by driving the game's class-wide state directly. Writing tests fill the building registry
 * or the camp snapshot and compare what buildSaveText returns; reading tests hand text to
 * readSaveText and inspect the state and the report. File tests run writeSaveFile and loadSaveFile
 * on real temporary folders, some through a wrapper that makes one file operation fail. T::step
 * decides whether the registry or the snapshot supplies the saved buildings. As all this state is
 * global, the fixture resets it around each test, and loops that need a fresh start reset it
 * again.
 */
#include "economy/stats.h"
#include "persistence/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "state/classwide.h"

namespace castra {
namespace {

namespace fs = std::filesystem;
using B = BuildingCreatorState;
using T = TopManagerState;

// A fresh folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string of our own, and afterwards it holds the real folder name.
        std::string pattern = (fs::path(::testing::TempDir()) / "castra-save-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// A file that cannot be opened gives an empty string, just as an empty file does, so a test that
// cares about absence needs its own fs::exists check.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The folder must already exist, and a failed write is not
// reported here.
void writeAllText(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Appends one building at the next free registry slot. There is no bounds check, so callers keep
// the count within kBuildingSlots. State 0 means destroyed; the tests use 1 and 2 for buildings
// that still stand and are saved.
void addToRegistry(float x, float y, int32_t kind, int32_t state) {
    const int32_t n = B::nBuildings++;
    B::buildingx[n] = x;
    B::buildingy[n] = y;
    B::buildingtype[n] = kind;
    B::buildingstate[n] = state;
}

// Collects the camp snapshot, not the registry: the first nBuildingsRemaining slots in order. This
// is where readSaveText puts the buildings it accepts, so it serves as the result of a reading.
std::vector<SavedBuilding> snapshot() {
    std::vector<SavedBuilding> out;
    for (int32_t i = 0; i < T::nBuildingsRemaining; ++i)
        out.push_back({T::buildingx[i], T::buildingy[i], T::buildingtype[i]});
    return out;
}

struct LogLines {
    std::vector<std::string> lines;
    SaveLog sink() {
        // The returned function keeps a pointer to this object, so the LogLines must stay alive
        // and in place for as long as the sink can be called.
        return [this](const std::string& s) { lines.push_back(s); };
    }
    bool contains(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines)
            s += l + "\n";
        return s;
    }
};

// The exact text for exampleCamp, so the two must change together. Lines come in pairs, a marker
// and then its value; each building has a marker of its own with x,y,kind, and the stats line is
// gold,jewels,turn. The destroyed building at 500,500 has no pair here.
constexpr std::string_view kExampleSave = "###Buildings###\n"
                                          "1024,-362,0\n"
                                          "###Buildings###\n"
                                          "768,0,3\n"
                                          "###LEGION###\n"
                                          "20\n"
                                          "###CENT###\n"
                                          "5\n"
                                          "###CAVAL###\n"
                                          "0\n"
                                          "###TURTLE###\n"
                                          "1\n"
                                          "###STATS###\n"
                                          "35000,20,2\n"
                                          "###EOF1###\n"
                                          "###EOF2###\n";

class SaveFileTest : public ::testing::Test {
protected:
    // Static members outlive a test object, so without a reset on both sides one test's buildings
    // or gold would show up in the next.
    void SetUp() override { resetClassWideState(); }
    void TearDown() override { resetClassWideState(); }

    // The example camp: two standing buildings and a destroyed one between them.
    static void exampleCamp() {
        // At this step the save takes its buildings from the registry. States 1 and 2 both count
        // as standing, while the middle entry with state 0 must be left out without leaving a gap.
        T::step = 30;
        addToRegistry(1024, -362, 0, 1);
        addToRegistry(500, 500, 1, 0);
        addToRegistry(768, 0, 3, 2);
        ManagerState::tLegion = 20;
        ManagerState::tCent = 5;
        ManagerState::tCaval = 0;
        ManagerState::tTurtle = 1;
        StatsState::gold = 35000;
        StatsState::crystals = 20;
        MapState::sceneIndex = 2;
    }
};

// ---- Writing ----

TEST_F(SaveFileTest, CampSaveHoldsTheStandingBuildingsOnly) {
    exampleCamp();
    EXPECT_EQ(buildSaveText(), kExampleSave);
}

TEST_F(SaveFileTest, VillageSaveHoldsTheCampTheArmyLeft) {
    exampleCamp();
    // Copies the standing buildings out of the registry while it still describes the camp. It has
    // to run before the registry is reset for the village, or the camp would be lost.
    takeCampSnapshotForMap();
    // In the village the registry holds Gallic houses, which are never saved.
    resetOnBuildingCreatorCreated();
    // At step 150 the save reads the snapshot, so the two houses added next must not appear in the
    // text.
    T::step = 150;
    addToRegistry(-1000, 200, 2, 1);
    addToRegistry(-1500, 900, 0, 1);
    EXPECT_EQ(buildSaveText(), kExampleSave);
    EXPECT_EQ(buildingsToSave(), (std::vector<SavedBuilding>{{1024, -362, 0}, {768, 0, 3}}));
}

TEST_F(SaveFileTest, NumbersAreWrittenInTheirPlainForms) {
    T::step = 0;
    // Both coordinates are exact binary fractions, so their shortest decimal forms are certain and
    // the comparison does not depend on rounding.
    addToRegistry(37.5f, -0.25f, 4, 1);
    ManagerState::tLegion = -3;
    // The value is below 2^24 = 16777216, so the float holds it exactly. A default stream with six
    // significant digits would print it as 1.23457e+07.
    StatsState::gold = 12345678; // past 7 digits: still plain whole digits
    StatsState::crystals = 0;
    MapState::sceneIndex = 12;
    const std::string text = buildSaveText();
    EXPECT_NE(text.find("###Buildings###\n37.5,-0.25,4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("###LEGION###\n-3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("###STATS###\n12345678,0,12\n"), std::string::npos) << text;
}

TEST_F(SaveFileTest, RegistryCountPastItsCapacityIsNotOverrun) {
    T::step = 0;
    for (int i = 0; i < kBuildingSlots; ++i)
        addToRegistry(static_cast<float>(i), 0, 0, 1);
    // The count now claims more entries than the list may return; buildingsToSave has to stop at
    // 100 instead of trusting it.
    B::nBuildings = 250;
    EXPECT_EQ(buildingsToSave().size(), 100u);
    T::step = 100;
    // At step 100 the snapshot is the source, and a negative count there must give an empty list.
    T::nBuildingsRemaining = -4;
    EXPECT_TRUE(buildingsToSave().empty());
}

TEST_F(SaveFileTest, WhatIsWrittenReadsBackTheSame) {
    // Step 30 saves from the registry and step 150 from the snapshot, so both sources go through
    // the same round trip.
    for (int32_t step : {30, 150}) {
        resetClassWideState();
        // The camp is always set up at step 30; the step under test is set only after the snapshot
        // has been taken.
        T::step = 30;
        // A fixed seed per step makes the positions the same on every run, so a failure can be
        // repeated.
        std::mt19937 rng(static_cast<unsigned>(step));
        std::uniform_real_distribution<float> pos(-3000, 3000);
        // Rounding x to quarters and y to whole numbers gives values that survive the trip through
        // decimal text exactly. Every seventh building gets state 0: i = 0, 7, ... 98 makes 15
        // destroyed, so 85 are saved.
        for (int i = 0; i < 100; ++i)
            addToRegistry(std::round(pos(rng) * 4) / 4, std::round(pos(rng)), i % 5, i % 7 != 0);
        takeCampSnapshotForMap();
        T::step = step;
        ManagerState::tLegion = 31, ManagerState::tCent = 7, ManagerState::tCaval = 4,
        ManagerState::tTurtle = 2;
        StatsState::gold = 987654;
        StatsState::crystals = 13;
        MapState::sceneIndex = 9;
        const std::vector<SavedBuilding> saved = buildingsToSave();
        const std::string text = buildSaveText();

        // Wipes everything, so that the values checked below can only have come from the text.
        resetClassWideState();
        LogLines log;
        const SaveReadReport report = readSaveText(text, log.sink());
        EXPECT_EQ(report.problems, 0) << log.all();
        EXPECT_TRUE(report.endMarker);
        EXPECT_EQ(snapshot(), saved) << step;
        EXPECT_EQ(ManagerState::tLegion, 31);
        EXPECT_EQ(ManagerState::tCent, 7);
        EXPECT_EQ(ManagerState::tCaval, 4);
        EXPECT_EQ(ManagerState::tTurtle, 2);
        EXPECT_EQ(StatsState::gold, 987654.0f);
        EXPECT_EQ(StatsState::crystals, 13);
        EXPECT_EQ(MapState::sceneIndex, 9);
        // Reading fills the snapshot but leaves the registry empty, so the step must be one that
        // saves from the snapshot.
        T::step = 150; // saved again in the village: from the snapshot just read
        EXPECT_EQ(buildSaveText(), text) << "what was read saves as the same text";
    }
}

// ---- Reading ----

struct ReadCase {
    const char* name;
    std::string text;
    // From here to the turn, the whole state expected after reading, including the values the text
    // does not touch.
    std::vector<SavedBuilding> buildings;
    int32_t legion, cent, caval, turtle;
    float gold;
    int32_t crystals, turn;
    // Counts refused values and missing value lines. An unknown marker is logged but is not
    // counted, so a case can expect 0 problems and still name a log line.
    int32_t problems;
    const char* logged; // a part of some log line, or "" for none
};

// Before each reading: a state in which "kept as it was" is visible.
void stateBeforeReading() {
    // Gives each count a value of its own, 7, 8, 9, 10, 1234, 3 and 5, so a value that was kept,
    // cleared or stored in the wrong place can be told apart. The leftovers in snapshot slots 0
    // and 3 show whether reading clears the old buildings.
    resetClassWideState();
    T::buildingx[0] = 5, T::buildingtype[3] = 4;
    T::nBuildingsRemaining = 4;
    ManagerState::tLegion = 7, ManagerState::tCent = 8, ManagerState::tCaval = 9,
    ManagerState::tTurtle = 10;
    StatsState::gold = 1234;
    StatsState::crystals = 3;
    MapState::sceneIndex = 5;
}

// The search goes on after the inserted text, so turning "\n" into "\r\n" does not find its own
// new line end again. The text to replace must not be empty, or the loop would never end.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Each building's x is its index, so the x found in a snapshot slot tells which pair landed there.
std::string manyBuildings(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "###Buildings###\n" + std::to_string(i) + ",1,0\n";
    return s;
}

TEST_F(SaveFileTest, ReadingTakesEachPairOnItsOwn) {
    const std::vector<SavedBuilding> example = {{1024, -362, 0}, {768, 0, 3}};
    const std::vector<SavedBuilding> none;
    const std::string ex(kExampleSave);
    // Columns follow ReadCase: buildings, four army counts, gold, jewels, turn, problems, logged
    // part. Stats parts are judged one by one: "lots,x,2" keeps gold 1234 and jewels 3, takes turn
    // 2 and counts 2 problems. A building is taken whole or not at all. In the last case the blank
    // line is read as a marker with "###LEGION###" as its value, then "4" as a marker with
    // "###CENT###" as its value, so nothing is stored.
    const ReadCase cases[] = {
        {"the example", ex, example, 20, 5, 0, 1, 35000, 20, 2, 0, ""},
        {"CR LF line ends", replaceAll(ex, "\n", "\r\n"), example, 20, 5, 0, 1, 35000, 20, 2, 0,
         ""},
        {"no final line end", ex.substr(0, ex.size() - 1), example, 20, 5, 0, 1, 35000, 20, 2,
         0, ""},
        {"any order, repeats overwrite",
         "###STATS###\n100,1,3\n###LEGION###\n1\n###Buildings###\n1,2,4\n###LEGION###\n2\n"
         "###STATS###\n200,2,4\n###Buildings###\n3,4,1\n###EOF1###\n###EOF2###\n",
         {{1, 2, 4}, {3, 4, 1}}, 2, 8, 9, 10, 200, 2, 4, 0, ""},
        {"stats of two parts keep the turn", "###STATS###\n500,6\n", none, 7, 8, 9, 10, 500, 6,
         5, 0, ""},
        {"stats of one part change only the gold", "###STATS###\n600\n", none, 7, 8, 9, 10, 600,
         3, 5, 0, ""},
        {"stats of four parts", "###STATS###\n600,4,6,99\n", none, 7, 8, 9, 10, 600, 4, 6, 0,
         ""},
        {"unknown marker passed over", "###MANA###\n1500\n###CENT###\n2\n", none, 7, 2, 9, 10,
         1234, 3, 5, 0, "unknown marker \"###MANA###\""},
        {"marker case matters", "###legion###\n50\n###CAVAL###\n4\n", none, 7, 8, 4, 10, 1234,
         3, 5, 0, "unknown marker"},
        {"nothing after the end marker",
         "###TURTLE###\n2\n###EOF1###\n###EOF2###\n###TURTLE###\n3\n", none, 7, 8, 9, 2, 1234,
         3, 5, 0, ""},
        {"no end marker", "###Buildings###\n1,1,1\n###LEGION###\n4\n", {{1, 1, 1}}, 4, 8, 9, 10,
         1234, 3, 5, 0, ""},
        {"a marker without its value line", "###LEGION###\n4\n###CENT###\n", none, 4, 8, 9, 10,
         1234, 3, 5, 1, "\"###CENT###\" has no value line"},
        {"an empty file", "", none, 7, 8, 9, 10, 1234, 3, 5, 0, ""},
        {"army count not a number", "###LEGION###\nabc\n###CENT###\n2.5\n###CAVAL###\n 3 \n",
         none, 7, 8, 3, 10, 1234, 3, 5, 2, "###LEGION### value \"abc\" is not a whole number from 0 to 1000"},
        {"army count out of range", "###LEGION###\n99999999999\n", none, 7, 8, 9, 10, 1234, 3,
         5, 1, "is not a whole number from 0 to 1000"},
        // No more soldiers than a full camp houses, and none below zero.
        {"army counts past what a camp houses",
         "###LEGION###\n2147483647\n###CENT###\n-1\n###CAVAL###\n1001\n###TURTLE###\n1000\n", none, 7, 8, 9,
         1000, 1234, 3, 5, 3, "###LEGION### value \"2147483647\" is not a whole number from 0 to 1000; kept 7"},
        {"jewels below zero or past 2^24", "###STATS###\n5,-2147483648,2\n###STATS###\n6,16777217\n", none, 7, 8,
         9, 10, 6, 3, 2, 2, "jewels value \"-2147483648\" is not a whole number from 0 to 16777216; kept 3"},
        {"jewels of 2^24", "###STATS###\n5,16777216\n", none, 7, 8, 9, 10, 5, 16777216, 5, 0, ""},
        {"stats parts that do not parse", "###STATS###\nlots,x,2\n", none, 7, 8, 9, 10, 1234, 3,
         2, 2, "gold \"lots\" is not a whole number"},
        {"an empty stats line", "###STATS###\n\n", none, 7, 8, 9, 10, 1234, 3, 5, 1,
         "is not a whole number"},
        // The purse is a 32-bit float: gold is read as whole digits it holds exactly.
        {"gold with a fraction is passed over", "###STATS###\n35000.5,1,1\n", none, 7, 8, 9, 10,
         1234, 1, 1, 1, "gold \"35000.5\" is not a whole number"},
        {"gold far past the purse", "###STATS###\n1e30,1,1\n", none, 7, 8, 9, 10, 1234, 1, 1, 1,
         "gold \"1e30\" is not a whole number"},
        {"gold one past 2^24", "###STATS###\n16777217,1,1\n", none, 7, 8, 9, 10, 1234, 1, 1, 1,
         "not a whole number from -16777216 to 16777216"},
        {"gold of 2^24", "###STATS###\n16777216,1,1\n", none, 7, 8, 9, 10, 16777216, 1, 1, 0, ""},
        {"gold below zero", "###STATS###\n-250,1,1\n", none, 7, 8, 9, 10, -250, 1, 1, 0, ""},
        {"turn outside 1 to 12", "###STATS###\n1,1,13\n###STATS###\n1,1,0\n", none, 7, 8, 9, 10,
         1, 1, 5, 2, "campaign turn \"13\" is not 1 to 12"},
        {"building of two parts", "###Buildings###\n1,2\n###Buildings###\n5,6,2\n",
         {{5, 6, 2}}, 7, 8, 9, 10, 1234, 3, 5, 1, "fewer than three parts"},
        {"building that does not parse", "###Buildings###\n1,b,2\n###Buildings###\nnan,1,2\n",
         none, 7, 8, 9, 10, 1234, 3, 5, 2, "does not hold x,y,kind numbers"},
        {"building kind outside 0 to 4",
         "###Buildings###\n1,1,5\n###Buildings###\n1,1,-1\n###Buildings###\n1,1,4\n",
         {{1, 1, 4}}, 7, 8, 9, 10, 1234, 3, 5, 2, "building kind 5 is not 0 to 4"},
        {"building with extra parts", "###Buildings###\n-5.5,2,3,9\n", {{-5.5f, 2, 3}}, 7, 8, 9,
         10, 1234, 3, 5, 0, ""},
        {"values with spaces", "###Buildings###\n 10 , 20 , 1 \n###LEGION###\n 12\n",
         {{10, 20, 1}}, 12, 8, 9, 10, 1234, 3, 5, 0, ""},
        {"one blank line shifts every pair", "\n###LEGION###\n4\n###CENT###\n", none, 7, 8, 9,
         10, 1234, 3, 5, 0, "unknown marker \"\""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the known starting values; otherwise a "kept" value would be one left by the
        // case before.
        stateBeforeReading();
        LogLines log;
        const SaveReadReport report = readSaveText(c.text, log.sink());
        EXPECT_EQ(snapshot(), c.buildings);
        // The slot just past the last building read must be zero. For a case without buildings
        // that is slot 0, which held 5 before.
        EXPECT_EQ(T::buildingx[c.buildings.size()], 0) << "the old snapshot is gone";
        EXPECT_EQ(T::buildingtype[3], c.buildings.size() > 3 ? c.buildings[3].kind : 0);
        EXPECT_EQ(ManagerState::tLegion, c.legion);
        EXPECT_EQ(ManagerState::tCent, c.cent);
        EXPECT_EQ(ManagerState::tCaval, c.caval);
        EXPECT_EQ(ManagerState::tTurtle, c.turtle);
        EXPECT_EQ(StatsState::gold, c.gold);
        EXPECT_EQ(StatsState::crystals, c.crystals);
        EXPECT_EQ(MapState::sceneIndex, c.turn);
        EXPECT_EQ(report.problems, c.problems) << log.all();
        // An empty expected part is a stricter check: the reading must then have logged nothing at
        // all.
        if (*c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << log.all();
        else
            EXPECT_TRUE(log.lines.empty()) << log.all();
        EXPECT_EQ(T::step, -10) << "reading the text leaves the step alone";
    }
}

// Gold and jewels never grow past what a save holds: a purse of more than 2^24 would be
// written but refused when read, which would start the player afresh at 35000.
TEST_F(SaveFileTest, ThePurseStaysWithinWhatASaveReadsBack) {
    struct Case {
        const char* name;
        float gold;
        int32_t added; // by Stats::addCoins
        float refund;  // a building still on the pad
        float saved;   // the gold the save holds and the next run reads back
    };
    // Above 2^24 a float can no longer hold every whole number, which is why the limit lies there.
    // In the first case 16777000 + 1000 = 16778000 is cut to 16777216; in the fourth 1000 + 234 +
    // 50 = 1284 passes unchanged.
    const Case cases[] = {
        {"a reward past 2^24", 16777000, 1000, 0, 16777216},
        {"the largest reward", 16777216, 2147483647, 0, 16777216},
        {"a refund past 2^24", 16777216, 0, 5000, 16777216},
        {"below 2^24 nothing changes", 1000, 234, 50, 1284},
        {"a payment far below zero", 0, -2147483647, 0, -16777216},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetClassWideState();
        T::step = 30;
        StatsState::gold = c.gold;
        Stats::addCoins(c.added);
        // The refund is added to the gold in the text, and the sum is held to the same limit:
        // 16777216 + 5000 is still written as 16777216.
        const std::string text = buildSaveText(c.refund);
        // Clears the purse, so the gold checked below is what the next run would read, not what is
        // still in memory.
        resetClassWideState();
        LogLines log;
        readSaveText(text, log.sink());
        EXPECT_EQ(StatsState::gold, c.saved) << log.all();
        EXPECT_TRUE(log.lines.empty()) << log.all();
    }
    // Jewels the same way, and never below zero.
    struct Jewels {
        int32_t start, added, kept;
    };
    // The first sum, 16777200 + 2147483647, does not fit in 32 bits, so the limit has to be
    // applied without letting the addition wrap round. The second would go below zero and stops at
    // 0.
    for (Jewels j : {Jewels{16777200, 2147483647, 16777216}, Jewels{5, -2147483647, 0}, Jewels{20, 3, 23}}) {
        resetClassWideState();
        StatsState::crystals = j.start;
        Stats::addCrystals(j.added);
        EXPECT_EQ(StatsState::crystals, j.kept) << j.start << " + " << j.added;
    }
}

TEST_F(SaveFileTest, MoreThanAHundredBuildingsAreCutAtTheSnapshotSize) {
    LogLines log;
    const SaveReadReport report =
        readSaveText(manyBuildings(130) + "###LEGION###\n3\n###EOF1###\n", log.sink());
    // Of 130 pairs the first 100 are kept, so slot 99 holds x = 99, and the other 30 are reported
    // together in one log line.
    EXPECT_EQ(T::nBuildingsRemaining, 100);
    EXPECT_EQ(report.buildings, 100);
    EXPECT_EQ(T::buildingx[99], 99);
    EXPECT_EQ(ManagerState::tLegion, 3) << "pairs after the extra buildings are still read";
    EXPECT_TRUE(log.contains("30 building pairs past the 100th passed over")) << log.all();
}

TEST_F(SaveFileTest, ABrokenFileDoesNotFloodTheLog) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "###LEGION###\nbad\n";
    LogLines log;
    const SaveReadReport report = readSaveText(text, log.sink());
    // The report counts every bad pair, while the log holds at most 25 lines and says that more
    // were left out.
    EXPECT_EQ(report.problems, 5000);
    EXPECT_LE(log.lines.size(), 25u);
    EXPECT_TRUE(log.contains("more problems, not logged"));
}

// ---- Loading from the data folder ----

TEST_F(SaveFileTest, LoadingResumesAtTheStepOfTheSavedTurn) {
    struct Case {
        const char* stats;
        int32_t step;
    };
    // Turn 1 resumes at step -10 and the later turns tried, 2 and 12, at -20. "1,1" has no turn
    // part, so the turn stays as the reset left it and the first step applies.
    for (const Case c : {Case{"1,1,1", -10}, Case{"1,1,2", -20}, Case{"1,1,12", -20},
                         Case{"1,1", -10}}) {
        resetClassWideState();
        TempFolder dir;
        writeAllText(dir.file(kSaveFileName), std::string("###STATS###\n") + c.stats + "\n");
        // A step that neither outcome uses, so the check below shows that loading really sets it.
        T::step = 77;
        EXPECT_EQ(loadSaveFile(dir.path(), nullptr), SaveLoadOutcome::Loaded) << c.stats;
        EXPECT_EQ(T::step, c.step) << c.stats;
        EXPECT_TRUE(SaveLoadState::oneLoad);
    }
}

TEST_F(SaveFileTest, NoFileChangesNothingButBlocksAnotherReading) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> make;
    };
    // None of these is an ordinary file of acceptable size. A plain open of the pipe for reading
    // would wait for a writer, so a loader that did that would hang the test.
    const Case cases[] = {
        {"no file", [](const TempFolder&) {}},
        {"a folder in its place",
         [](const TempFolder& d) { fs::create_directory(d.file(kSaveFileName)); }},
        {"a pipe in its place",
         [](const TempFolder& d) { ASSERT_EQ(::mkfifo(d.file(kSaveFileName).c_str(), 0600), 0); }},
        {"far too large",
         [](const TempFolder& d) {
             // The text starts with a valid army pair and is 15 bytes over the limit. The legion
             // count staying 0 below shows that the file is refused whole, not read up to the
             // limit.
             writeAllText(d.file(kSaveFileName),
                          "###LEGION###\n5\n" + std::string(kSaveFileMaxBytes, '#'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetClassWideState();
        TempFolder dir;
        c.make(dir);
        // A marked snapshot, to show that a failed load does not clear the buildings the way
        // reading a text does.
        T::buildingx[0] = 42, T::nBuildingsRemaining = 1;
        LogLines log;
        EXPECT_EQ(loadSaveFile(dir.path(), log.sink()), SaveLoadOutcome::NotFound);
        // After a failed load the flag is false, and a second call in the same run returns
        // NotStarted without touching the state.
        EXPECT_FALSE(SaveLoadState::oneLoad);
        EXPECT_EQ(T::step, -10);
        EXPECT_EQ(T::nBuildingsRemaining, 1);
        EXPECT_EQ(T::buildingx[0], 42);
        EXPECT_EQ(ManagerState::tLegion, 0);
        EXPECT_TRUE(log.contains("No saved game read from " + dir.file(kSaveFileName)))
            << log.all();
        // A good file arriving later is not read in this run.
        fs::remove_all(dir.file(kSaveFileName));
        writeAllText(dir.file(kSaveFileName), kExampleSave);
        EXPECT_EQ(loadSaveFile(dir.path(), nullptr), SaveLoadOutcome::NotStarted);
        EXPECT_EQ(ManagerState::tLegion, 0);
    }
}

TEST_F(SaveFileTest, SavedGameComesBackInTheNextRun) {
    TempFolder dir;
    exampleCamp();
    LogLines log;
    ASSERT_TRUE(writeSaveFile(dir.path(), log.sink()));
    // Comparing the whole list also shows that a successful save logs this one line and nothing
    // more.
    EXPECT_EQ(log.lines, std::vector<std::string>{"GameSaved:" + dir.file(kSaveFileName)});
    EXPECT_EQ(readAll(dir.file(kSaveFileName)), kExampleSave);
    EXPECT_FALSE(fs::exists(dir.file(kSaveTempName)));

    resetClassWideState(); // a new run of the program
    EXPECT_EQ(loadSaveFile(dir.path(), nullptr), SaveLoadOutcome::Loaded);
    EXPECT_EQ(snapshot(), (std::vector<SavedBuilding>{{1024, -362, 0}, {768, 0, 3}}));
    EXPECT_EQ(ManagerState::tLegion, 20);
    EXPECT_EQ(MapState::sceneIndex, 2);
    // The saved turn is 2, so the game resumes at -20 and not at the camp step 30 it was saved in.
    EXPECT_EQ(T::step, -20);
}

// ---- Writing safely ----

// The real file operations, with one of them made to fail.
class FaultyFileSystem : public SaveFileSystem {
public:
    // Names the operation that fails, by the same word it is recorded under in calls. Empty means
    // that nothing fails.
    std::string failing; // "create", "write", "sync", "close", "rename" or "syncFolder"
    // The code the failing operation returns. The operations return 0 for success and an errno
    // value otherwise.
    int error = EIO;
    // Operations in the order they were asked for, recorded before their outcome is known, so the
    // failing one is listed too. Reading is not recorded.
    std::vector<std::string> calls;

    int readFile(const std::string& path, std::string& content) override {
        return real().readFile(path, content);
    }
    int createFile(const std::string& path, int& handle) override {
        calls.push_back("create");
        return failing == "create" ? error : real().createFile(path, handle);
    }
    int writeAll(int handle, std::string_view data) override {
        calls.push_back("write");
        if (failing != "write")
            return real().writeAll(handle, data);
        // The disk fills up half way.
        real().writeAll(handle, data.substr(0, data.size() / 2));
        // Half of the data is already in the temporary file, so a writer that went on to rename it
        // would put a cut-off save in place.
        return error;
    }
    int syncFile(int handle) override {
        calls.push_back("sync");
        return failing == "sync" ? error : real().syncFile(handle);
    }
    int closeFile(int handle) override {
        calls.push_back("close");
        // The handle is really closed even when a failure is reported; otherwise the test would
        // leak it.
        const int err = real().closeFile(handle);
        return failing == "close" ? error : err;
    }
    int renameFile(const std::string& from, const std::string& to) override {
        calls.push_back("rename");
        return failing == "rename" ? error : real().renameFile(from, to);
    }
    int syncFolder(const std::string& folder) override {
        calls.push_back("syncFolder");
        // The real sync runs first and only its result is replaced, as with closing. By this time
        // the rename is done.
        const int err = real().syncFolder(folder);
        return failing == "syncFolder" ? error : err;
    }
    int removeFile(const std::string& path) override {
        calls.push_back("remove");
        const int err = real().removeFile(path);
        return removeFails ? EACCES : err;
    }
    bool removeFails = false; // the removal of the temporary file fails too (after removing it)

private:
    static SaveFileSystem& real() { return posixSaveFileSystem(); }
};

// The one crash-safe writer the save and the campaign's stage share: any file, each step's
// failure reported with the file it failed on, the old file whole up to the rename.
TEST_F(SaveFileTest, TheCrashSafeWriterReportsTheStepThatFailed) {
    struct Case {
        const char* failing;
        const char* step;
        const char* target; // "temp", "file" or "folder"
        bool inPlace;
        bool removeFails;
    };
    // Columns are the failing operation, the step name and target reported, whether the new file
    // is in place, and whether the removal fails too. A failed rename is reported against the
    // final file, and a failed folder sync still counts as in place because the rename went
    // through.
    const Case cases[] = {
        {"", "", "", true, false},
        {"create", "creating", "temp", false, false},
        {"write", "writing", "temp", false, false},
        {"sync", "syncing", "temp", false, false},
        {"close", "closing", "temp", false, false},
        {"rename", "renaming over", "file", false, false},
        {"write", "writing", "temp", false, true},
        {"syncFolder", "syncing the folder", "folder", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.removeFails ? ", the removal too" : ""));
        TempFolder dir;
        const std::string file = dir.file("other.txt"), temp = dir.file("other.txt.tmp");
        writeAllText(file, "old text\n");
        FaultyFileSystem faulty;
        faulty.failing = c.failing;
        faulty.removeFails = c.removeFails;
        const CrashSafeWrite w = writeCrashSafe(faulty, dir.path(), file, temp, "new text\n");

        const bool ok = *c.failing == 0;
        EXPECT_EQ(w.err, ok ? 0 : EIO);
        EXPECT_STREQ(w.step, c.step);
        const std::string target = std::string(c.target) == "temp" ? temp
                                   : std::string(c.target) == "file" ? file
                                   : std::string(c.target) == "folder" ? dir.path()
                                                                        : std::string();
        EXPECT_EQ(w.target, target);
        EXPECT_EQ(w.inPlace, c.inPlace);
        // EACCES differs from the EIO of the failing step, so a removal error that replaced the
        // first error would be noticed.
        EXPECT_EQ(w.removeErr, c.removeFails ? EACCES : 0);
        EXPECT_EQ(readAll(file), c.inPlace ? "new text\n" : "old text\n");
        // Holds even when the removal reports an error, since the wrapper removes the file before
        // returning EACCES.
        EXPECT_FALSE(fs::exists(temp));
        if (!ok) {
            const auto failedAt = std::find(faulty.calls.begin(), faulty.calls.end(), c.failing);
            ASSERT_NE(failedAt, faulty.calls.end());
            // After the failure only cleaning up is allowed: closing the handle and removing the
            // temporary file. A later rename would put bad data in place.
            for (auto it = failedAt + 1; it != faulty.calls.end(); ++it)
                EXPECT_TRUE(*it == "close" || *it == "remove") << *it;
        }
    }
}

TEST_F(SaveFileTest, StepsRunInTheCrashSafeOrder) {
    TempFolder dir;
    FaultyFileSystem faulty;
    ASSERT_TRUE(writeSaveFile(dir.path(), nullptr, faulty));
    // The data is synced before the rename, so the final name never points to contents still
    // waiting to reach the disk. The folder sync comes last because it makes the rename itself
    // lasting. A successful save removes nothing.
    EXPECT_EQ(faulty.calls, (std::vector<std::string>{"create", "write", "sync", "close",
                                                       "rename", "syncFolder"}));
}

TEST_F(SaveFileTest, AFailedStepLeavesTheOldSaveWhole) {
    struct Case {
        const char* step;
        int error;
        bool oldFileStays;
    };
    const Case cases[] = {
        {"create", EACCES, true}, {"write", ENOSPC, true}, {"sync", EIO, true},
        {"close", EIO, true},     {"rename", EXDEV, true},
        // The new file is already in place, only not known to be on the disk yet.
        {"syncFolder", EIO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        resetClassWideState();
        TempFolder dir;
        writeAllText(dir.file(kSaveFileName), kExampleSave);
        // Makes the new text differ from the example save, so the file's contents show which of
        // the two is there.
        ManagerState::tLegion = 999;
        FaultyFileSystem faulty;
        faulty.failing = c.step;
        faulty.error = c.error;
        LogLines log;

        EXPECT_FALSE(writeSaveFile(dir.path(), log.sink(), faulty));

        const std::string now = readAll(dir.file(kSaveFileName));
        if (c.oldFileStays)
            EXPECT_EQ(now, kExampleSave);
        else
            EXPECT_EQ(now, buildSaveText());
        EXPECT_FALSE(fs::exists(dir.file(kSaveTempName)));
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        // rfind with start position 0 can only match at the very beginning, so this tests a
        // prefix.
        EXPECT_EQ(log.lines[0].rfind("Game not saved: ", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(std::strerror(c.error)), std::string::npos) << log.lines[0];
        EXPECT_FALSE(log.contains("GameSaved:"));
        // Nothing is attempted after the failed step.
        const auto failedAt = std::find(faulty.calls.begin(), faulty.calls.end(), c.step);
        ASSERT_NE(failedAt, faulty.calls.end());
        for (auto it = failedAt + 1; it != faulty.calls.end(); ++it)
            EXPECT_TRUE(*it == "close" || *it == "remove") << *it;
    }
}

TEST_F(SaveFileTest, ALinkAtTheTemporaryNameRedirectsNothing) {
    TempFolder dir;
    const std::string elsewhere = dir.file("precious.txt");
    writeAllText(elsewhere, "keep me");
    ASSERT_EQ(::symlink(elsewhere.c_str(), dir.file(kSaveTempName).c_str()), 0);
    LogLines log;
    // The write is refused instead of following the link, and the cleanup removes the link itself,
    // not the file it points to.
    EXPECT_FALSE(writeSaveFile(dir.path(), log.sink()));
    EXPECT_EQ(readAll(elsewhere), "keep me");
    // fs::exists follows links and the target still exists, so a link left behind would make this
    // true.
    EXPECT_FALSE(fs::exists(dir.file(kSaveTempName))) << "the link is cleared away";
    EXPECT_FALSE(fs::exists(dir.file(kSaveFileName)));
    // The next pause saves normally.
    EXPECT_TRUE(writeSaveFile(dir.path(), log.sink()));
    EXPECT_EQ(readAll(dir.file(kSaveFileName)), buildSaveText());
}

TEST_F(SaveFileTest, NoFolderToWriteIn) {
    LogLines log;
    EXPECT_FALSE(writeSaveFile("", log.sink()));
    // A folder that cannot be made: its parent's name is taken by a plain file.
    TempFolder dir;
    // The temporary stream is closed at the end of the statement, so the plain file is there
    // before the next save tries to use it as a folder.
    std::ofstream(dir.file("a-file")) << "x";
    EXPECT_FALSE(writeSaveFile(dir.file("a-file") + "/x", log.sink()));
    // Each of the two refused saves logs one line.
    EXPECT_EQ(log.lines.size(), 2u) << log.all();
    EXPECT_EQ(loadSaveFile("", nullptr), SaveLoadOutcome::NotFound);
}

// A writer killed at any moment leaves one of the two whole saves, never a mix or a part.
TEST_F(SaveFileTest, KilledWriterLeavesOneWholeSave) {
    TempFolder dir;
    const auto stateA = [] {
        resetClassWideState();
        T::step = 30;
        addToRegistry(1024, -362, 0, 1);
        ManagerState::tLegion = 10;
        StatsState::gold = 1000;
        MapState::sceneIndex = 3;
    };
    // Much longer than state A and different in its army, gold and turn, so a part of one text or
    // a mix of both would match neither.
    const auto stateB = [] {
        resetClassWideState();
        T::step = 30;
        for (int i = 0; i < 60; ++i)
            addToRegistry(static_cast<float>(i) * 10.5f, -static_cast<float>(i), i % 5, 1);
        ManagerState::tLegion = 55;
        ManagerState::tTurtle = 2;
        StatsState::gold = 123456;
        MapState::sceneIndex = 7;
    };
    stateA();
    const std::string textA = buildSaveText();
    stateB();
    const std::string textB = buildSaveText();
    // State B is saved first, so a whole file exists before any writer is killed.
    ASSERT_TRUE(writeSaveFile(dir.path(), nullptr));

    // How long one save takes here, to spread the kills over several saves.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        writeSaveFile(dir.path(), nullptr);
    const auto oneSave = (std::chrono::steady_clock::now() - t0) / 10;
    // The delay ranges up to four average saves plus 50 microseconds. If one save took 200
    // microseconds, kills would fall between 0 and 850.
    const auto longest =
        std::chrono::duration_cast<std::chrono::microseconds>(oneSave * 4).count() + 50;

    // The seed differs on each run to vary the moments of the kills, and it is put in the trace so
    // that a failure shows which delays were drawn.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay(0, longest);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 300; ++round) {
        // The child sends one byte through this pipe after its first save, so the parent starts
        // its delay only once the writer is running.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The child has its own copy of the state, so switching between A and B here leaves
            // the parent's untouched. It saves B first, then alternates until it is killed.
            bool a = false;
            bool first = true;
            for (;;) {
                (a ? stateA : stateB)();
                writeSaveFile(dir.path(), nullptr);
                // The byte goes out only after the first save. On failure _exit leaves at once,
                // without flushing output buffers inherited from the parent or running the test
                // program's exit handlers.
                if (first && ::write(ready[1], "x", 1) != 1)
                    ::_exit(3);
                first = false;
                a = !a;
            }
        }
        ::close(ready[1]);
        char c = 0;
        // The parent has closed its own writing end, so if the child dies early the read returns 0
        // instead of waiting for ever.
        const bool started = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Checked only after the child has been killed and waited for, so a failure here leaves no
        // writer running.
        ASSERT_TRUE(started) << "the writer died before its first save";
        // The child must have ended by the kill; an exit of its own, such as status 3, would mean
        // that the round tested nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The same folder serves all 300 rounds, so each writer starts from whatever the previous
        // killed one left there.
        const std::string content = readAll(dir.file(kSaveFileName));
        ASSERT_TRUE(content == textA || content == textB)
            << "round " << round << ": a save that is neither state:\n"
            << content;
        (content == textA ? sawA : sawB) += 1;

        // The whole text must also read back with its end marker and without problems, giving the
        // legion count of its state: 10 for A, 55 for B.
        resetClassWideState();
        const SaveReadReport report = readSaveText(content, nullptr);
        ASSERT_TRUE(report.endMarker);
        ASSERT_EQ(report.problems, 0);
        ASSERT_EQ(ManagerState::tLegion, content == textA ? 10 : 55);
    }
    // Both states must turn up over the rounds; otherwise the kills never caught the writer on
    // both sides of a change, and the test would prove little.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

} // namespace
} // namespace castra
