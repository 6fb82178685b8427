#include "ui/shop_offer.h"

#include <algorithm>
#include <cmath>

#include "camp/building_creator.h"
#include "camp/catalogue.h"
#include "economy/stats.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/texts.h"
#include "services/relay.h"
#include "ui/menus.h"

namespace castra {

void ShopOffer::describe(Fields& f) {
    f.field("kind", kind);
    f.ref("NameLb", NameLb);
    f.ref("DescriptionLb", DescriptionLb);
    f.ref("PriceLb", PriceLb);
    f.ref("BuildingCreatorOb", BuildingCreatorOb);
    f.ref("UIAnchor", UIAnchor);
    f.handler("Buy", [this] { Buy(); });
}

void ShopOffer::Start() {
    fillFromCatalogue();
}

bool ShopOffer::fillFromCatalogue() {
    if (kind < 0 || kind >= static_cast<int32_t>(kBuildingKinds.size())) {
        debugLog("ShopOffer " + gameObject()->name + ": no building kind " + std::to_string(kind));
        return false;
    }
    Catalogue cat;
    CatalogueError err;
    // The same catalogue the camp builder buys from, so a price shown is the price paid.
    std::string file(kBuildingsCatalogueFile);
    GameObject* builder = BuildingCreatorOb.get();
    if (!builder) builder = Find("BuildingCreator");
    if (builder)
        if (auto* bc = builder->GetComponent<BuildingCreator>()) file = bc->BuildingsXML;
    if (!readCatalogueFile(engine().contentPath(file), kBuildingCatalogue, cat, err)) {
        debugLog("ShopOffer: " + err.message);
        return false;
    }
    const CatalogueRecord* r = cat.at(static_cast<size_t>(kind), err);
    if (!r) {
        debugLog("ShopOffer: " + err.message);
        return false;
    }
    // Each text on its own: a record lacking one field still shows the others.
    if (Label* l = NameLb.get())
        if (const std::string* t = r->find("Name")) l->text = catalogueText("building", static_cast<size_t>(kind), "Name", *t);
    if (Label* l = DescriptionLb.get())
        if (const std::string* t = r->find("Description"))
            l->text = catalogueText("building", static_cast<size_t>(kind), "Description", *t);
    if (Label* l = PriceLb.get())
        if (const std::string* t = r->find("ResCost")) l->text = *t;
    return true;
}

void ShopOffer::Buy() {
    if (kind < 0 || kind >= static_cast<int32_t>(kBuildingKinds.size())) return;
    GameObject* builder = BuildingCreatorOb.get();
    if (!builder) builder = Find("BuildingCreator");
    const std::string_view handler = kBuildingKinds[static_cast<size_t>(kind)].buyHandler;
    if (!invokeHandler(builder, "BuildingCreator", handler)) {
        debugLog("ShopOffer " + gameObject()->name + ": no BuildingCreator answers " + std::string(handler));
        return;
    }
    // Close to build only when a building is on the pad: a purchase refused for gold has closed
    // the shop itself, and one stopped for another reason leaves the shop open as it was,
    // instead of hiding it with world input held for a placement that never began.
    auto* bc = builder->GetComponent<BuildingCreator>();
    if (!bc || !bc->selectedBuilding.get()) return;
    MainMenu* menu = nullptr;
    if (GameObject* a = UIAnchor.get()) menu = a->GetComponent<MainMenu>();
    if (!menu) menu = MainMenu::of(scene());
    if (menu) menu->OnCloseShopToBuild();
}

void LabelMirror::describe(Fields& f) {
    f.ref("Source", Source);
    f.field("prefix", prefix);
    f.field("prefixKey", prefixKey);
}

void LabelMirror::Start() {
    if (!prefixKey.empty()) prefix = gameText(prefixKey) + " ";
}

void LabelMirror::Update() {
    Label* own = gameObject()->GetComponent<Label>();
    Label* src = Source.get();
    if (own && src) own->text = prefix + src->text;
}

void StoreLabel::describe(Fields& f) {
    f.field("prefixKey", prefixKey);
    f.ref("StatsObj", StatsObj);
}

void StoreLabel::Start() { caption_ = prefixKey.empty() ? std::string() : gameText(prefixKey) + " "; }

void StoreLabel::Update() {
    Label* own = gameObject()->GetComponent<Label>();
    GameObject* s = StatsObj.get();
    if (!s) s = Find("Stats");
    Stats* stats = s ? s->GetComponent<Stats>() : nullptr;
    if (!own || !stats) return;
    const float mana = std::isfinite(stats->mana) ? std::clamp(stats->mana, -2e9f, 2e9f) : 0.0f;
    own->text = caption_ + std::to_string(static_cast<long>(mana));
}

void TextBackdrop::describe(Fields& f) {
    f.ref("Source", Source);
    f.field("padding", padding);
    f.field("maxWidth", maxWidth);
}

// DejaVu Sans averages a little over half its size per character, and more at the small sizes
// of a phone, where its letters are hinted wider.
int TextBackdrop::lines(size_t chars, float fontSize, float boxWidth) {
    if (chars == 0 || !(boxWidth > 0)) return 1;
    const float wide = 0.56f * fontSize * static_cast<float>(chars);
    const int n = static_cast<int>(std::ceil(wide / boxWidth));
    return std::clamp(n, 1, 4);
}

float TextBackdrop::lineWidth(size_t chars, float fontSize, float boxWidth) {
    const float wide = 0.56f * fontSize * static_cast<float>(chars);
    return lines(chars, fontSize, boxWidth) > 1 || !(boxWidth > 0) ? boxWidth : std::min(wide, boxWidth);
}

void TextBackdrop::Update() {
    auto* panel = gameObject()->GetComponent<Panel>();
    if (!panel) return;
    if (!remembered_) {
        ownHeight_ = panel->height;
        ownY_ = panel->y;
        remembered_ = true;
    }
    Label* src = Source.get();
    const std::string text = src ? src->text : std::string();
    const bool says = src && src->visible() && text.find_first_not_of(" \t") != std::string::npos;
    panel->enabled = says;
    if (!says) return;
    // Characters, not bytes: an accented letter is two bytes and one letter wide.
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    const float box = src->width;
    panel->width = std::min(maxWidth, lineWidth(chars, src->fontSize, box) + padding);
    const int n = lines(chars, src->fontSize, box);
    // DejaVu Sans keeps a little under 1.2 of its size from one line to the next.
    const float taller = static_cast<float>(n - 1) * 1.2f * src->fontSize;
    float fx, fy;
    Widget::anchorFraction(panel->anchor, fx, fy);
    panel->height = ownHeight_ + taller;
    panel->y = ownY_ + taller * (fy - 0.5f);
    // Under the text wherever the label stands (on a phone it moves aside of the corner buttons).
    if (panel->anchor == src->anchor) panel->x = src->x;
}

CASTRA_REGISTER_COMPONENT(ShopOffer)
CASTRA_REGISTER_COMPONENT(TextBackdrop)
CASTRA_REGISTER_COMPONENT(LabelMirror)
CASTRA_REGISTER_COMPONENT(StoreLabel)

} // namespace castra
