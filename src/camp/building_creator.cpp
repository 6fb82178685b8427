// The camp builder: its set-up, buying a building, confirming it, cancelling and demolishing,
// the stats pad and the hints. Beside it: the pad (building_creator_pad.cpp), choosing a
// placed building again (building_creator_again.cpp) and laying out a scene
// (building_creator_village.cpp).

#include "camp/building_creator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "camp/building_selector.h"
#include "camp/camp_layout.h"
#include "camp/footprint.h"
#include "camp/grid.h"
#include "combat/artillery.h"
#include "combat/building_details.h"
#include "economy/construction.h"
#include "economy/stats.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/texts.h"
#include "platform/ui.h"
#include "services/relay.h"
#include "ui/menus.h"

namespace castra {

namespace {

void setLabelOfTag(Scene& scene, const char* tag, const std::string& value) {
    if (GameObject* o = scene.FindWithTag(tag))
        if (auto* l = o->GetComponent<Label>()) l->text = value;
}

} // namespace

// ---- texts

std::array<std::string, 10> BuildingCreator::hintTexts(int32_t lang) {
    std::array<std::string, 10> t;
    if (lang == 1) {
        t[0] = "Pour accelerer le processus de construction vous pouvez utiliser votre reserve de joyaux en "
               "cliquant sur le bouton orange.";
        t[1] = "Cliquez sur la piece d artillerie pour envoyer un boulet ou lance.";
    } else {
        t[0] = "To accelerate the building process you can use your reserve of jewels by clicking on the orange "
               "button.";
        t[1] = "Click on the artillery piece to cast a weapon.";
    }
    return t;
}

std::string BuildingCreator::notEnoughGoldText(int32_t lang) {
    return lang == 1 ? "Pas assez d'or. Achetez de l'or" : "Not enough gold. Get More gold.";
}

std::string BuildingCreator::registryFullText(int32_t lang) { return gameText("camp.registryFull", lang); }

// The first entry a new building can take: a demolished or cleared one (state -10) of the camp,
// else the next one; -1 when the registry is full. On the village battlefield entries are
// never taken again (the battle's results read every house it laid out).
int32_t BuildingCreator::freeEntry() const {
    if (TopManagerState::step < 100) {
        const int32_t n = std::clamp(nBuildings, int32_t{0}, kBuildingSlots);
        for (int32_t i = 0; i < n; ++i)
            if (buildingstate[i] == kClearedState) return i;
    }
    return nBuildings >= 0 && nBuildings < kBuildingSlots ? nBuildings : -1;
}

// ---- set-up

void BuildingCreator::describe(Fields& f) {
    f.field("gridx", gridx);
    f.field("gridy", gridy);
    f.field("buildingZ", buildingZ);
    f.field("padZ", padZ);
    f.field("grassZ", grassZ);
    f.field("grassi", grassi);
    f.field("pivotCorrection", pivotCorrection);
    f.field("displacedonZ", displacedonZ);
    f.field("padClearOf", padClearOf);
    f.field("currentSelection", currentSelection);
    f.field("isReselect", isReselect);
    f.field("inCollision", inCollision);
    f.field("buildingIndex", buildingIndex);
    f.field("ilang", ilang);
    f.field("BuildingsXML", BuildingsXML);
    f.prefabs("BuildingTemplates", BuildingTemplates);
    f.prefab("Grass3x", Grass3x);
    f.prefab("Grass4x", Grass4x);
    f.ref("BuildingsGroup", BuildingsGroup);
    f.ref("MovingPad", MovingPad);
    f.ref("DummyObj", DummyObj);
    f.ref("BuildingSelectedPanel", BuildingSelectedPanel);
    f.ref("StatsObjObjPad", StatsObjObjPad);
    f.ref("StatsObjObjName", StatsObjObjName);
    f.ref("StatsObjObjDescription", StatsObjObjDescription);
    f.ref("ProductionLabel", ProductionLabel);
    f.ref("StatsObjObjCoin", StatsObjObjCoin);
    f.ref("StatsObjObjMana", StatsObjObjMana);
    f.ref("StatsObjObjGoldProduction", StatsObjObjGoldProduction);
    f.ref("StatsObjObjManaProduction", StatsObjObjManaProduction);
    f.ref("BuildFast", BuildFast);
    f.ref("ArtiBuild", ArtiBuild);
    f.ref("ArrowGold", ArrowGold);
    f.ref("gameManager", gameManager);
    f.ref("UIAnchor", UIAnchor);
    f.ref("ConfirmationScreen", ConfirmationScreen);
    f.handler("OnBuild0", [this] { OnBuild0(); });
    f.handler("OnBuild1", [this] { OnBuild1(); });
    f.handler("OnBuild2", [this] { OnBuild2(); });
    f.handler("OnBuild3", [this] { OnBuild3(); });
    f.handler("OnBuild4", [this] { OnBuild4(); });
    f.handler("MoveNW", [this] { MoveNW(); });
    f.handler("MoveNE", [this] { MoveNE(); });
    f.handler("MoveSE", [this] { MoveSE(); });
    f.handler("MoveSW", [this] { MoveSW(); });
    f.handler("OK", [this] { OK(); });
    f.handler("Cancel", [this] { Cancel(); });
    f.handler("OnReselect0", [this] { OnReselect(0); });
    f.handler("OnReselect1", [this] { OnReselect(1); });
    f.handler("OnReselect2", [this] { OnReselect(2); });
    f.handler("OnReselect3", [this] { OnReselect(3); });
    f.handler("OnReselect4", [this] { OnReselect(4); });
    f.handler("ActivateMovingPad", [this] { ActivateMovingPad(); });
    f.handler("ActivateStatsObjObjPad", [this] { ActivateStatsObjObjPad(); });
    f.handler("DeactivateStatsObjObjPad", [this] { DeactivateStatsObjObjPad(); });
    f.handler("DeactivateStatsObjObjPadSound", [this] { DeactivateStatsObjObjPadSound(); });
    f.handler("CloseBuildFast", [this] { CloseBuildFast(); });
    f.handler("CloseArtiBuild", [this] { CloseArtiBuild(); });
    f.handler("UpdatePrices", [this] { UpdatePrices(); });
    f.handler("placeOnager", [this] { placeOnager(); });
    f.handler("placeBallista", [this] { placeBallista(); });
    f.handler("StartOver", [this] { StartOver(); });
}

// Made with its scene: the per-scene counters start again.
void BuildingCreator::Awake() { resetOnBuildingCreatorCreated(); }

void BuildingCreator::Start() {
    // A catalogue that cannot be read leaves the shop without offers, but the saved camp is
    // still rebuilt: the buildings do not come from the catalogue.
    const bool catalogueRead = GetBuildingsXML();
    if (GameObject* s = Find("Stats")) stats_ = s->GetComponent<Stats>();
    soundFX_ = Find("SoundFX");
    ilang = languageIndex(device().systemLanguage() == SystemLanguage::French);
    text = hintTexts(ilang);
    if (TopManagerState::step >= 100) return; // the village battle rebuilds no camp

    // What could not be made is kept as it was read, unshown, so that the next save still
    // holds it: one log line per cause, naming the file.
    std::map<std::string, int32_t> unmade;
    const int32_t n = std::clamp(TopManagerState::nBuildingsRemaining, int32_t{0}, kBuildingSlots);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = TopManagerState::buildingtype[i];
        const float x = TopManagerState::buildingx[i], y = TopManagerState::buildingy[i];
        if (nBuildings >= kBuildingSlots) {
            fail("the building registry is full: the rest of the saved camp is not rebuilt");
            break;
        }
        std::string why;
        const BuildingKind* bk = findBuildingKind(k);
        CatalogueError err;
        if (!bk)
            why = "no building kind " + std::to_string(k);
        else if (!catalogueRead)
            why = "the building catalogue " + BuildingsXML + " cannot be read";
        else if (!buildings.at(static_cast<size_t>(k), err))
            why = err.message;
        if (why.empty()) {
            const int32_t before = nBuildings;
            instantiateAndRePlaceRomanBuildings(x, y, k);
            if (nBuildings == before) {
                const size_t slot = static_cast<size_t>(bk->templateSlot);
                const std::string file = slot < BuildingTemplates.size() && !BuildingTemplates[slot].empty()
                                             ? "prefabs/" + BuildingTemplates[slot].name + ".xml"
                                             : "template slot " + std::to_string(bk->templateSlot);
                why = "the building template " + file + " cannot be made";
            }
        }
        if (!why.empty()) {
            keepUnmade(x, y, k);
            ++unmade[why];
        }
        if (int32_t* c = buildingKindCounter(k, TopManagerState::step)) ++*c;
    }
    for (const auto& [why, count] : unmade)
        fail(std::to_string(count) + (count == 1 ? " saved building is" : " saved buildings are") +
             " kept in the save but not shown: " + why);
}

void BuildingCreator::keepUnmade(float x, float y, int32_t kind) {
    const int32_t e = nBuildings++;
    buildingx[e] = x;
    buildingy[e] = y;
    buildingtype[e] = kind;
    buildingstate[e] = 1;
    buildingspop[e] = 0;
}

void BuildingCreator::Update() {
    if (nBuildingsLegion < 1) nBuildingsLegion = 0;
    if (nBuildingsCent < 1) nBuildingsCent = 0;
    if (nBuildingsCaval < 1) nBuildingsCaval = 0;
    // What cannot be pressed to any effect looks so: the tick over taken ground, the shop, army
    // and training buttons while a building is being placed (pressed, they say why).
    const bool moving = MovingPad && MovingPad->activeSelf() && selectedGrass;
    bool taken = false;
    if (moving) {
        if (TopManagerState::step < 100)
            taken = overlapsNow();
        else if (GrassCollider* det = detector())
            taken = det->inCollision;
    }
    dim("BuildingOK", taken);
    dim("ShopButton", busy());
    dim("ArmyButton", busy());
    dim("TrainingButton", busy());
}

void BuildingCreator::dim(const char* name, bool on) {
    if (GameObject* o = scene().FindAny(name))
        if (auto* b = o->GetComponent<Button>()) b->dimmed = on;
}

bool BuildingCreator::GetBuildingsXML() {
    CatalogueError err;
    if (!readCatalogueFile(engine().contentPath(BuildingsXML), kBuildingCatalogue, buildings, err)) {
        fail(err.message);
        return false;
    }
    return true;
}

// ---- helpers

void BuildingCreator::fail(const std::string& what) { debugLog("BuildingCreator: " + what); }

const CatalogueRecord* BuildingCreator::record(int32_t kind) {
    CatalogueError err;
    const CatalogueRecord* r = kind >= 0 ? buildings.at(static_cast<size_t>(kind), err) : nullptr;
    if (!r) fail(err.failed() ? err.message : "no building of kind " + std::to_string(kind));
    return r;
}

Relay* BuildingCreator::relay() const {
    if (GameObject* g = gameManager.get())
        if (auto* r = g->GetComponent<Relay>()) return r;
    return Relay::of(scene());
}

void BuildingCreator::setPause(bool on) {
    if (Relay* r = relay()) r->pauseInput = on;
}

Stats* BuildingCreator::stats() {
    if (!stats_)
        if (GameObject* s = Find("Stats")) stats_ = s->GetComponent<Stats>();
    return stats_.get();
}

void BuildingCreator::sound(const char* what) {
    if (!soundFX_) soundFX_ = Find("SoundFX");
    invokeHandler(soundFX_.get(), "SoundFX", what);
}

void BuildingCreator::show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

GameObject* BuildingCreator::makeFrom(int32_t slot, Vec3 at) {
    if (slot < 0 || static_cast<size_t>(slot) >= BuildingTemplates.size() ||
        BuildingTemplates[static_cast<size_t>(slot)].empty()) {
        fail("no building template in slot " + std::to_string(slot));
        return nullptr;
    }
    GameObject* o = Instantiate(BuildingTemplates[static_cast<size_t>(slot)], at);
    if (!o) fail("the building template in slot " + std::to_string(slot) + " could not be made");
    return o;
}

GameObject* BuildingCreator::makeFootprint(int32_t kind, Vec3 at) {
    const BuildingKind* bk = findBuildingKind(kind);
    const PrefabRef& p = bk && bk->grassi == 4 ? Grass4x : Grass3x;
    GameObject* g = p.empty() ? nullptr : Instantiate(p, at);
    if (!g) fail("no footprint template for kind " + std::to_string(kind));
    return g;
}

GrassCollider* BuildingCreator::detector() const {
    GameObject* g = selectedGrass.get();
    return g ? g->GetComponentInChildren<GrassCollider>() : nullptr;
}

bool BuildingCreator::busy() const { return removing_ || isReselect || selectedBuilding.get() != nullptr; }

std::string BuildingCreator::busyText() const {
    const GameObject* pad = MovingPad.get();
    const bool onlyChosen = chosenEntry_ >= 0 && !removing_ && !(pad && pad->activeSelf());
    return gameText(onlyChosen ? "camp.chosenFirst" : "camp.placeFirst", ilang);
}

void BuildingCreator::clearSelection() {
    selectedBuilding.reset();
    selectedGrass.reset();
    chosenEntry_ = -1;
}

// ---- buying

void BuildingCreator::build(int kind) {
    // One selection at a time: a purchase while another is on the pad, chosen or being
    // removed would strand it.
    if (busy()) {
        if (Stats* st = stats()) st->message(busyText());
        return;
    }
    currentSelection = kind;
    VerifyConditions();
}

void BuildingCreator::VerifyConditions() {
    if (busy()) return;
    const int32_t k = currentSelection;
    const CatalogueRecord* r = record(k);
    if (!r) return;
    MainMenu* menu = MainMenu::of(scene());
    Stats* st = stats();

    // A full registry refuses the purchase before anything is paid.
    if (freeEntry() < 0) {
        if (menu) {
            menu->OnCloseShop();
            menu->constructionGreenlit = false;
        }
        if (st) st->message(registryFullText(ilang));
        return;
    }

    CatalogueError err;
    const bool goldPaid = paidInGold(*r, TopManagerState::step, err);
    if (err) return fail(err.message);
    int32_t cost = 0;
    if (goldPaid) {
        cost = requireResCost(*r, err);
        if (err) return fail(err.message);
        if (Stats::gold < static_cast<float>(cost)) {
            if (menu) menu->OnCloseShop();
            if (st) st->message(notEnoughGoldText(ilang));
            show(ArrowGold.get(), true);
            if (menu) menu->constructionGreenlit = false;
            return;
        }
    }
    if (menu) menu->constructionGreenlit = true;
    // Each field is used as it comes: a bad one stops here, what came before stays done.
    const int32_t pop = requireInt(*r, "PopBonus", err);
    if (err) return fail(err.message);
    if (st) st->maxPopulation += pop;
    const int32_t xp = requireInt(*r, "XpAward", err);
    if (err) return fail(err.message);
    if (st) st->experience += xp;
    if (!goldPaid) {
        cost = requireResCost(*r, err);
        if (err) return fail(err.message);
    }
    if (goldPaid)
        Stats::gold -= static_cast<float>(cost);
    else if (st)
        st->mana -= static_cast<float>(cost); // mana may go below zero
    if (st) st->update = true;
    LoadBuilding();
    // The shop's offer only buys: the shop closes here so the building can be steered.
    if (menu && selectedBuilding) menu->OnCloseShopToBuild();
}

void BuildingCreator::LoadBuilding() {
    const int32_t k = currentSelection;
    const BuildingKind* bk = findBuildingKind(k);
    if (!bk) return fail("no building of kind " + std::to_string(k));
    setPause(true);
    pivotCorrection = false;
    GameObject* b = makeFrom(bk->templateSlot, {0, 0, static_cast<float>(buildingZ)});
    GameObject* g = b ? makeFootprint(k, {0, 0, grassZ - grid::kCarriedGrassDrop}) : nullptr;
    if (!b || !g) {
        if (b) Destroy(b);
        setPause(false);
        return;
    }
    selectedGrass = g;
    grassi = bk->grassi;
    pivotCorrection = bk->pivotCorrection;
    SelectObject(std::string(bk->tag));
    if (auto* d = b->GetComponent<BuildingDetails>()) {
        d->buildingIndex = k;
        d->strength = d->strength1 = bk->strengthBought;
    }
    if (selectedBuilding.get() != b) {
        // The template does not carry the kind's tag: nothing is on the pad.
        fail("the template of kind " + std::to_string(k) + " is not tagged " + std::string(bk->tag));
        Destroy(b);
        Destroy(g);
        selectedBuilding.reset();
        selectedGrass.reset();
        show(BuildingSelectedPanel.get(), false);
        show(MovingPad.get(), false);
        setPause(false);
    }
}

void BuildingCreator::SelectObject(const std::string& tag) {
    show(BuildingSelectedPanel.get(), true);
    GameObject* found = nullptr;
    for (GameObject* o : scene().FindGameObjectsWithTag(tag)) {
        auto* sel = o->GetComponent<BuildingSelector>();
        if (sel && sel->isSelected) {
            found = o;
            break;
        }
    }
    if (!found) {
        Move(-1);
        return;
    }
    selectedBuilding = found;
    GameObject* pad = MovingPad.get();
    show(pad, true);
    // A new building starts in the middle of the view (the anchor when there is no camera).
    Vec2 anchor = DummyObj ? DummyObj->position().xy() : Vec2{};
    if (Camera2D* cam = scene().mainCamera()) anchor = cam->gameObject()->position().xy();
    const Vec2 p = grid::snapStart(anchor, gridx, gridy, pivotCorrection);
    found->setPosition({p.x, p.y, static_cast<float>(buildingZ) - 2});
    if (GameObject* g = selectedGrass.get())
        g->setPosition({p.x + grid::kFootprintDx, p.y + grid::kFootprintDy, grassZ - grid::kCarriedGrassDrop});
    if (pad) {
        pad->setPosition({p.x, p.y, padZ});
        found->setParent(pad);
    }
    found->setZ(found->position().z - 2);
    if (GameObject* g = selectedGrass.get()) g->setParent(found);
    setPause(true);
    if (pad) findFreeGround();
    placeArrows();
    Move(-1);
}

// ---- confirming

void BuildingCreator::OK() {
    if (removing_ || !selectedBuilding || !selectedGrass) return;
    GrassCollider* det = detector();
    const bool moving = MovingPad && MovingPad->activeSelf();
    if (TopManagerState::step < 100) {
        // The ground is tested as it stands now: the contacts of the last physics step may not
        // have seen the latest move yet. A chosen building kept where it stands is not tested.
        inCollision = moving && overlapsNow();
        if (det) det->inCollision = inCollision;
        if (inCollision) colourSpritesUnder(selectedGrass.get(), GrassCollider::kRed);
    } else {
        inCollision = det ? det->inCollision : false;
    }
    if (inCollision) return tell("camp.groundTaken");
    if (isReselect) DeactivateStatsObjObjPad();
    PlaceObject();
}

void BuildingCreator::PlaceObject() {
    GameObject* b = selectedBuilding.get();
    GameObject* g = selectedGrass.get();
    if (!b || !g) return;
    auto* sel = b->GetComponent<BuildingSelector>();
    auto* details = b->GetComponent<BuildingDetails>();
    const int32_t kind = details ? details->buildingIndex : currentSelection;
    const bool ready = isReadyWhenPlaced(b->tag);
    const bool chosen = chosenEntry_ >= 0;
    GameObject* group = BuildingsGroup.get();

    // What the construction site needs is read before anything changes, so a faulty catalogue
    // leaves the building on the pad (to be moved or cancelled) rather than half placed.
    int32_t time = 0, store = 0;
    if (!isReselect && !ready) {
        const CatalogueRecord* r = record(currentSelection);
        if (!r) return;
        CatalogueError err;
        time = requireInt(*r, "Time", err);
        store = requireInt(*r, "StoreCap", err);
        if (err) return fail(err.message);
    }
    const int32_t entry = chosen ? chosenEntry_ : freeEntry();
    if (entry < 0) return fail("the building registry is full");

    selectedConstruction.reset();
    GameObject* site = nullptr;
    if (!isReselect) {
        ++buildingIndex;
        if (sel) sel->buildingIndex = buildingIndex;
        if (auto* gs = g->GetComponent<GrassSelector>()) gs->grassIndex = buildingIndex;
        if (ready) {
            if (!ArtiMessDone) {
                // The hints that follow a placing come up unasked: a second tap of the
                // finger that placed it must not close them unread.
                show(ArtiBuild.get(), true);
                guardTaps(ArtiBuild.get());
                ArtiMessDone = true;
                setLabelOfTag(scene(), "CAMPBLbl1", text[1]);
            }
            isReselect = true;
            g->setParent(b);
            b->setParent(group);
        } else {
            const BuildingKind* bk = findBuildingKind(kind);
            site = bk ? makeFrom(bk->siteSlot, b->position()) : nullptr;
            if (!site) return; // logged; the building stays on the pad
            selectedConstruction = site;
            if (auto* sd = site->GetComponent<BuildingDetails>()) {
                sd->buildingIndex = kind;
                if (details) {
                    sd->strength = details->strength;
                    sd->strength1 = details->strength1;
                }
            }
            if (auto* cs = site->GetComponent<ConstructionSelector>()) {
                cs->constructionIndex = buildingIndex;
                cs->buildingTime = time;
                cs->storageIncrease = store;
                if (sel) cs->buildingType = sel->buildingType;
            }
        }
    }

    setPause(false);
    if (sel) sel->isSelected = false;
    if (auto* gs = g->GetComponent<GrassSelector>()) gs->isSelected = false;
    if (GrassCollider* det = detector()) det->switchOff();
    colourSpritesUnder(g, GrassCollider::kClear);
    showSpritesUnder(g, false);

    if (isReselect) {
        if (displacedonZ) {
            b->setParent(group);
            g->setParent(b);
            displacedonZ = false;
        }
    } else {
        site->setParent(group);
        g->setParent(site);
        b->setParent(site);
        b->SetActive(false);
    }
    show(MovingPad.get(), false);
    show(BuildingSelectedPanel.get(), false);
    isReselect = false;
    // Depths are set outright: a building lifted to be moved again comes back to the same
    // depth as a new one.
    // (The site first: its children move with it.)
    if (site) site->setZ(grid::kPlacedBuildingZ);
    b->setZ(grid::kPlacedBuildingZ);
    g->setZ(ready ? grid::kPlacedArtilleryGrassZ : grid::kPlacedGrassZ);

    const Vec3 at = b->position();
    if (chosen) {
        // A building chosen again keeps its own entry: only its place changes.
        buildingx[chosenEntry_] = at.x;
        buildingy[chosenEntry_] = at.y;
        show(ConfirmationScreen.get(), false);
        clearSelection();
        return;
    }
    const int32_t n = entry;
    buildingx[n] = at.x;
    buildingy[n] = at.y;
    buildingtype[n] = kind;
    buildingstate[n] = 1;
    buildingspop[n] = 0;
    if (details) details->nBuildings = n;
    if (site)
        if (auto* sd = site->GetComponent<BuildingDetails>()) sd->nBuildings = n;
    if (n == nBuildings) ++nBuildings;

    if (nBuildingsHouse != 0) {
        if (GameObject* arrow = Find("ArrowFast")) arrow->SetActive(false);
    } else if (currentSelection <= 2 && TopManagerState::step <= 99) {
        show(BuildFast.get(), true);
        guardTaps(BuildFast.get());
        setLabelOfTag(scene(), "BFLbl", text[0]);
    }
    if (kind <= 2) ++nBuildingsHouse;
    if (kind == 4) ++(TopManagerState::step < 100 ? nBallista : nBallistaPlaced);
    if (kind == 3) ++(TopManagerState::step < 100 ? nOnager : nOnagerPlaced);
    clearSelection();
}

// ---- cancelling and demolishing

void BuildingCreator::Cancel() {
    if (removing_ || !selectedBuilding || !selectedGrass) return;
    // A chosen building being moved goes back where it stood, as it was; only the
    // confirmation screen's Demolish removes it.
    if (chosenEntry_ >= 0 && MovingPad && MovingPad->activeSelf()) return putBack();
    // Far away at once, so its contacts end.
    if (GameObject* g = selectedGrass.get()) g->translate({10000, 10000, 10});
    removing_ = true;
    after(0.25, [this] { removeSelection(); });
}

float BuildingCreator::refundDue() {
    // A building chosen again stands in the registry at its old place: nothing is owed.
    if (!selectedBuilding || isReselect || chosenEntry_ >= 0) return 0;
    CatalogueError err;
    const CatalogueRecord* r =
        currentSelection >= 0 ? buildings.at(static_cast<size_t>(currentSelection), err) : nullptr;
    if (!r) return 0;
    const bool goldBased = requireGoldBased(*r, err);
    const int32_t cost = goldBased && !err ? requireResCost(*r, err) : 0;
    return err || !goldBased ? 0 : static_cast<float>(cost);
}

bool BuildingCreator::overlapsNow() {
    GameObject* g = selectedGrass.get();
    GrassCollider* mine = detector();
    if (!g) return false;
    auto otherFootprint = [mine](Collider* c) {
        for (GameObject* o = c->gameObject(); o; o = o->parent())
            if (auto* gc = o->GetComponent<GrassCollider>()) return gc != mine;
        return true; // an obstacle of the scene
    };
    for (Collider* c : g->GetComponentsInChildren<Collider>())
        if (c->isEnabled() && scene().physics().overlapping(c, otherFootprint)) return true;
    return false;
}

void BuildingCreator::tell(const char* key) {
    if (Stats* st = stats()) st->message(gameText(key, ilang));
}

void BuildingCreator::removeSelection() {
    const bool chosen = chosenEntry_ >= 0;
    if (!isReselect) {
        if (const CatalogueRecord* r = record(currentSelection)) {
            CatalogueError err;
            const bool goldBased = requireGoldBased(*r, err);
            const int32_t cost = goldBased ? requireResCost(*r, err) : 0;
            if (err)
                fail(err.message);
            else if (goldBased)
                Stats::gold += static_cast<float>(cost);
            if (Stats* st = stats()) st->update = true;
        }
    }
    debugLog("CancelObject");
    if (chosen) {
        // Demolished: its entry no longer stands and what it gave the camp is taken back.
        const int32_t e = chosenEntry_;
        buildingstate[e] = kClearedState;
        if (int32_t* c = buildingKindCounter(buildingtype[e], TopManagerState::step)) --*c;
    }
    if (GameObject* b = selectedBuilding.get()) Destroy(b);
    if (GameObject* g = selectedGrass.get()) Destroy(g);
    if (chosen) show(ConfirmationScreen.get(), false);
    show(MovingPad.get(), false);
    show(BuildingSelectedPanel.get(), false);
    setPause(false);
    isReselect = false;
    displacedonZ = false;
    removing_ = false;
    clearSelection();
}

// ---- the stats pad and the hints

void BuildingCreator::ActivateStatsObjObjPad() {
    const CatalogueRecord* r = record(currentSelection);
    GameObject* pad = StatsObjObjPad.get();
    if (!r || !pad) return;
    show(pad, true);
    const std::string* name = r->find("Name");
    const std::string* desc = r->find("Description");
    const auto index = static_cast<size_t>(currentSelection);
    if (Label* l = StatsObjObjName.get()) l->text = name ? catalogueText("building", index, "Name", *name) : "";
    if (Label* l = StatsObjObjDescription.get()) l->text = desc ? catalogueText("building", index, "Description", *desc) : "";
    show(ProductionLabel.get(), false);
    show(StatsObjObjCoin.get(), false);
    show(StatsObjObjMana.get(), false);
    const std::string* prod = r->find("ProdPerSec");
    if (name && *name == "Gold Forge") {
        show(ProductionLabel.get(), true);
        show(StatsObjObjCoin.get(), true);
        if (Label* l = StatsObjObjGoldProduction.get()) l->text = prod ? *prod : "";
    } else if (name && *name == "Mana Generator") {
        show(ProductionLabel.get(), true);
        show(StatsObjObjMana.get(), true);
        if (Label* l = StatsObjObjManaProduction.get()) l->text = prod ? *prod : "";
    }
    if (GameObject* b = selectedBuilding.get()) pad->setPosition(b->position());
}

void BuildingCreator::DeactivateStatsObjObjPad() { show(StatsObjObjPad.get(), false); }

void BuildingCreator::DeactivateStatsObjObjPadSound() {
    sound("Close");
    DeactivateStatsObjObjPad();
}

void BuildingCreator::CloseBuildFast() {
    if (GameObject* a = Find("ArrowFast")) a->SetActive(false);
    show(BuildFast.get(), false);
}

// ---- a new game

void BuildingCreator::StartOver() { buildingCreatorStartOver(); }

CASTRA_REGISTER_COMPONENT(BuildingCreator)

} // namespace castra
