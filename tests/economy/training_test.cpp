// The training queue: queueing and its refusals, the queue positions, the countdown and the jewel
// price, finishing with jewels, cancelling, the hand-over to the background trainer and back,
// and a broken unit catalogue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "economy/stats.h"
#include "economy/training.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/relay.h"
#include "support/test_world.h"
#include "ui/menus.h"

namespace castra {
namespace {

// A unit record; an empty field is left out.
struct Unit {
    std::string time = "1", cost = "100", gold = "true", description = "";
};

std::string catalogueText(const std::vector<Unit>& units) {
    std::string xml = "<Units>\n";
    for (size_t n = 0; n < units.size(); ++n) {
        const Unit& u = units[n];
        xml += "<Unit><ID>" + std::to_string(n) + "</ID><Name>Unit " + std::to_string(n) + "</Name>";
        xml += "<Description>" + (u.description.empty() ? "Unit " + std::to_string(n) + " trains." : u.description) +
               "</Description>";
        if (!u.time.empty()) xml += "<Time>" + u.time + "</Time>";
        if (!u.gold.empty()) xml += "<GoldBased>" + u.gold + "</GoldBased>";
        if (!u.cost.empty()) xml += "<ResCost>" + u.cost + "</ResCost>";
        xml += "</Unit>\n";
    }
    return xml + "</Units>\n";
}

// Slot 0: time 5, slot 1: time 30, slot 2: time 2, slot 3: mana-based, the rest time 1.
std::vector<Unit> standardUnits() {
    std::vector<Unit> u(12);
    u[0] = {"5", "100", "true", "Zero trains."};
    u[1] = {"30", "200", "true", "One trains."};
    u[2] = {"2", "300", "true", ""};
    u[3] = {"3", "400", "false", "Three needs mana."};
    return u;
}

const char* kScene = R"(<scene name="sc1">
  <object name="GameManager"><Relay currentTab="2" MenuUnit="TabShop" MenuUnitProc="UnitProc"/></object>
  <object name="Stats"><Stats UserMessages="UserMessages"/></object>
  <object name="UserMessages"><Label text=" "/></object>
  <include part="trainer"/>
  <include part="training"/>
</scene>)";

class Training : public ::testing::Test {
protected:
    // Builds the menu on the given catalogue and opens it.
    void open(const std::vector<Unit>& units = standardUnits()) {
        std::string err;
        ASSERT_TRUE(world.loadText(kScene, err, "sc1")) << err;
        const std::string path = ::testing::TempDir() + "/training_test_units.xml";
        std::ofstream(path) << catalogueText(units);
        menu()->UnitsXML = path;
        world.frames(1);
        obj("TabShop")->SetActive(true);
        world.frames(1);
        ASSERT_TRUE(menu()->started());
    }
    GameObject* obj(const std::string& name) { return world.scene().FindAny(name); }
    MenuUnit* menu() { return obj("TabShop")->GetComponent<MenuUnit>(); }
    MenuUnitProc* proc() { return obj("UnitProc")->GetComponent<MenuUnitProc>(); }
    Stats* stats() { return obj("Stats")->GetComponent<Stats>(); }
    Relay* relay() { return Relay::of(world.scene()); }
    std::string text(const std::string& name) { return obj(name)->GetComponent<Label>()->text; }
    std::string hint() { return text("TrainHint"); }
    std::string message() {
        world.frames(1); // the message line shows the request on the next frame
        return text("UserMessages");
    }
    QIndex* q(int n) { return obj("Queue" + std::to_string(n))->GetComponent<QIndex>(); }
    void tap(int n, int times = 1) {
        for (int i = 0; i < times; ++i) menu()->OnBuild(n);
    }
    Vec3 at(int n) { return obj("Queue" + std::to_string(n))->position(); }
    bool shown(const std::string& name) { return obj(name)->activeInHierarchy(); }
    int queued() {
        const auto& t = menu()->trainingIndexes;
        return std::accumulate(t.begin(), t.end(), 0);
    }
    std::vector<std::string> logLines(const std::string& containing) {
        std::vector<std::string> out;
        for (const std::string& l : world.e().log().lines())
            if (l.find(containing) != std::string::npos) out.push_back(l);
        return out;
    }

    test::TestWorld world;
};

TEST_F(Training, TheEleventhUnitOfAKindIsRefusedAndNotCharged) {
    open();
    tap(0, 10);
    EXPECT_EQ(menu()->trainingIndexes[0], 10);
    EXPECT_EQ(text("QueueCount0"), "10");
    EXPECT_FLOAT_EQ(StatsState::gold, 35000 - 10 * 100);
    tap(0);
    EXPECT_EQ(message(), "Only 10 units at a time");
    EXPECT_EQ(menu()->trainingIndexes[0], 10);
    EXPECT_FLOAT_EQ(StatsState::gold, 35000 - 10 * 100);
}

TEST_F(Training, AFourthKindIsRefusedOnTheHintLineAndNotCharged) {
    open();
    tap(0);
    tap(1);
    tap(2);
    const float gold = StatsState::gold;
    tap(4);
    EXPECT_EQ(hint(), "You can train 3 unit types at once.");
    EXPECT_FLOAT_EQ(StatsState::gold, gold);
    EXPECT_EQ(menu()->trainingIndexes[4], 0);
    EXPECT_FALSE(shown("Queue4"));
    EXPECT_EQ(menu()->typesCounter, 3);
    // A kind already queued still takes more.
    tap(1);
    EXPECT_EQ(menu()->trainingIndexes[1], 2);
    EXPECT_EQ(hint(), "One trains.");
}

TEST_F(Training, TooLittleGoldOrManaIsRefusedWithItsMessage) {
    open();
    StatsState::gold = 99;
    tap(0);
    EXPECT_EQ(message(), "Not enough gold");
    EXPECT_EQ(menu()->trainingIndexes[0], 0);
    stats()->mana = 399;
    tap(3);
    EXPECT_EQ(message(), "Not enough mana");
    EXPECT_EQ(menu()->trainingIndexes[3], 0);
}

// Mana-based units need the mana in store but do not spend it, and give nothing back.
TEST_F(Training, ManaBasedUnitsPassWithEnoughManaAndLeaveItUnchanged) {
    open();
    stats()->mana = 400;
    tap(3, 3);
    EXPECT_EQ(menu()->trainingIndexes[3], 3);
    EXPECT_FLOAT_EQ(stats()->mana, 400);
    EXPECT_FLOAT_EQ(StatsState::gold, 35000);
    menu()->OnCancel(3);
    EXPECT_FLOAT_EQ(stats()->mana, 400);
    EXPECT_FLOAT_EQ(StatsState::gold, 35000);
}

TEST_F(Training, ACancelRefundsAGoldBasedUnit) {
    open();
    tap(2, 2);
    EXPECT_FLOAT_EQ(StatsState::gold, 35000 - 600);
    menu()->OnCancel(2);
    EXPECT_FLOAT_EQ(StatsState::gold, 35000 - 300);
    EXPECT_EQ(hint(), "Training canceled.");
    EXPECT_EQ(text("QueueCount2"), "1");
    // A cancel for a slot with nothing queued does nothing: no refund, no counter below 0.
    menu()->OnCancel(5);
    EXPECT_FLOAT_EQ(StatsState::gold, 35000 - 300);
    EXPECT_EQ(menu()->trainingIndexes[5], 0);
    EXPECT_EQ(menu()->typesCounter, 1);
}

TEST_F(Training, KindsStandFrontFirstAndMoveUpWhenTheFrontKindGoes) {
    open();
    tap(4);
    tap(1);
    tap(2);
    EXPECT_EQ(at(4), (Vec3{-50, 230, -1}));
    EXPECT_EQ(at(1), (Vec3{-200, 230, -1}));
    EXPECT_EQ(at(2), (Vec3{-350, 230, -1}));
    // The widgets move with their button: the front kind's is right of the others on screen.
    EXPECT_GT(obj("Queue4")->GetComponent<Button>()->x, obj("Queue1")->GetComponent<Button>()->x);
    menu()->OnCancel(4); // the last unit of the front kind
    EXPECT_FALSE(shown("Queue4"));
    EXPECT_EQ(at(4), (Vec3{-100, 500, -1})); // parked at its own slot
    EXPECT_FALSE(q(4)->inque);
    EXPECT_EQ(q(4)->qindex, 50);
    EXPECT_EQ(at(1), (Vec3{-50, 230, -1}));
    EXPECT_EQ(at(2), (Vec3{-200, 230, -1}));
    EXPECT_EQ(q(1)->qindex, 0);
    EXPECT_EQ(q(2)->qindex, 1);
    EXPECT_EQ(menu()->typesCounter, 2);
    ASSERT_EQ(menu()->activeQueList.size(), 2u);
    EXPECT_EQ(menu()->activeQueList[0].get(), obj("Queue1"));
    // A new kind comes last.
    tap(7);
    EXPECT_EQ(at(7), (Vec3{-350, 230, -1}));
    EXPECT_EQ(q(7)->qindex, 2);
}

TEST_F(Training, TheCountdownAndThePriceOfAQueue) {
    open();
    tap(0, 10); // time 5
    tap(1, 3);  // time 30
    EXPECT_FLOAT_EQ(menu()->timeRemaining, 140);
    // The seconds show 60 at a whole minute.
    EXPECT_EQ(text("TrainTime"), "2 h 20 m 60 s ");
    EXPECT_EQ(menu()->priceInCrystals, 7);
    EXPECT_EQ(text("TrainFinishPrice"), "7");
}

TEST(TrainingPrice, ByTheTimeLeft) {
    struct Row {
        float minutes;
        int jewels;
    };
    for (Row r : {Row{0, 1}, Row{29.99f, 1}, Row{30, 3}, Row{59.5f, 3}, Row{60, 7}, Row{180, 15}, Row{599, 15},
                  Row{600, 30}, Row{1440, 45}, Row{2880, 70}, Row{4319.9f, 70}, Row{4320, 150}, Row{1e9f, 150}}) {
        const auto price = MenuUnit::crystalPrice(r.minutes);
        ASSERT_TRUE(price.has_value()) << r.minutes;
        EXPECT_EQ(*price, r.jewels) << r.minutes;
    }
    EXPECT_FALSE(MenuUnit::crystalPrice(-0.5f).has_value()); // a negative time keeps the old price
}

TEST_F(Training, FinishNowPaysTheJewelsAndEmptiesTheQueue) {
    open();
    StatsState::crystals = 20;
    menu()->FinishNow(); // nothing queued: nothing happens
    EXPECT_EQ(StatsState::crystals, 20);
    EXPECT_EQ(hint(), "Tap on a unit to summon them and read the description.");

    tap(0, 10);
    tap(1, 3); // 140 minutes: 7 jewels
    const float gold = StatsState::gold;
    StatsState::crystals = 6;
    menu()->FinishNow();
    EXPECT_EQ(message(), "Not enough crystals");
    EXPECT_EQ(queued(), 13);
    StatsState::crystals = 7;
    menu()->FinishNow();
    EXPECT_EQ(StatsState::crystals, 0);
    EXPECT_FLOAT_EQ(StatsState::gold, gold); // no refunds
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(menu()->typesCounter, 0);
    EXPECT_FALSE(shown("Queue0"));
    EXPECT_FALSE(shown("Queue1"));
    EXPECT_EQ(hint(), "Tap on a unit to summon them and read the description.");
    world.frames(2); // once the queue is empty the labels go back to "-"
    EXPECT_EQ(text("TrainTime"), "-");
    EXPECT_EQ(text("TrainFinishPrice"), "-");
}

TEST_F(Training, TheFrontUnitTrainsOnItsBarAndLeavesTheQueue) {
    open();
    menu()->progTime = 0; // a progress step every physics step
    tap(2, 2); // time 2: 100 progress steps of 0.02 each
    tap(5);
    int steps = 0;
    while (menu()->trainingIndexes[2] == 2 && steps < 1000) {
        menu()->FixedUpdate();
        ++steps;
    }
    EXPECT_NEAR(steps, 100, 1);
    EXPECT_EQ(hint(), "Training complete.");
    EXPECT_EQ(menu()->barValue(2), 0); // the next unit of the kind starts afresh
    EXPECT_EQ(menu()->barValue(5), 0); // the kind behind it has not moved
    for (int i = 0; i < 10; ++i) menu()->FixedUpdate();
    EXPECT_GT(menu()->barValue(2), 0.05f);
    EXPECT_FLOAT_EQ(menu()->currentSlidVal, menu()->barValue(2));
}

// The step accumulator: with physics steps of 0.02 s the bar moves about every 1.14 s.
TEST_F(Training, ProgressStepsComeAbout57PhysicsStepsApart) {
    open();
    tap(0);
    menu()->progCounter = 0;
    std::vector<int> gaps;
    int last = 0;
    for (int i = 1; i <= 600 && gaps.size() < 4; ++i) {
        const float before = menu()->barValue(0);
        menu()->FixedUpdate();
        if (menu()->barValue(0) != before) {
            gaps.push_back(i - last);
            last = i;
        }
    }
    ASSERT_EQ(gaps.size(), 4u);
    for (int g : gaps) EXPECT_TRUE(g == 57 || g == 58) << g;
}

TEST_F(Training, ClosingHandsTheQueueToTheTrainerAndOpeningTakesItBack) {
    open();
    tap(0, 2);
    tap(4, 3);
    tap(2);
    menu()->OnCancel(4); // kinds 0, 4, 2 with 2, 2, 1 units
    menu()->setBar(0, 0.25f);
    menu()->currentSlidVal = 0.25f;
    const float gold = StatsState::gold;

    obj("TabShop")->SetActive(false); // the menu closes
    EXPECT_TRUE(shown("UnitProc"));
    EXPECT_EQ(queued(), 0); // the giving side is empty
    EXPECT_EQ(menu()->typesCounter, 0);
    ASSERT_EQ(proc()->queList.size(), 3u);
    EXPECT_FLOAT_EQ(proc()->currentSlidVal, 0.25f);
    EXPECT_EQ(proc()->currentTrainingTime, 5);

    obj("TabShop")->SetActive(true); // and opens again at once
    EXPECT_FALSE(shown("UnitProc"));
    EXPECT_TRUE(proc()->queList.empty());
    EXPECT_EQ(menu()->trainingIndexes[0], 2);
    EXPECT_EQ(menu()->trainingIndexes[4], 2);
    EXPECT_EQ(menu()->trainingIndexes[2], 1);
    EXPECT_EQ(q(0)->qindex, 0);
    EXPECT_EQ(q(4)->qindex, 1);
    EXPECT_EQ(q(2)->qindex, 2);
    EXPECT_EQ(at(0), (Vec3{-50, 230, -1}));
    EXPECT_FLOAT_EQ(menu()->barValue(0), 0.25f);
    EXPECT_FLOAT_EQ(StatsState::gold, gold); // taken back without charging
}

TEST_F(Training, TheTrainerFinishesUnitsWhileTheMenuIsClosed) {
    open();
    proc()->progTime = 0;
    tap(5, 2); // time 1: 50 progress steps each
    tap(2);    // time 2: 100
    obj("TabShop")->SetActive(false);
    world.frames(1);
    int steps = 0;
    while (!proc()->queList.empty() && steps < 1000) {
        proc()->FixedUpdate();
        ++steps;
    }
    EXPECT_NEAR(steps, 200, 3);
    obj("TabShop")->SetActive(true); // everything was trained: the menu opens empty
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(menu()->typesCounter, 0);
    EXPECT_FALSE(shown("Queue5"));
}

TEST_F(Training, TheQueueIsWhereTheTrainerLeftIt) {
    open();
    proc()->progTime = 0;
    tap(5, 2); // time 1
    tap(2);    // time 2
    obj("TabShop")->SetActive(false);
    for (int i = 0; i < 75; ++i) proc()->FixedUpdate(); // one unit and a half
    obj("TabShop")->SetActive(true);
    EXPECT_EQ(menu()->trainingIndexes[5], 1);
    EXPECT_EQ(menu()->trainingIndexes[2], 1);
    EXPECT_EQ(q(5)->qindex, 0);
    EXPECT_NEAR(menu()->barValue(5), 0.5f, 0.021f);
    EXPECT_EQ(menu()->currentTrainingTime, 1);
}

// Right after a unit finishes the bar of its kind is empty: the hand-over must not carry the
// finished unit's full bar over to the next one, which would then finish at once.
TEST_F(Training, AHandOverRightAfterAUnitFinishesStartsTheNextAfresh) {
    open();
    menu()->progTime = 0;
    tap(5, 2);
    tap(2);
    while (menu()->trainingIndexes[5] == 2) menu()->FixedUpdate();
    EXPECT_FLOAT_EQ(menu()->currentSlidVal, 0);
    obj("TabShop")->SetActive(false);
    EXPECT_FLOAT_EQ(proc()->currentSlidVal, 0);
    proc()->progTime = 0;
    proc()->FixedUpdate();
    ASSERT_FALSE(proc()->queList.empty());
    EXPECT_EQ(proc()->queList.front().z, 1); // the second unit of slot 5 is still there
    EXPECT_NEAR(proc()->currentSlidVal, 0.02f, 1e-6);
}

// Cancelling the whole front kind brings the next kind to the front with its own empty bar.
TEST_F(Training, TheNextKindStartsFromItsOwnBarWhenTheFrontKindIsCancelled) {
    open();
    tap(0);
    tap(1);
    menu()->setBar(0, 0.9f);
    menu()->currentSlidVal = 0.9f;
    menu()->OnCancel(0);
    EXPECT_FLOAT_EQ(menu()->currentSlidVal, 0);
    EXPECT_FLOAT_EQ(menu()->timeRemaining, 30);
    obj("TabShop")->SetActive(false);
    EXPECT_FLOAT_EQ(proc()->currentSlidVal, 0);
}

// The list arrives in slot order; the trainer works on the front of the queue from its first
// step, even when that step is a progress step.
TEST_F(Training, TheTrainerTrainsTheFrontKindFromItsFirstStep) {
    open();
    tap(6);    // front, time 1
    tap(2, 2); // behind it, time 2
    menu()->setBar(6, 0.99f);
    menu()->currentSlidVal = 0.99f;
    obj("TabShop")->SetActive(false);
    ASSERT_EQ(proc()->queList.size(), 2u);
    EXPECT_EQ(proc()->queList.front().y, 2); // slot order
    proc()->progCounter = proc()->progTime;  // the next step is a progress step
    proc()->FixedUpdate();
    ASSERT_EQ(proc()->queList.size(), 1u);
    EXPECT_EQ(proc()->queList.front().y, 2);
    EXPECT_EQ(proc()->queList.front().z, 2);
    EXPECT_EQ(proc()->currentTrainingTime, 2);
}

TEST_F(Training, TheRelayOpensTheMenuOnlyOnItsTab) {
    open();
    obj("TabShop")->SetActive(false);
    relay()->currentTab = 1;
    relay()->ActivateMenuUnit();
    EXPECT_FALSE(shown("TabShop"));
    relay()->currentTab = 2;
    relay()->ActivateMenuUnit();
    EXPECT_TRUE(shown("TabShop"));
    tap(0);
    relay()->ActivateMenuUnitProc(); // the menu closes with it
    EXPECT_FALSE(shown("TabShop"));
    EXPECT_TRUE(shown("UnitProc"));
    EXPECT_EQ(proc()->queList.size(), 1u);
    relay()->ActivateMenuUnit();
    EXPECT_EQ(menu()->trainingIndexes[0], 1);
}

// A broken slot is disabled with one log line and never read; the others work.
TEST_F(Training, BrokenSlotsAreDisabledAndTheRestWork) {
    std::vector<Unit> units = standardUnits();
    units.resize(10);     // slots 10 and 11 have no record
    units[4].time = "";   // no time
    units[5].cost = "";   // no price
    units[6].time = "1.5";
    units[7].time = "0";
    units[8].time = "-3";
    units[9].gold = "";   // no GoldBased
    open(units);
    for (int n : {4, 5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(menu()->slotUsable(n));
        EXPECT_FALSE(obj("Unit" + std::to_string(n))->GetComponent<Button>()->interactable);
        EXPECT_EQ(logLines("unit slot " + std::to_string(n) + " is disabled").size(), 1u);
        EXPECT_EQ(text("UnitPrice" + std::to_string(n)), "-");
        tap(n);
        menu()->OnCancel(n);
        EXPECT_EQ(menu()->trainingIndexes[static_cast<size_t>(n)], 0);
    }
    EXPECT_EQ(logLines("is disabled").size(), 8u);
    EXPECT_FLOAT_EQ(StatsState::gold, 35000);
    for (int n : {0, 1, 2, 3}) EXPECT_TRUE(menu()->slotUsable(n)) << n;
    tap(0);
    EXPECT_EQ(menu()->trainingIndexes[0], 1);
    EXPECT_EQ(text("UnitPrice0"), "100");
    EXPECT_EQ(text("UnitName0"), "Unit 0");
}

TEST_F(Training, AnUnreadableCatalogueDisablesEverySlot) {
    std::string err;
    ASSERT_TRUE(world.loadText(kScene, err, "sc1")) << err;
    menu()->UnitsXML = "catalogues/no_such_units.xml";
    obj("TabShop")->SetActive(true);
    world.frames(2);
    for (int n = 0; n < 12; ++n) EXPECT_FALSE(menu()->slotUsable(n)) << n;
    tap(0);
    menu()->FinishNow();
    world.frames(5);
    EXPECT_EQ(queued(), 0);
}

// Times that no queue can hold in 32 bits are counted without overflow.
TEST_F(Training, TheLongestTimesDoNotOverflowTheCountdown) {
    // The longest time the catalogue takes (a longer one refuses its record).
    std::vector<Unit> units(12, Unit{"16777216", "0", "true", ""});
    open(units);
    tap(0, 10);
    tap(1, 10);
    tap(2, 10);
    EXPECT_GT(menu()->timeRemaining, 5e8f); // thirty units of 2^24 each
    EXPECT_EQ(menu()->priceInCrystals, 150);
    EXPECT_GT(menu()->hours, 0);
    EXPECT_EQ(menu()->minutes, static_cast<int>(std::fmod(std::trunc(double{menu()->timeRemaining}), 60.0)));
}

} // namespace
} // namespace castra

namespace castra {
namespace {

// The menu where the player finds it: the shop's third tab in the camp.
class TrainingInCamp : public ::testing::Test {
protected:
    void SetUp() override {
        SaveLoadState::gameLoaded = true; // the saved game is not this test's business
        std::string err;
        ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
        world.frames(2);
    }
    GameObject* obj(const std::string& name) { return world.scene().FindAny(name); }
    MenuUnit* menu() { return obj("TabShop")->GetComponent<MenuUnit>(); }
    MenuUnitProc* proc() { return obj("UnitProc")->GetComponent<MenuUnitProc>(); }
    MainMenu* mainMenu() { return MainMenu::of(world.scene()); }
    Relay* relay() { return Relay::of(world.scene()); }
    bool shown(const std::string& name) { return obj(name)->activeInHierarchy(); }
    // A finger on the centre of a button's rectangle.
    std::string tap(const std::string& name) {
        const Rect r = obj(name)->GetComponent<Button>()->screenRect(1280, 720);
        return world.e().dispatchTap({r.x + r.w / 2, r.y + r.h / 2});
    }

    test::TestWorld world;
};

TEST_F(TrainingInCamp, TheShopTabHoldsTheMenuAndTheQueueFollowsItsScreen) {
    EXPECT_EQ(relay()->currentTab, 2);
    mainMenu()->OnShop();
    world.frames(1);
    EXPECT_FALSE(shown("TabShop"));
    tap("TabShopOff"); // the shop tab
    world.frames(1);
    ASSERT_TRUE(shown("TabShop"));
    // The twelve units of the shipped catalogue, all usable, named and priced.
    for (int n = 0; n < 12; ++n) {
        EXPECT_TRUE(menu()->slotUsable(n)) << n;
        EXPECT_NE(obj("UnitName" + std::to_string(n))->GetComponent<Label>()->text, "") << n;
        EXPECT_NE(obj("UnitPrice" + std::to_string(n))->GetComponent<Label>()->text, "-") << n;
    }
    const float gold = StatsState::gold;
    tap("Unit0");
    tap("Unit0");
    tap("Unit2");
    world.frames(1);
    EXPECT_EQ(menu()->trainingIndexes[0], 2);
    EXPECT_EQ(menu()->trainingIndexes[2], 1);
    EXPECT_LT(StatsState::gold, gold);
    tap("Queue2"); // its queue button cancels one
    EXPECT_EQ(menu()->trainingIndexes[2], 0);

    tap("CloseShop");
    world.frames(1);
    EXPECT_FALSE(relay()->pauseInput);
    EXPECT_TRUE(shown("UnitProc"));
    EXPECT_EQ(menu()->trainingIndexes[0], 0);
    ASSERT_EQ(proc()->queList.size(), 1u);

    relay()->ActivateMenuUnit(); // as its button: the shop opens on the menu's tab
    world.frames(1);
    EXPECT_TRUE(shown("MenuScreen"));
    EXPECT_TRUE(shown("TabShop"));
    EXPECT_TRUE(relay()->pauseInput);
    EXPECT_EQ(menu()->trainingIndexes[0], 2);
    EXPECT_FALSE(shown("UnitProc"));

    tap("TabOptionsOff"); // another tab: the trainer takes over
    world.frames(1);
    EXPECT_TRUE(shown("UnitProc"));
    EXPECT_EQ(menu()->trainingIndexes[0], 0);
    relay()->ActivateMenuUnit(); // with the shop open on another tab
    EXPECT_TRUE(shown("TabShop"));
    EXPECT_TRUE(shown("TabShopOn"));
    EXPECT_EQ(menu()->trainingIndexes[0], 2);

    relay()->ActivateMenuUnitProc(); // as its button: the menu and its screen close
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_FALSE(relay()->pauseInput);
    EXPECT_EQ(proc()->queList.size(), 1u);
}

TEST_F(TrainingInCamp, TheTrainingButtonOpensTheShopOnTheMenu) {
    tap("TrainingButton");
    world.frames(1);
    EXPECT_TRUE(shown("MenuScreen"));
    EXPECT_TRUE(shown("TabShop"));
    EXPECT_TRUE(shown("TabShopOn"));
    EXPECT_EQ(MenuShopState::prevSelection, 2);
}

TEST_F(TrainingInCamp, OpeningWaitsWhileABuildingIsOnThePad) {
    relay()->pauseInput = true; // a building on the pad
    relay()->ActivateMenuUnit();
    world.frames(1);
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_FALSE(shown("TabShop"));
}

TEST_F(TrainingInCamp, TheCompetitionsOpenFromTheOptionsTab) {
    mainMenu()->OnShop();
    tap("TabOptionsOff");
    world.frames(1);
    tap("CompetitionsBt");
    world.frames(1);
    EXPECT_TRUE(shown("CompetitionsScreen"));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(obj("CompetitionText" + std::to_string(i))->GetComponent<Label>()->text, "") << i;
    tap("CompetitionsClose");
    EXPECT_FALSE(shown("CompetitionsScreen"));
    EXPECT_TRUE(shown("TabOptions"));
}

} // namespace
} // namespace castra
