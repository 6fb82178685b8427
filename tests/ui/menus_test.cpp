// The shop screen: opening and closing it, its tabs, the pages of the buildings and army tabs,
// and the input switch it holds while it is open.

#include <gtest/gtest.h>

#include "services/relay.h"
#include "support/test_world.h"
#include "ui/menus.h"

namespace castra {
namespace {

// A small camp interface: one shop screen with four tabs, each with its selected and idle tab
// button and label (all idle to begin with), two pages on the buildings and army tabs, and two interface
// elements.
const char* kShop = R"(<scene>
  <object name="GameManager"><Relay/></object>
  <object name="UIAnchor">
    <MainMenu Screens="MenuScreen" InterfaceElements="ShopButton Counters" gameManager="GameManager"
              ConfirmationScreen="Confirm"/>
  </object>
  <object name="ShopButton"><Button onClick="MainMenu.OnShop"/></object>
  <object name="Counters"/>
  <object name="Confirm"/>
  <object name="MenuScreen" active="false">
    <MenuShop GameManager="GameManager" Tabs="TabB TabA TabS TabO"
              tabSelected="SelB SelA SelS SelO" tabIdle="IdleB IdleA IdleS IdleO"
              LabelsSelected="LSelB LSelA LSelS LSelO" LabelsIdle="LIdleB LIdleA LIdleS LIdleO"/>
    <object name="SelB" active="false"/><object name="SelA" active="false"/>
    <object name="SelS" active="false"/><object name="SelO" active="false"/>
    <object name="IdleB"/><object name="IdleA"/><object name="IdleS"/><object name="IdleO"/>
    <object name="LSelB" active="false"/><object name="LSelA" active="false"/>
    <object name="LSelS" active="false"/><object name="LSelO" active="false"/>
    <object name="LIdleB"/><object name="LIdleA"/><object name="LIdleS"/><object name="LIdleO"/>
    <object name="TabB" active="false">
      <TabBuildings Pages="BPage1 BPage2"/>
      <object name="BPage1"/><object name="BPage2" active="false"/>
    </object>
    <object name="TabA" active="false">
      <TabCreatures Pages="APage1 APage2" ArrowLeft="ALeft" ArrowRight="ARight"/>
      <object name="APage1"/><object name="APage2" active="false"/>
      <object name="ALeft" active="false"/><object name="ARight"/>
    </object>
    <object name="TabS" active="false"/>
    <object name="TabO" active="false"/>
  </object>
</scene>)";

class MenusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(world.loadText(kShop, err)) << err;
        world.frames(1);
        menu = world.scene().Find("UIAnchor")->GetComponent<MainMenu>();
        relay = world.scene().Find("GameManager")->GetComponent<Relay>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(relay, nullptr);
    }
    GameObject* obj(const char* name) { return world.scene().FindAny(name); }
    bool shown(const char* name) { return obj(name)->activeSelf(); }
    MenuShop* shop() { return obj("MenuScreen")->GetComponent<MenuShop>(); }
    // Which of the four tabs shows its content, its selected button and its selected label.
    void expectSelected(int tab) {
        const char* content[] = {"TabB", "TabA", "TabS", "TabO"};
        const char* sel[] = {"SelB", "SelA", "SelS", "SelO"};
        const char* idle[] = {"IdleB", "IdleA", "IdleS", "IdleO"};
        const char* lsel[] = {"LSelB", "LSelA", "LSelS", "LSelO"};
        const char* lidle[] = {"LIdleB", "LIdleA", "LIdleS", "LIdleO"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(content[i]);
            EXPECT_EQ(shown(content[i]), i == tab);
            EXPECT_EQ(shown(sel[i]), i == tab);
            EXPECT_EQ(shown(lsel[i]), i == tab);
            EXPECT_EQ(shown(idle[i]), i != tab);
            EXPECT_EQ(shown(lidle[i]), i != tab);
        }
    }

    test::TestWorld world;
    MainMenu* menu = nullptr;
    Relay* relay = nullptr;
};

TEST_F(MenusTest, TheFirstOpeningShowsTheTabAskedFor) {
    menu->OnShopArmy();
    EXPECT_TRUE(shown("MenuScreen"));
    EXPECT_TRUE(relay->pauseInput);
    expectSelected(1);
    world.frames(2); // the shop's own start selects the tab again: it stays
    expectSelected(1);
    EXPECT_EQ(MenuShop::prevSelection, 1);
}

TEST_F(MenusTest, TheArmyButtonDoesNothingWhileInputIsPaused) {
    relay->pauseInput = true; // a building is on the pad
    menu->OnShopArmy();
    menu->OnShop();
    menu->OnPurchase();
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_EQ(MenuShop::curSelection, 0);
    EXPECT_TRUE(relay->pauseInput);
}

TEST_F(MenusTest, OpeningOnTheArmyTabAfterClosingOnOptions) {
    menu->OnShop();
    world.frames(1);
    shop()->OnOptionsTab();
    expectSelected(3);
    menu->OnCloseShop();
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_FALSE(relay->pauseInput);
    world.frames(1);

    menu->OnShopArmy();
    EXPECT_TRUE(shown("MenuScreen"));
    EXPECT_TRUE(relay->pauseInput);
    expectSelected(1);
    EXPECT_EQ(MenuShop::prevSelection, 1);
}

TEST_F(MenusTest, TheSelectedTabSurvivesClosingAndStaysSelectedWhenChosenAgain) {
    menu->OnPurchase();
    world.frames(1);
    expectSelected(2);
    shop()->OnShopTab(); // the tab already shown
    expectSelected(2);
    shop()->OnBuildingsTab();
    expectSelected(0);
    shop()->OnArmyTab();
    expectSelected(1);
}

TEST_F(MenusTest, ClosingTheShopToBuildLeavesInputPaused) {
    obj("Counters")->SetActive(false);
    menu->OnShop();
    menu->OnCloseShopToBuild();
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_TRUE(shown("Counters")); // the camp interface is back
    EXPECT_TRUE(relay->pauseInput);
    // The shop cannot open again until the placement lets input go.
    menu->OnShop();
    EXPECT_FALSE(shown("MenuScreen"));
    relay->pauseInput = false;
    menu->OnShop();
    EXPECT_TRUE(shown("MenuScreen"));
}

TEST_F(MenusTest, ClosingToBuildIsRefusedWithoutTheGreenLight) {
    menu->OnShop();
    menu->constructionGreenlit = false; // the purchase was refused
    menu->OnCloseShopToBuild();
    EXPECT_TRUE(shown("MenuScreen"));
    EXPECT_TRUE(relay->pauseInput);
    menu->OnCloseShop();
    EXPECT_FALSE(shown("MenuScreen"));
    EXPECT_FALSE(relay->pauseInput);
}

TEST_F(MenusTest, TheRightArrowTwiceKeepsPageTwoAndOnlyTheLeftArrow) {
    menu->OnShopArmy();
    world.frames(1);
    auto* army = obj("TabA")->GetComponent<TabCreatures>();
    army->OnArrowRight();
    army->OnArrowRight();
    EXPECT_FALSE(shown("APage1"));
    EXPECT_TRUE(shown("APage2"));
    EXPECT_TRUE(shown("ALeft"));
    EXPECT_FALSE(shown("ARight"));
    army->OnArrowLeft();
    EXPECT_TRUE(shown("APage1"));
    EXPECT_FALSE(shown("APage2"));
    EXPECT_FALSE(shown("ALeft"));
    EXPECT_TRUE(shown("ARight"));

    auto* buildings = obj("TabB")->GetComponent<TabBuildings>();
    buildings->OnArrowRight();
    buildings->OnArrowRight();
    EXPECT_FALSE(shown("BPage1"));
    EXPECT_TRUE(shown("BPage2"));
    buildings->OnArrowLeft();
    EXPECT_TRUE(shown("BPage1"));
    EXPECT_FALSE(shown("BPage2"));
}

TEST_F(MenusTest, TheConfirmationAnswersHideTheScreenEvenWithoutABuilder) {
    menu->OnDestBuilding();
    EXPECT_FALSE(shown("Confirm"));
    obj("Confirm")->SetActive(true);
    menu->OnCancelDestBuilding();
    EXPECT_FALSE(shown("Confirm"));
}

TEST_F(MenusTest, TheShopButtonOpensTheShopThroughATap) {
    // The button fills the screen centre (default widget rectangle); a tap there presses it.
    world.e().dispatchTap({640, 360});
    EXPECT_TRUE(shown("MenuScreen"));
    EXPECT_TRUE(relay->pauseInput);
}

} // namespace
} // namespace castra
