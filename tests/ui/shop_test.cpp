// The camp's own shop screen in "sc1": the offers show the catalogue's names and prices, and
// their buttons buy through the camp builder and close the shop only to place what was bought.

#include <gtest/gtest.h>

#include <fstream>

#include "camp/building_creator.h"
#include "camp/catalogue.h"
#include "platform/ui.h"
#include "services/relay.h"
#include "support/test_world.h"
#include "ui/shop_offer.h"

namespace castra {
namespace {

class CampShop : public ::testing::Test {
  protected:
    void SetUp() override {
        SaveLoadState::gameLoaded = true; // the saved game is not this test's business
        std::string err;
        ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
        world.frames(2);
        relay = Relay::of(world.scene());
        builder = world.scene().FindObjectOfType<BuildingCreator>();
        ASSERT_NE(relay, nullptr);
        ASSERT_NE(builder, nullptr);
    }
    GameObject* obj(const char* name) { return world.scene().FindAny(name); }
    bool shown(const char* name) { return obj(name)->activeInHierarchy(); }
    bool press(const char* name) {
        auto* b = obj(name)->GetComponent<Button>();
        return b && b->visible() && b->press();
    }
    std::string text(const char* name) { return obj(name)->GetComponent<Label>()->text; }
    // The tent's price in the catalogue the camp builder read.
    int tentPrice() {
        CatalogueError err;
        return requireResCost(builder->buildings.records.at(0), err);
    }

    test::TestWorld world;
    Relay* relay = nullptr;
    BuildingCreator* builder = nullptr;
};

TEST_F(CampShop, OffersShowTheCatalogueNamesAndPrices) {
    Catalogue cat;
    CatalogueError err;
    ASSERT_TRUE(readCatalogueFile(world.e().contentPath(std::string(kBuildingsCatalogueFile)),
                                  kBuildingCatalogue, cat, err))
        << err.message;
    ASSERT_TRUE(press("ShopButton"));
    world.frames(1);
    const char* offers[] = {"OfferTent", "OfferHouse", "OfferStable", "OfferOnager", "OfferBallista"};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(offers[k]);
        if (k == 3) { // the artillery is on the second page, filled when it first shows
            ASSERT_TRUE(press("BuildingsRight"));
            world.frames(1);
        }
        const CatalogueRecord* r = cat.at(static_cast<size_t>(k), err);
        ASSERT_NE(r, nullptr);
        auto* offer = obj(offers[k])->GetComponent<ShopOffer>();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->kind, k);
        EXPECT_EQ(offer->NameLb->text, *r->find("Name"));
        EXPECT_EQ(offer->PriceLb->text, *r->find("ResCost"));
        EXPECT_EQ(offer->DescriptionLb->text, *r->find("Description"));
    }
}

// The offers read the catalogue the camp builder buys from, wherever the scene points it.
TEST_F(CampShop, OffersReadTheBuildersCatalogue) {
    const std::string path = ::testing::TempDir() + "/shop_test_buildings.xml";
    std::string xml = "<Buildings>";
    for (int k = 0; k < 5; ++k)
        xml += "<Building><Name>N" + std::to_string(k) + "</Name><Description>D</Description><GoldBased>true</GoldBased>"
               "<ResCost>" + std::to_string(100 + k) + "</ResCost><PopBonus>0</PopBonus><XpAward>0</XpAward><Time>1</Time>"
               "<StoreCap>0</StoreCap></Building>";
    std::ofstream(path) << xml << "</Buildings>";
    builder->BuildingsXML = path;
    auto* offer = obj("OfferHouse")->GetComponent<ShopOffer>();
    ASSERT_TRUE(offer->fillFromCatalogue());
    EXPECT_EQ(offer->PriceLb->text, "101");
    EXPECT_EQ(offer->NameLb->text, "N1");
}

// The caption under the music button says what the button shows.
TEST_F(CampShop, TheMusicCaptionFollowsItsButton) {
    ASSERT_TRUE(press("ShopButton"));
    ASSERT_TRUE(press("TabOptionsOff"));
    world.frames(1);
    EXPECT_EQ(text("MusicCaption"), "Music on");
    ASSERT_TRUE(press("StopMusicBt"));
    EXPECT_EQ(text("MusicCaption"), "Music off");
    world.frames(110); // the fade-out ends
    ASSERT_TRUE(press("StartMusicBt"));
    EXPECT_EQ(text("MusicCaption"), "Music on");
}

// While a building is on the pad the shop and army buttons look disabled and, pressed, say why;
// the tick looks disabled over taken ground.
TEST_F(CampShop, RefusalsLookDisabledAndSayWhy) {
    auto dimmed = [&](const char* name) { return obj(name)->GetComponent<Button>()->dimmed; };
    builder->OnBuild3();
    builder->OK();
    world.frames(2);
    ASSERT_EQ(BuildingCreatorState::nBuildings, 1);
    EXPECT_FALSE(dimmed("ShopButton"));
    builder->OnBuild0();
    builder->carryTo({BuildingCreatorState::buildingx[0], BuildingCreatorState::buildingy[0]}); // onto the onager
    world.frames(2);
    EXPECT_TRUE(dimmed("ShopButton"));
    EXPECT_TRUE(dimmed("ArmyButton"));
    EXPECT_TRUE(dimmed("TrainingButton"));
    EXPECT_TRUE(dimmed("BuildingOK"));
    for (const char* button : {"ShopButton", "ArmyButton", "TrainingButton"}) {
        SCOPED_TRACE(button);
        world.scene().FindAny("UserMessages")->GetComponent<Label>()->text = " ";
        ASSERT_TRUE(obj(button)->GetComponent<Button>()->press());
        world.frames(1);
        EXPECT_FALSE(shown("MenuScreen"));
        EXPECT_EQ(text("UserMessages"), "Place or cancel the building on the pad first.");
    }
    for (int i = 0; i < 3; ++i) builder->MoveNE();
    world.frames(2);
    EXPECT_FALSE(dimmed("BuildingOK"));
    builder->OK();
    world.frames(1);
    EXPECT_FALSE(dimmed("ShopButton"));
    EXPECT_FALSE(dimmed("ArmyButton"));
    EXPECT_FALSE(dimmed("TrainingButton"));
}

TEST_F(CampShop, BuyingClosesTheShopToPlaceAndKeepsInputHeld) {
    ASSERT_TRUE(press("ShopButton"));
    world.frames(1);
    EXPECT_TRUE(shown("MenuScreen"));
    ASSERT_TRUE(press("OfferTentButton"));
    EXPECT_FALSE(shown("MenuScreen"));
    ASSERT_NE(builder->selectedBuilding.get(), nullptr);
    EXPECT_TRUE(relay->pauseInput); // the placement holds it now
    EXPECT_FLOAT_EQ(StatsState::gold, 35000.0f - static_cast<float>(tentPrice()));
    EXPECT_TRUE(shown("ShopButton")); // the camp interface is back
    // The shop stays shut until the placement ends.
    ASSERT_TRUE(press("ShopButton"));
    EXPECT_FALSE(shown("MenuScreen"));
}

TEST_F(CampShop, ARefusedPurchaseLeavesNothingHeld) {
    const float short1 = static_cast<float>(tentPrice()) - 1;
    StatsState::gold = short1;
    ASSERT_TRUE(press("ShopButton"));
    world.frames(1);
    ASSERT_TRUE(press("OfferTentButton"));
    EXPECT_EQ(builder->selectedBuilding.get(), nullptr);
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_FALSE(relay->pauseInput);
    EXPECT_FLOAT_EQ(StatsState::gold, short1);
    world.frames(1);
    EXPECT_EQ(text("UserMessages"), "Not enough gold. Get More gold.");
    // Gold again, and the shop works as before.
    StatsState::gold = 5000;
    ASSERT_TRUE(press("ShopButton"));
    world.frames(1);
    ASSERT_TRUE(press("OfferTentButton"));
    EXPECT_NE(builder->selectedBuilding.get(), nullptr);
    EXPECT_FALSE(shown("MenuScreen"));
}

TEST_F(CampShop, APurchaseTheBuilderDoesNotStartLeavesTheShopOpen) {
    ASSERT_TRUE(press("ShopButton"));
    world.frames(1);
    builder->isReselect = true; // the builder is busy with a building chosen again
    ASSERT_TRUE(press("OfferTentButton"));
    EXPECT_EQ(builder->selectedBuilding.get(), nullptr);
    // Still open, so its close button lets the input go again.
    EXPECT_TRUE(shown("MenuScreen"));
    ASSERT_TRUE(press("CloseShop"));
    EXPECT_FALSE(relay->pauseInput);
    builder->isReselect = false;
}

TEST_F(CampShop, TheHireButtonsHireAndTheOptionsHoldTheSoundSwitches) {
    BuildingCreatorState::nBuildingsLegion = 1;
    ASSERT_TRUE(press("ArmyButton"));
    world.frames(1);
    EXPECT_TRUE(shown("TabArmy"));
    ASSERT_TRUE(press("HireLegionButton"));
    EXPECT_EQ(ManagerState::tLegion, 10);
    world.frames(1);
    EXPECT_EQ(text("HireLegionHousing"), "In the camp: 10/10");
    // A refusal reaches the player through the shop's own copy of the message line.
    ASSERT_TRUE(press("HireCentButton"));
    world.frames(2);
    EXPECT_EQ(text("ShopMessage"), "not enough houses for 5 more centurions.");
    ASSERT_TRUE(press("TabOptionsOff"));
    EXPECT_FALSE(shown("TabArmy"));
    EXPECT_TRUE(shown("StopSoundBt"));
    ASSERT_TRUE(press("StopSoundBt"));
    EXPECT_EQ(text("SoundLabel"), "Sound Off");
    EXPECT_TRUE(shown("StartSoundBt"));
    ASSERT_TRUE(press("CloseShop"));
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_FALSE(relay->pauseInput);
}

TEST_F(CampShop, TheMessageLineGetsItsBandOnlyWhileItSaysSomething) {
    auto* band = obj("MessageBackdrop")->GetComponent<Panel>();
    ASSERT_NE(band, nullptr);
    world.frames(6 * 60); // the start's own message has come and gone
    EXPECT_FALSE(band->visible());
    ASSERT_TRUE(invokeHandler(obj("Manager"), "Manager", "addCavalry"));
    world.frames(2);
    EXPECT_TRUE(band->visible());
    world.frames(5 * 60);
    EXPECT_EQ(text("UserMessages"), " ");
    EXPECT_FALSE(band->visible());
}

} // namespace
} // namespace castra
