// The onager and the ballista: shots ordered by a tap during a battle, released when the
// shooting clip has run out, flying their arc and striking the buildings they may strike.

#include "army/base_sprite.h"
#include "camp/camp_fixture.h"
#include "combat/combat_fixture.h"
#include "combat/tally.h"

namespace castra::test {
namespace {

class Artillery : public Battlefield {
  protected:
    void SetUp() override {
        Battlefield::SetUp();
        GameObject* cam = scene().CreateObject("Main Camera");
        cam->setPosition({0, 0, -10});
        cam->AddComponent<Camera2D>()->zoom = 0.25f;
        TopManagerState::step = 10;
    }
    // A tap on a world point, through the engine as a finger would.
    std::string tapWorld(Vec2 p) { return world.e().dispatchTap({640 + p.x * 0.25f, 360 - p.y * 0.25f}); }
    Projectile* flying(const char* name) {
        GameObject* o = first(name);
        return o ? o->GetComponent<Projectile>() : nullptr;
    }
    // Runs physics steps until the projectile has flown `steps` of them.
    void flyTo(Projectile* p, int steps) {
        for (int i = 0; i < 1000 && p->step < steps; ++i)
            world.frames(1);
    }
};

TEST_F(Artillery, AStoneReleasedAtTheOriginFollowsTheArc) {
    GameObject* s = scene().Instantiate("Stone", {0, 0, -1.25f});
    Projectile* p = s->GetComponent<Projectile>();
    flyTo(p, 9);
    ASSERT_EQ(p->step, 9);
    EXPECT_NEAR(s->position().x, 162.0f, 1e-3);
    EXPECT_NEAR(s->position().y, 194.4f, 1e-3);
    EXPECT_FLOAT_EQ(s->position().z, -1.25f);
    flyTo(p, 10);
    EXPECT_NEAR(s->position().x, 180.0f, 1e-3);
    EXPECT_NEAR(s->position().y, 209.7f, 1e-3);
    flyTo(p, 29);
    EXPECT_NEAR(s->position().y, 194.4f + 10 * 15.3f + 10 * 9.900001f, 1e-2);
    flyTo(p, 30);
    EXPECT_FLOAT_EQ(s->position().z, -1.15f) << "among the figures from the fourth phase";
}

TEST_F(Artillery, AShotThatStrikesNothingIsGoneOnItsSixtiethStepAfterFiftyNineMoves) {
    for (const char* name : {"Stone", "Bolt"}) {
        SCOPED_TRACE(name);
        ObjRef s = scene().Instantiate(name, {0, 0, -1.25f});
        Projectile* p = s->GetComponent<Projectile>();
        flyTo(p, 59);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->position().x, 59 * 18.0f, 1e-2);
        EXPECT_NEAR(s->position().y, 9 * 21.6f + 10 * (15.3f + 9.900001f + 5.4f) - 10 * 4.5f, 0.05);
        const float x = s->position().x;
        physicsSteps(1);
        EXPECT_FALSE(s) << "still flying after step 60";
        if (s) {
            EXPECT_EQ(s->position().x, x) << "moved on step 60";
        }
    }
}

TEST_F(Artillery, TwoTapsDuringTheClipMakeOneShotReleasedWhenTheClipEnds) {
    GameObject* onager = building("Onager", 3, 300, {0, 0, -1});
    Animator* a = onager->GetComponent<Animator>();
    world.frames(1);
    const long shots = CombatTally::shots;
    EXPECT_EQ(tapWorld({0, 60}), "collider");
    world.frames(3);
    EXPECT_TRUE(a->IsPlaying("OnagerShoot"));
    EXPECT_EQ(first("Stone"), nullptr) << "released while the clip plays";
    tapWorld({0, 60});
    // Nothing leaves while the clip plays; the first physics step after it does.
    for (int frames = 0; a->IsPlaying("OnagerShoot") && frames < 300; ++frames) {
        EXPECT_EQ(first("Stone"), nullptr) << "frame " << frames;
        world.frames(1);
    }
    for (int frames = 0; !first("Stone") && frames < 2; ++frames)
        world.frames(1);
    GameObject* stone = first("Stone");
    ASSERT_NE(stone, nullptr);
    EXPECT_FALSE(a->IsPlaying("OnagerShoot"));
    EXPECT_EQ(CombatTally::shots, shots + 1);
    // Released at (x + 200, y + 200, -1.25), and at most one step has moved it since.
    Projectile* p = stone->GetComponent<Projectile>();
    EXPECT_NEAR(stone->position().x, 200 + 18.0f * p->step, 1e-3);
    world.frames(60);
    EXPECT_EQ(count("Stone"), 1) << "two taps, one stone";
    EXPECT_EQ(details(onager)->strength, 300) << "its own stone never strikes the engine";
}

TEST_F(Artillery, OutsideABattleATapOrdersNoShot) {
    TopManagerState::step = 0;
    GameObject* ballista = building("Ballista", 4, 300, {0, 0, -1});
    world.frames(1);
    tapWorld({0, 60});
    world.frames(60);
    EXPECT_FALSE(ballista->GetComponent<Ballista>()->shooting);
    EXPECT_EQ(first("Bolt"), nullptr);
    for (int step : {10, 20, 150, 160})
        EXPECT_TRUE(ArtilleryPiece::battleUnderWay(step)) << step;
    for (int step : {-10, 0, 5, 25, 30, 100, 130, 170})
        EXPECT_FALSE(ArtilleryPiece::battleUnderWay(step)) << step;
}

TEST_F(Artillery, ABallistaShootsABoltThatPlaysItsClipAndADyingEngineShootsNoMore) {
    GameObject* ballista = building("Ballista", 4, 300, {0, 0, -1});
    world.frames(1);
    ballista->GetComponent<Ballista>()->Shoot();
    for (int i = 0; i < 120 && !first("Bolt"); ++i)
        world.frames(1);
    GameObject* bolt = first("Bolt");
    ASSERT_NE(bolt, nullptr);
    world.frames(1);
    EXPECT_TRUE(bolt->GetComponent<Animator>()->IsPlaying("LanceFly"));
    world.frames(120);

    details(ballista)->strength = 0;
    world.frames(1);
    ASSERT_TRUE(details(ballista)->dying);
    ballista->GetComponent<Ballista>()->Shoot();
    world.frames(3);
    EXPECT_TRUE(ballista->GetComponent<Animator>()->IsPlaying("Die")) << "the shot cut the dying clip short";
    EXPECT_EQ(first("Bolt"), nullptr);
}

// ---- what a shot strikes

struct Strike {
    const char* projectile;
    const char* target;
    int kind;
    int loss; // 0: flies through
};

class Struck : public Artillery, public ::testing::WithParamInterface<Strike> {};

TEST_P(Struck, StonesStrikeEveryBuildingBoltsAllButEngines) {
    const Strike& s = GetParam();
    // The target stands across the arc 500 along; the shot starts well clear of it.
    GameObject* target = building(s.target, s.kind, 290, {500, 420, -1});
    ObjRef shot = scene().Instantiate(s.projectile, {0, 0, -1.25f});
    const long hits = CombatTally::hits;
    world.frames(100);
    EXPECT_EQ(details(target)->strength, 290 - s.loss);
    EXPECT_EQ(CombatTally::hits, hits + (s.loss ? 1 : 0));
    if (s.loss) {
        EXPECT_FALSE(shot) << "a shot that strikes is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Struck,
    ::testing::Values(Strike{"Stone", "RomanTent", 0, 10}, Strike{"Bolt", "RomanTent", 0, 20},
                      Strike{"Stone", "TentSite", 0, 10}, Strike{"Bolt", "HouseSite", 1, 20},
                      Strike{"Stone", "GallicHouse1", 1, 10}, Strike{"Bolt", "GallicHouse2", 2, 20},
                      Strike{"Stone", "Onager", 3, 10}, Strike{"Bolt", "Onager", 3, 0},
                      Strike{"Stone", "Ballista", 4, 10}, Strike{"Bolt", "Ballista", 4, 0}));

TEST_F(Artillery, AShotStrikesOneBuildingOnlyAndPassesThroughFigures) {
    // A figure on the way, then two houses side by side across the arc.
    GameObject* figure = scene().CreateObject("Walker");
    figure->setPosition({200, 230, -1.2f});
    auto* c = figure->AddComponent<Collider>();
    c->layerName = "Figure";
    c->width = c->height = 60;
    c->shapeChanged();
    GameObject* a = building("RomanTent", 0, 200, {520, 420, -1});
    GameObject* b = building("RomanTent", 0, 200, {540, 420, -1});
    scene().Instantiate("Bolt", {0, 0, -1.25f});
    world.frames(100);
    EXPECT_EQ(details(a)->strength + details(b)->strength, 380);
}

TEST_F(Artillery, AStoneStrikingAHouseAtFortyLightsAFire) {
    GameObject* house = building("RomanHouse", 1, 40, {700, 450, -1});
    world.frames(1);
    scene().Instantiate("Stone", {0, 0, -1.25f});
    world.frames(100);
    EXPECT_EQ(details(house)->strength, 30);
    EXPECT_EQ(details(house)->nfire, 1);
    EXPECT_EQ(fires(), 1);
}

TEST_F(Artillery, AnEngineWithoutItsClipsShootsAtOnceSaysSoOnceAndShotsFlySilently) {
    GameObject* e = scene().CreateObject("BareOnager");
    auto* o = e->AddComponent<Onager>();
    o->BulletTemplate = PrefabRef{"Stone"};
    world.frames(1);
    o->Shoot();
    o->Shoot();
    world.frames(3);
    EXPECT_EQ(count("Stone"), 1);
    o->Shoot();
    world.frames(3);
    EXPECT_EQ(count("Stone"), 2);
    int clipLines = 0, silentLines = 0;
    for (auto& l : world.e().log().lines()) {
        clipLines += l.find("BareOnager") != std::string::npos;
        silentLines += l.find("fly silently") != std::string::npos;
    }
    EXPECT_EQ(clipLines, 1);
    EXPECT_EQ(silentLines, 1);
}

} // namespace
} // namespace castra::test

namespace castra::test {
namespace {

// ---- with the soldiers and the camp builder

TEST_F(Artillery, SoldiersTheShotPassesThroughDieAndTheShotFliesOn) {
    // A raider, then a legionary, on the stone's way; a tent further on.
    GameObject* gaul = scene().Instantiate("GSoldier1a", {180, 210, -1.15f});
    GameObject* roman = scene().Instantiate("Legionair", {360, 360, -1.15f});
    ASSERT_NE(gaul, nullptr);
    ASSERT_NE(roman, nullptr);
    Ref<BaseSprite> g = gaul->GetComponent<BaseSprite>(), r = roman->GetComponent<BaseSprite>();
    g->type = ManagerState::GSOLDIER1;
    r->type = ManagerState::LEGION;
    GameObject* tent = building("RomanTent", 0, 200, {640, 450, -1});
    world.frames(1);
    scene().Instantiate("Stone", {0, 0, -1.25f});
    world.frames(30);
    // Killed: dying, or already gone once their clip has played.
    EXPECT_TRUE(!g || g->nkilled >= 0) << "the raider lives";
    EXPECT_TRUE(!r || r->nkilled >= 0) << "the legionary lives";
    world.frames(70);
    EXPECT_EQ(details(tent)->strength, 190) << "the stone stopped at a soldier";
}

TEST_F(Artillery, ABallistaBoltNeverStrikesItsOwnEngine) {
    GameObject* ballista = building("Ballista", 4, 300, {0, 0, -1});
    world.frames(1);
    const long shots = CombatTally::shots;
    for (int i = 0; i < 5; ++i) {
        ballista->GetComponent<Ballista>()->Shoot();
        world.frames(40);
    }
    EXPECT_EQ(CombatTally::shots - shots, 5);
    EXPECT_EQ(details(ballista)->strength, 300);
}

} // namespace
} // namespace castra::test

namespace castra::test {
namespace {

// A tap on a placed engine chooses it again outside a battle; during one it shoots, and the
// shot hides the artillery hint.
TEST_F(CampTest, DuringARaidATapOnAnEngineShootsAndHidesTheHintInsteadOfChoosingIt) {
    load();
    place(3);
    ASSERT_EQ(BuildingCreatorState::nOnager, 1);
    ASSERT_TRUE(active("ArtiBuild")) << "the first engine shows the artillery hint";
    GameObject* onager = scene().FindWithTag("doneOnager");
    ASSERT_NE(onager, nullptr);
    const Vec3 p = onager->position();

    TopManagerState::step = 10;
    EXPECT_EQ(tapWorld(p.x, p.y + 60), "collider");
    world.frames(1);
    EXPECT_FALSE(active("BuildingConfirmation")) << "chosen instead of shooting";
    EXPECT_FALSE(active("ArtiBuild")) << "the shot leaves the hint up";
    EXPECT_TRUE(onager->GetComponent<Onager>()->shooting);
    world.frames(60);
    EXPECT_NE(scene().FindAny("Stone"), nullptr);

    TopManagerState::step = 30;
    tapWorld(p.x, p.y + 60);
    world.frames(1);
    EXPECT_TRUE(active("BuildingConfirmation")) << "outside a battle a tap chooses the engine";
    EXPECT_FALSE(onager->GetComponent<Onager>()->shooting);
}

// During a battle a tap anywhere on an engine's picture is a tap on the engine: on the rows of
// its footprint drawn over its lower half, on the part of the picture beyond its contact shape,
// and on a raider standing in front of it. Outside a battle those places take their own taps.
TEST_F(CampTest, DuringABattleATapAnywhereOnAnEnginesPictureShoots) {
    load();
    place(3);
    GameObject* onager = scene().FindWithTag("doneOnager");
    ASSERT_NE(onager, nullptr);
    auto* engine = onager->GetComponent<Onager>();
    const Vec3 p = onager->position();
    GameObject* g = scene().Instantiate("GSoldier1a", {p.x + 60, p.y + 120, figure::depthOf(p.y + 120)});
    ASSERT_NE(g, nullptr);
    auto* raider = g->GetComponent<BaseSprite>();
    raider->type = ManagerState::GSOLDIER1;
    raider->ndelay = 1000000; // it stands at the engine
    struct Case {
        const char* what;
        float dx, dy;
        const char* outside; // what takes the tap outside a battle
    } cases[] = {
        {"a row of its footprint in front of it", -40, 0, "collider"},
        {"its picture beyond its contact shape", 215, 120, ""},
        {"a raider standing in front of it", 60, 135, "collider"},
    };
    for (const Case& c : cases) {
        TopManagerState::step = 10;
        world.frames(40); // the last shot has left
        ASSERT_FALSE(engine->shooting) << c.what;
        tapWorld(p.x + c.dx, p.y + c.dy);
        world.frames(1);
        EXPECT_TRUE(engine->shooting) << c.what;
        EXPECT_FALSE(active("BuildingConfirmation")) << c.what;
    }
    world.frames(40);
    TopManagerState::step = 30;
    world.frames(1);
    for (const Case& c : cases) {
        EXPECT_EQ(tapWorld(p.x + c.dx, p.y + c.dy), c.outside) << c.what;
        world.frames(1);
        EXPECT_FALSE(engine->shooting) << c.what;
    }
}

} // namespace
} // namespace castra::test
