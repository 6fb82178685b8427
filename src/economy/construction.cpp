/*
 * Advances a building site from empty to finished and swaps it for the real building. FixedUpdate
 * drives ProgressBar while inConstruction is set; each bar move refreshes the price and countdown,
 * and a full bar leads to complete(), which frees the finished building held as a child and
 * destroys the site. Progress lives in the bar widget, or in value_ when there is none, so it is
 * read and written through barValue() and setBar(). Paying in Finish() only fills the bar: the
 * next bar move does the completing.
 */
#include "economy/construction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "army/manager.h"
#include "camp/building_creator.h"
#include "camp/building_selector.h"
#include "combat/building_details.h"
#include "economy/stats.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "services/relay.h"

namespace castra {

namespace {

// Far below the 0.01 a physics step of 0.02 s adds to the counter, so it cannot bring a bar move a
// step early.
constexpr float kCounterTolerance = 1e-6f;

// Whole toward zero, 0 for what cannot be one.
int32_t whole(double v) {
    // Casting NaN or an out-of-range double to int32_t is undefined, so the test has to come
    // before the cast.
    if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) return 0;
    return static_cast<int32_t>(v);
}

} // namespace

void ConstructionSelector::describe(Fields& f) {
    f.field("inConstruction", inConstruction);
    f.field("progTime", progTime);
    f.field("progCounter", progCounter);
    f.field("buildingTime", buildingTime);
    f.field("remainingTime", remainingTime);
    f.ref("Price", Price);
    f.field("priceno", priceno);
    f.field("storageIncrease", storageIncrease);
    f.field("constructionIndex", constructionIndex);
    f.ref("ProgressBarObj", ProgressBarObj);
    f.field("buildingType", buildingType);
    f.ref("TimeCounterLb", TimeCounterLb);
    f.ref("BarFill", BarFill);
    f.field("barWidth", barWidth);
    f.handler("Finish", [this] { Finish(); });
}

void ConstructionSelector::Start() {
    buildingCreator = Find("BuildingCreator");
    BuildingsGroup = Find("BuildingsGroup");
    gameManager = Find("GameManager");
    StatsObjObj = Find("Stats");
    if (GameObject* s = StatsObjObj.get()) StatsObjObjCo = s->GetComponent<Stats>();
    SoundFXOb = Find("SoundFX");
    if (buildingTime == 0)
        if (GameObject* b = ProgressBarObj.get()) b->SetActive(false);
    // Writes the value back unchanged, so that the fill picture matches it before the first bar
    // move.
    setBar(barValue());
    // A new site starts empty with its whole time on the countdown, not the template's text.
    if (buildingTime > 0 && barValue() <= 0) {
        // buildingTime counts minutes here: 90 shows as "1 h 30 m 0 s ".
        hours = buildingTime / 60;
        minutes = buildingTime % 60;
        seconds = 0;
        if (TextMesh* l = TimeCounterLb.get()) l->text = timeText(hours, minutes, seconds);
    }
    UpdatePrice(remainingTime);
}

void ConstructionSelector::FixedUpdate() {
    if (inConstruction) ProgressBar();
}

ProgressBarWidget* ConstructionSelector::bar() const {
    GameObject* o = ProgressBarObj.get();
    return o ? o->GetComponent<ProgressBarWidget>() : nullptr;
}

float ConstructionSelector::barValue() const {
    if (ProgressBarWidget* b = bar()) return b->value;
    return value_;
}

void ConstructionSelector::setBar(float v) {
    if (ProgressBarWidget* b = bar())
        b->value = v;
    else
        value_ = v;
    if (Sprite* fill = BarFill.get()) {
        // A width of 0 would draw the picture at its own size: an empty bar shows no fill.
        fill->width = barWidth * std::clamp(v, 0.0f, 1.0f);
        fill->visible = fill->width > 0;
    }
}

// The step accumulator: the bar moves once the counter passes its threshold, about every
// 1.14 s with physics steps of 0.02 s.
void ConstructionSelector::ProgressBar() {
    // With steps of 0.02 s and a buildingTime of 1, each bar move adds 0.02; 50 moves 1.14 s apart
    // take 57 s, close to the minute on the countdown.
    const float dt = time().fixedDeltaTime;
    progCounter += dt * 0.5f;
    // Summed in single precision, 57 steps of 0.01 fall a hair short of 0.57: the tolerance
    // keeps the cadence at the whole number of steps the threshold stands for.
    if (progCounter < progTime - kCounterTolerance) return;
    progCounter = 0;
    // A time of 0 fills the bar at the first step.
    float v = barValue() + (buildingTime != 0 ? dt / static_cast<float>(buildingTime)
                                               : std::numeric_limits<float>::infinity());
    // std::clamp would pass a NaN through, so it is turned into a full bar first; the clamp then
    // brings infinity down to 1.
    if (std::isnan(v)) v = 1;
    v = std::clamp(v, 0.0f, 1.0f);
    setBar(v);
    remainingTime = whole((1.0 - static_cast<double>(v)) * buildingTime);
    UpdatePrice(remainingTime);
    UpdateTimeCounter(remainingTime);
    // Full within the counter's tolerance: 50 steps of 0.02 sum to 0.99999994 in single
    // precision, and a building of time T is promised to fill after T / dt steps.
    if (barValue() >= 1.0f - kCounterTolerance) {
        setBar(1);
        complete();
    }
}

int32_t ConstructionSelector::jewelPrice(int32_t kind) {
    switch (kind) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 6;
    default: return 1;
    }
}

// The price follows the building's kind alone, not the time left. Finish() charges the priceno set
// here, and a site without BuildingDetails costs the default 1.
void ConstructionSelector::UpdatePrice(int32_t) {
    auto* d = gameObject()->GetComponent<BuildingDetails>();
    priceno = jewelPrice(d ? d->buildingIndex : -1);
    if (GameObject* p = Price.get())
        if (auto* t = p->GetComponentInChildren<TextMesh>()) t->text = std::to_string(priceno);
}

// Minutes come from the whole time left, seconds from the time elapsed. With buildingTime 90 and
// the bar at 0.25, 67 is left and 1350 s have passed, 30 past a full minute: "1 h 7 m 30 s ".
void ConstructionSelector::UpdateTimeCounter(int32_t remaining) {
    hours = remaining / 60;
    minutes = remaining % 60;
    seconds = whole(60.0 - std::fmod(static_cast<double>(barValue()) * buildingTime * 60.0, 60.0));
    UpdateTimeLabel();
}

std::string ConstructionSelector::timeText(int32_t h, int32_t m, int32_t s) {
    if (h > 0) return std::to_string(h) + " h " + std::to_string(m) + " m " + std::to_string(s) + " s ";
    if (m > 0) return std::to_string(m) + " m " + std::to_string(s) + " s ";
    if (s > 0) return std::to_string(s) + " s ";
    return "";
}

void ConstructionSelector::UpdateTimeLabel() {
    const std::string t = timeText(hours, minutes, seconds);
    // With hours, minutes and seconds all 0 the label keeps its last text.
    if (t.empty()) return;
    if (TextMesh* l = TimeCounterLb.get()) l->text = t;
}

void ConstructionSelector::sound(const char* what) {
    if (!SoundFXOb) SoundFXOb = Find("SoundFX");
    invokeHandler(SoundFXOb.get(), "SoundFX", what);
}

void ConstructionSelector::complete() {
    sound("BuildingFinished");
    if (Stats* s = StatsObjObjCo.get()) s->update = true;
    GameObject* site = gameObject();
    auto* siteDetails = site->GetComponent<BuildingDetails>();
    // The loop walks its own copy because setParent below changes the site's children.
    const std::vector<GameObject*> children = site->children();
    for (GameObject* child : children) {
        if (child->tag != buildingType || child->destroyPending()) continue;
        auto* d = child->GetComponent<BuildingDetails>();
        // Housing is counted only now; BuildingDetails::fallIntoRuin takes none back for a site
        // that burns down while still in construction.
        switch (d ? d->buildingIndex : -1) {
        case 0: ++BuildingCreatorState::nBuildingsLegion; break;
        case 1: ++BuildingCreatorState::nBuildingsCent; break;
        case 2: ++BuildingCreatorState::nBuildingsCaval; break;
        default: break;
        }
        child->SetActive(true);
        if (d && siteDetails) {
            // The building takes over the site's registry entry and its fires, so putOutFires()
            // reaches those too and lightFire() adds new ones after them.
            d->fires = siteDetails->fires;
            d->nBuildings = siteDetails->nBuildings;
        }
        if (auto* sel = child->GetComponent<BuildingSelector>()) sel->inConstruction = false;
        for (GameObject* g : site->children())
            if (g->tag == "Grass") {
                // The footprint goes under the building, where fallIntoRuin later looks for it to
                // pass on to the ruin. The break matters: the list being walked has just changed.
                g->setParent(child);
                child->setParent(BuildingsGroup.get());
                break;
            }
    }
    Destroy(site);
    // Keeps a later FixedUpdate from completing, and counting, the site a second time.
    inConstruction = false;
}

void ConstructionSelector::Finish() {
    if (!gameManager) gameManager = Find("GameManager");
    GameObject* gm = gameManager.get();
    Relay* relay = gm ? gm->GetComponent<Relay>() : nullptr;
    if (relay && relay->pauseInput) return;
    // Paid already, or done: a second tap before the next progress step pays nothing more.
    if (!inConstruction || barValue() >= 1.0f) return;
    // The prompt closes before the jewels are checked, so it also goes when the player cannot pay.
    if (GameObject* c = buildingCreator ? buildingCreator.get() : Find("BuildingCreator"))
        if (auto* bc = c->GetComponent<BuildingCreator>()) bc->CloseBuildFast();
    sound("Click");
    Stats* st = StatsObjObjCo.get();
    // Exactly the price is enough: 4 crystals pay a price of 4 and leave 0.
    if (StatsState::crystals < priceno) {
        if (st)
            st->message(TopManagerState::ilang ? "Pas assez de joyaux. Achetez des joyaux."
                                               : "Not enough jewels. Get more jewels");
        if (GameObject* m = Find("Manager"))
            if (auto* man = m->GetComponent<Manager>())
                if (GameObject* a = man->ArrowJewel.get()) a->SetActive(true);
        return;
    }
    StatsState::crystals -= priceno;
    if (st) st->update = true;
    // ProgressBar still has to reach its threshold, so the building appears up to about 1.14 s
    // after payment.
    setBar(1);
}

void ConstructionFinishButton::describe(Fields& f) {
    f.ref("construction", construction);
    f.handler("Finish", [this] { OnTap(); });
}

void ConstructionFinishButton::OnTap() {
    if (ConstructionSelector* c = construction.get()) c->Finish();
}

CASTRA_REGISTER_COMPONENT(ConstructionSelector)
CASTRA_REGISTER_COMPONENT(ConstructionFinishButton)

} // namespace castra
