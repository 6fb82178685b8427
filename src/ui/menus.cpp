/*
 * Opens and closes the shop, switches its tabs and pages, and passes the answer of the
 * confirmation screen to the building creator. Opening goes through OnActivateButton, which
 * refuses while the Relay's pauseInput is set, then sets it and hands the tab number to MenuShop
 * through curSelection. MenuShop keeps the tab last shown in prevSelection, so that it can hide
 * that one before showing the next. Closing either clears pauseInput or, when a building is to be
 * placed, leaves it set.
 */
#include "ui/menus.h"

#include "camp/building_creator.h"
#include "economy/stats.h"
#include "platform/registry.h"
#include "platform/texts.h"
#include "platform/scene.h"

namespace castra {

namespace {
// Null for a negative or too large index as well as for an empty reference; with show ignoring
// null, a list shorter than expected simply changes nothing.
GameObject* entry(const std::vector<ObjRef>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

// ---- MainMenu

void MainMenu::describe(Fields& f) {
    f.ref("topManager", topManager);
    f.refs("InterfaceElements", InterfaceElements);
    f.refs("Screens", Screens);
    f.ref("gameManager", gameManager);
    f.field("constructionGreenlit", constructionGreenlit);
    f.ref("BuildingCreatorOb", BuildingCreatorOb);
    f.ref("ConfirmationScreen", ConfirmationScreen);
    f.handler("OnShop", [this] { OnShop(); });
    f.handler("OnShopArmy", [this] { OnShopArmy(); });
    f.handler("OnPurchase", [this] { OnPurchase(); });
    f.handler("OnCloseShop", [this] { OnCloseShop(); });
    f.handler("OnCloseShopToBuild", [this] { OnCloseShopToBuild(); });
    f.handler("ActivateInterface", [this] { ActivateInterface(); });
    f.handler("OnConfirmationScreen", [this] { OnConfirmationScreen(); });
    f.handler("OnCloseConfirmationScreen", [this] { OnCloseConfirmationScreen(); });
    f.handler("OnDestBuilding", [this] { OnDestBuilding(); });
    f.handler("OnCancelDestBuilding", [this] { OnCancelDestBuilding(); });
}

MainMenu* MainMenu::of(Scene& scene) { return scene.FindObjectOfType<MainMenu>(); }

// The tagged object replaces whatever the reference held before.
void MainMenu::Awake() { topManager = FindWithTag("TopManager"); }

// The Relay of the gameManager set for this menu wins; the scene-wide one answers only when that
// object or its Relay is absent.
Relay* MainMenu::relay() const {
    if (GameObject* g = gameManager.get())
        if (auto* r = g->GetComponent<Relay>()) return r;
    return Relay::of(scene());
}

// The advisor's open panels close before the shop opens (when there is an advisor).
void MainMenu::closeAdvisor() { invokeHandler(topManager.get(), "TopManager", "CloseAll"); }

void MainMenu::OnShop() {
    closeAdvisor();
    OnActivateButton(0);
}
void MainMenu::OnShopArmy() {
    closeAdvisor();
    OnActivateButton(1);
}
void MainMenu::OnPurchase() {
    closeAdvisor();
    OnActivateButton(2);
}

// The number picks the tab, not the screen: the shop is entry 0 of Screens for all three buttons.
void MainMenu::OnActivateButton(int scrno) {
    Relay* r = relay();
    // The flag is also set while the shop is open, so a second press ends here and leaves the tab
    // as it is. Without a Relay the shop opens unguarded.
    if (r && r->pauseInput) {
        // A building on the pad holds the input: the player is told why the shop stays shut.
        if (GameObject* bc = buildingCreator())
            if (auto* b = bc->GetComponent<BuildingCreator>(); b && b->busy())
                if (GameObject* s = scene().Find("Stats"))
                    if (auto* st = s->GetComponent<Stats>()) st->message(b->busyText());
        return;
    }
    GameObject* shop = entry(Screens, 0);
    show(shop, true);
    if (r) r->pauseInput = true;
    // Set after the shop is shown, because MenuShop::Awake puts the selection back to 0 and would
    // undo the choice if the showing ran it.
    MenuShopState::curSelection = scrno;
    if (shop)
        if (auto* ms = shop->GetComponent<MenuShop>()) ms->SelectTab();
}

void MainMenu::OnCloseShop() { OnDeactivateButton(0); }

// The counterpart of OnActivateButton: input resumes and the shop closes, whatever number is
// passed.
void MainMenu::OnDeactivateButton(int) {
    if (Relay* r = relay()) r->pauseInput = false;
    show(entry(Screens, 0), false);
    ActivateInterface();
}

void MainMenu::OnCloseShopToBuild() {
    // Until construction is greenlit the shop stays open and nothing changes.
    if (!constructionGreenlit) return;
    // World input stays paused: the placement lets it go when the building is placed or cancelled.
    show(entry(Screens, 0), false);
    ActivateInterface();
}

void MainMenu::ActivateInterface() {
    for (auto& e : InterfaceElements) show(e.get(), true);
}

// Without a camp builder set in the scene, the one named "BuildingCreator" answers.
GameObject* MainMenu::buildingCreator() const {
    if (GameObject* o = BuildingCreatorOb.get()) return o;
    return scene().Find("BuildingCreator");
}

// Agreeing to destroy is the creator's Cancel, while declining, in OnCancelDestBuilding, is its
// OK. The confirmation screen closes after either answer.
void MainMenu::OnDestBuilding() {
    invokeHandler(buildingCreator(), "BuildingCreator", "Cancel");
    show(ConfirmationScreen.get(), false);
}

void MainMenu::OnCancelDestBuilding() {
    invokeHandler(buildingCreator(), "BuildingCreator", "OK");
    show(ConfirmationScreen.get(), false);
}

// ---- MenuShop

void MenuShop::describe(Fields& f) {
    f.refs("LabelsSelected", LabelsSelected);
    f.refs("LabelsIdle", LabelsIdle);
    f.refs("tabSelected", tabSelected);
    f.refs("tabIdle", tabIdle);
    f.refs("Tabs", Tabs);
    f.ref("GameManager", GameManager);
    f.handler("OnBuildingsTab", [this] { OnBuildingsTab(); });
    f.handler("OnArmyTab", [this] { OnArmyTab(); });
    f.handler("OnShopTab", [this] { OnShopTab(); });
    f.handler("OnOptionsTab", [this] { OnOptionsTab(); });
    f.handler("SelectTab", [this] { SelectTab(); });
    f.handler("SwitchTab", [this] { SwitchTab(); });
}

void MenuShop::Awake() { curSelection = 0; }

// Selects again even if OnActivateButton has already done so; by then both selections are equal
// and the same tab stays shown.
void MenuShop::Start() {
    if (GameObject* g = GameManager.get()) relay_ = g->GetComponent<Relay>();
    SelectTab();
}

// Each showing comes after the hiding, so choosing the tab already shown keeps it selected.
void MenuShop::SelectTab() {
    // Going from tab 0 to tab 2, p is 0 and c is 2: tab 0 and its label turn idle, then tab 2 and
    // its label turn selected.
    int p = prevSelection, c = curSelection;
    show(entry(tabSelected, p), false);
    show(entry(tabIdle, p), true);
    show(entry(tabIdle, c), false);
    show(entry(tabSelected, c), true);
    show(entry(LabelsSelected, p), false);
    show(entry(LabelsIdle, p), true);
    show(entry(LabelsIdle, c), false);
    show(entry(LabelsSelected, c), true);
    // Must come before prevSelection is updated, since SwitchTab hides the content of the previous
    // tab by that index.
    SwitchTab();
    prevSelection = c;
}

void MenuShop::SwitchTab() {
    show(entry(Tabs, prevSelection), false);
    show(entry(Tabs, curSelection), true);
}

// ---- pages

void TabBuildings::describe(Fields& f) {
    f.refs("Pages", Pages);
    f.handler("OnArrowLeft", [this] { OnArrowLeft(); });
    f.handler("OnArrowRight", [this] { OnArrowRight(); });
}
// Works between pages 0 and 1 only; pressing the arrow for the page already shown leaves it shown.
void TabBuildings::OnArrowLeft() {
    show(entry(Pages, 1), false);
    show(entry(Pages, 0), true);
}
void TabBuildings::OnArrowRight() {
    show(entry(Pages, 0), false);
    show(entry(Pages, 1), true);
}

void TabCreatures::describe(Fields& f) {
    f.refs("Pages", Pages);
    f.ref("ArrowLeft", ArrowLeft);
    f.ref("ArrowRight", ArrowRight);
    f.handler("OnArrowLeft", [this] { OnArrowLeft(); });
    f.handler("OnArrowRight", [this] { OnArrowRight(); });
}
// Besides turning the page, this hides the arrow just used and shows the opposite one, so after a
// press only the arrow leading to the other page remains.
void TabCreatures::OnArrowLeft() {
    show(entry(Pages, 1), false);
    show(entry(Pages, 0), true);
    show(ArrowLeft.get(), false);
    show(ArrowRight.get(), true);
}
void TabCreatures::OnArrowRight() {
    show(entry(Pages, 0), false);
    show(entry(Pages, 1), true);
    show(ArrowRight.get(), false);
    show(ArrowLeft.get(), true);
}

CASTRA_REGISTER_COMPONENT(MainMenu)
CASTRA_REGISTER_COMPONENT(MenuShop)
CASTRA_REGISTER_COMPONENT(TabBuildings)
CASTRA_REGISTER_COMPONENT(TabCreatures)

} // namespace castra
