// The camp's own shop screen in "sc1": the offers show the catalogue's names and prices, and
// their buttons buy through the camp builder and close the shop only to place what was bought.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "camp/building_creator.h"
#include "camp/building_selector.h"
#include "camp/catalogue.h"
#include "campaign/top_manager.h"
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

// A refusal while a building is held says what to do with it: one on the pad is placed or
// cancelled; one only chosen again, its Move / Demolish / Keep panel open, is answered there.
TEST_F(CampShop, ARefusalSaysWhatToDoWithTheBuildingHeld) {
    builder->OnBuild3();
    builder->OK();
    world.frames(2);
    ASSERT_EQ(BuildingCreatorState::nBuildings, 1);
    GameObject* onager = world.scene().FindWithTag("doneOnager");
    ASSERT_NE(onager, nullptr);
    auto* director = world.scene().FindObjectOfType<TopManager>();
    ASSERT_NE(director, nullptr);
    const std::string onThePad = "Place or cancel the building on the pad first.";
    const std::string chosen = "Move, demolish or keep this building first.";
    enum Hold { NewOnThePad, Chosen, ChosenOnThePad };
    struct Case {
        const char* what;
        Hold hold;
        const std::string& said;
    } cases[] = {
        {"a new building on the pad", NewOnThePad, onThePad},
        {"a placed building chosen, its panel open", Chosen, chosen},
        {"the chosen building carried on the pad", ChosenOnThePad, onThePad},
    };
    for (const Case& c : cases) {
        if (c.hold == NewOnThePad) {
            builder->OnBuild0();
        } else {
            onager->GetComponent<BuildingSelector>()->OnTap();
            ASSERT_TRUE(shown("BuildingConfirmation")) << c.what;
            if (c.hold == ChosenOnThePad) {
                ASSERT_TRUE(press("ConfirmMove")) << c.what;
            }
        }
        world.frames(1);
        ASSERT_TRUE(builder->busy()) << c.what;
        const auto refused = [&](const char* by, const std::function<void()>& act) {
            obj("UserMessages")->GetComponent<Label>()->text = " ";
            act();
            world.frames(1);
            EXPECT_EQ(text("UserMessages"), c.said) << c.what << ", " << by;
        };
        refused("the shop's button", [&] { EXPECT_TRUE(obj("ShopButton")->GetComponent<Button>()->press()); });
        refused("a purchase", [&] { builder->OnBuild1(); });
        refused("the attack's button", [&] {
            const int32_t step = TopManagerState::step;
            TopManagerState::step = 99; // the advice to attack
            director->Scene2();
            TopManagerState::step = step;
        });
        EXPECT_EQ(world.scene().name(), "sc1") << c.what << ": the army stays";
        if (c.hold == Chosen) {
            ASSERT_TRUE(press("ConfirmKeep")) << c.what;
        } else {
            builder->Cancel(); // back to the shop's purse, or back where it stood
        }
        world.frames(30);
        ASSERT_FALSE(builder->busy()) << c.what;
    }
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

// ---- Every offer within a finger's reach at every window size: the shop opened by a tap, each tab
// tapped, its pages walked by tapping their arrows; an offer counts as reached when a tap on the
// middle of its button lands on that button, on the screen and on the shop's window.
struct Window {
    const char* what;
    int w, h;
    float density;
};

class ShopReach : public ::testing::TestWithParam<Window> {
  protected:
    void SetUp() override {
        const Window& s = GetParam();
        world = std::make_unique<test::TestWorld>(1, s.w, s.h);
        world->headless->setDensity(s.density);
        SaveLoadState::gameLoaded = true;
        std::string err;
        ASSERT_TRUE(world->e().loadSceneNow("sc1", &err)) << err;
        world->frames(3);
        TopManagerState::step = -100; // the director stays silent: no advice over the shop
        if (auto* t = world->scene().FindObjectOfType<TopManager>()) t->CloseAll();
        world->frames(1);
        sw = static_cast<float>(s.w), sh = static_cast<float>(s.h);
    }
    Button* button(const std::string& name) {
        GameObject* o = world->scene().FindAny(name);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // A tap on the middle of the button, when it is shown and on top there; false otherwise.
    bool reachable(Button* b) {
        if (!b || !b->visible()) return false;
        const Rect r = b->screenRect(sw, sh);
        const Vec2 middle{r.x + r.w / 2, r.y + r.h / 2};
        if (middle.x < 0 || middle.y < 0 || middle.x > sw || middle.y > sh) return false;
        if (const GameObject* window = world->scene().FindAny("ShopWindow"); window && window->activeInHierarchy()) {
            const Rect w = window->GetComponent<Panel>()->screenRect(sw, sh);
            if (!w.contains(middle)) return false;
        }
        return world->e().widgetAt(middle) == b;
    }
    bool tap(const std::string& name) {
        Button* b = button(name);
        if (!reachable(b)) return false;
        const Rect r = b->screenRect(sw, sh);
        world->e().dispatchTap({r.x + r.w / 2, r.y + r.h / 2});
        world->frames(1);
        return true;
    }
    // The offers reached on a tab, page after page, by its right arrows; then back by its left ones.
    std::set<std::string> walk(const char* tab, const std::vector<std::string>& offers,
                               const std::vector<std::string>& rights, const std::vector<std::string>& lefts) {
        std::set<std::string> reached;
        if (Button* t = button(tab); t && t->visible()) { // else already chosen
            EXPECT_TRUE(tap(tab)) << tab;
        }
        for (int page = 0; page < 8; ++page) {
            for (const std::string& o : offers)
                if (reachable(button(o))) reached.insert(o);
            bool turned = false;
            for (const std::string& r : rights)
                if (!turned && tap(r)) turned = true;
            if (!turned) break;
        }
        for (int page = 0; page < 8; ++page) {
            bool turned = false;
            for (const std::string& l : lefts)
                if (!turned && tap(l)) turned = true;
            if (!turned) break;
        }
        for (const std::string& o : offers)
            if (reachable(button(o))) reached.insert(o + " again");
        return reached;
    }

    std::unique_ptr<test::TestWorld> world;
    float sw = 0, sh = 0;
};

TEST_P(ShopReach, EveryOfferIsReachedByItsArrows) {
    // The buildings: one offer for each record of the building catalogue.
    Catalogue cat;
    CatalogueError err;
    ASSERT_TRUE(readCatalogueFile(world->e().contentPath(std::string(kBuildingsCatalogueFile)), kBuildingCatalogue,
                                  cat, err))
        << err.message;
    std::vector<std::string> buildings;
    for (const auto& obj : world->scene().objects())
        if (auto* o = obj->GetComponent<ShopOffer>(); o && o->kind >= 0 && static_cast<size_t>(o->kind) < cat.size())
            buildings.push_back(obj->name + "Button");
    ASSERT_EQ(buildings.size(), cat.size()) << "an offer for each building of the catalogue";
    ASSERT_TRUE(tap("ShopButton"));
    const std::set<std::string> built = walk("TabBuildingsOff", buildings, {"BuildingsRight"}, {"BuildingsLeft"});
    for (const std::string& b : buildings) EXPECT_TRUE(built.count(b)) << b << " cannot be reached";
    // Back on the first page: its first offer is there again.
    EXPECT_TRUE(built.count(buildings.front() + " again")) << "the left arrows do not lead back";

    // The four kinds the army hires.
    const std::vector<std::string> hires = {"HireLegionButton", "HireCentButton", "HireCavalButton", "HireTurtleButton"};
    const std::set<std::string> hired = walk("TabArmyOff", hires, {"ArmyRight"}, {"ArmyLeft"});
    for (const std::string& h : hires) EXPECT_TRUE(hired.count(h)) << h << " cannot be reached";
    EXPECT_TRUE(hired.count(hires.front() + " again")) << "the left arrow does not lead back";

    // The twelve units of the training, on one page.
    ASSERT_TRUE(tap("TabShopOff"));
    for (int n = 0; n < 12; ++n) EXPECT_TRUE(reachable(button("Unit" + std::to_string(n)))) << "Unit" << n;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ShopReach,
                         ::testing::Values(Window{"1280x720", 1280, 720, 1}, Window{"1920x1080", 1920, 1080, 1},
                                           Window{"1024x768", 1024, 768, 1}, Window{"844x390", 844, 390, 1},
                                           Window{"740x360", 740, 360, 1}, Window{"667x375", 667, 375, 1},
                                           Window{"phone844x390at3", 2532, 1170, 3}),
                         [](const ::testing::TestParamInfo<Window>& p) { return std::string(p.param.what); });

} // namespace
} // namespace castra
