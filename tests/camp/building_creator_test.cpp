// The camp builder: buying, steering, confirming, cancelling, choosing again, demolishing, the
// hints, the registry, and the camp rebuilt from the director's list.

#include "camp_fixture.h"
#include "ui/camera_controller.h"

#include "platform/device.h"
#include "platform/texts.h"

namespace castra {
namespace {

using test::CampTest;
using B = BuildingCreatorState;

std::string catalogue(const std::string& tentFields) {
    std::string s = "<Buildings>\n<Building>" + tentFields + "</Building>\n";
    for (int i = 1; i < 5; ++i)
        s += "<Building><Name>K" + std::to_string(i) +
             "</Name><Description>d</Description><GoldBased>true</GoldBased><ResCost>500</ResCost><PopBonus>1</PopBonus>"
             "<XpAward>1</XpAward><Time>1</Time><StoreCap>0</StoreCap></Building>\n";
    return s + "</Buildings>";
}
const char* kTent1000 = "<Name>Tent</Name><Description>d</Description><GoldBased>true</GoldBased>"
                        "<ResCost>1000</ResCost><PopBonus>10</PopBonus><XpAward>7</XpAward><Time>1</Time>"
                        "<StoreCap>0</StoreCap>";

struct GoldCase {
    float gold;
    bool french;
    bool bought;
    const char* message;
};

class GoldAtThePrice : public CampTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(GoldAtThePrice, BuysOnlyWithTheWholePrice) {
    const GoldCase& c = GetParam();
    if (c.french) world.e().device().setSystemLanguage(SystemLanguage::French);
    load(catalogue(kTent1000));
    Stats::gold = c.gold;
    bc()->OnBuild0();
    world.frames(1);
    EXPECT_EQ(pad()->activeSelf(), c.bought);
    EXPECT_EQ(relay()->pauseInput, c.bought);
    EXPECT_EQ(active("ArrowGold"), !c.bought);
    EXPECT_EQ(Stats::gold, c.bought ? c.gold - 1000 : c.gold);
    EXPECT_EQ(stats()->maxPopulation, c.bought ? 260 : 250);
    EXPECT_EQ(MainMenu::of(scene())->constructionGreenlit, c.bought);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(scene().FindGameObjectsWithTag("buildRomanTent").size(), c.bought ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, GoldAtThePrice,
                         ::testing::Values(GoldCase{999.5f, false, false, "Not enough gold. Get More gold."},
                                           GoldCase{999.5f, true, false, "Pas assez d'or. Achetez de l'or"},
                                           GoldCase{1000, false, true, " "}, GoldCase{35000, true, true, " "}));

// The price of a kind in the catalogue the camp builder read (the shipped one's prices are the
// balance's to choose).
int priceIn(BuildingCreator* b, int kind) {
    CatalogueError err;
    return requireResCost(b->buildings.records.at(static_cast<size_t>(kind)), err);
}

TEST_F(CampTest, ATentOnThePadIsPaidButNotRegisteredUntilConfirmed) {
    load();
    bc()->OnBuild0();
    EXPECT_EQ(Stats::gold, 35000 - priceIn(bc(), 0)); // the tent's price in the shipped catalogue
    EXPECT_EQ(stats()->experience, 10);
    EXPECT_EQ(B::nBuildings, 0);
    GameObject* tent = bc()->selectedBuilding.get();
    GameObject* grass = bc()->selectedGrass.get();
    ASSERT_NE(tent, nullptr);
    ASSERT_NE(grass, nullptr);
    // The anchor (0, 500) snaps to (0, 362); depths of the pad, the carried building and its footprint.
    EXPECT_EQ(tent->position(), (Vec3{0, 362, -3}));
    EXPECT_EQ(grass->position().x, -8);
    EXPECT_EQ(grass->position().y, 355);
    EXPECT_FLOAT_EQ(grass->position().z, -1.13f);
    EXPECT_EQ(pad()->position(), (Vec3{0, 362, -5.9f}));
    EXPECT_EQ(tent->parent(), pad());
    EXPECT_EQ(grass->parent(), tent);
    EXPECT_EQ(scene().FindAny("ArrowNE")->position().xy(), (Vec2{320, 562}));
    EXPECT_TRUE(active("BuildingSelectedPanel"));

    bc()->MoveNE();
    bc()->MoveNE();
    world.frames(3);
    bc()->OK();
    EXPECT_EQ(B::nBuildings, 1);
    EXPECT_EQ(B::buildingx[0], 256);
    EXPECT_EQ(B::buildingy[0], 542);
    EXPECT_EQ(B::buildingtype[0], 0);
    EXPECT_EQ(B::buildingstate[0], 1);
    EXPECT_FALSE(pad()->activeSelf());
    EXPECT_FALSE(active("BuildingSelectedPanel"));
    EXPECT_FALSE(relay()->pauseInput);
    // The tent waits hidden in its construction site, which holds the footprint too.
    auto sites = scene().FindGameObjectsWithTag("buildRomanSite");
    ASSERT_EQ(sites.size(), 1u);
    GameObject* site = sites[0];
    EXPECT_EQ(site->position(), (Vec3{256, 542, -1}));
    EXPECT_EQ(site->parent(), scene().FindAny("BuildingsGroup"));
    EXPECT_EQ(tent->parent(), site);
    EXPECT_FALSE(tent->activeSelf());
    EXPECT_EQ(tent->position().z, -1);
    EXPECT_EQ(grass->parent(), site);
    EXPECT_FLOAT_EQ(grass->position().z, -0.9f);
    auto* cs = site->GetComponent<ConstructionSelector>();
    EXPECT_EQ(cs->buildingTime, 1);
    EXPECT_EQ(cs->buildingType, "buildRomanTent");
    EXPECT_EQ(cs->constructionIndex, 0);
    EXPECT_EQ(site->GetComponent<BuildingDetails>()->nBuildings, 0);
    EXPECT_EQ(tent->GetComponent<BuildingDetails>()->strength, 260);
    EXPECT_EQ(tent->GetComponent<BuildingSelector>()->buildingIndex, 0);
    EXPECT_EQ(grass->GetComponent<GrassSelector>()->grassIndex, 0);
    EXPECT_FALSE(grass->GetComponent<GrassCollider>()->enabled);
}

TEST_F(CampTest, AHouseIsRegisteredAtItsOwnPositionHalfACellRight) {
    load();
    place(1);
    EXPECT_EQ(B::nBuildings, 1);
    EXPECT_EQ(B::buildingx[0], 128);
    EXPECT_EQ(B::buildingy[0], 362);
    EXPECT_EQ(B::buildingtype[0], 1);
    auto sites = scene().FindGameObjectsWithTag("buildRomanSite");
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->GetComponent<BuildingDetails>()->nBuildings, 0);
    EXPECT_EQ(sites[0]->GetComponent<BuildingDetails>()->buildingIndex, 1);
}

TEST_F(CampTest, ArtilleryStandsReadyAtOnceAndIsCounted) {
    load();
    place(3);
    place(4); // on free ground beside the onager
    EXPECT_EQ(B::nBuildings, 2);
    EXPECT_EQ(B::nOnager, 1);
    EXPECT_EQ(B::nBallista, 1);
    EXPECT_EQ(B::nBuildingsHouse, 0);
    EXPECT_TRUE(scene().FindGameObjectsWithTag("buildRomanSite").empty());
    GameObject* onager = scene().FindWithTag("doneOnager");
    ASSERT_NE(onager, nullptr);
    EXPECT_EQ(onager->parent(), scene().FindAny("BuildingsGroup"));
    EXPECT_EQ(onager->position().z, -1);
    GameObject* grass = onager->findChild("Grass3x");
    ASSERT_NE(grass, nullptr);
    EXPECT_FLOAT_EQ(grass->position().z, -2.9f);
}

// Three half-cell steps along a diagonal clear a 3-wide footprint; fewer leave the two on
// shared ground, and the confirm button waits.
TEST_F(CampTest, ConfirmWaitsWhileTheFootprintLiesOnAnother) {
    load();
    place(0);
    ASSERT_EQ(B::nBuildings, 1);
    struct Step {
        int moves;
        bool blocked;
    };
    for (const Step& s : {Step{0, true}, Step{1, true}, Step{1, true}, Step{1, false}}) {
        for (int i = 0; i < s.moves; ++i) bc()->MoveNE();
        world.frames(3);
        if (s.moves == 0) {
            buyAt(0, entryAt(0)); // onto the first tent's ground
            world.frames(3);
        }
        GrassCollider* det = bc()->detector();
        ASSERT_NE(det, nullptr);
        EXPECT_EQ(det->inCollision, s.blocked);
        EXPECT_EQ(det->singleTiles.at(0)->colour, s.blocked ? GrassCollider::kRed : GrassCollider::kWhite);
        if (s.blocked) {
            bc()->OK();
            EXPECT_EQ(B::nBuildings, 1);
            EXPECT_TRUE(pad()->activeSelf());
        }
    }
    bc()->OK();
    EXPECT_EQ(B::nBuildings, 2);
    EXPECT_EQ(B::buildingx[1], 384);
    EXPECT_EQ(B::buildingy[1], 632);
}

struct Neighbour {
    int kind, direction, steps;
    bool blocked;
};

class Neighbours : public CampTest, public ::testing::WithParamInterface<Neighbour> {};

// Each half-cell step moves a footprint one tile along a grid axis: a 3-wide footprint is clear
// of its twin after 3 steps, a 4-wide one after 4, whichever way.
TEST_P(Neighbours, FootprintsTouchExactlyWhenTheyShareGround) {
    const Neighbour& n = GetParam();
    load();
    place(n.kind);
    ASSERT_EQ(B::nBuildings, 1);
    buyAt(n.kind, entryAt(0)); // onto the first one
    for (int i = 0; i < n.steps; ++i) bc()->Move(n.direction);
    world.frames(3);
    ASSERT_NE(bc()->detector(), nullptr);
    EXPECT_EQ(bc()->detector()->inCollision, n.blocked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Neighbours,
    ::testing::Values(Neighbour{0, 0, 2, true}, Neighbour{0, 0, 3, false}, Neighbour{0, 2, 2, true},
                      Neighbour{0, 2, 3, false}, Neighbour{1, 1, 3, true}, Neighbour{1, 1, 4, false},
                      Neighbour{2, 3, 3, true}, Neighbour{2, 3, 4, false}, Neighbour{3, 1, 0, true},
                      Neighbour{1, 0, 3, true}, Neighbour{1, 0, 4, false}));

TEST_F(CampTest, CancelRefundsAGoldPriceAQuarterSecondLater) {
    load();
    bc()->OnBuild0();
    GameObject* grass = bc()->selectedGrass.get();
    bc()->Cancel();
    EXPECT_EQ(grass->position().x, 10000 - 8);
    world.frames(12); // 0.2 s
    EXPECT_EQ(Stats::gold, 35000 - priceIn(bc(), 0));
    EXPECT_TRUE(pad()->activeSelf());
    world.frames(4);
    EXPECT_EQ(Stats::gold, 35000);
    EXPECT_TRUE(world.e().log().contains("CancelObject"));
    EXPECT_FALSE(pad()->activeSelf());
    EXPECT_FALSE(relay()->pauseInput);
    EXPECT_TRUE(scene().FindGameObjectsWithTag("buildRomanTent").empty());
    // The population bonus and the experience stay.
    EXPECT_EQ(stats()->maxPopulation, 260);
    EXPECT_EQ(stats()->experience, 10);
    EXPECT_EQ(B::nBuildings, 0);
}

TEST_F(CampTest, InTheVillageArtilleryIsPaidInManaAndCancellingReturnsGold) {
    TopManagerState::step = 150;
    load();
    Stats::gold = 0;
    B::nOnager = 1;
    bc()->placeOnager();
    EXPECT_EQ(stats()->mana, 0);
    EXPECT_EQ(Stats::gold, 0);
    bc()->Cancel();
    world.frames(20);
    EXPECT_EQ(Stats::gold, 1500); // gold-based: the refund is gold
}

// OK and Cancel act on nothing when there is no selection, and only once while a removal waits.
TEST_F(CampTest, ConfirmAndCancelWithNothingToActOnDoNothing) {
    load();
    bc()->OK();
    bc()->Cancel();
    world.frames(30);
    EXPECT_FALSE(world.e().log().contains("CancelObject"));
    EXPECT_EQ(B::nBuildings, 0);

    bc()->OnBuild0();
    world.frames(3);
    bc()->Cancel();
    bc()->OK();
    bc()->Cancel();
    bc()->OnBuild1(); // nor does a purchase start meanwhile
    world.frames(30);
    EXPECT_EQ(B::nBuildings, 0);
    EXPECT_EQ(Stats::gold, 35000);
    int cancels = 0;
    for (auto& l : world.e().log().lines()) cancels += l == "CancelObject";
    EXPECT_EQ(cancels, 1);
    bc()->OK();
    EXPECT_EQ(B::nBuildings, 0);
}

TEST_F(CampTest, AFullRegistryRefusesThePurchaseBeforeAnyPayment) {
    load();
    B::nBuildings = 100;
    bc()->OnBuild0();
    world.frames(1);
    EXPECT_EQ(Stats::gold, 35000);
    EXPECT_EQ(stats()->maxPopulation, 250);
    EXPECT_FALSE(pad()->activeSelf());
    EXPECT_FALSE(relay()->pauseInput);
    EXPECT_EQ(message(), BuildingCreator::registryFullText(0));
    EXPECT_NE(BuildingCreator::registryFullText(1), BuildingCreator::registryFullText(0));
}

TEST_F(CampTest, TheJewelAndArtilleryHintsShowOnce) {
    load();
    place(3); // an onager first: the artillery hint, not the jewel hint
    EXPECT_TRUE(active("ArtiBuild"));
    EXPECT_TRUE(B::ArtiMessDone);
    EXPECT_EQ(scene().FindAny("ArtiBuildText")->GetComponent<Label>()->text, BuildingCreator::hintTexts(0)[1]);
    EXPECT_FALSE(active("BuildFast"));
    bc()->CloseArtiBuild();

    place(0); // the first tent: the jewel hint with its arrow
    EXPECT_TRUE(active("BuildFast"));
    EXPECT_TRUE(active("ArrowFast"));
    EXPECT_EQ(scene().FindAny("BuildFastText")->GetComponent<Label>()->text, BuildingCreator::hintTexts(0)[0]);
    EXPECT_EQ(B::nBuildingsHouse, 1);

    place(4); // the next placement hides the arrow; no second artillery hint
    EXPECT_FALSE(active("ArtiBuild"));
    EXPECT_FALSE(active("ArrowFast"));
    EXPECT_TRUE(active("BuildFast"));
    bc()->CloseBuildFast();
    place(1);
    EXPECT_FALSE(active("BuildFast"));
    EXPECT_EQ(B::nBuildingsHouse, 2);
    EXPECT_EQ(B::nBuildings, 4);
}

TEST_F(CampTest, HintTextsInBothLanguages) {
    auto en = BuildingCreator::hintTexts(0), fr = BuildingCreator::hintTexts(1);
    EXPECT_EQ(en[0], "To accelerate the building process you can use your reserve of jewels by clicking on the "
                     "orange button.");
    EXPECT_EQ(en[1], "Click on the artillery piece to cast a weapon.");
    EXPECT_EQ(fr[0], "Pour accelerer le processus de construction vous pouvez utiliser votre reserve de joyaux "
                     "en cliquant sur le bouton orange.");
    EXPECT_EQ(fr[1], "Cliquez sur la piece d artillerie pour envoyer un boulet ou lance.");
}

// A tap on a placed building makes it the selection; moved and confirmed, it keeps its own
// registry entry and counts nothing again.
TEST_F(CampTest, AChosenBuildingMovesWithinItsOwnEntry) {
    load();
    place(0);
    finishConstructions();
    ASSERT_EQ(B::nBuildingsLegion, 1);
    placeFrom(entryAt(0), 3, 3, 2); // three steps south-east of the tent
    ASSERT_EQ(B::nBuildings, 2);
    GameObject* onager = scene().FindWithTag("doneOnager");
    GameObject* tent = scene().FindWithTag("buildRomanTent");
    ASSERT_NE(tent, nullptr);

    for (GameObject* b : {tent, onager}) {
        const int entry = b->GetComponent<BuildingDetails>()->nBuildings;
        const Vec3 was = b->position();
        b->GetComponent<BuildingSelector>()->OnTap();
        EXPECT_TRUE(active("BuildingConfirmation"));
        EXPECT_TRUE(relay()->pauseInput);
        EXPECT_EQ(bc()->selectedBuilding.get(), b);
        bc()->ActivateMovingPad();
        EXPECT_TRUE(pad()->activeSelf());
        EXPECT_TRUE(active("BuildingSelectedPanel"));
        EXPECT_FALSE(active("BuildingConfirmation"));
        EXPECT_EQ(b->position().z, was.z - 2);
        bc()->MoveNW();
        bc()->MoveNW();
        bc()->MoveNW();
        world.frames(3);
        // The onager over the tent's new ground first: the confirm waits.
        if (b == onager) {
            for (int i = 0; i < 3; ++i) bc()->MoveNW();
            world.frames(3);
            bc()->OK();
            EXPECT_TRUE(pad()->activeSelf());
            EXPECT_EQ(B::buildingx[entry], was.x);
            for (int i = 0; i < 3; ++i) bc()->MoveSE();
            world.frames(3);
        }
        bc()->OK();
        EXPECT_FALSE(pad()->activeSelf());
        EXPECT_FALSE(active("BuildingConfirmation"));
        EXPECT_FALSE(relay()->pauseInput);
        EXPECT_EQ(B::nBuildings, 2);
        EXPECT_EQ(B::buildingx[entry], was.x - 384);
        EXPECT_EQ(B::buildingy[entry], was.y + 270);
        EXPECT_EQ(B::buildingstate[entry], 1);
        EXPECT_EQ(b->position().z, -1);
        EXPECT_EQ(b->parent(), scene().FindAny("BuildingsGroup"));
        GameObject* grass = b->children().empty() ? nullptr : b->children().back();
        ASSERT_NE(grass, nullptr);
        EXPECT_EQ(grass->tag, "Grass");
        EXPECT_FLOAT_EQ(grass->position().z, b == onager ? -2.9f : -0.9f);
    }
    EXPECT_EQ(B::nBuildingsLegion, 1);
    EXPECT_EQ(B::nOnager, 1);
    EXPECT_EQ(B::nBuildingsHouse, 1);
    EXPECT_EQ(bc()->buildingIndex, 1);
    // Kept without moving: nothing changes.
    tent->GetComponent<BuildingSelector>()->OnTap();
    bc()->OK();
    EXPECT_EQ(B::nBuildings, 2);
    EXPECT_FALSE(relay()->pauseInput);
}

TEST_F(CampTest, DemolishingAChosenBuildingTakesBackWhatItGave) {
    load();
    place(0);
    finishConstructions();
    place(3);
    ASSERT_EQ(B::nBuildingsLegion, 1);
    ASSERT_EQ(B::nOnager, 1);
    const float gold = Stats::gold;
    for (const char* tag : {"buildRomanTent", "doneOnager"}) {
        GameObject* b = scene().FindWithTag(tag);
        ASSERT_NE(b, nullptr) << tag;
        const int entry = b->GetComponent<BuildingDetails>()->nBuildings;
        b->GetComponent<BuildingSelector>()->OnTap();
        MainMenu::of(scene())->OnDestBuilding();
        bc()->OK(); // during the removal wait: nothing
        world.frames(20);
        EXPECT_EQ(B::buildingstate[entry], -10) << tag;
        EXPECT_EQ(scene().FindWithTag(tag), nullptr);
        EXPECT_FALSE(active("BuildingConfirmation"));
        EXPECT_FALSE(relay()->pauseInput);
    }
    EXPECT_EQ(B::nBuildingsLegion, 0);
    EXPECT_EQ(B::nOnager, 0);
    EXPECT_EQ(B::nBuildings, 2);
    EXPECT_EQ(Stats::gold, gold); // nothing refunded
    // The ground is free again, and the next building takes the first demolished entry.
    place(0);
    EXPECT_EQ(B::nBuildings, 2);
    EXPECT_EQ(B::buildingstate[0], 1);
    EXPECT_EQ(B::buildingtype[0], 0);
    EXPECT_EQ(scene().FindAny("TentSite")->GetComponent<BuildingDetails>()->nBuildings, 0);
    EXPECT_EQ(B::buildingstate[1], -10);
}

TEST_F(CampTest, NothingIsChosenWhileSomethingElseIsUnderWay) {
    load();
    place(3);
    GameObject* onager = scene().FindWithTag("doneOnager");
    bc()->OnBuild0(); // a tent on the pad
    onager->GetComponent<BuildingSelector>()->OnTap();
    EXPECT_NE(bc()->selectedBuilding.get(), onager);
    EXPECT_FALSE(active("BuildingConfirmation"));
    bc()->Cancel();
    world.frames(20);
    // A construction site's hidden building cannot be chosen.
    place(0);
    GameObject* tent = scene().FindAny("RomanTent");
    tent->GetComponent<BuildingSelector>()->ReSelect();
    EXPECT_EQ(bc()->selectedBuilding.get(), nullptr);
    EXPECT_FALSE(relay()->pauseInput);
}

// Taps through the engine reach the arrows over the building, the building itself, and its
// ground; a tap on open ground chooses nothing.
TEST_F(CampTest, TapsReachArrowsBuildingsAndTheirGround) {
    load();
    bc()->OnBuild3();
    const Vec3 start = pad()->position(); // (0, 362)
    EXPECT_EQ(tapWorld(start.x + 320, start.y + 200), "collider"); // the NE arrow
    EXPECT_EQ(pad()->position().x, start.x + 128);
    EXPECT_EQ(pad()->position().y, start.y + 90);
    world.frames(3);
    bc()->OK();
    GameObject* onager = scene().FindWithTag("doneOnager");
    const Vec3 at = onager->position();
    EXPECT_EQ(tapWorld(at.x + 2000, at.y), "");
    EXPECT_FALSE(active("BuildingConfirmation"));
    // Its ground, beyond the picture's collider: the footprint hands the tap to the building.
    EXPECT_EQ(tapWorld(at.x + 8 + 300, at.y + 7), "collider");
    EXPECT_TRUE(active("BuildingConfirmation"));
    EXPECT_EQ(bc()->selectedBuilding.get(), onager);
    bc()->OK();
    EXPECT_EQ(tapWorld(at.x, at.y + 60), "collider"); // the building
    EXPECT_EQ(bc()->selectedBuilding.get(), onager);
    bc()->OK();

    // A construction's jewel: paid by a tap.
    place(0);
    bc()->CloseBuildFast(); // the hints lie over the top of the screen
    bc()->CloseArtiBuild();
    GameObject* price = nullptr;
    for (GameObject* o : scene().FindGameObjectsWithTag("buildRomanSite")) price = o->findChild("Price");
    ASSERT_NE(price, nullptr);
    world.frames(1);
    EXPECT_EQ(tapWorld(price->position().x, price->position().y), "collider");
    EXPECT_EQ(Stats::crystals, 18);
}

TEST_F(CampTest, TheCampIsRebuiltFromTheDirectorsList) {
    const int kinds[] = {0, 0, 0, 1, 3, 3};
    for (int i = 0; i < 6; ++i) {
        TopManagerState::buildingx[i] = 900.0f * static_cast<float>(i);
        TopManagerState::buildingy[i] = -181;
        TopManagerState::buildingtype[i] = kinds[i];
    }
    TopManagerState::nBuildingsRemaining = 6;
    B::nBuildingsLegion = 7; // creation of the camp builder starts the counts again
    B::nOnager = 4;
    load();
    EXPECT_EQ(B::nBuildings, 6);
    EXPECT_EQ(B::nBuildingsLegion, 3);
    EXPECT_EQ(B::nBuildingsCent, 1);
    EXPECT_EQ(B::nBuildingsCaval, 0);
    EXPECT_EQ(B::nOnager, 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(B::buildingstate[i], 1);
        EXPECT_EQ(B::buildingtype[i], kinds[i]);
        EXPECT_EQ(B::buildingx[i], 900.0f * static_cast<float>(i));
    }
    EXPECT_TRUE(scene().FindGameObjectsWithTag("buildRomanSite").empty());
    auto tents = scene().FindGameObjectsWithTag("buildRomanTent");
    ASSERT_EQ(tents.size(), 3u);
    EXPECT_EQ(tents[1]->position(), (Vec3{900, -181, -1}));
    EXPECT_EQ(tents[1]->GetComponent<BuildingDetails>()->strength, 200);
    EXPECT_EQ(tents[1]->GetComponent<BuildingDetails>()->nBuildings, 1);
    GameObject* grass = tents[1]->findChild("Grass3x");
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->position().xy(), (Vec2{892, -188}));
    EXPECT_FLOAT_EQ(grass->position().z, -0.9f);
    EXPECT_EQ(scene().FindWithTag("buildRomanHouse")->GetComponent<BuildingDetails>()->strength, 280);
    EXPECT_EQ(scene().FindWithTag("doneOnager")->GetComponent<BuildingDetails>()->strength1, 250);
    // A rebuilt building can be chosen again at once.
    tents[0]->GetComponent<BuildingSelector>()->OnTap();
    EXPECT_EQ(bc()->selectedBuilding.get(), tents[0]);
}

// What cannot be made is kept as it was read, unshown, and the rest of the camp is rebuilt:
// the next save still holds every building.
TEST_F(CampTest, AnUnknownKindInTheListIsKeptUnshownAndTheRestRebuilt) {
    TopManagerState::buildingtype[0] = 2;
    TopManagerState::buildingtype[1] = 9;
    TopManagerState::buildingx[1] = 77;
    TopManagerState::buildingtype[2] = 0;
    TopManagerState::nBuildingsRemaining = 3;
    load();
    EXPECT_EQ(B::nBuildings, 3);
    EXPECT_EQ(B::buildingtype[1], 9);
    EXPECT_EQ(B::buildingx[1], 77);
    EXPECT_EQ(B::buildingstate[1], 1);
    EXPECT_EQ(B::nBuildingsCaval, 1);
    EXPECT_EQ(B::nBuildingsLegion, 1);
    EXPECT_TRUE(world.e().log().contains("1 saved building is kept in the save but not shown: no building kind 9"));
}

TEST_F(CampTest, TheVillageBattleRebuildsNoCampAndKeepsTheArtillery) {
    TopManagerState::step = 150;
    TopManagerState::buildingtype[0] = 0;
    TopManagerState::nBuildingsRemaining = 1;
    B::nOnager = 2;
    B::nBallista = 1;
    load();
    EXPECT_EQ(B::nBuildings, 0);
    EXPECT_EQ(B::nOnager, 2);
    EXPECT_EQ(B::nBallista, 1);
}

TEST_F(CampTest, TheVillageIsLaidOutAndTheArtilleryKeepsItsDistance) {
    TopManagerState::step = 150;
    load();
    for (int i = 0; i < 3; ++i) bc()->BuildingTemplates[static_cast<size_t>(i)] = {"GallicHouse" + std::to_string(i)};
    bc()->placeGallicBuildings(0);
    const int n = B::nBuildings;
    ASSERT_GT(n, 5);
    ASSERT_LE(n, 15);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(B::buildingstate[i], 1);
        EXPECT_EQ(B::buildingspop[i], 5 - B::buildingtype[i]);
        if (i > 0) {
            EXPECT_GE(B::buildingtype[i], B::buildingtype[i - 1]);
        }
    }
    auto houses = scene().FindGameObjectsWithTag("buildGallicHouse");
    ASSERT_EQ(static_cast<int>(houses.size()), n);
    EXPECT_EQ(houses[0]->GetComponent<BuildingDetails>()->strength, 180);

    // One onager owned: brought once, then no more.
    B::nBuildings = 1;
    B::buildingtype[0] = 0;
    B::nOnager = 1;
    Stats::gold = 0;
    bc()->placeOnager();
    ASSERT_TRUE(pad()->activeSelf());
    GameObject* p = pad();
    struct Spot {
        float dx, dy;
        bool blocked;
    };
    for (const Spot& s : {Spot{379, 100, true}, Spot{380, 100, false}, Spot{-100, -379, true}}) {
        B::buildingx[0] = p->position().x - s.dx;
        B::buildingy[0] = p->position().y - s.dy;
        bc()->Move(-1);
        EXPECT_EQ(bc()->detector()->inCollision, s.blocked) << s.dx << ", " << s.dy;
        GameObject* tiles = bc()->selectedGrass->findChild("Tiles");
        EXPECT_EQ(tiles->GetComponent<Sprite>()->colour, s.blocked ? GrassCollider::kRed : GrassCollider::kClear);
    }
    B::buildingtype[0] = 2; // a big house keeps artillery further off
    bc()->Move(-1);
    EXPECT_TRUE(bc()->detector()->inCollision);
    for (int i = 0; i < 4; ++i) bc()->MoveSE();
    EXPECT_FALSE(bc()->detector()->inCollision);
    bc()->OK();
    EXPECT_EQ(B::nOnagerPlaced, 1);
    EXPECT_EQ(B::nOnager, 1);
    EXPECT_EQ(B::nBuildings, 2);
    bc()->placeOnager();
    EXPECT_FALSE(pad()->activeSelf());
}

TEST_F(CampTest, HousingCountersBelowOneAreRaisedToZeroEveryFrame) {
    load();
    B::nBuildingsLegion = -3;
    B::nBuildingsCent = -1;
    B::nBuildingsCaval = 2;
    world.frames(1);
    EXPECT_EQ(B::nBuildingsLegion, 0);
    EXPECT_EQ(B::nBuildingsCent, 0);
    EXPECT_EQ(B::nBuildingsCaval, 2);
}

struct BadRecord {
    const char* what;
    const char* tent;
    bool popGiven;
};

class BadCatalogue : public CampTest, public ::testing::WithParamInterface<BadRecord> {};

// A faulty record stops the purchase where it is used; the purse is never charged.
TEST_P(BadCatalogue, StopsThePurchaseWithALogLine) {
    load(catalogue(GetParam().tent));
    bc()->OnBuild0();
    world.frames(1);
    EXPECT_EQ(Stats::gold, 35000) << GetParam().what;
    EXPECT_EQ(stats()->maxPopulation, GetParam().popGiven ? 260 : 250);
    EXPECT_FALSE(pad()->activeSelf());
    EXPECT_FALSE(relay()->pauseInput);
    bool logged = false;
    for (auto& l : world.e().log().lines()) logged = logged || l.rfind("BuildingCreator: ", 0) == 0;
    EXPECT_TRUE(logged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadCatalogue,
    ::testing::Values(BadRecord{"price not a whole number", "<GoldBased>true</GoldBased><ResCost>250.0</ResCost>"
                                                            "<PopBonus>10</PopBonus><XpAward>1</XpAward>", false},
                      BadRecord{"no price", "<GoldBased>true</GoldBased><PopBonus>10</PopBonus>", false},
                      BadRecord{"no GoldBased", "<ResCost>100</ResCost><PopBonus>10</PopBonus>", false},
                      BadRecord{"bad experience after the bonus", "<GoldBased>true</GoldBased><ResCost>100</ResCost>"
                                                                  "<PopBonus>10</PopBonus><XpAward>x</XpAward>", true}),
    [](const auto& i) {
        std::string n = i.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

} // namespace
} // namespace castra

namespace castra {
namespace {

using test::CampTest;
using B = BuildingCreatorState;

// Cancelling a move puts the building back where it stood, as it was: its entry, its counters,
// its depth, its footprint; nothing is demolished and nothing is refunded.
TEST_F(CampTest, CancellingAMovePutsTheBuildingBackAsItWas) {
    load();
    place(0);
    finishConstructions();
    place(3);
    ASSERT_EQ(B::nBuildings, 2);
    const float gold = Stats::gold;
    for (const char* tag : {"buildRomanTent", "doneOnager"}) {
        SCOPED_TRACE(tag);
        GameObject* b = scene().FindWithTag(tag);
        ASSERT_NE(b, nullptr);
        const int entry = b->GetComponent<BuildingDetails>()->nBuildings;
        const Vec3 was = b->position();
        GameObject* grass = b->children().back();
        const Vec3 grassWas = grass->position();
        b->GetComponent<BuildingSelector>()->OnTap();
        bc()->ActivateMovingPad();
        bc()->MoveNW();
        world.frames(3);
        bc()->Cancel();
        world.frames(20);
        ASSERT_EQ(scene().FindWithTag(tag), b) << "the building is still there";
        EXPECT_EQ(b->position(), was);
        EXPECT_EQ(b->parent(), scene().FindAny("BuildingsGroup"));
        EXPECT_EQ(grass->parent(), b);
        EXPECT_EQ(grass->position(), grassWas);
        EXPECT_EQ(B::buildingstate[entry], 1);
        EXPECT_EQ(B::buildingx[entry], was.x);
        EXPECT_EQ(B::buildingy[entry], was.y);
        EXPECT_FALSE(pad()->activeSelf());
        EXPECT_FALSE(active("BuildingSelectedPanel"));
        EXPECT_FALSE(relay()->pauseInput);
        EXPECT_FALSE(bc()->busy());
    }
    EXPECT_EQ(B::nBuildings, 2);
    EXPECT_EQ(B::nBuildingsLegion, 1);
    EXPECT_EQ(B::nOnager, 1);
    EXPECT_EQ(Stats::gold, gold);
    // It can be chosen and moved again afterwards.
    GameObject* tent = scene().FindWithTag("buildRomanTent");
    tent->GetComponent<BuildingSelector>()->OnTap();
    EXPECT_EQ(bc()->selectedBuilding.get(), tent);
}

// A building chosen again is marked while its panel is open: its footprint shows, lit; kept,
// moved, put back or demolished, the mark goes.
TEST_F(CampTest, TheChosenBuildingIsMarkedWhileItsPanelIsOpen) {
    load();
    place(0);
    finishConstructions();
    place(3);
    auto shownTiles = [](GameObject* grass) {
        int shown = 0, lit = 0;
        for (Sprite* s : grass->GetComponentsInChildren<Sprite>())
            if (s->visible && s->colour.a > 0) {
                ++shown;
                if (s->colour.r > 0.9f && s->colour.g > 0.7f && s->colour.b < 0.5f) ++lit;
            }
        return std::make_pair(shown, lit);
    };
    struct Case {
        const char* tag;
        const char* ending;
    };
    const Case cases[] = {{"buildRomanTent", "keep"}, {"doneOnager", "keep"}, {"buildRomanTent", "move"},
                          {"doneOnager", "put back"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + ", " + c.ending);
        GameObject* b = scene().FindWithTag(c.tag);
        ASSERT_NE(b, nullptr);
        GameObject* grass = b->children().back();
        ASSERT_EQ(grass->tag, "Grass");
        EXPECT_EQ(shownTiles(grass).first, 0) << "a building nobody chose is marked";
        b->GetComponent<BuildingSelector>()->OnTap();
        ASSERT_TRUE(active("BuildingConfirmation"));
        const auto [shown, lit] = shownTiles(grass);
        EXPECT_GT(shown, 0);
        EXPECT_EQ(lit, shown);
        if (std::string(c.ending) == "keep") {
            bc()->OK();
        } else {
            bc()->ActivateMovingPad();
            EXPECT_EQ(shownTiles(grass).second, 0) << "on the pad the footprint shows collisions, not the choice";
            if (std::string(c.ending) == "move") {
                bc()->MoveSE();
                world.frames(3);
                bc()->OK();
            } else {
                bc()->Cancel();
                world.frames(20);
            }
        }
        world.frames(2);
        EXPECT_FALSE(bc()->busy());
        EXPECT_EQ(shownTiles(grass).first, 0) << "the mark stays after the choice";
    }
}

// The tick tests the ground as it stands when pressed, not as the last physics step saw it.
TEST_F(CampTest, ConfirmTestsTheGroundAsItStandsWhenPressed) {
    load();
    bc()->OnBuild0();
    world.frames(2);
    bc()->OK();
    world.frames(2);
    ASSERT_EQ(B::nBuildings, 1);
    // A second tent carried onto the same ground, confirmed before any physics step has seen it.
    buyAt(0, entryAt(0));
    bc()->OK();
    world.frames(1);
    ASSERT_EQ(B::nBuildings, 1) << "two tents stacked on the same ground";
    ASSERT_TRUE(pad()->activeSelf());
    EXPECT_EQ(message(), gameText("camp.groundTaken", 0));
    EXPECT_EQ(bc()->detector()->singleTiles.at(0)->colour, GrassCollider::kRed);
    // Moved clear and confirmed in the same moment: the contact of the last step is stale.
    for (int i = 0; i < 3; ++i) bc()->MoveNE();
    bc()->OK();
    EXPECT_EQ(B::nBuildings, 2);
    EXPECT_FALSE(pad()->activeSelf());
}

// On the village battlefield a chosen artillery piece can be nudged near its own spot: its own
// registry entry is not in its way, every other one still is.
TEST_F(CampTest, AChosenArtilleryPieceIsNotInItsOwnWay) {
    TopManagerState::step = 120; // the artillery is being placed; the attack has not begun
    load();
    B::nOnager = 2;
    bc()->placeOnager();
    bc()->OK();
    world.frames(1);
    ASSERT_EQ(B::nBuildings, 1);
    GameObject* onager = scene().FindWithTag("doneOnager");
    onager->GetComponent<BuildingSelector>()->OnTap();
    bc()->ActivateMovingPad();
    bc()->MoveNE();
    EXPECT_FALSE(bc()->detector()->inCollision);
    bc()->OK();
    EXPECT_FALSE(pad()->activeSelf());
    EXPECT_EQ(B::buildingx[0], 128);
    // A second piece near the first one is still refused.
    bc()->placeOnager();
    bc()->MoveNE();
    EXPECT_TRUE(bc()->detector()->inCollision);
}

// Demolishing frees an entry: a full registry with a demolished entry still takes a purchase,
// which goes into that entry.
TEST_F(CampTest, APurchaseTakesADemolishedEntryOfAFullRegistry) {
    load();
    B::nBuildings = 100;
    for (int i = 0; i < 100; ++i) {
        B::buildingstate[i] = 1;
        B::buildingx[i] = 9000;
        B::buildingy[i] = 9000;
    }
    B::buildingstate[42] = -10;
    bc()->OnBuild3();
    ASSERT_TRUE(pad()->activeSelf());
    world.frames(3);
    bc()->OK();
    EXPECT_EQ(B::nBuildings, 100);
    EXPECT_EQ(B::buildingstate[42], 1);
    EXPECT_EQ(B::buildingtype[42], 3);
    EXPECT_EQ(scene().FindWithTag("doneOnager")->GetComponent<BuildingDetails>()->nBuildings, 42);
    // Now full: refused with the message, before any payment.
    const float gold = Stats::gold;
    bc()->OnBuild0();
    world.frames(1);
    EXPECT_FALSE(pad()->activeSelf());
    EXPECT_EQ(Stats::gold, gold);
    EXPECT_EQ(message(), BuildingCreator::registryFullText(0));
}

// A building on the pad is owed back to a save made meanwhile; a chosen one is not (it stands
// in the registry).
TEST_F(CampTest, TheRefundDueFollowsTheCancelRule) {
    load();
    EXPECT_EQ(bc()->refundDue(), 0);
    bc()->OnBuild0();
    EXPECT_EQ(bc()->refundDue(), priceIn(bc(), 0));
    bc()->Cancel();
    EXPECT_EQ(bc()->refundDue(), priceIn(bc(), 0)) << "during the removal's wait";
    world.frames(20);
    EXPECT_EQ(bc()->refundDue(), 0);
    place(3);
    scene().FindWithTag("doneOnager")->GetComponent<BuildingSelector>()->OnTap();
    bc()->ActivateMovingPad();
    EXPECT_EQ(bc()->refundDue(), 0);
}

// A purchase while another building is being placed says why nothing happens.
TEST_F(CampTest, APurchaseDuringPlacementIsRefusedWithAWord) {
    load();
    bc()->OnBuild0();
    const float gold = Stats::gold;
    bc()->OnBuild1();
    world.frames(1);
    EXPECT_EQ(Stats::gold, gold);
    EXPECT_EQ(message(), gameText("camp.placeFirst", 0));
}

} // namespace
} // namespace castra

namespace castra::test {
namespace {

// A finger drags the view or, when it comes down on the building being placed, the building:
// the pad follows it in the pad's own steps and the view stays where it is.
TEST_F(CampTest, DraggingTheBuildingOnThePadMovesItInStepsInsteadOfPanning) {
    struct Case {
        Vec2 grab;   // where the finger comes down, from the building
        Vec2 drag;   // how far it goes, in world units
        Vec2 padBy;  // where the pad ends, from where it stood
        bool pans;   // whether the view moves instead
    };
    const Case cases[] = {
        {{0, 40}, {130, 95}, {128, 90}, false},
        {{-60, 0}, {-250, 170}, {-256, 180}, false},
        {{0, 0}, {20, -10}, {0, 0}, false},
        {{900, 0}, {130, 95}, {0, 0}, true}, // well away from the building: the view pans
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drag.x) + ", " + std::to_string(c.drag.y));
        load();
        bc()->OnBuild0();
        GameObject* cam = scene().FindAny("Main Camera");
        cam->AddComponent<CameraController>(); // the finger's drag, as in the camp
        world.frames(1);
        const Vec3 start = pad()->position();
        cam->setPosition({start.x, start.y, cam->position().z}); // the pad in the middle of the view
        const Vec3 camAt = cam->position();
        const Vec2 from = screenOf(start.xy() + c.grab);
        const Vec2 to = from + Vec2{c.drag.x * 0.5f, -c.drag.y * 0.5f};
        world.queueDrag(from, to, 5);
        world.frames(8);
        EXPECT_EQ(pad()->position().x, start.x + c.padBy.x);
        EXPECT_EQ(pad()->position().y, start.y + c.padBy.y);
        EXPECT_EQ(bc()->selectedBuilding->position().xy(), pad()->position().xy());
        EXPECT_EQ(cam->position() != camAt, c.pans);
    }
}

// Steered toward the edge of the screen, the pad brings the view with it.
TEST_F(CampTest, TheViewFollowsThePadToTheEdgeOfTheScreen) {
    load();
    bc()->OnBuild0();
    for (int direction : {1, 2, 3, 0}) {
        SCOPED_TRACE(direction);
        for (int i = 0; i < 12; ++i) {
            bc()->Move(direction);
            const Vec2 s = screenOf(pad()->position().xy());
            EXPECT_GE(s.x, 1280 * 0.25f - 0.5f);
            EXPECT_LE(s.x, 1280 * 0.75f + 0.5f);
            EXPECT_GE(s.y, 720 * 0.25f - 0.5f);
            EXPECT_LE(s.y, 720 * 0.75f + 0.5f);
        }
    }
}

} // namespace
} // namespace castra::test
