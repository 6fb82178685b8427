// Hiring soldiers against the camp's housing and the gold, and the counters of the interface.

#include <gtest/gtest.h>

#include <climits>

#include "army/manager.h"
#include "economy/stats.h"
#include "platform/ui.h"
#include "services/relay.h"
#include "support/test_world.h"

namespace castra {
namespace {

// Loads a small camp scene from text, sets housing, army and gold through static counters, hires
// through Manager and reads back counters, messages and labels. The fixture's open builds the
// scene and finds Manager and Stats; a test that checks hiring sets its numbers after it, while
// one that checks starting sets them before. Messages and counters change during the hire itself,
// but labels follow on the next frame, so a frame is run before a label is read.
const char* kCamp = R"(<scene>
  <include part="purse"/>
  <object name="Manager"><Manager ArrowGold="ArrowGold" ArrowJewel="ArrowJewel" StatsObj="Stats"/></object>
  <object name="Legion" tag="LblMaxLegion"><Label text="?"/></object>
  <object name="Cent" tag="LblMaxCent"><Label text="?"/></object>
  <object name="Caval" tag="LblMaxCaval"><Label text="?"/></object>
</scene>)";

// The scene's objects belong to the world; the two pointers are null until open has run and are
// looked up afresh at each call.
class ManagerTest : public ::testing::Test {
  protected:
    // Can be called again within one test to start from a newly loaded scene. The language has to
    // be set before loading, because Manager picks its message language when it starts.
    void open(SystemLanguage lang = SystemLanguage::English) {
        SaveLoadState::gameLoaded = true; // the saved game is not this test's business
        world.e().device().setSystemLanguage(lang);
        std::string err;
        ASSERT_TRUE(world.loadText(kCamp, err)) << err;
        // Lets the components start before they are looked up and used.
        world.frames(1);
        manager = world.scene().Find("Manager")->GetComponent<Manager>();
        stats = world.scene().Find("Stats")->GetComponent<Stats>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(stats, nullptr);
        // Drops whatever starting the scene has left, so that a message seen later comes from the
        // test's own hire.
        stats->userMessagesTxt.clear();
        stats->displayUserMessages = false;
    }
    std::string label(const std::string& name) {
        return world.scene().FindAny(name)->GetComponent<Label>()->text;
    }
    // FindAny also returns an inactive object, which is what makes a hidden arrow readable here.
    bool arrowShown() { return world.scene().FindAny("ArrowGold")->activeSelf(); }

    test::TestWorld world;
    Manager* manager = nullptr;
    Stats* stats = nullptr;
};

// One press of a hire button: the state before it, then what it changes. The hired columns are
// increases over the starting counts, whereas goldAfter is the full amount left.
struct HireCase {
    const char* what;
    const char* handler; // the hire button's handler
    // A tent gives 10 places, an officers' house 5 and a stable 4. Legionaries and turtles share
    // the tents, a turtle taking 9 places.
    int32_t tents, houses, stables;
    int32_t legion, cent, caval, turtle;
    float gold;
    // afterwards
    int32_t hiredLegion, hiredCent, hiredCaval, hiredTurtle;
    float goldAfter;
    const char* english; // "" when the press shows nothing
    const char* french;
    // Set in the rows refused for want of gold; a refusal for want of housing shows no arrow.
    bool arrow;
};

// Each full batch costs 2500: 10 legionaries at 250, 5 centurions at 500, 4 cavalrymen at 625, or
// 1 turtle. When less than a batch fits, the rest is hired at the unit price: one stable with 1
// cavalryman leaves room for 3, costing 1875, so 35000 becomes 33125. Housing is tested before
// gold, so no stable and no gold gives the stable message. Exact prices are accepted, and a
// partial batch that cannot be paid is refused whole, with the text for the full batch.
const HireCase kHires[] = {
    {"a full batch of legionaries", "addLegionair", 2, 0, 0, 0, 0, 0, 0, 35000, 10, 0, 0, 0, 32500, "", "",
     false},
    {"the rest of the room at the unit price", "addLegionair", 2, 0, 0, 12, 0, 0, 0, 35000, 8, 0, 0, 0, 33000,
     "8 legionairs added for a cost of 2000. Max allowed",
     "8 legionairs ajoutes pur un cout de 2000. Max autorise.", false},
    {"no room for legionaries", "addLegionair", 2, 0, 0, 20, 0, 0, 0, 35000, 0, 0, 0, 0, 35000,
     "not enough tents for 10 more legionairs.", "pas assez de tentes pour 10 legionaires de plus.", false},
    {"turtles take the legionaries' room", "addLegionair", 1, 0, 0, 0, 0, 0, 1, 35000, 1, 0, 0, 0, 34750,
     "1 legionairs added for a cost of 250. Max allowed",
     "1 legionairs ajoutes pur un cout de 250. Max autorise.", false},
    {"exactly the batch price", "addLegionair", 1, 0, 0, 0, 0, 0, 0, 2500, 10, 0, 0, 0, 0, "", "", false},
    {"one coin short of a batch", "addLegionair", 1, 0, 0, 0, 0, 0, 0, 2499, 0, 0, 0, 0, 2499,
     "not enough gold to hire 10 more legionairs. Get more gold.",
     "pas assez d'or pour 10 legionaires de plus. Achetez de l'or.", true},
    {"exactly the price of a partial batch", "addLegionair", 2, 0, 0, 12, 0, 0, 0, 2000, 8, 0, 0, 0, 0,
     "8 legionairs added for a cost of 2000. Max allowed",
     "8 legionairs ajoutes pur un cout de 2000. Max autorise.", false},
    {"short of a partial batch", "addLegionair", 2, 0, 0, 12, 0, 0, 0, 1999.5f, 0, 0, 0, 0, 1999.5f,
     "not enough gold to hire 10 more legionairs. Get more gold.",
     "pas assez d'or pour 10 legionaires de plus. Achetez de l'or.", true},
    {"a full batch of centurions", "addCenturion", 0, 1, 0, 0, 0, 0, 0, 35000, 0, 5, 0, 0, 32500, "", "",
     false},
    {"the last centurions", "addCenturion", 0, 1, 0, 0, 2, 0, 0, 35000, 0, 3, 0, 0, 33500,
     "3 centurions added for a cost of 1500. Max allowed",
     "3 centurions ajoutes pur un cout de 1500. Max autorise.", false},
    {"no officers' house", "addCenturion", 3, 0, 3, 0, 0, 0, 0, 35000, 0, 0, 0, 0, 35000,
     "not enough houses for 5 more centurions.", "pas assez de maisons pour 5 centurions de plus.", false},
    {"centurions without gold", "addCenturion", 0, 2, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 100,
     "not enough gold to hire 5 more centurions. Get more gold.",
     "pas assez d'or pour 5 centurions de plus. Achetez de l'or.", true},
    {"a full batch of cavalrymen", "addCavalry", 0, 0, 2, 0, 0, 4, 0, 35000, 0, 0, 4, 0, 32500, "", "",
     false},
    {"the last cavalrymen", "addCavalry", 0, 0, 1, 0, 0, 1, 0, 35000, 0, 0, 3, 0, 33125,
     "3 cavalrymen added for a cost of 1875. Max allowed",
     "3 cavalrymen ajoutes pur un cout de 1875. Max autorise.", false},
    {"no stable, whatever the gold", "addCavalry", 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     "not enough stable for 4 more cavalries.", "pas assez d'écuries pour 4 cavaliers de plus.", false},
    {"cavalry without gold", "addCavalry", 0, 0, 1, 0, 0, 0, 0, 2499, 0, 0, 0, 0, 2499,
     "not enough gold to hire 4 more cavalrymen. Get more gold.",
     "pas assez d'or pour 4 cavaliers de plus. Achetez de l'or.", true},
    {"a turtle in an empty tent", "addTurtle", 1, 0, 0, 0, 0, 0, 0, 35000, 0, 0, 0, 1, 32500, "", "", false},
    {"a turtle in exactly nine places", "addTurtle", 1, 0, 0, 1, 0, 0, 0, 2500, 0, 0, 0, 1, 0, "", "", false},
    {"a turtle with eight places left", "addTurtle", 1, 0, 0, 2, 0, 0, 0, 35000, 0, 0, 0, 0, 35000,
     "not enough tents for 1 more turtle (9 legionairs).",
     "pas assez de tentes pour 1 tortue de plus (9 legionaires).", false},
    {"a turtle without tents", "addTurtle", 0, 0, 0, 0, 0, 0, 0, 35000, 0, 0, 0, 0, 35000,
     "not enough tents for 1 more turtle (9 legionairs).",
     "pas assez de tentes pour 1 tortue de plus (9 legionaires).", false},
    {"a turtle without gold", "addTurtle", 2, 0, 0, 0, 0, 0, 0, 2499, 0, 0, 0, 0, 2499,
     "not enough gold to hire 1 more turle. Get more gold.",
     "pas assez d'or pour 1 tortue de plus. Achetez de l'or.", true},
};

// Runs every row once in English and once in French; the bool is true for French.
class HireTable : public ManagerTest, public ::testing::WithParamInterface<std::tuple<HireCase, bool>> {};

TEST_P(HireTable, FollowsTheHousingAndTheGold) {
    const auto& [c, french] = GetParam();
    // Has to come before the counters are set, because starting copies the army's totals over the
    // waiting counts.
    open(french ? SystemLanguage::French : SystemLanguage::English);
    EXPECT_EQ(Manager::ilang, french ? 1 : 0);
    using B = BuildingCreatorState;
    B::nBuildingsLegion = c.tents;
    B::nBuildingsCent = c.houses;
    B::nBuildingsCaval = c.stables;
    // Both counts begin equal, so one expected increase serves for the pair.
    Manager::tLegion = Manager::nlegionair = c.legion;
    Manager::tCent = Manager::ncenturion = c.cent;
    Manager::tCaval = Manager::ncavalry = c.caval;
    Manager::tTurtle = Manager::nturtle = c.turtle;
    Stats::gold = c.gold;

    // Pressed by name, as the hire button does.
    ASSERT_TRUE(invokeHandler(manager->gameObject(), "Manager", c.handler));

    // The army and the waiting counts grow together.
    EXPECT_EQ(Manager::tLegion, c.legion + c.hiredLegion);
    EXPECT_EQ(Manager::nlegionair, c.legion + c.hiredLegion);
    EXPECT_EQ(Manager::tCent, c.cent + c.hiredCent);
    EXPECT_EQ(Manager::ncenturion, c.cent + c.hiredCent);
    EXPECT_EQ(Manager::tCaval, c.caval + c.hiredCaval);
    EXPECT_EQ(Manager::ncavalry, c.caval + c.hiredCaval);
    EXPECT_EQ(Manager::tTurtle, c.turtle + c.hiredTurtle);
    EXPECT_EQ(Manager::nturtle, c.turtle + c.hiredTurtle);
    EXPECT_FLOAT_EQ(Stats::gold, c.goldAfter);
    // Held as a string so that the comparisons below are by content; an empty one means the press
    // must leave the message flag off.
    const std::string expected = french ? c.french : c.english;
    EXPECT_EQ(stats->displayUserMessages, !expected.empty());
    if (!expected.empty()) {
        EXPECT_EQ(stats->userMessagesTxt, expected);
        world.frames(1); // the message line shows it
        EXPECT_EQ(label("UserMessages"), expected);
    }
    EXPECT_EQ(arrowShown(), c.arrow);
}

// Test names may hold letters, digits and underscores and must be unique within the suite, so two
// rows cannot share the same description. "one coin short of a batch" becomes
// one_coin_short_of_a_batch_en and one_coin_short_of_a_batch_fr.
INSTANTIATE_TEST_SUITE_P(Table, HireTable, ::testing::Combine(::testing::ValuesIn(kHires), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<HireTable::ParamType>& i) {
                             std::string n = std::get<0>(i.param).what;
                             // The cast matters for characters outside ASCII: isalnum is undefined
                             // for a negative char.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n + (std::get<1>(i.param) ? "_fr" : "_en");
                         });

// The turtle's 9 places leave 1 of the tent's 10, so a press for 10 legionaries hires 1 for 250.
// After that both kinds are refused, and neither refusal may touch the gold or the counts.
TEST_F(ManagerTest, ATurtleThenOneLegionaryFillOneTent) {
    open();
    BuildingCreatorState::nBuildingsLegion = 1;
    manager->addTurtle();
    EXPECT_EQ(Manager::tTurtle, 1);
    manager->addLegionair();
    EXPECT_EQ(Manager::tLegion, 1);
    EXPECT_FLOAT_EQ(Stats::gold, 35000 - 2500 - 250);
    EXPECT_EQ(stats->userMessagesTxt, "1 legionairs added for a cost of 250. Max allowed");
    // Cleared so that the next text can come from the second press alone.
    stats->userMessagesTxt.clear();
    manager->addLegionair();
    EXPECT_EQ(stats->userMessagesTxt, "not enough tents for 10 more legionairs.");
    manager->addTurtle();
    EXPECT_EQ(stats->userMessagesTxt, "not enough tents for 1 more turtle (9 legionairs).");
    EXPECT_EQ(Manager::tLegion + 9 * Manager::tTurtle, 10);
    EXPECT_FLOAT_EQ(Stats::gold, 35000 - 2500 - 250);
}

// A refusal on the message line goes as soon as a later hire succeeds, with its gold arrow,
// instead of standing beside the soldiers just hired.
TEST_F(ManagerTest, AHireThatSucceedsClearsTheRefusalBeforeIt) {
    // The arrow field also picks the reason for the refusal: true gives a stable but 100 gold,
    // false gives plenty of gold but no housing.
    struct Case {
        const char* refused;
        const char* then;
        bool arrow;
    };
    const Case cases[] = {
        {"addLegionair", "addLegionair", false}, // no tent, then a tent
        {"addCenturion", "addTurtle", false},
        {"addCavalry", "addCavalry", true}, // no gold, then gold
    };
    // The middle case refuses one kind and hires another, so a success clears the line whatever
    // kind was refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refused) + " then " + c.then);
        open();
        using B = BuildingCreatorState;
        B::nBuildingsLegion = B::nBuildingsCent = 0;
        B::nBuildingsCaval = c.arrow ? 1 : 0;
        // The counts are static and carry over between cases: the 10 legionaries hired in the
        // first would fill the single tent and leave no room for the second case's turtle.
        Manager::tLegion = Manager::tCent = Manager::tCaval = Manager::tTurtle = 0;
        Stats::gold = c.arrow ? 100 : 35000;
        ASSERT_TRUE(invokeHandler(manager->gameObject(), "Manager", c.refused));
        world.frames(1);
        // A single space is the blank message line, so this makes sure there is a refusal to
        // clear.
        ASSERT_NE(label("UserMessages"), " ");
        EXPECT_EQ(arrowShown(), c.arrow);
        // Housing for every kind and ample gold, so the second press succeeds whichever handler it
        // names.
        B::nBuildingsLegion = B::nBuildingsCent = B::nBuildingsCaval = 1;
        Stats::gold = 35000;
        ASSERT_TRUE(invokeHandler(manager->gameObject(), "Manager", c.then));
        world.frames(1);
        EXPECT_EQ(label("UserMessages"), " ");
        EXPECT_FALSE(arrowShown());
    }
}

TEST_F(ManagerTest, TheDebugSwitchKeepsTheMessagesEnglish) {
    // Set before open, since the language is chosen at the start; the device is French, yet the
    // index must be 0.
    TopManagerState::debug = true;
    open(SystemLanguage::French);
    EXPECT_EQ(Manager::ilang, 0);
    manager->addCavalry();
    EXPECT_EQ(stats->userMessagesTxt, "not enough stable for 4 more cavalries.");
    // The ending of the partial-hire message is the last text filled in here; the slots checked
    // after it stay empty.
    EXPECT_EQ(manager->text[9], ". Max allowed");
    EXPECT_TRUE(manager->text[10].empty());
    EXPECT_TRUE(manager->text[49].empty());
}

// The values are set before open because starting is what is tested. Waiting counts are
// overwritten, not added to: 3 waiting and an army of 30 give 30, not 33.
TEST_F(ManagerTest, StartingSendsTheWholeArmyAgainAndClearsTheKills) {
    Manager::tLegion = 30;
    Manager::tCent = 5;
    Manager::tCaval = 4;
    Manager::tTurtle = 2;
    Manager::nlegionair = 3;
    Manager::nGSoldier1Killed = Manager::nRSoldier4Killed = 9;
    // An entry from another scene, which must not survive the start.
    Manager::RomanSoldiers.push_back(ObjRef(world.empty().CreateObject("stale")));
    open(SystemLanguage::French);
    EXPECT_EQ(Manager::nlegionair, 30);
    EXPECT_EQ(Manager::ncenturion, 5);
    EXPECT_EQ(Manager::ncavalry, 4);
    EXPECT_EQ(Manager::nturtle, 2);
    EXPECT_EQ(Manager::nGSoldier1Killed, 0);
    EXPECT_EQ(Manager::nRSoldier4Killed, 0);
    EXPECT_TRUE(Manager::RomanSoldiers.empty());
    EXPECT_EQ(Manager::ilang, 1);
}

// A label reads soldiers, a slash, then places. With 2 tents, 10 legionaries and 1 turtle count as
// 10 + 9 = 19 of 20; 3 stables give 12 places, all taken.
TEST_F(ManagerTest, CountersShowSoldiersAgainstHousing) {
    open();
    world.frames(1);
    EXPECT_EQ(label("Legion"), "0/0"); // a camp without housing
    EXPECT_EQ(label("Cent"), "0/0");
    EXPECT_EQ(label("Caval"), "0/0");

    using B = BuildingCreatorState;
    B::nBuildingsLegion = 2;
    B::nBuildingsCent = 1;
    B::nBuildingsCaval = 3;
    Manager::tLegion = 10;
    Manager::tTurtle = 1;
    Manager::tCent = 4;
    Manager::tCaval = 12;
    // Still below 2 to the 24th, so a float holds it exactly and the label can show every digit.
    Stats::gold = 12345678;
    Stats::crystals = 7;
    world.frames(1);
    EXPECT_EQ(label("Legion"), "19/20");
    EXPECT_EQ(label("Cent"), "4/5");
    EXPECT_EQ(label("Caval"), "12/12");
    EXPECT_EQ(label("GoldLabel"), "12345678");
    EXPECT_EQ(label("CrystalsLabel"), "7");

    // While the director changes scenes nothing is rewritten.
    TopManagerState::loading = true;
    // Changed while the label may not follow: it keeps 4/5 until loading ends, and the next frame
    // then shows 0/5.
    Manager::tCent = 0;
    world.frames(1);
    EXPECT_EQ(label("Cent"), "4/5");
    TopManagerState::loading = false;
    world.frames(1);
    EXPECT_EQ(label("Cent"), "0/5");

    // In the village battle the camp's counters are left alone.
    TopManagerState::step = 100;
    // Differs from the 0 on display, so an unchanged label proves that the refresh was skipped.
    Manager::tCent = 3;
    world.frames(1);
    EXPECT_EQ(label("Cent"), "0/5");
}

// The label objects are added after open and found by tag on a later frame; their names play no
// part. No ballista is placed, so that label reads 0/3.
TEST_F(ManagerTest, VillageCountersShowArtilleryPlacedAgainstOwned) {
    TopManagerState::step = 120;
    open();
    GameObject* onager = world.scene().CreateObject("Onagers");
    onager->tag = "LblMaxOnager";
    auto* lo = onager->AddComponent<Label>();
    GameObject* ballista = world.scene().CreateObject("Ballistas");
    ballista->tag = "LblMaxBallista";
    auto* lb = ballista->AddComponent<Label>();
    BuildingCreatorState::nOnager = 2;
    BuildingCreatorState::nOnagerPlaced = 1;
    BuildingCreatorState::nBallista = 3;
    world.frames(1);
    EXPECT_EQ(lo->text, "1/2");
    EXPECT_EQ(lb->text, "0/3");
}

TEST_F(ManagerTest, HugeCountsNeitherOverflowNorHire) {
    open();
    BuildingCreatorState::nBuildingsLegion = 300000000; // 3e9 places: beyond 32 bits
    // Adding 10 gives 2147483010, still within INT32_MAX, so the full batch is hired while the
    // label has to show a housing total wider than 32 bits.
    Manager::tLegion = 2147483000;
    Stats::gold = 1e9f;
    manager->addLegionair();
    EXPECT_EQ(Manager::tLegion, 2147483010);
    world.frames(1);
    EXPECT_EQ(label("Legion"), "2147483010/3000000000");
    // Near the top of the range only what still fits is hired, and nothing wraps round.
    Manager::tLegion = Manager::nlegionair = INT32_MAX - 3;
    // Housing would allow far more, but the counter has room for 3, so the partial-batch rule
    // applies: 3 at 250 cost 750. The next press finds no room left and gets the housing message.
    manager->addLegionair();
    EXPECT_EQ(Manager::tLegion, INT32_MAX);
    EXPECT_EQ(stats->userMessagesTxt, "3 legionairs added for a cost of 750. Max allowed");
    manager->addLegionair();
    EXPECT_EQ(Manager::tLegion, INT32_MAX);
    EXPECT_EQ(stats->userMessagesTxt, "not enough tents for 10 more legionairs.");
    // The turtle too: at the top of the range it is refused, never wrapped round.
    Manager::tLegion = 0;
    // Ten places per tent less nine per turtle still leaves 2147483647 free, and the gold
    // suffices, so the refusal here comes from the counter's range and not from housing.
    Manager::tTurtle = Manager::nturtle = INT32_MAX;
    BuildingCreatorState::nBuildingsLegion = INT32_MAX;
    manager->addTurtle();
    EXPECT_EQ(Manager::tTurtle, INT32_MAX);
    EXPECT_EQ(Manager::nturtle, INT32_MAX);
}

} // namespace
} // namespace castra
