// The relay's menu handlers: opening the training menu with the shop screen and its tab,
// and closing it, handing the training queue between the menu and the background trainer.

#include "services/relay.h"

#include "economy/training.h"
#include "platform/scene.h"
#include "ui/menus.h"

namespace castra {

namespace {

bool isUnder(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The shop screen holding the menu, and the tab of it that the menu lives on (-1 if none).
GameObject* shopHolding(Scene& scene, GameObject* menu, MainMenu*& mainMenu, int& tab) {
    mainMenu = MainMenu::of(scene);
    tab = -1;
    GameObject* shop = mainMenu && !mainMenu->Screens.empty() ? mainMenu->Screens[0].get() : nullptr;
    if (!shop || !isUnder(menu, shop)) return nullptr;
    if (auto* ms = shop->GetComponent<MenuShop>())
        for (size_t i = 0; i < ms->Tabs.size(); ++i)
            if (isUnder(menu, ms->Tabs[i].get())) tab = static_cast<int>(i);
    return shop;
}

} // namespace

void Relay::ActivateMenuUnit() {
    if (currentTab != 2) return;
    GameObject* menu = MenuUnit.get();
    if (!menu) return;
    // The screen it lives in opens too: the shop, on the menu's tab (unless input is held, while
    // a building is on the pad: then nothing opens).
    MainMenu* mm = nullptr;
    int tab = -1;
    if (GameObject* shop = shopHolding(scene(), menu, mm, tab); shop && tab >= 0) {
        if (!shop->activeInHierarchy()) {
            // Tab 2 is the shop's purchase tab: its own opening closes the advisor's panels first.
            if (tab == 2)
                mm->OnPurchase();
            else
                mm->OnActivateButton(tab);
        } else if (!menu->activeInHierarchy() || MenuShopState::prevSelection != tab) {
            if (auto* ms = shop->GetComponent<MenuShop>()) {
                MenuShopState::curSelection = tab;
                ms->SelectTab();
            }
        }
        if (!shop->activeInHierarchy()) return;
    }
    menu->SetActive(true);
    if (!menu->activeInHierarchy()) return;
    if (auto* m = menu->GetComponent<castra::MenuUnit>()) m->LoadValuesfromProc();
}

void Relay::ActivateMenuUnitProc() {
    if (GameObject* p = MenuUnitProc.get()) p->SetActive(true);
    GameObject* menu = MenuUnit.get();
    auto* m = menu ? menu->GetComponent<castra::MenuUnit>() : nullptr;
    if (!m) return;
    m->PassValuestoProc();
    // The menu closes: a menu left open beside a trainer holding its queue could start a second
    // queue, and the next hand-over would write over the first.
    if (!menu->activeInHierarchy()) return;
    MainMenu* mm = nullptr;
    int tab = -1;
    if (shopHolding(scene(), menu, mm, tab))
        mm->OnCloseShop();
    else
        menu->SetActive(false);
}

} // namespace castra
