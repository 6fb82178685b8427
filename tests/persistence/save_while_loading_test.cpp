// A pause while a scene is still being built writes nothing: the last whole save stays. The
// game is paused at each of the first frames of a start, of the march to the village and of
// the return from it, and the save read back must still hold the camp it held before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "persistence/save_file.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "state/classwide.h"

namespace castra {
namespace {

namespace fs = std::filesystem;

// Two buildings, an army and a purse no fresh camp has.
constexpr const char* kSave = "###Buildings###\n1024,-362,0\n###Buildings###\n768,0,3\n"
                              "###LEGION###\n20\n###CENT###\n5\n###CAVAL###\n0\n###TURTLE###\n1\n"
                              "###STATS###\n12345,20,2\n###EOF1###\n###EOF2###\n";

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Held {
    int buildings = 0;
    float gold = 0;
    int32_t legion = 0;
};

// What a save text holds, read as the next start would read it.
Held readBack(const std::string& text) {
    resetClassWideState();
    const SaveReadReport r = readSaveText(text, nullptr);
    return {r.buildings, StatsState::gold, ManagerState::tLegion};
}

class SaveWhileLoading : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("save-while-loading-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<Engine> start() {
        resetClassWideState();
        std::ofstream(dir / "LegatusSave.txt", std::ios::binary) << kSave;
        EngineConfig cfg;
        cfg.echoLog = false;
        auto e = std::make_unique<Engine>(cfg, std::make_unique<HeadlessBackend>());
        e->device().setPersistentDataPath(dir.string());
        std::string err;
        EXPECT_TRUE(e->loadSceneNow("intro", &err)) << err;
        return e;
    }

    // Runs until the camp read from the save stands (the second load of sc1) and a frame more.
    static void untilCampStands(Engine& e) {
        for (int f = 0; f < 200 && !(e.scene()->name() == "sc1" && BuildingCreatorState::nBuildings == 2); ++f)
            e.runFrame();
        e.runFrame();
        ASSERT_EQ(BuildingCreatorState::nBuildings, 2);
    }

    fs::path dir;
};

TEST_F(SaveWhileLoading, APauseInAnyOfTheFirstFramesKeepsTheLastWholeSave) {
    struct Stage {
        const char* what;
        std::function<void(Engine&)> leadIn; // brings the game to the frame the scene change is asked in
        int frames;                          // frames after the lead-in, each paused at in its own run
    };
    const Stage stages[] = {
        {"a start (the intro, the camp, the camp again with the save)", [](Engine&) {}, 45},
        {"the march to the village",
         [](Engine& e) {
             untilCampStands(e);
             GameObject* tm = e.scene()->FindAny("TopManager");
             ASSERT_NE(tm, nullptr);
             TopManagerState::step = 99; // the advice to attack is what leads the army off
             ASSERT_TRUE(invokeHandler(tm, "TopManager", "Scene2"));
         },
         12},
        {"the return from the village",
         [](Engine& e) {
             untilCampStands(e);
             GameObject* tm = e.scene()->FindAny("TopManager");
             ASSERT_NE(tm, nullptr);
             TopManagerState::step = 99;
             invokeHandler(tm, "TopManager", "Scene2");
             for (int f = 0; f < 400 && e.scene()->name() != "sc2"; ++f) e.runFrame();
             ASSERT_EQ(e.scene()->name(), "sc2");
             e.runFrames(3);
             // The army comes home as the director sends it: the next turn, the camp again.
             TopManagerState::step = -20;
             MapState::sceneIndex = 3;
             e.LoadScene("sc1");
         },
         6},
    };
    for (const Stage& s : stages) {
        for (int k = 0; k < s.frames; ++k) {
            auto e = start();
            s.leadIn(*e);
            if (::testing::Test::HasFatalFailure()) return;
            e->runFrames(k);
            const std::string sceneAtPause = e->scene()->name();
            e->applicationPause(true);
            e->applicationPause(false);
            const Held after = readBack(fileText(dir / "LegatusSave.txt"));
            // Nothing was saved during the lead-in: the last whole save is the one the run read.
            const Held held{2, 12345, 20};
            EXPECT_EQ(after.buildings, held.buildings) << s.what << ", paused " << k << " frames in (" << sceneAtPause << ")";
            EXPECT_EQ(after.gold, held.gold) << s.what << ", paused " << k << " frames in (" << sceneAtPause << ")";
            EXPECT_EQ(after.legion, held.legion) << s.what << ", paused " << k << " frames in (" << sceneAtPause << ")";
        }
    }
}

TEST_F(SaveWhileLoading, OnceTheSceneIsLaidOutAPauseSavesAgain) {
    // The gate must not keep the game from saving for good: a change made in a laid-out camp
    // reaches the file at the next pause.
    auto e = start();
    untilCampStands(*e);
    StatsState::gold = 777;
    e->applicationPause(true);
    e->applicationPause(false);
    const std::string text = fileText(dir / "LegatusSave.txt");
    const Held held = readBack(text);
    EXPECT_EQ(held.gold, 777);
    EXPECT_EQ(held.buildings, 2);
}

} // namespace
} // namespace castra

namespace castra {
namespace {

// Damaged content must not cost the player the buildings it cannot show: they stay in the
// registry as they were read, and the next save holds them all, with one log line naming the
// file at fault.
TEST(DamagedContent, ASaveKeepsWhatTheGameCouldNotMake) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& content)> damage;
        const char* logged;
    };
    const auto cut = [](const fs::path& p, std::size_t keep) {
        std::string text = fileText(p);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text.substr(0, keep);
    };
    const Case cases[] = {
        {"a truncated building catalogue", [&](const fs::path& c) { cut(c / "catalogues/buildings.xml", 600); },
         "the building catalogue catalogues/buildings.xml cannot be read"},
        {"a missing fire template inside the tent's",
         [](const fs::path& c) { fs::remove(c / "prefabs/FireSmall.xml"); },
         "the building template prefabs/RomanTent.xml cannot be made"},
        {"a catalogue record refused for its price",
         [](const fs::path& c) {
             std::string text = fileText(c / "catalogues/buildings.xml");
             const auto at = text.find("<ResCost>");
             text.replace(at, text.find("</ResCost>") - at, "<ResCost>-5000");
             std::ofstream(c / "catalogues/buildings.xml", std::ios::binary | std::ios::trunc) << text;
         },
         "record 0, field \"ResCost\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = fs::path(::testing::TempDir()) / ("damaged-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(CASTRA_CONTENT_DIR, root / "content", fs::copy_options::recursive);
        fs::create_directories(root / "data");
        c.damage(root / "content");
        std::ofstream(root / "data" / "LegatusSave.txt", std::ios::binary) << kSave;
        {
            resetClassWideState();
            EngineConfig cfg;
            cfg.echoLog = false;
            cfg.contentDir = (root / "content").string();
            Engine e(cfg, std::make_unique<HeadlessBackend>());
            e.device().setPersistentDataPath((root / "data").string());
            std::string err;
            ASSERT_TRUE(e.loadSceneNow("intro", &err)) << err;
            e.runFrames(90);
            ASSERT_EQ(e.scene()->name(), "sc1");
            e.applicationPause(true);
            e.applicationPause(false);
            EXPECT_TRUE(e.log().contains(c.logged)) << c.logged;
            EXPECT_TRUE(e.log().contains("GameSaved:"));
        }
        const Held held = readBack(fileText(root / "data" / "LegatusSave.txt"));
        EXPECT_EQ(held.buildings, 2);
        EXPECT_EQ(held.gold, 12345);
        fs::remove_all(root);
    }
}

} // namespace
} // namespace castra
