// The campaign director: its texts and language, the back key, the ends of the battles by their
// formulas, the buttons, scene faults, and no advice in a camp that is about to be loaded again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "campaign/top_manager.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

// One advisor dialog: inactive, with its three labels.
std::string dialog(const std::string& name) {
    std::string s = "<object name=\"" + name + "\" active=\"false\"><Panel width=\"900\" height=\"460\"/>";
    for (int i = 1; i <= 3; ++i)
        s += "<object name=\"" + name + "Text" + std::to_string(i) + "\" tag=\"CBLbl" + std::to_string(i) +
             "\"><Label text=\" \"/></object>";
    return s + "</object>";
}

// A camp with the director and every dialog, no camp builder: the registry is set by hand.
std::string campScene() {
    std::string s = R"(<scene name="sc1">
  <object name="Main Camera"><Camera2D/></object>
  <object name="TopManager" tag="TopManager">
    <TopManager ArrowGold="ArrowGold" CampBuild="CampBuild" LegatusBuild="LegatusBuild"
                LegatusBuild2="LegatusBuild2" LegatusBuild3="LegatusBuild3" LegatusDefend="LegatusDefend"
                LegatusAttack="LegatusAttack" LegatusAttack2="LegatusAttack2" LegatusExit="LegatusExit"
                Result="Result"/>
  </object>
  <object name="ArrowGold" active="false"><Panel/></object>
  <object name="CampBuild" active="false"><Panel/>
    <object name="CampBuildText" tag="CAMPBLbl1"><Label text=" "/></object>
  </object>
  <object name="Result" active="false"><Panel/>
    <object name="ResultR1" tag="R1"><Label text=" "/></object>
    <object name="ResultR4" tag="R4"><Label text=" "/></object>
  </object>
)";
    // The exit dialog first, so that a scene-wide lookup of "CBLbl1" would find its label.
    for (const char* d : {"LegatusExit", "LegatusBuild", "LegatusBuild2", "LegatusBuild3", "LegatusDefend",
                          "LegatusAttack", "LegatusAttack2"})
        s += dialog(d) + "\n";
    return s + "</scene>";
}

struct Camp {
    explicit Camp(SystemLanguage lang = SystemLanguage::English) {
        world.e().device().setSystemLanguage(lang);
        std::string err;
        EXPECT_TRUE(world.loadText(campScene(), err, "sc1")) << err;
        world.frames(1);
    }
    TopManager* director() { return world.scene().FindObjectOfType<TopManager>(); }
    bool active(const std::string& name) {
        GameObject* o = world.scene().FindAny(name);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& name) {
        GameObject* o = world.scene().FindAny(name);
        Label* l = o ? o->GetComponent<Label>() : nullptr;
        return l ? l->text : "<none>";
    }
    float now() { return static_cast<float>(world.e().time().realtimeSinceStartup); }
    // Runs frames until `seconds` of real time have passed since `from`.
    void runUntil(float from, float seconds) {
        while (now() < from + seconds) world.frames(1);
    }
    // g figures in the field list of one side.
    void field(std::vector<ObjRef>& list, int count) {
        list.clear();
        for (int i = 0; i < count; ++i) list.emplace_back(world.scene().CreateObject("figure"));
    }
    int logCount(const std::string& line) {
        int n = 0;
        for (auto& l : world.e().log().lines()) n += l == line;
        return n;
    }
    test::TestWorld world;
};

// ---- texts and language ----------------------------------------------------------------------

TEST(TopManagerTexts, KeepTheGamesLettersInBothLanguages) {
    auto en = TopManager::texts(0), fr = TopManager::texts(1);
    for (int i = 0; i < 29; ++i) {
        if (i == 23) continue;
        EXPECT_FALSE(en[static_cast<size_t>(i)].empty()) << i;
        EXPECT_FALSE(fr[static_cast<size_t>(i)].empty()) << i;
        EXPECT_NE(en[static_cast<size_t>(i)], fr[static_cast<size_t>(i)]) << i;
    }
    for (int i = 29; i < TopManager::kSentences; ++i) {
        EXPECT_TRUE(en[static_cast<size_t>(i)].empty());
        EXPECT_TRUE(fr[static_cast<size_t>(i)].empty());
    }
    EXPECT_TRUE(en[23].empty() && fr[23].empty());
    // The slips and spaces are the game's own.
    EXPECT_EQ(en[0].substr(0, 34), "Your are the head of this Roman Ca");
    EXPECT_EQ(fr[14], "Place a l action, donnons une bonne lecon a ces gaulois felons. ");
    EXPECT_NE(fr[24].find("recruter  plus"), std::string::npos);
    EXPECT_EQ(en[26], "Are you sure you want to exit. game will be automatically saved");
    EXPECT_EQ(fr[18], fr[9]);
    EXPECT_EQ(TopManager::resultLine(3, 300), "X 3 = 300");
    EXPECT_EQ(TopManager::resultLine(0, 0), "X 0 = 0");
}

struct LanguageCase {
    SystemLanguage device;
    bool debug;
    int32_t ilang;
};

class TopManagerLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The director's language is the one every behaviour reads in TopManager::ilang.
TEST_P(TopManagerLanguage, IsChosenWhenTheDirectorStarts) {
    const LanguageCase& c = GetParam();
    test::TestWorld world;
    world.e().device().setSystemLanguage(c.device);
    TopManagerState::debug = c.debug;
    std::string err;
    ASSERT_TRUE(world.loadText(campScene(), err, "sc1")) << err;
    world.frames(1);
    EXPECT_EQ(TopManagerState::ilang, c.ilang);
    GameObject* label = world.scene().FindAny("LegatusBuild2Text1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetComponent<Label>()->text, TopManager::texts(c.ilang)[0]);
    TopManagerState::debug = false;
}

INSTANTIATE_TEST_SUITE_P(Devices, TopManagerLanguage,
                         ::testing::Values(LanguageCase{SystemLanguage::French, false, 1},
                                           LanguageCase{SystemLanguage::French, true, 0},
                                           LanguageCase{SystemLanguage::English, false, 0},
                                           LanguageCase{SystemLanguage::Other, false, 0}));

// ---- the back key and the dialogs' own labels ---------------------------------------------

// Every frame the key is held, the exit question comes back and the advice goes; the step stays.
TEST(TopManagerBackKey, ShowsTheExitDialogEveryFrameItIsHeld) {
    Camp camp;
    ASSERT_EQ(TopManagerState::step, -9);
    ASSERT_TRUE(camp.active("LegatusBuild2"));
    for (int frame = 0; frame < 4; ++frame) {
        camp.director()->closeLegatusExit();
        InputFrame held;
        held.back = true;
        camp.world.e().queueInput(held);
        camp.world.frames(1);
        EXPECT_TRUE(camp.active("LegatusExit")) << frame;
        EXPECT_FALSE(camp.active("LegatusBuild2")) << frame;
        EXPECT_EQ(camp.text("LegatusExitText1"), TopManager::texts(0)[26]);
        EXPECT_EQ(TopManagerState::step, -9);
    }
    // Let go: the dialog stays until it is answered, and nothing reopens it.
    camp.world.frames(1);
    camp.director()->closeLegatusExit();
    camp.world.frames(2);
    EXPECT_FALSE(camp.active("LegatusExit"));
}

// Two dialogs open at once each keep their own texts.
TEST(TopManagerDialogs, FillTheirOwnLabels) {
    Camp camp;
    InputFrame held;
    held.back = true;
    camp.world.e().queueInput(held);
    camp.world.frames(1);
    ASSERT_TRUE(camp.active("LegatusExit"));
    StatsState::gold = 1000;
    ManagerState::tLegion = 1;
    camp.world.frames(1); // poor, with an army: the raid is announced at once
    EXPECT_EQ(TopManagerState::step, 5);
    EXPECT_EQ(camp.text("LegatusDefendText1"), TopManager::texts(0)[16]);
    EXPECT_EQ(camp.text("LegatusDefendText2"), TopManager::texts(0)[17]);
    EXPECT_EQ(camp.text("LegatusDefendText3"), "");
    EXPECT_EQ(camp.text("LegatusExitText1"), TopManager::texts(0)[26]);
}

// ---- the ends of the battles -----------------------------------------------------------------

struct EndCase {
    const char* what;
    int32_t step;     // 10 the raid, 150 the Roman attack
    int32_t n;        // registry entries
    int32_t destroyed;
    int figures;      // g (raiders) or r (Romans) on the field
    float before;     // still going at this many seconds
    float after;      // over at this many seconds (-1: never within `before` + 5)
};

class BattleEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(BattleEnd, ComesAtItsFormula) {
    const EndCase& c = GetParam();
    Camp camp;
    const int32_t next = c.step == 10 ? 20 : 160;
    BuildingCreatorState::nBuildings = c.n;
    BuildingCreatorState::nBuildingsDestroyed = c.destroyed;
    camp.field(c.step == 10 ? ManagerState::GallicSoldiers : ManagerState::RomanSoldiers, c.figures);
    TopManagerState::step = c.step;
    const float start = camp.now();
    TopManagerState::time = start;
    camp.runUntil(start, c.before);
    ASSERT_EQ(TopManagerState::step, c.step) << c.what << ": over before " << c.before << " s";
    if (c.after < 0) {
        camp.runUntil(start, c.before + 5);
        EXPECT_EQ(TopManagerState::step, c.step) << c.what;
        return;
    }
    camp.runUntil(start, c.after);
    camp.world.frames(1);
    EXPECT_EQ(TopManagerState::step, next) << c.what << ": not over at " << c.after << " s";
    // The retreat's length grows by 2n + figures / 2.
    EXPECT_FLOAT_EQ(camp.director()->outTime, 25.0f + 2.0f * c.n + static_cast<float>(c.figures / 2)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, BattleEnd,
    ::testing::Values(
        // raid: 60 + 2g + 5n seconds with 20 raiders in a camp of 10
        EndCase{"raid time up", 10, 10, 0, 20, 149.9f, 150.1f},
        // three quarters of the camp destroyed: 7.5 <= 8 at once, 7 is not enough
        EndCase{"raid burnt", 10, 10, 8, 20, 0.0f, 0.0f},
        EndCase{"raid not burnt", 10, 10, 7, 20, 100.0f, -1},
        // a camp of 2 buildings never ends a raid by destruction
        EndCase{"raid small camp", 10, 2, 2, 20, 60.0f, -1},
        // after 45 seconds, fewer than 7 raiders end it
        EndCase{"raid few raiders", 10, 10, 0, 6, 44.9f, 45.1f},
        EndCase{"raid seven raiders", 10, 0, 0, 7, 60.0f, 74.1f},
        // the Roman attack: 50 + 2r + 5n, four fifths destroyed, 37.5 s and fewer than 7
        EndCase{"attack time up", 150, 10, 0, 20, 139.9f, 140.1f},
        EndCase{"attack burnt", 150, 10, 8, 20, 0.0f, 0.0f},
        EndCase{"attack not burnt", 150, 10, 7, 20, 100.0f, -1},
        EndCase{"attack few Romans", 150, 10, 0, 6, 37.4f, 37.6f}),
    [](const ::testing::TestParamInfo<EndCase>& p) {
        std::string s = p.param.what;
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });

struct RetreatCase {
    int32_t step;
    int figures;
    float over; // seconds after the battle's end; 0: at once
};

class Retreat : public ::testing::TestWithParam<RetreatCase> {};

// The retreat ends when few enough are left on the field, or after outTime seconds.
TEST_P(Retreat, EndsWithTheResults) {
    const RetreatCase& c = GetParam();
    Camp camp;
    camp.field(c.step == 20 ? ManagerState::GallicSoldiers : ManagerState::RomanSoldiers, c.figures);
    TopManagerState::step = c.step;
    const float start = camp.now();
    TopManagerState::time = start;
    if (c.over > 0) {
        camp.runUntil(start, c.over - 0.1f);
        EXPECT_EQ(TopManagerState::step, c.step);
        camp.runUntil(start, c.over + 0.1f);
    } else {
        camp.world.frames(1);
    }
    EXPECT_EQ(TopManagerState::step, c.step == 20 ? 25 : 165);
    EXPECT_TRUE(camp.active("Result"));
}

INSTANTIATE_TEST_SUITE_P(Endings, Retreat,
                         ::testing::Values(RetreatCase{20, 3, 0}, RetreatCase{20, 4, 25},
                                           RetreatCase{160, 3, 0}, RetreatCase{160, 4, 25}));

// ---- the buttons -----------------------------------------------------------------------------

struct ButtonCase {
    const char* handler;
    int32_t before, after;
};

class DirectorButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(DirectorButton, MovesTheStep) {
    const ButtonCase& c = GetParam();
    Camp camp;
    TopManagerState::step = c.before;
    ASSERT_TRUE(invokeHandler(camp.director(), c.handler));
    EXPECT_EQ(TopManagerState::step, c.after) << c.handler << " at " << c.before;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DirectorButton,
    ::testing::Values(ButtonCase{"CloseAll", 25, 30}, ButtonCase{"CloseAll", 165, 165},
                      ButtonCase{"CloseResult", 25, 30}, ButtonCase{"CloseResult", 165, 170},
                      ButtonCase{"CloseLegatusBuild2", 120, 130}, ButtonCase{"CloseLegatusBuild2", 130, 130},
                      ButtonCase{"CloseLegatusAttack1", 120, 130}, ButtonCase{"CloseLegatusAttack1", 140, 150},
                      ButtonCase{"CloseLegatusAttack1", 25, 150}, ButtonCase{"CloseCampBuild", -7, 0},
                      ButtonCase{"CloseCampBuild", -8, -8}, ButtonCase{"CloseLegatusBuild1", -19, 0},
                      ButtonCase{"CloseLegatusBuild1", -9, -9}, ButtonCase{"CloseLegatusDefend", 5, 10}));

// The camp-building panel is offered once, by the first close of an advice.
TEST(DirectorButtons, OfferTheCampBuildingPanelOnce) {
    Camp camp;
    camp.director()->CloseLegatusBuild1();
    EXPECT_TRUE(camp.active("CampBuild"));
    EXPECT_EQ(camp.text("CampBuildText"), TopManager::texts(0)[3]);
    camp.director()->CloseCampBuild();
    camp.director()->CloseLegatusBuild1();
    EXPECT_FALSE(camp.active("CampBuild"));
    // CloseAll keeps the village results, which the player has not read yet.
    TopManagerState::step = 165;
    camp.world.scene().FindAny("Result")->SetActive(true);
    camp.director()->CloseAll();
    EXPECT_TRUE(camp.active("Result"));
}

// ---- faults of the scene ---------------------------------------------------------------------

// A director with no dialogs wired and no labels: each missing piece is named once, and the
// steps go on.
TEST(TopManagerFaults, MissingDialogsAreLoggedOnceAndTheStepsGoOn) {
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.loadText(R"(<scene name="sc1"><object name="TopManager"><TopManager/></object></scene>)", err, "sc1"))
        << err;
    world.frames(1);
    EXPECT_EQ(TopManagerState::step, -9);
    StatsState::gold = 100; // no army and no gold: the war is lost after 5 s
    world.frames(400);
    EXPECT_EQ(TopManagerState::step, -999);
    int dialogLines = 0, labelLines = 0;
    for (auto& l : world.e().log().lines()) {
        dialogLines += l == "TopManager: no LegatusDefend in the scene";
        labelLines += l == "TopManager: no label tagged CBLbl1";
    }
    EXPECT_EQ(dialogLines, 1);
    EXPECT_EQ(labelLines, 1);
    // The raid cannot start without a Manager: said, not crashed.
    TopManagerState::step = 5;
    invokeHandler(world.scene().FindObjectOfType<TopManager>(), "CloseLegatusDefend");
    EXPECT_EQ(TopManagerState::step, 10);
}

// ---- a scene load pending ------------------------------------------------------------------

// At the first camp start the save is read and the camp loaded again. Even when the director
// runs before the saved game is read, it gives no advice in the camp that is thrown away.
TEST(TopManagerSceneLoad, NoAdviceInTheCampThatIsLoadedAgain) {
    test::TestWorld world;
    {
        std::ofstream f(world.dataDir / "LegatusSave.txt");
        f << "###LEGION###\n10\n###STATS###\n35000,20,3\n###EOF1###\n###EOF2###\n";
    }
    std::string err;
    ASSERT_TRUE(world.loadText(R"(<scene name="sc1">
  <object name="TopManager"><TopManager/></object>
  <object name="SaveLoad"><SaveLoad/></object>
</scene>)",
                               err, "sc1"))
        << err;
    world.frames(1); // the director first, then the reading, which asks for the camp again
    EXPECT_EQ(TopManagerState::step, -20);
    for (auto& l : world.e().log().lines()) EXPECT_EQ(l.find("Campaign step"), std::string::npos) << l;
    EXPECT_EQ(world.scene().name(), "sc1");
    world.frames(2); // the real camp: the return advice
    EXPECT_EQ(TopManagerState::step, -19);
    EXPECT_EQ(MapState::sceneIndex, 3);
}

} // namespace
} // namespace castra
