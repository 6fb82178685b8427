// The campaign played by the autoplayer with the application paused and resumed at random
// frames and the program started afresh from its save at random points: every 100 frames the
// campaign's relations hold, and a fresh start reads back exactly what was saved. And a war
// lost under the autoplayer ends in a new game.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "army/base_sprite.h"
#include "persistence/save_file.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "state/classwide.h"

namespace castra {
namespace {

namespace fs = std::filesystem;
using M = ManagerState;
using B = BuildingCreatorState;

std::unique_ptr<Engine> startProgram(const fs::path& data, uint64_t seed) {
    resetClassWideState(); // a new run of the program
    EngineConfig cfg;
    cfg.seed = seed;
    cfg.echoLog = false;
    auto engine = std::make_unique<Engine>(cfg, std::make_unique<HeadlessBackend>());
    engine->device().setPersistentDataPath(data.string());
    std::string err;
    EXPECT_TRUE(engine->loadSceneNow("intro", &err)) << err;
    return engine;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int onField(const std::vector<ObjRef>& list, int32_t type) {
    int n = 0;
    for (const ObjRef& r : list)
        if (GameObject* o = r.get())
            if (auto* f = o->GetComponent<BaseSprite>(); f && f->type == type) ++n;
    return n;
}

// The campaign's relations, situation -> relation; each returns what does not hold.
struct Relation {
    const char* situation;
    std::function<std::string(Engine&)> faults;
};

const std::vector<Relation>& relations() {
    static const std::set<int32_t> steps = {-999, -20, -19, -10, -9, -8, -7, 0,   5,   10,  20,  25,
                                            30,   99,  100, 110, 120, 130, 140, 150, 160, 165, 170};
    static const std::vector<Relation> table = {
        {"always: the step is one of the director's, the turn 1 to 12, the purse not negative",
         [](Engine&) {
             std::ostringstream out;
             if (!steps.count(TopManagerState::step)) out << "step " << TopManagerState::step << "; ";
             if (MapState::sceneIndex < 1 || MapState::sceneIndex > 12) out << "turn " << MapState::sceneIndex << "; ";
             if (StatsState::gold < 0) out << "gold " << StatsState::gold << "; ";
             if (StatsState::crystals < 0) out << "jewels " << StatsState::crystals << "; ";
             return out.str();
         }},
        {"always: the registry and the snapshot within 100, the destroyed within the registry",
         [](Engine&) {
             std::ostringstream out;
             if (B::nBuildings < 0 || B::nBuildings > kBuildingSlots) out << "registry " << B::nBuildings << "; ";
             if (TopManagerState::nBuildingsRemaining < 0 || TopManagerState::nBuildingsRemaining > kBuildingSlots)
                 out << "snapshot " << TopManagerState::nBuildingsRemaining << "; ";
             if (B::nBuildingsDestroyed > B::nBuildings) out << B::nBuildingsDestroyed << " destroyed of " << B::nBuildings << "; ";
             return out.str();
         }},
        {"always: the field lists hold only existing figures",
         [](Engine&) {
             std::ostringstream out;
             for (auto* list : {&M::RomanSoldiers, &M::GallicSoldiers})
                 for (const ObjRef& r : *list)
                     if (!r.get() || r.get()->destroyPending()) out << "a destroyed figure in a list; ";
             return out.str();
         }},
        {"the camp (step below 100, scene sc1): each Roman kind's live count = waiting + on the field",
         [](Engine& e) {
             std::ostringstream out;
             if (TopManagerState::step >= 100 || !e.scene() || e.scene()->name() != "sc1") return out.str();
             const std::pair<int32_t, std::pair<int32_t*, int32_t*>> kinds[] = {
                 {1, {&M::tLegion, &M::nlegionair}}, {2, {&M::tCent, &M::ncenturion}},
                 {3, {&M::tCaval, &M::ncavalry}},    {4, {&M::tTurtle, &M::nturtle}}};
             for (auto& [type, counts] : kinds)
                 if (*counts.first != *counts.second + onField(M::RomanSoldiers, type))
                     out << "kind " << type << ": live " << *counts.first << ", waiting " << *counts.second
                         << ", on the field " << onField(M::RomanSoldiers, type) << "; ";
             return out.str();
         }},
        {"the camp: only camp kinds in the registry (no Gallic house survives the return)",
         [](Engine& e) {
             std::ostringstream out;
             if (!e.scene() || e.scene()->name() != "sc1") return out.str();
             for (int32_t i = 0; i < std::min(B::nBuildings, kBuildingSlots); ++i)
                 if (B::buildingtype[i] < 0 || B::buildingtype[i] > 4) out << "entry " << i << " kind " << B::buildingtype[i] << "; ";
             return out.str();
         }},
        {"the village (scene sc2, step 110 on): no more artillery placed than owned",
         [](Engine& e) {
             std::ostringstream out;
             if (!e.scene() || e.scene()->name() != "sc2" || TopManagerState::step < 110) return out.str();
             if (B::nOnagerPlaced > B::nOnager) out << B::nOnagerPlaced << " onagers of " << B::nOnager << "; ";
             if (B::nBallistaPlaced > B::nBallista) out << B::nBallistaPlaced << " ballistas of " << B::nBallista << "; ";
             return out.str();
         }},
    };
    return table;
}

// A small generator of the test's own, for where and when to pause and restart.
struct Draws {
    uint64_t s;
    uint32_t next(uint32_t below) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(s >> 33) % below;
    }
};

class CampaignSoak : public ::testing::TestWithParam<uint64_t> {};

TEST_P(CampaignSoak, PausesAndFreshStartsLoseNothing) {
    const fs::path data = fs::path(::testing::TempDir()) /
                          ("castra-soak-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(data);
    fs::create_directories(data);
    Draws draw{GetParam()};
    std::string saved; // what the last program wrote before it ended
    int pauses = 0, villages = 0;
    for (int life = 0; life < 3; ++life) {
        auto engine = startProgram(data, GetParam() + static_cast<uint64_t>(life));
        if (!saved.empty()) {
            // The fresh start reads the save and rebuilds the camp: a save made now is the same.
            int loads = 0;
            for (int f = 0; f < 120 && loads < 2; ++f) {
                engine->runFrame();
                loads = 0;
                for (auto& l : engine->log().lines()) loads += l == "Scene loaded: sc1";
            }
            engine->runFrames(2);
            ASSERT_EQ(engine->scene()->name(), "sc1");
            EXPECT_EQ(buildSaveText(), saved) << "life " << life << ": what was read is not what was written";
        }
        Autoplayer player(*engine, 1);
        const long end = 12000 + draw.next(10000); // the program ends at a random frame
        long nextPause = 300 + draw.next(4000);
        for (long frame = 0; frame < end && player.beforeFrame(); ++frame) {
            engine->runFrame();
            if (engine->scene() && engine->scene()->name() == "sc2") ++villages;
            if (frame == nextPause) {
                auto savedLines = [&] {
                    int n = 0;
                    for (auto& l : engine->log().lines()) n += l.rfind("GameSaved:", 0) == 0;
                    return n;
                };
                const int before = savedLines();
                engine->applicationPause(true);
                engine->applicationPause(false);
                ++pauses;
                EXPECT_EQ(savedLines(), before + 1) << "no save at a pause";
                nextPause += 1500 + draw.next(6000);
            }
            if (frame % 100 == 0)
                for (const Relation& r : relations()) {
                    const std::string f = r.faults(*engine);
                    ASSERT_TRUE(f.empty()) << "life " << life << ", frame " << frame << ", step "
                                           << TopManagerState::step << ": " << r.situation << ": " << f;
                }
        }
        // The program goes to the background and is ended there.
        const std::string wouldWrite = buildSaveText();
        engine->applicationPause(true);
        saved = fileText(data / "LegatusSave.txt");
        ASSERT_FALSE(saved.empty());
        if (TopManagerState::step < 100 && !engine->scene()->Find("_MovingPad")) {
            EXPECT_EQ(saved, wouldWrite) << "the save is not the state it was made from";
        }
    }
    EXPECT_GT(pauses, 3);
    // Whether a life reaches the village depends on the battles of the seed; the village's save
    // is checked on its own in the end-to-end turn, so it is only told here.
    std::printf("soak %llu: %d pauses, %d frames in the village\n", static_cast<unsigned long long>(GetParam()), pauses, villages);
    std::error_code ec;
    fs::remove_all(data, ec);
    resetClassWideState();
}

INSTANTIATE_TEST_SUITE_P(Seeds, CampaignSoak, ::testing::Values(12u, 13u));

// An army that is gone and a purse too thin to hire another: the autoplayer answers the lost
// war and plays on in the new game of turn 1.
TEST(CampaignAutoplay, ALostWarStartsANewGame) {
    const fs::path data = fs::path(::testing::TempDir()) / ("castra-lost-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    auto engine = startProgram(data, 3);
    engine->runFrames(40); // the camp
    ASSERT_EQ(engine->scene()->name(), "sc1");
    StatsState::gold = 1200;
    StatsState::crystals = 2;
    MapState::sceneIndex = 6;
    Autoplayer player(*engine, 1);
    for (long f = 0; f < 20000 && player.report().warsLost == 0 && player.beforeFrame(); ++f) engine->runFrame();
    ASSERT_EQ(player.report().warsLost, 1);
    engine->runFrames(5);
    EXPECT_EQ(engine->scene()->name(), "sc1");
    EXPECT_EQ(MapState::sceneIndex, 1);
    EXPECT_EQ(StatsState::gold, 35000.0f);
    EXPECT_EQ(StatsState::crystals, 20);
    EXPECT_EQ(TopManagerState::step, -9) << "the new game's first advice";
    ASSERT_FALSE(player.report().turns.empty());
    EXPECT_TRUE(player.report().turns.back().warLost);
    // The lost war ends the turn: what is left of its plan passes instead of waiting for steps
    // the new game will not take, once the new game's camp is built again (until its raid nears).
    long more = 0;
    while (more < 60 * 60 * 4 && player.beforeFrame()) {
        engine->runFrame();
        ++more;
    }
    EXPECT_TRUE(player.done()) << "the plan still waits " << more << " frames after the lost war";
    EXPECT_EQ(player.report().turns.size(), 1u);
    engine.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
    resetClassWideState();
}

} // namespace
} // namespace castra
