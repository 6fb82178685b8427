// The saved game in the running game: read once when the first battle scene starts, written
// when the application is paused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persistence/save_file.h"
#include "persistence/save_load.h"
#include "support/test_world.h"

namespace castra {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own that the device reports as the persistent data path, so a
// save put there by writeFile is the one the engine reads. The process id and test name in the
// path keep parallel runs apart.
class SaveLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("saveload-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        world.e().device().setPersistentDataPath(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // Builds a scene from the purse part alone, under the camp's name, and runs the one frame in
    // which the save is looked for. The ASSERT leaves only this helper, so the calling test goes
    // on after a failed load.
    void startCamp() {
        std::string err;
        ASSERT_TRUE(world.loadText("<scene><include part=\"purse\"/></scene>", err, "sc1")) << err;
        world.frames(1);
    }
    // The stream is a temporary, so the file is flushed and closed before the method returns and a
    // scene started next sees the whole text.
    void writeFile(const std::string& text) {
        std::ofstream(dir / "LegatusSave.txt", std::ios::binary) << text;
    }
    // The name must belong to an object that has a Label, since neither pointer is checked.
    std::string label(const std::string& name) { return world.scene().FindAny(name)->GetComponent<Label>()->text; }

    test::TestWorld world;
    fs::path dir;
};

TEST_F(SaveLoadTest, NoFileTellsThePlayerAndLoadsNothing) {
    startCamp();
    world.frames(1);
    EXPECT_EQ(label("UserMessages"), "Previous saved game not found");
    // With nothing read there is nothing to rebuild, so no second camp load is asked for.
    EXPECT_FALSE(world.e().pendingScene());
    EXPECT_TRUE(SaveLoadState::gameLoaded);
    EXPECT_FALSE(SaveLoadState::oneLoad);
    EXPECT_EQ(TopManagerState::step, -10);
}

// The two cases differ only in the third STATS number: 3 leaves the director at step -20, while 1
// leaves it at -10, the same step as a game without a save.
TEST_F(SaveLoadTest, AFileIsReadOnceAndTheCampIsLoadedAgain) {
    struct Case {
        const char* stats;
        int32_t step;
    };
    for (Case c : {Case{"900,7,3", -20}, Case{"900,7,1", -10}}) {
        // The loaded mark lives in class-wide state and would outlast the first case, which would
        // keep the second file from being read.
        resetClassWideState();
        writeFile(std::string("###LEGION###\n12\n###STATS###\n") + c.stats + "\n###EOF1###\n###EOF2###\n");
        startCamp();
        // The values are in place after the first frame already, before the camp is loaded again.
        EXPECT_EQ(ManagerState::tLegion, 12);
        EXPECT_FLOAT_EQ(StatsState::gold, 900);
        EXPECT_EQ(TopManagerState::step, c.step);
        world.frames(1); // the requested camp load happens at the end of the frame
        EXPECT_EQ(world.scene().name(), "sc1");
        // Either sign is enough: the log naming the scene file, or the Stats object standing in
        // the scene.
        EXPECT_TRUE(world.e().log().contains("scenes/sc1.xml") || world.scene().Find("Stats") != nullptr);
        // A second start in the new scene does not read again.
        ManagerState::tLegion = 99;
        // The file on disk still says 12, so a second reading would overwrite the 99.
        startCamp();
        EXPECT_EQ(ManagerState::tLegion, 99);
    }
}

TEST_F(SaveLoadTest, PausingWritesTheFileAndEveryPauseOrResumeMovesTheDirectorsMark) {
    startCamp();
    // Together with the frame run by startCamp this makes 60 frames, which is one second of game
    // time.
    world.frames(59);
    BuildingCreatorState::nBuildings = 2;
    BuildingCreatorState::buildingx[0] = 1024;
    BuildingCreatorState::buildingy[0] = -362;
    BuildingCreatorState::buildingtype[0] = 0;
    BuildingCreatorState::buildingstate[0] = 1;
    BuildingCreatorState::buildingx[1] = 5;
    // The count stays 2, so the writer has to skip this entry by its state and not by its place in
    // the array.
    BuildingCreatorState::buildingstate[1] = -1; // burnt: not saved
    world.e().applicationPause(true);
    // The mark is the current game time plus 40: 60 frames give 1 + 40, and the 60 frames run
    // before the resume give 2 + 40.
    EXPECT_FLOAT_EQ(TopManagerState::time, 1.0f + 40);
    std::ifstream in(dir / "LegatusSave.txt");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "###Buildings###");
    std::getline(in, first);
    EXPECT_EQ(first, "1024,-362,0");
    std::getline(in, first);
    // Each saved building has its own Buildings marker, so finding LEGION here shows that the
    // burnt one left no record.
    EXPECT_EQ(first, "###LEGION###");
    EXPECT_TRUE(world.e().log().contains("GameSaved:" + (dir / "LegatusSave.txt").string()));
    world.frames(60);
    // Removing the file makes a write on resume visible, because it would create the file again.
    fs::remove(dir / "LegatusSave.txt");
    world.e().applicationPause(false); // resuming writes nothing but moves the mark too
    EXPECT_FLOAT_EQ(TopManagerState::time, 2.0f + 40);
    EXPECT_FALSE(fs::exists(dir / "LegatusSave.txt"));
}

TEST_F(SaveLoadTest, AFailedSaveIsShownOncePerCauseInThePlayersLanguage) {
    struct Case {
        SystemLanguage language;
        const char* shown;
    };
    for (Case c : {Case{SystemLanguage::English, "Game not saved: the file could not be written"},
                   Case{SystemLanguage::French, "Partie non enregistrée : le fichier n'a pas pu être écrit"}}) {
        resetClassWideState();
        world.e().device().setSystemLanguage(c.language);
        // The previous case ends with the path set to the blocked name, so it must be set back
        // before the camp starts.
        world.e().device().setPersistentDataPath(dir.string());
        startCamp();
        world.frames(2);
        // A data folder that cannot be one: its name is taken by a plain file.
        const fs::path blocked = dir / "not-a-folder";
        std::ofstream(blocked) << "x";
        world.e().device().setPersistentDataPath(blocked.string());
        // The pause makes the failing save attempt; the message is looked for one frame after the
        // resume.
        world.e().applicationPause(true);
        world.e().applicationPause(false);
        world.frames(1);
        EXPECT_EQ(label("UserMessages"), c.shown);
        // The same failure again is not announced again...
        world.frames(400);
        // A single space is the label's cleared state. At 60 frames a second the 400 frames last
        // over six seconds, enough for the message to go.
        EXPECT_EQ(label("UserMessages"), " ");
        world.e().applicationPause(true);
        world.e().applicationPause(false);
        world.frames(1);
        EXPECT_EQ(label("UserMessages"), " ");
        // ...until a save has worked in between.
        world.e().device().setPersistentDataPath(dir.string());
        // This save succeeds and so ends the silence about the cause; the next failure, though the
        // same, is announced again.
        world.e().applicationPause(true);
        world.e().applicationPause(false);
        world.e().device().setPersistentDataPath(blocked.string());
        world.e().applicationPause(true);
        world.e().applicationPause(false);
        world.frames(1);
        EXPECT_EQ(label("UserMessages"), c.shown);
    }
    world.e().device().setSystemLanguage(SystemLanguage::English);
}

// Several error codes share one text: ENOSPC and EDQUOT both say the device is full, EROFS and
// EACCES both blame the folder. The second argument picks the language, 0 for English and 1 for
// French.
TEST_F(SaveLoadTest, TheReasonShownForEachKindOfFailure) {
    struct Case {
        int err;
        const char* en;
    };
    for (Case c : {Case{ENOSPC, "Game not saved: the device is full"}, Case{EDQUOT, "Game not saved: the device is full"},
                   Case{EFBIG, "Game not saved: the file is larger than allowed"},
                   Case{EROFS, "Game not saved: the game's folder cannot be written"},
                   Case{EACCES, "Game not saved: the game's folder cannot be written"},
                   Case{EIO, "Game not saved: the file could not be written"}}) {
        EXPECT_EQ(saveFailedText(c.err, 0), c.en) << c.err;
        // A reverse search limited to position 0 is a starts-with test, so only the French opening
        // is checked here, not the reason after it.
        EXPECT_EQ(saveFailedText(c.err, 1).rfind("Partie non enregistrée : ", 0), 0u) << c.err;
    }
}

TEST_F(SaveLoadTest, OnlyWebAddressesAreOpened) {
    EXPECT_TRUE(Device::isWebAddress("https://castra.example/about"));
    // The address with a space shows that the right scheme alone is not enough.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "ftp://x", ""})
        EXPECT_FALSE(Device::isWebAddress(bad)) << bad;
}

// The privacy button of the options tab shows the notice the game ships (it collects nothing)
// and opens no web address; the notice closes again. In both languages.
TEST_F(SaveLoadTest, ThePrivacyButtonShowsTheNoticeAndOpensNoAddress) {
    for (const auto lang : {SystemLanguage::English, SystemLanguage::French}) {
        resetClassWideState();
        SaveLoadState::gameLoaded = true; // the saved game is not this test's business
        world.e().device().setSystemLanguage(lang);
        std::vector<std::string> opened;
        // Records addresses instead of opening them. The vector is new in each pass, so the
        // emptiness check below covers this language alone.
        world.e().device().setUrlOpener([&](const std::string& u) { opened.push_back(u); });
        std::string err;
        // The shipped camp scene is needed here, since the scene built by startCamp includes only
        // the purse.
        ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
        world.frames(2);
        // FindAny has to return inactive objects too, as the notice is still hidden at this point.
        GameObject* notice = world.scene().FindAny("PrivacyNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->activeSelf());
        auto* button = world.scene().FindAny("PrivacyBt")->GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->onClick, "SaveLoad.loadPP");
        EXPECT_TRUE(button->press());
        EXPECT_TRUE(notice->activeSelf());
        const std::string& text = world.scene().FindAny("PrivacyText")->GetComponent<Label>()->text;
        // Only a key phrase is searched for, so the rest of the notice can be reworded without
        // touching this test.
        EXPECT_NE(text.find(lang == SystemLanguage::French ? "ne recueille rien" : "collects nothing"), std::string::npos)
            << text;
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(world.scene().FindAny("PrivacyClose")->GetComponent<Button>()->press());
        EXPECT_FALSE(notice->activeSelf());
    }
    world.e().device().setSystemLanguage(SystemLanguage::English);
}

} // namespace
} // namespace castra
