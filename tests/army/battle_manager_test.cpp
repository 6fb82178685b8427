// The Manager's battle duties: the raid's size, the entries with their halo, the houses' doors,
// the clamp of the army counts and the start-over.

#include <gtest/gtest.h>

#include "army/base_sprite.h"
#include "army/manager.h"
#include "platform/sprite.h"
#include "support/test_world.h"

namespace castra {
namespace {

using M = ManagerState;
using B = BuildingCreatorState;

// Each test gets a scene holding nothing but one Manager, so the figures it finds were made by the
// Manager or by the test itself. The tests work through three channels: direct calls, the static
// state in M, TopManagerState and MapState, and world.frames, which runs the per-frame work. In M,
// the names with t count living soldiers and those with n count the ones still waiting to enter.
class BattleManager : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string err;
        // A fatal failure here or at the pointer check below makes GoogleTest skip the test body,
        // so the tests can use manager without checking it again.
        ASSERT_TRUE(world.loadText(R"(<scene><object name="Manager"><Manager/></object></scene>)", err))
            << err;
        world.frames(1);
        manager = world.scene().FindObjectOfType<Manager>();
        ASSERT_NE(manager, nullptr);
    }
    // Fetched through the reference on each call and possibly null, which is why the first test
    // that needs the halo asserts it before use.
    GameObject* halo() { return manager->haloObject.get(); }

    test::TestWorld world;
    Manager* manager = nullptr;
};

TEST_F(BattleManager, TheRaidGrowsWithTheRomansOnTheFieldAndTheTurn) {
    struct Case {
        int romans, turn;
        // The foot figure is the size of each of the two foot kinds, not their sum: 0 Romans in
        // turn 1 bring 1 + 4 + 4 = 9 raiders. In turn 12, going from 0 to 100 Romans adds 20
        // horsemen and 50 of each foot kind.
        int32_t horsemen, foot;
    } cases[] = {
        {20, 1, 5, 14}, {0, 12, 8, 21}, {0, 1, 1, 4}, {1, 1, 2, 5}, {3, 2, 3, 7}, {100, 12, 28, 71},
    };
    for (const Case& c : cases) {
        M::RomanSoldiers.clear();
        // Bare objects without a BaseSprite are enough here, as the raid's size depends on how
        // many entries the list has.
        for (int i = 0; i < c.romans; ++i)
            M::RomanSoldiers.emplace_back(world.scene().CreateObject("r"));
        MapState::sceneIndex = c.turn;
        manager->GallicAttack();
        EXPECT_EQ(M::nGCavalry, c.horsemen) << c.romans << " Romans in turn " << c.turn;
        EXPECT_EQ(M::nGSoldier1, c.foot) << c.romans << " Romans in turn " << c.turn;
        EXPECT_EQ(M::nGSoldier2, c.foot) << c.romans << " Romans in turn " << c.turn;
    }
}

TEST_F(BattleManager, AnEntryCarriesItsGoalAndShowsTheHalo) {
    ASSERT_NE(halo(), nullptr);
    EXPECT_FALSE(halo()->activeSelf()) << "hidden until somebody comes in";
    TopManagerState::step = 10;
    // Type 12 sends the figure to the Gallic list; 3 becomes its building number and (450, 640)
    // its goal. The start position is drawn from a range, so the checks below use bounds.
    GameObject* g = manager->addSprite(manager->GSoldier2b, 12, 3, 450, 640);
    ASSERT_NE(g, nullptr);
    auto* f = g->GetComponent<BaseSprite>();
    EXPECT_EQ(f->type, 12);
    EXPECT_EQ(f->buildingn, 3);
    EXPECT_EQ(f->aimx, 450);
    EXPECT_EQ(f->aimy, 640);
    const Vec3 p = g->position();
    EXPECT_GE(p.x, 1850);
    EXPECT_LE(p.x, 2050);
    EXPECT_GE(p.y, 1800);
    EXPECT_LE(p.y, 1900);
    EXPECT_FLOAT_EQ(p.z, -1.15f);
    ASSERT_EQ(M::GallicSoldiers.size(), 1u);
    EXPECT_EQ(M::GallicSoldiers[0].get(), g);
    EXPECT_TRUE(M::RomanSoldiers.empty());
    EXPECT_TRUE(halo()->activeSelf());
    // Exact equality holds because no frame has run since the entry: the figure has not yet walked
    // away from the spot where the halo was put.
    EXPECT_EQ(halo()->position().x, p.x);
    EXPECT_EQ(halo()->position().y, p.y);
    EXPECT_FLOAT_EQ(halo()->position().z, -3);
    EXPECT_TRUE(halo()->GetComponent<Animator>()->IsPlaying("Halo"));
    // The halo hides itself once its clip has played.
    world.frames(static_cast<int>(halo()->GetComponent<Animator>()->clipLength("Halo") * 60) + 3);
    EXPECT_FALSE(halo()->activeSelf());

    // In the village the army comes in from the south-west edge.
    TopManagerState::step = 150;
    GameObject* r = manager->addSprite(manager->centurion, 2, 0, 0, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->position().x, -2500);
    EXPECT_LE(r->position().x, -2400);
    EXPECT_GE(r->position().y, -1800);
    EXPECT_LE(r->position().y, -1650);
    ASSERT_EQ(M::RomanSoldiers.size(), 1u);
}

TEST_F(BattleManager, GaulsStepOutOfTheirHouseDoor) {
    TopManagerState::step = 150;
    struct Case {
        int32_t btype;
        // dx, dy lead from the house to its door, and ax, ay from the door to the first goal. For
        // type 2 at (1000, -500) the door is at (1320, -455) and the goal at (1470, -605).
        float dx, dy, ax, ay;
    } cases[] = {{0, 52, 68, -150, -150}, {1, 96, 78, -150, -150}, {2, 320, 45, 150, -150}};
    for (const Case& c : cases) {
        // Emptied for each house type so that the size check below counts this round's soldier
        // alone.
        M::GallicSoldiers.clear();
        GameObject* s = manager->placeSprite(manager->GSoldier1a, 11, c.btype, 1000, -500);
        GameObject* civ = manager->placeSprite(manager->Womena, 15, c.btype, 1000, -500);
        ASSERT_TRUE(s && civ);
        EXPECT_EQ(s->position().x, 1000 + c.dx) << c.btype;
        EXPECT_EQ(s->position().y, -500 + c.dy) << c.btype;
        auto* f = s->GetComponent<BaseSprite>();
        EXPECT_EQ(f->aimx, 1000 + c.dx + c.ax) << c.btype;
        EXPECT_EQ(f->aimy, -500 + c.dy + c.ay) << c.btype;
        EXPECT_EQ(f->ndelay, 85);
        EXPECT_EQ(f->ndelay2, 0);
        ASSERT_EQ(M::GallicSoldiers.size(), 1u) << "the civilian is in no list";
        EXPECT_EQ(M::GallicSoldiers[0].get(), s);
    }
    EXPECT_FALSE(halo()->activeSelf()) << "no halo at a house door";
}

// Raiders come in while the raid lasts; once it is over (the retreat, the results, the
// rebuilding, the advice to attack) those still waiting at the gate are sent away, so nobody
// walks in after the raid with kills that would never be paid.
TEST_F(BattleManager, AnOverRaidLetsNoMoreRaidersIn) {
    struct Case {
        int32_t step;
        bool enter;
    } cases[] = {{10, true}, {20, false}, {25, false}, {30, false}, {99, false}};
    for (const Case& c : cases) {
        M::GallicSoldiers.clear();
        TopManagerState::step = c.step;
        // Ten raiders wait at the gate, 4 + 4 + 2, and none is alive yet. Both sets of counts are
        // put back for each case, since the case before has changed them.
        M::nGSoldier1 = M::nGSoldier2 = 4;
        M::nGCavalry = 2;
        M::tGSoldier1 = M::tGSoldier2 = M::tGCaval = 0;
        world.frames(400);
        const int32_t waiting = M::nGSoldier1 + M::nGSoldier2 + M::nGCavalry;
        if (c.enter) {
            EXPECT_GT(M::GallicSoldiers.size(), 0u) << "step " << c.step;
            // Nobody may be lost or doubled on the way in: with 6 on the field, 4 must still be
            // waiting.
            EXPECT_EQ(static_cast<int32_t>(M::GallicSoldiers.size()) + waiting, 10) << "step " << c.step;
        } else {
            EXPECT_EQ(M::GallicSoldiers.size(), 0u) << "step " << c.step;
            EXPECT_EQ(waiting, 0) << "step " << c.step;
            // Those sent away must not be counted as living either, or the raid would seem to have
            // survivors.
            EXPECT_EQ(M::tGSoldier1 + M::tGSoldier2 + M::tGCaval, 0) << "step " << c.step;
        }
        // Clears the field for the next case; the frame after the loop lets the destruction finish
        // before the list is emptied.
        for (const ObjRef& r : M::GallicSoldiers)
            if (GameObject* o = r.get()) world.scene().Destroy(o);
        world.frames(1);
    }
}

TEST_F(BattleManager, ATemplateWithoutAFigureIsALogLineAndNobodyEnters) {
    std::string err;
    // The template has a sprite and even the Roman tag but no BaseSprite, so this shows that the
    // tag alone does not make a soldier.
    ASSERT_TRUE(world.e().sceneFiles().addPrefabText("Scarecrow", R"(<prefab>
      <object name="Scarecrow" tag="Roman"><Sprite texture="halo"/></object></prefab>)",
                                                     err))
        << err;
    manager->legionair = PrefabRef{"Scarecrow"};
    TopManagerState::step = 0;
    // Living and waiting counts agree at three, meaning the whole legion is still outside.
    // Entering would lower the waiting count, so it must stay at 3.
    M::tLegion = M::nlegionair = 3;
    world.frames(200);
    EXPECT_EQ(M::nlegionair, 3) << "nobody counted in";
    EXPECT_TRUE(M::RomanSoldiers.empty());
    bool named = false;
    // Only the template's name is looked for, which leaves the wording of the log line free.
    for (auto& l : world.e().log().lines())
        named = named || l.find("Scarecrow") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(BattleManager, ArmyCountsBelowZeroAreRaisedToZeroAndStartOverZeroesEverything) {
    M::tLegion = -3;
    M::tCent = -1;
    M::tCaval = 2;
    M::tTurtle = -7;
    M::tGSoldier1 = -2; // the raiders' counts are not clamped
    // The clamp is part of the Manager's per-frame work, so one frame must pass before the counts
    // are read.
    world.frames(1);
    EXPECT_EQ(M::tLegion, 0);
    EXPECT_EQ(M::tCent, 0);
    EXPECT_EQ(M::tCaval, 2) << "a count that is not negative is left alone";
    EXPECT_EQ(M::tTurtle, 0);
    EXPECT_EQ(M::tGSoldier1, -2);

    // Gives the start-over a waiting raider count, a loss count and a waiting legionary count to
    // clear, besides the 2 and -2 left from above.
    M::nGSoldier2 = 5;
    M::nRSoldier3Killed = 4;
    M::nlegionair = 9;
    // Called by name and checked without running a frame, so the zeroes come from the handler
    // itself.
    invokeHandler(manager, "StartOver");
    for (int32_t v : {M::tLegion,          M::tCent,
                      M::tCaval,           M::tTurtle,
                      M::tGSoldier1,       M::tGSoldier2,
                      M::tGCaval,          M::nlegionair,
                      M::ncenturion,       M::ncavalry,
                      M::nturtle,          M::nGSoldier1,
                      M::nGSoldier2,       M::nGCavalry,
                      M::nGSoldier1Killed, M::nGSoldier2Killed,
                      M::nGSoldier3Killed, M::nRSoldier1Killed,
                      M::nRSoldier2Killed, M::nRSoldier3Killed,
                      M::nRSoldier4Killed})
        EXPECT_EQ(v, 0);
}

TEST_F(BattleManager, TheArmyMarchesInAgainAtEachSceneStart) {
    M::tLegion = 12;
    M::tTurtle = 1;
    // Nobody is waiting although 12 legionaries and a turtle live; the scene start has to refill
    // the waiting counts from the living ones.
    M::nlegionair = M::nturtle = 0;
    M::nGSoldier1Killed = 4;
    std::string err;
    // The static counts outlive the scene. The manager pointer was looked up in the earlier scene,
    // so from here on the test reads static state only.
    ASSERT_TRUE(world.loadText(R"(<scene><object name="Manager"><Manager/></object></scene>)", err)) << err;
    world.frames(1);
    int legionaries = 0, turtles = 0;
    for (const ObjRef& r : M::RomanSoldiers) {
        auto* f = r.get()->GetComponent<BaseSprite>();
        legionaries += f->type == 1;
        turtles += f->type == 4;
    }
    // Some may already have entered during the frame, so the sum is checked: 11 waiting and 1 on
    // the field is as good as 12 waiting.
    EXPECT_EQ(M::nlegionair + legionaries, 12);
    EXPECT_EQ(M::nturtle + turtles, 1);
    EXPECT_EQ(M::nGSoldier1Killed, 0) << "the kills are the scene's own";
}

} // namespace
} // namespace castra
