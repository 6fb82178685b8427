// A figure's walking, planning, fighting, dying and leaving, on the game's own templates.

#include <gtest/gtest.h>

#include <cmath>

#include "army/battle_fixture.h"
#include "combat/building_details.h"
#include "platform/sprite.h"

namespace castra {
namespace {

using M = ManagerState;
using B = BuildingCreatorState;

class Figures : public test::BattleFixture {};

// ---- Entry and march

TEST_F(Figures, ARomanInTheCampWaitsThenMarchesSouthWestFromTheGate) {
    TopManagerState::step = 10;
    BaseSprite* f = roman(1900, 1850);
    const Vec2 start = at(f);
    world.frames(39);
    EXPECT_EQ(at(f).x, start.x) << "stands through its entry delay";
    EXPECT_EQ(at(f).y, start.y);
    EXPECT_EQ(f->ndelay, 1);
    EXPECT_EQ(f->ndelay2, 1000);
    EXPECT_FALSE(f->isMoving);

    // The delay ends: south-west, and the march counter falls by 2 a frame. A frame whose
    // 1-in-30 turn fires steps west, south-west or south; the next is south-west again.
    int turns = 0;
    for (int frame = 0; frame < 50; ++frame) {
        const int32_t before = f->ndelay2;
        const Vec2 p = at(f);
        world.frames(1);
        EXPECT_EQ(f->ndelay2, before - 2) << "frame " << frame;
        EXPECT_TRUE(f->isMoving);
        const Vec2 d = at(f) - p;
        const Vec2 sw = figure::stepOf(5, f->speed);
        if (std::fabs(d.x - sw.x) > 1e-3f || std::fabs(d.y - sw.y) > 1e-3f) {
            ++turns;
            EXPECT_TRUE(f->direction >= 4 && f->direction <= 6) << f->direction;
        }
    }
    EXPECT_EQ(f->ndelay2, 900);
    EXPECT_LE(turns, 10);
    // The speed comes from the template's frame rate.
    EXPECT_FLOAT_EQ(f->speed, f->frameRate * 0.75f);
}

TEST_F(Figures, SpeedHealthAndDoorFollowTheKindAndTheBattle) {
    TopManagerState::step = 10;
    BaseSprite* horse = figure("GCavalrya", 13, 0, 0);
    BaseSprite* boy = civilian();
    EXPECT_FLOAT_EQ(horse->speed, horse->frameRate * 0.75f * 1.45f);
    EXPECT_EQ(horse->health, 130);
    EXPECT_EQ(boy->health, 50);
    EXPECT_EQ(horse->doorx, 2246);
    EXPECT_EQ(horse->doory, 2229);
    TopManagerState::step = 150;
    BaseSprite* inVillage = roman();
    EXPECT_EQ(inVillage->doorx, -2590);
    EXPECT_EQ(inVillage->doory, -1696);
    EXPECT_EQ(inVillage->health, 100);
}

// A walking figure steps on almost every frame; a frame that re-plans turns it but never steps.
TEST_F(Figures, ReplanningFramesNeverStep) {
    TopManagerState::step = 10;
    BaseSprite* f = roman(0, 0);
    f->ndelay = 0;
    f->ndelay2 = 0;
    f->isMoving = true;
    int steps = 0, still = 0;
    const int kFrames = 3500;
    for (int i = 0; i < kFrames; ++i) {
        const int dir = f->direction;
        const Vec2 p = at(f);
        f->Move(f->speed);
        const Vec2 d = at(f) - p;
        if (d.x == 0 && d.y == 0) {
            ++still;
        } else {
            ++steps;
            EXPECT_EQ(f->direction, dir) << "a step keeps the heading (frame " << i << ")";
            const Vec2 want = figure::stepOf(dir, f->speed);
            EXPECT_NEAR(d.x, want.x, 1e-3f);
            EXPECT_NEAR(d.y, want.y, 1e-3f);
        }
        f->gameObject()->setPosition({0, 0, figure::depthOf(0)}); // keep it on the spot
    }
    // 10 re-planning frames in 350 on average.
    EXPECT_GE(steps, kFrames * 330 / 350);
    EXPECT_GT(still, 0);
}

// ---- Goals

TEST_F(Figures, ARaiderReplacesADestroyedGoalByAStandingBuilding) {
    TopManagerState::step = 10;
    B::nBuildings = 3;
    B::buildingstate[0] = -1;
    B::buildingstate[1] = 1;
    B::buildingstate[2] = 1;
    B::buildingx[1] = 800, B::buildingy[1] = 600;
    B::buildingx[2] = -300, B::buildingy[2] = 900;
    BaseSprite* f = gaul(2000, 1800);
    f->buildingn = 0;
    f->aimx = 500, f->aimy = 500; // where building 0 stood
    f->ndelay = 0;
    f->ndelay2 = 0;
    bool sawRandomPoint = false;
    for (int i = 0; i < 200 && f->buildingn == 0; ++i) {
        f->isMoving = false; // the next Move re-plans
        f->Move(f->speed);
        if (f->buildingn == 0) {
            // The draw hit the destroyed one: no goal, a random heading, and a new draw next time.
            EXPECT_EQ(f->aimx, 0);
            EXPECT_EQ(f->aimy, 0);
            sawRandomPoint = true;
        }
    }
    ASSERT_NE(f->buildingn, 0);
    EXPECT_EQ(f->aimx, B::buildingx[f->buildingn]);
    EXPECT_EQ(f->aimy, B::buildingy[f->buildingn]);
    EXPECT_EQ(f->direction, figure::sectorDirection(at(f), {f->aimx, f->aimy}));
    EXPECT_TRUE(sawRandomPoint || f->buildingn != 0);
}

TEST_F(Figures, ARaiderWhoseOnlyReplacementIsDestroyedHeadsForARandomPoint) {
    TopManagerState::step = 10;
    B::nBuildings = 1;
    B::buildingstate[0] = -1;
    BaseSprite* f = gaul(2000, 1800);
    f->buildingn = 0;
    f->aimx = 500, f->aimy = 500;
    f->ndelay = 0, f->ndelay2 = 0;
    f->Move(f->speed);
    EXPECT_EQ(f->aimx, 0);
    EXPECT_EQ(f->aimy, 0);
    EXPECT_EQ(f->buildingn, 0) << "still names the destroyed building";
    // A second building stands: a later re-planning draws it.
    B::nBuildings = 2;
    B::buildingstate[1] = 1;
    B::buildingx[1] = 100, B::buildingy[1] = 100;
    for (int i = 0; i < 100 && f->buildingn == 0; ++i) {
        f->isMoving = false;
        f->Move(f->speed);
    }
    EXPECT_EQ(f->buildingn, 1);
    EXPECT_EQ(f->aimx, 100);
}

// A raid is not dodged by moving or demolishing the building under attack: a raider whose goal
// entry no longer stands where it was re-plans, following a moved building to its new place and
// replacing a demolished (or cleared) one by a standing building.
TEST_F(Figures, ARaiderFollowsItsGoalWhenItIsMovedOrDemolished) {
    struct Case {
        const char* what;
        int32_t state;
        float x, y; // where entry 0 is now
        int32_t goal;   // the entry it goes for in the end
    } cases[] = {
        {"moved during the raid", 1, -800, 300, 0},
        {"demolished during the raid", -10, 500, 500, 1},
        {"demolished, its entry taken by a new building elsewhere", 1, 1200, 1000, 0},
    };
    for (const Case& c : cases) {
        TopManagerState::step = 10;
        B::nBuildings = 2;
        B::buildingstate[0] = c.state;
        B::buildingx[0] = c.x, B::buildingy[0] = c.y;
        B::buildingstate[1] = 1;
        B::buildingx[1] = 300, B::buildingy[1] = -400;
        BaseSprite* f = gaul(2000, 1800);
        f->buildingn = 0;
        f->aimx = 500, f->aimy = 500; // where building 0 stood when the raider came in
        f->ndelay = 0, f->ndelay2 = 0;
        for (int i = 0; i < 200 && !(f->buildingn == c.goal && f->aimx != 500); ++i) {
            f->isMoving = false; // the next Move re-plans
            f->Move(f->speed);
        }
        EXPECT_EQ(f->buildingn, c.goal) << c.what;
        EXPECT_EQ(f->aimx, B::buildingx[c.goal]) << c.what;
        EXPECT_EQ(f->aimy, B::buildingy[c.goal]) << c.what;
        EXPECT_EQ(f->direction, figure::sectorDirection(at(f), {f->aimx, f->aimy})) << c.what;
        world.scene().Destroy(f->gameObject());
        world.frames(1);
    }
}

// ---- Leaving by the door

struct DoorCase {
    float dx, dy;
    bool leaves;
    int32_t step = 20; // the retreat; after the raid's results the raiders left go on out
};

class DoorDistance : public Figures, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorDistance, ARaiderLeavesWithinAHundredAlongTheAxes) {
    const DoorCase c = GetParam();
    TopManagerState::step = c.step;
    M::tGSoldier1 = 1;
    BaseSprite* f = gaul(2246 + c.dx, 2229 + c.dy);
    M::GallicSoldiers.emplace_back(f->gameObject());
    f->ndelay = 0, f->ndelay2 = 0;
    f->Move(f->speed);
    EXPECT_EQ(f->gameObject()->destroyPending(), c.leaves);
    EXPECT_EQ(M::tGSoldier1, c.leaves ? 0 : 1) << "leaving counts it out of the camp";
    EXPECT_EQ(M::nGSoldier1Killed, 0) << "leaving is not dying";
    EXPECT_EQ(M::GallicSoldiers.size(), c.leaves ? 0u : 1u);
    if (!c.leaves) {
        EXPECT_EQ(f->direction, figure::nearestDirection(-c.dx, -c.dy));
    }
}

INSTANTIATE_TEST_SUITE_P(Door, DoorDistance,
                         ::testing::Values(DoorCase{50, 49.9f, true}, DoorCase{50, 50, false},
                                           DoorCase{-99.9f, 0, true}, DoorCase{0, -100, false},
                                           DoorCase{300, 300, false}, DoorCase{50, 49.9f, true, 25},
                                           DoorCase{-300, -200, false, 25}, DoorCase{0, -99.9f, true, 30},
                                           DoorCase{-99.9f, 0, true, 99}, DoorCase{100, 0, false, 99}));

// ---- Pairing

class Pairing : public Figures {
  protected:
    // A raider with a Roman hunting it, and `others` raiders beside it in the list.
    void field(int others) {
        TopManagerState::step = 20;
        leaving = gaul(2246, 2229); // at the door
        M::GallicSoldiers.emplace_back(leaving->gameObject());
        for (int i = 0; i < others; ++i) {
            BaseSprite* g = gaul(0, 100.0f * i);
            M::GallicSoldiers.emplace_back(g->gameObject());
        }
        hunter = roman(2000, 2000);
        leaving->aimingSoldierGO = hunter;
        hunter->aimSoldierGO = leaving;
        leaving->ndelay = 0, leaving->ndelay2 = 0;
    }
    BaseSprite* leaving = nullptr;
    BaseSprite* hunter = nullptr;
};

TEST_F(Pairing, WithThreeLeftTheHunterTurnsToAnother) {
    field(3);
    leaving->Move(leaving->speed);
    ASSERT_TRUE(leaving->gameObject()->destroyPending());
    ASSERT_EQ(M::GallicSoldiers.size(), 3u);
    BaseSprite* next = hunter->aimSoldierGO.get();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, leaving);
    EXPECT_EQ(next->aimingSoldierGO.get(), hunter);
}

TEST_F(Pairing, WithTwoLeftTheHunterKeepsTheDeparted) {
    field(2);
    leaving->Move(leaving->speed);
    ASSERT_TRUE(leaving->gameObject()->destroyPending());
    EXPECT_EQ(hunter->aimSoldierGO.get(), leaving);
    world.frames(1); // the departed is gone at the end of the frame
    EXPECT_EQ(hunter->aimSoldierGO.get(), nullptr);
}

TEST_F(Figures, ARaiderChoosesTheFirstFreeRoman) {
    TopManagerState::step = 10;
    BaseSprite* taken = roman(0, 0);
    BaseSprite* free = roman(100, 0);
    BaseSprite* other = gaul(500, 500);
    taken->aimSoldierGO = other;
    M::RomanSoldiers = {ObjRef(taken->gameObject()), ObjRef(free->gameObject())};
    BaseSprite* g = gaul(2000, 1800);
    g->ndelay = 0;
    g->ndelay2 = 400;
    for (int i = 0; i < 400 && !g->aimingSoldierGO; ++i)
        g->Move(g->speed);
    EXPECT_EQ(g->aimingSoldierGO.get(), free);
    EXPECT_EQ(free->aimSoldierGO.get(), g);
    EXPECT_EQ(taken->aimSoldierGO.get(), other);
}

// ---- Contacts

TEST_F(Figures, DamageIsDealtOnEveryContactEvent) {
    TopManagerState::step = 10;
    BaseSprite* r = roman(0, 0);
    BaseSprite* g = gaul(30, 0);
    g->health = 1000;
    begin(r, g);
    EXPECT_EQ(r->action, BaseSprite::FIGHT);
    EXPECT_EQ(r->nfight, 60);
    EXPECT_EQ(r->direction, 0) << "turned toward the enemy";
    const float first = 1000 - g->health;
    EXPECT_GE(first, 0.075f);
    EXPECT_LE(first, 0.125f);
    float total = first;
    const int kEvents = 2000;
    for (int i = 1; i < kEvents; ++i) {
        const float before = g->health;
        stay(r, g);
        const float d = before - g->health;
        ASSERT_GE(d, 0.075f - 1e-4f) << i;
        ASSERT_LE(d, 0.125f + 1e-4f) << i;
        total += d;
    }
    EXPECT_NEAR(total / kEvents, 0.1f, 0.003f);
    EXPECT_EQ(r->nfight, 60) << "later events do not start the fight again";
}

TEST_F(Figures, AFigureAtNoHealthDiesOnItsOwnNextContact) {
    TopManagerState::step = 10;
    BaseSprite* r = roman(0, 0);
    BaseSprite* g = gaul(1000, 0); // out of reach: only the contacts called here count
    g->health = 0.05f;
    begin(r, g);
    EXPECT_LE(g->health, 0);
    EXPECT_EQ(g->nkilled, -1) << "the blow that lands does not kill";
    world.frames(3);
    EXPECT_EQ(g->nkilled, -1) << "without a contact it stays alive";
    stay(g, r);
    EXPECT_EQ(g->nkilled, 60);
    EXPECT_EQ(g->nfight, 0);
    ASSERT_NE(g->animator.get(), nullptr);
    EXPECT_TRUE(g->animator->IsPlaying("Die"));
    // Dead, it does not fight back any more.
    const float h = r->health;
    stay(g, r);
    EXPECT_EQ(r->health, h);
}

TEST_F(Figures, AFightStartsOnlyOnAnEnemy) {
    struct Case {
        const char* what;
        int32_t step;
        const char* a;
        int32_t aType;
        const char* b;
        int32_t bType;
        bool fight;
    } cases[] = {
        {"Roman on Gallic at the raid", 10, "Legionair", 1, "GSoldier1a", 11, true},
        {"Gallic on Roman at the raid", 10, "GSoldier2b", 12, "Centurion", 2, true},
        {"the raiders' retreat is a truce", 20, "Legionair", 1, "GSoldier1a", 11, false},
        {"the Romans' retreat is a truce", 160, "GSoldier1a", 11, "Legionair", 1, false},
        {"a Roman after the raid's results", 25, "Legionair", 1, "GSoldier1a", 11, false},
        {"a raider while the camp rebuilds", 30, "GSoldier2b", 12, "Centurion", 2, false},
        {"a horseman at the advice to attack", 99, "GCavalryb", 13, "Cavalry", 3, false},
        {"a defender after the village's results", 165, "GSoldier1a", 11, "Legionair", 1, false},
        {"a Roman after the village's results", 165, "Centurion", 2, "GSoldier2a", 12, false},
        {"on the way back to the camp", 170, "GCavalrya", 13, "Turtle", 4, false},
        {"the attack on the village", 150, "Legionair", 1, "GCavalryc", 13, true},
        {"Romans are friends", 10, "Legionair", 1, "Centurion", 2, false},
        {"Gauls and civilians are friends", 150, "GSoldier1a", 11, "Womenb", 15, false},
        {"civilians fight nobody", 150, "Elderlyc", 16, "Legionair", 1, false},
        {"Romans spare civilians", 150, "Cavalry", 3, "Boya", 14, false},
    };
    for (const Case& c : cases) {
        TopManagerState::step = c.step;
        BaseSprite* a = figure(c.a, c.aType, 0, 0);
        BaseSprite* b = figure(c.b, c.bType, 30, 0);
        const float h = b->health;
        const int dir = a->direction;
        begin(a, b);
        EXPECT_EQ(a->action == BaseSprite::FIGHT, c.fight) << c.what;
        EXPECT_EQ(b->health < h, c.fight) << c.what;
        if (!c.fight) {
            EXPECT_EQ(a->direction, dir) << c.what << ": ignored entirely";
            EXPECT_EQ(a->naction, 0) << c.what;
        }
        // The other way round, on a contact that goes on.
        const float ha = a->health;
        stay(b, a);
        EXPECT_EQ(a->health < ha, c.fight) << c.what << ": a continuing contact";
    }
}

TEST_F(Figures, ARaiderStartsNoFightOnADyingRomanButGoesOnHackingAtOne) {
    TopManagerState::step = 10;
    BaseSprite* g = gaul(0, 0);
    BaseSprite* r = roman(30, 0);
    r->nkilled = 60;
    const float h = r->health;
    begin(g, r);
    EXPECT_EQ(r->health, h);
    EXPECT_NE(g->action, BaseSprite::FIGHT) << "it bounces off instead";
    g->naction = 0;
    stay(g, r);
    EXPECT_LT(r->health, h);
}

TEST_F(Figures, AProjectileKillsSoldiersButNotCivilians) {
    TopManagerState::step = 150;
    GameObject* stone = thing("Stone", "Projectile", 0, 0);
    BaseSprite* r = roman(10, 0);
    BaseSprite* g = gaul(-10, 0);
    BaseSprite* c = civilian(0, 10);
    for (BaseSprite* f : {r, g, c})
        begin(f, stone);
    EXPECT_EQ(r->nkilled, 60);
    EXPECT_EQ(g->nkilled, 60);
    EXPECT_EQ(c->nkilled, -1);
    int lines = 0;
    for (auto& l : world.e().log().lines())
        lines += l == "Projectile stay collision";
    EXPECT_EQ(lines, 2);
}

TEST_F(Figures, RaidersHackAtRomanBuildingsStrengthByStrength) {
    TopManagerState::step = 10;
    GameObject* tent = world.scene().Instantiate("RomanTent", {300, 0, -1});
    ASSERT_NE(tent, nullptr);
    auto* details = tent->GetComponent<BuildingDetails>();
    details->strength = 200;
    BaseSprite* g = gaul(0, 0);
    begin(g, tent);
    EXPECT_EQ(details->strength, 199);
    EXPECT_EQ(g->nfight, 90);
    EXPECT_EQ(g->action, BaseSprite::FIGHT);
    EXPECT_EQ(g->direction, 0);
    for (int i = 0; i < 20; ++i)
        stay(g, tent);
    EXPECT_EQ(details->strength, 179);
    // At the retreat a raider leaves the buildings alone: they only turn it away.
    TopManagerState::step = 20;
    stay(g, tent);
    EXPECT_EQ(details->strength, 179);
    // A Roman never hacks at its own camp.
    TopManagerState::step = 10;
    BaseSprite* r = roman(0, 0);
    begin(r, tent);
    EXPECT_EQ(details->strength, 179);
    EXPECT_EQ(r->naction, 3);
}

// Gauls hack at the camp's buildings during the raid and at the army's engines on the village
// field; once a battle's results are shown nothing more of the camp or the army is harmed.
TEST_F(Figures, GaulsHackAtRomanBuildingsOnlyUntilTheResults) {
    struct Case {
        const char* what;
        int32_t step;
        const char* building;
        bool continuing;
        bool hacked;
    } cases[] = {
        {"a tent in the raid", 10, "RomanTent", false, true},
        {"a tent in the raid, touched on", 10, "RomanTent", true, true},
        {"a tent at the raid's results", 25, "RomanTent", false, false},
        {"a tent while the camp rebuilds", 30, "RomanTent", true, false},
        {"an onager in the attack on the village", 150, "Onager", false, true},
        {"a ballista at the Romans' retreat", 160, "Ballista", false, true},
        {"an onager at the village's results", 165, "Onager", false, false},
        {"a ballista at the village's results, touched on", 165, "Ballista", true, false},
        {"an onager on the way back to the camp", 170, "Onager", false, false},
    };
    for (const Case& c : cases) {
        TopManagerState::step = c.step;
        GameObject* b = world.scene().Instantiate(c.building, {300, 0, -1});
        ASSERT_NE(b, nullptr) << c.what;
        auto* details = b->GetComponent<BuildingDetails>();
        ASSERT_NE(details, nullptr) << c.what;
        details->strength = 200;
        BaseSprite* g = gaul(0, 0);
        if (c.continuing)
            stay(g, b);
        else
            begin(g, b);
        EXPECT_EQ(details->strength, c.hacked ? 199 : 200) << c.what;
        EXPECT_EQ(g->action == BaseSprite::FIGHT, c.hacked) << c.what;
        world.scene().Destroy(b);
        world.scene().Destroy(g->gameObject());
        world.frames(1);
    }
}

TEST_F(Figures, ABuildingWithoutDetailsIsOneLogLineAndTheFightGoesOn) {
    TopManagerState::step = 10;
    GameObject* shed = thing("Shed", "buildRomanTent", 100, 0);
    BaseSprite* g = gaul(0, 0);
    begin(g, shed);
    EXPECT_EQ(g->nfight, 0);
    bool named = false;
    for (auto& l : world.e().log().lines())
        named = named || l.find("Shed") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(Figures, ABeginningObstacleContactTurnsAndAContinuingOneStepsAway) {
    TopManagerState::step = 10;
    GameObject* rock = thing("Rock", "", 100, 0); // east of the figure
    BaseSprite* f = roman(0, 0);
    f->direction = 0;
    begin(f, rock);
    EXPECT_EQ(at(f).x, 0);
    EXPECT_EQ(at(f).y, 0);
    EXPECT_TRUE(f->direction == 3 || f->direction == 4 || f->direction == 5) << f->direction;
    EXPECT_EQ(f->naction, 3);
    EXPECT_EQ(f->action, BaseSprite::WALK);

    // Locked for a few frames: a contact then changes nothing.
    stay(f, rock);
    EXPECT_EQ(at(f).x, 0);

    f->naction = 0;
    stay(f, rock);
    EXPECT_EQ(f->direction, 4) << "straight away, no random turn";
    EXPECT_NEAR(at(f).x, -f->speed, 1e-4f) << "one step at once";
    EXPECT_NEAR(at(f).y, 0, 1e-4f);
    EXPECT_FLOAT_EQ(f->gameObject()->position().z, figure::depthOf(0));
    EXPECT_EQ(f->naction, 3);
}

TEST_F(Figures, IsoSceneryTurnsTheFigureTowardWhatItBelongsTo) {
    TopManagerState::step = 10;
    GameObject* yard = thing("Yard", "", 0, 1000); // north of the figure
    GameObject* group = thing("Walls", "", 0, 0, yard);
    GameObject* wall = thing("IsoWall", "", 0, -100, group); // south of the figure
    BaseSprite* f = roman(0, 0);
    begin(f, wall);
    EXPECT_TRUE(f->direction >= 1 && f->direction <= 3) << f->direction;
    EXPECT_EQ(f->naction2, 20);
    int iso = 0;
    for (auto& l : world.e().log().lines())
        iso += l == "iso colide";
    EXPECT_EQ(iso, 1);
    // While it walks back the scenery only pushes it away.
    f->naction = 0;
    stay(f, wall);
    EXPECT_EQ(f->direction, 2);
}

TEST_F(Figures, SeaEdgesTakeFiguresOffTheField) {
    struct Case {
        const char* what;
        int32_t step;
        const char* prefab;
        int32_t type;
        const char* sea;
        bool leaves;
        int32_t* live;
    } cases[] = {
        {"a raider into the north-east sea at the retreat", 20, "GSoldier2a", 12, "SeaNE0", true,
         &M::tGSoldier2},
        {"a raider at the sea during the raid only turns", 10, "GSoldier2a", 12, "SeaNE0", false,
         &M::tGSoldier2},
        {"a Roman into the south-west sea in the village", 150, "Centurion", 2, "SeaSW0", true, &M::tCent},
        {"a civilian into the south-west sea", 150, "Womena", 15, "SeaSW0", true, nullptr},
        {"a Roman at the north-east sea only turns", 20, "Legionair", 1, "SeaNE0", false, &M::tLegion},
    };
    for (const Case& c : cases) {
        TopManagerState::step = c.step;
        GameObject* sea = thing(c.sea, "", 0, 500);
        BaseSprite* f = figure(c.prefab, c.type, 0, 0);
        if (c.live) *c.live = 5;
        std::vector<ObjRef>& list = c.type <= 9 ? M::RomanSoldiers : M::GallicSoldiers;
        list = {ObjRef(f->gameObject())};
        begin(f, sea);
        EXPECT_EQ(f->gameObject()->destroyPending(), c.leaves) << c.what;
        if (c.live) {
            EXPECT_EQ(*c.live, c.leaves ? 4 : 5) << c.what;
        }
        if (c.type != 15) {
            EXPECT_EQ(list.size(), c.leaves ? 0u : 1u) << c.what;
        }
        EXPECT_EQ(M::nGSoldier2Killed + M::nRSoldier2Killed, 0) << c.what;
        world.frames(1);
        M::RomanSoldiers.clear();
        M::GallicSoldiers.clear();
    }
}

// The village retreat: soldiers all over the field walk back to the exit, and each leaves by it
// (home with the army) on the frame it gets there, not on a later re-planning frame after
// walking past it into the sea that lies just beyond (which would count it out of the army).
TEST_F(Figures, TheVillageRetreatLeavesByTheExitNotThroughTheSea) {
    TopManagerState::step = 160;
    // The south-west sea as the village has it: a box of 256 a little beyond the exit.
    GameObject* sea = thing("SeaSW0", "", -2840, -1946);
    auto inSea = [](Vec2 p) { // with the soldier's own round shape of 22
        return p.x > -2968 - 22 && p.x < -2712 + 22 && p.y > -2074 - 22 && p.y < -1818 + 22;
    };
    const Vec2 starts[] = {{-1800, -900},  {-2590, -600},  {-1400, -1696}, {-900, -200}, {-2200, -1300},
                           {-2000, -1750}, {-2650, -1200}, {-1500, -1100}, {-700, -1600}, {-2400, -1000}};
    std::vector<ObjRef> soldiers;
    for (const Vec2& p : starts) {
        BaseSprite* f = roman(p.x, p.y);
        f->ndelay = 0, f->ndelay2 = 0;
        f->isMoving = true;
        f->aimx = -500, f->aimy = 400; // the house it attacked
        soldiers.emplace_back(f->gameObject());
        M::RomanSoldiers.emplace_back(f->gameObject());
    }
    M::tLegion = 10;
    int drowned = 0, lingered = 0;
    for (int frame = 0; frame < 4000 && !M::RomanSoldiers.empty(); ++frame) {
        world.frames(1);
        for (const ObjRef& r : soldiers) {
            GameObject* o = r.get();
            if (!o || o->destroyPending()) continue;
            auto* f = o->GetComponent<BaseSprite>();
            const Vec2 p = at(f);
            if (f->aimx == BaseSprite::kVillageExitX &&
                std::fabs(BaseSprite::kVillageExitX - p.x) + std::fabs(f->aimy - p.y) < 100)
                ++lingered; // at the exit after its frame, yet still on the field
            if (inSea(p)) {
                begin(f, sea); // as the physics would
                drowned += o->destroyPending();
            }
        }
    }
    EXPECT_TRUE(M::RomanSoldiers.empty()) << M::RomanSoldiers.size() << " still on the field";
    EXPECT_EQ(drowned, 0);
    EXPECT_EQ(lingered, 0);
    EXPECT_EQ(M::tLegion, 10) << "all of them came home with the army";
    EXPECT_EQ(M::nRSoldier1Killed, 0);
}

// Once the village's results are shown the battle is over and paid: the soldiers still on the
// field stand where they are (walking on, they would reach the sea beyond the exit, which counts
// them out of the army) and go home with the army when the camp is loaded.
TEST_F(Figures, AfterTheVillagesResultsTheSoldiersLeftStandUntilTheArmyGoesHome) {
    struct Case {
        const char* what;
        int32_t step;
        const char* prefab;
        int32_t type;
        int32_t* live;
    } cases[] = {
        {"a legionary at the results", 165, "Legionair", 1, &M::tLegion},
        {"a centurion at the results", 165, "Centurion", 2, &M::tCent},
        {"a cavalryman at the results", 165, "Cavalry", 3, &M::tCaval},
        {"a turtle on the way back to the camp", 170, "Turtle", 4, &M::tTurtle},
    };
    GameObject* sea = thing("SeaSW0", "", -2840, -1946);
    for (const Case& c : cases) {
        TopManagerState::step = c.step;
        // Walking south-west from just short of the exit, straight for the sea.
        BaseSprite* f = figure(c.prefab, c.type, -2560, -1660);
        f->ndelay = 0, f->ndelay2 = 0;
        f->isMoving = true;
        f->direction = 5;
        f->aimx = BaseSprite::kVillageExitX, f->aimy = BaseSprite::kVillageExitY;
        M::RomanSoldiers = {ObjRef(f->gameObject())};
        *c.live = 3;
        const Vec2 start = at(f);
        int drowned = 0;
        for (int frame = 0; frame < 600 && !f->gameObject()->destroyPending(); ++frame) {
            world.frames(1);
            const Vec2 p = at(f);
            if (p.x < -2712 + 22 && p.y < -1818 + 22) { // in the sea's box, as the physics would see it
                begin(f, sea);
                drowned += f->gameObject()->destroyPending();
            }
        }
        EXPECT_FALSE(f->gameObject()->destroyPending()) << c.what << ": left the field";
        EXPECT_EQ(drowned, 0) << c.what;
        EXPECT_EQ(at(f).x, start.x) << c.what;
        EXPECT_EQ(at(f).y, start.y) << c.what;
        EXPECT_EQ(*c.live, 3) << c.what << ": still in the army";
        EXPECT_EQ(M::RomanSoldiers.size(), 1u) << c.what;
        world.scene().Destroy(f->gameObject());
        world.frames(1);
        M::RomanSoldiers.clear();
    }
}

// A house between a retreating soldier and the exit turns it away; it walks off on its new
// heading for a while before it heads for the exit again, so it gets round the house instead of
// pressing against it until the battle's results.
TEST_F(Figures, OnTheWayHomeASoldierGetsRoundAHouseInItsWay) {
    TopManagerState::step = 160;
    // The house's contact shape spans x -1537 to -1299 and y -1226 to -1000: a soldier east of
    // it heads west for the exit, right into it.
    ASSERT_NE(world.scene().Instantiate("GallicHouse0", {-1600, -1250, -1}), nullptr);
    int home = 0;
    for (float y : {-1150.0f, -1113.0f, -1080.0f, -1040.0f}) {
        BaseSprite* f = roman(-1000, y);
        f->ndelay = 0, f->ndelay2 = 0;
        f->isMoving = true;
        f->aimx = BaseSprite::kVillageExitX, f->aimy = BaseSprite::kVillageExitY;
        M::RomanSoldiers = {ObjRef(f->gameObject())};
        ObjRef ref = f->gameObject();
        for (int frame = 0; frame < 3000 && ref && !ref->destroyPending(); ++frame)
            world.frames(1);
        home += M::RomanSoldiers.empty();
        world.frames(1);
    }
    EXPECT_EQ(home, 4) << "soldiers left pressing against the house";
}

// ---- Dying

TEST_F(Figures, TheDeadLeaveTheirListAndAreCountedWhenTheClipEnds) {
    TopManagerState::step = 10;
    M::tLegion = 3;
    M::tGSoldier1 = 4;
    BaseSprite* r = roman(0, 0);
    BaseSprite* g = gaul(500, 0);
    M::RomanSoldiers = {ObjRef(r->gameObject())};
    M::GallicSoldiers = {ObjRef(g->gameObject())};
    r->aimSoldierGO = g; // the raider picked this Roman
    g->aimingSoldierGO = r;
    r->health = -1;
    stay(r, g);
    ASSERT_EQ(r->nkilled, 60);
    world.frames(1);
    EXPECT_EQ(M::tLegion, 3) << "counted only once the clip has played";
    EXPECT_EQ(M::RomanSoldiers.size(), 1u);
    const int clipFrames = static_cast<int>(std::ceil(r->animator->clipLength("Die") * 60)) + 2;
    world.frames(clipFrames);
    EXPECT_EQ(M::tLegion, 2);
    EXPECT_EQ(M::nRSoldier1Killed, 1);
    EXPECT_TRUE(M::RomanSoldiers.empty());
    EXPECT_EQ(g->aimingSoldierGO.get(), nullptr) << "the raider may pick another Roman";
    EXPECT_EQ(M::tGSoldier1, 4);
}

// Village defenders were never counted into the raiders alive in the camp: their deaths count
// as kills but do not take them out of that count, which would go below zero and stay so back
// in the camp.
TEST_F(Figures, ADefenderDyingInTheVillageIsAKillButNotARaiderLess) {
    TopManagerState::step = 150;
    BaseSprite* g = gaul(0, 0);
    BaseSprite* r = roman(500, 0);
    M::GallicSoldiers = {ObjRef(g->gameObject())};
    M::RomanSoldiers = {ObjRef(r->gameObject())};
    M::tLegion = 1;
    g->aimSoldierGO = r; // in the village the defender picks its Roman
    r->aimingSoldierGO = g;
    g->health = -1;
    stay(g, r);
    ASSERT_EQ(g->nkilled, 60);
    world.frames(static_cast<int>(std::ceil(g->animator->clipLength("Die") * 60)) + 2);
    EXPECT_TRUE(M::GallicSoldiers.empty());
    EXPECT_EQ(M::tGSoldier1, 0);
    EXPECT_EQ(M::nGSoldier1Killed, 1);
    EXPECT_EQ(r->aimingSoldierGO.get(), nullptr) << "its Roman may be picked again";
    EXPECT_EQ(M::tLegion, 1);
}

TEST_F(Figures, ARomanLeavingByTheVillageExitKeepsItsPlaceInTheArmy) {
    TopManagerState::step = 160;
    M::tLegion = 4;
    BaseSprite* r = roman(-2590 + 30, -1696 + 20);
    M::RomanSoldiers = {ObjRef(r->gameObject())};
    r->ndelay = 0, r->ndelay2 = 0;
    r->aimx = -2590, r->aimy = -1696;
    r->Move(r->speed);
    EXPECT_TRUE(r->gameObject()->destroyPending());
    EXPECT_TRUE(M::RomanSoldiers.empty());
    EXPECT_EQ(M::tLegion, 4);
    EXPECT_EQ(M::nRSoldier1Killed, 0);
    // One still on its way is sent to the exit first.
    BaseSprite* far = roman(0, 0);
    M::RomanSoldiers = {ObjRef(far->gameObject())};
    far->ndelay = 0, far->ndelay2 = 0;
    far->Move(far->speed);
    EXPECT_FALSE(far->gameObject()->destroyPending());
    EXPECT_EQ(far->aimx, -2590);
    EXPECT_EQ(far->aimy, -1696);
    EXPECT_EQ(far->direction, 5);
}

TEST_F(Figures, ACivilianFleesToTheExitAndIsGoneUncounted) {
    TopManagerState::step = 150;
    BaseSprite* c = civilian(-2590 + 40, -1696 + 40);
    c->ndelay = 0, c->ndelay2 = 0;
    c->aimx = 100, c->aimy = 100; // its first goal out of the house
    c->Move(c->speed);
    EXPECT_EQ(c->aimx, -2590) << "once out of the house it runs for the exit";
    EXPECT_FALSE(c->gameObject()->destroyPending());
    c->isMoving = false;
    c->Move(c->speed);
    EXPECT_TRUE(c->gameObject()->destroyPending());
}

TEST_F(Figures, AFigureWithoutItsClipsIsOneLogLineAndStillDies) {
    TopManagerState::step = 10;
    std::string err;
    ASSERT_TRUE(world.e().sceneFiles().addPrefabText("Clipless", R"(<prefab>
      <object name="Clipless" tag="Roman"><Sprite texture="halo"/><Animator/>
        <BaseSprite type="1" spriteName="Nope" frameRate="4"/></object></prefab>)",
                                                     err))
        << err;
    M::tLegion = 1;
    BaseSprite* f = figure("Clipless", 1, 0, 0);
    M::RomanSoldiers = {ObjRef(f->gameObject())};
    int named = 0;
    for (auto& l : world.e().log().lines())
        named += l.find("Clipless") != std::string::npos;
    EXPECT_EQ(named, 1);
    f->health = 0;
    BaseSprite* g = gaul(30, 0);
    stay(f, g);
    world.frames(2);
    EXPECT_EQ(M::tLegion, 0);
    EXPECT_TRUE(M::RomanSoldiers.empty());
}

} // namespace
} // namespace castra
