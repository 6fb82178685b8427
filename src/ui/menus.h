#pragma once
// The camp's menus: the shop screen with its four tabs (buildings, army, shop, options), the
// pages of the buildings and army tabs, and the answers of the building confirmation screen.

#include <vector>

#include "platform/behaviour.h"
#include "services/relay.h"
#include "state/classwide.h"

namespace castra {

class MainMenu : public Behaviour, public MainMenuState {
    CASTRA_COMPONENT(MainMenu)
public:
    void describe(Fields& f) override;
    void Awake() override;

    void OnShop();
    void OnShopArmy();
    void OnPurchase();
    void OnActivateButton(int scrno);
    void OnCloseShop();
    void OnDeactivateButton(int scrno);
    void OnCloseShopToBuild();
    void ActivateInterface();
    void OnConfirmationScreen() {}
    void OnCloseConfirmationScreen() {}
    void OnDestBuilding();
    void OnCancelDestBuilding();

    ObjRef topManager;
    std::vector<ObjRef> InterfaceElements; // up to noIFElements; entries may be empty
    std::vector<ObjRef> Screens;           // entry 0: the shop screen, carrying the MenuShop
    ObjRef gameManager;
    bool constructionGreenlit = true;
    ObjRef BuildingCreatorOb;
    ObjRef ConfirmationScreen;

    // The scene's MainMenu, or null.
    static MainMenu* of(Scene& scene);

private:
    Relay* relay() const;
    GameObject* buildingCreator() const;
    void closeAdvisor();
};

class MenuShop : public Behaviour, public MenuShopState {
    CASTRA_COMPONENT(MenuShop)
public:
    void describe(Fields& f) override;
    void Awake() override;
    void Start() override;

    void OnBuildingsTab() { select(0); }
    void OnArmyTab() { select(1); }
    void OnShopTab() { select(2); }
    void OnOptionsTab() { select(3); }
    void SelectTab();
    void SwitchTab();

    std::vector<ObjRef> LabelsSelected, LabelsIdle, tabSelected, tabIdle, Tabs; // noTabs each
    ObjRef GameManager;

private:
    void select(int tab) {
        curSelection = tab;
        SelectTab();
    }
    Ref<Relay> relay_;
};

class TabBuildings : public Behaviour, public TabBuildingsState {
    CASTRA_COMPONENT(TabBuildings)
public:
    void describe(Fields& f) override;
    void OnArrowLeft();
    void OnArrowRight();
    std::vector<ObjRef> Pages; // page 1, page 2
};

class TabCreatures : public Behaviour, public TabCreaturesState {
    CASTRA_COMPONENT(TabCreatures)
public:
    void describe(Fields& f) override;
    void OnArrowLeft();
    void OnArrowRight();
    std::vector<ObjRef> Pages;
    ObjRef ArrowLeft, ArrowRight;
};

} // namespace castra
