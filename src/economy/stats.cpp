/*
 * Keeps the player's resources growing and on screen. A one-second timer runs Production, which
 * adds gold and mana for the counted buildings and raises the update flag; the next Update turns
 * that flag into one redraw of bars and labels. Gold and jewels are class-wide, so addCoins and
 * addCrystals work without an instance and rewrite the tagged labels themselves. Messages also go
 * through a flag: message() stores the text, Update shows it, and a timer blanks it. Start must
 * run before buildings add their counts and rates, since it zeroes both.
 */
#include "economy/stats.h"

#include <algorithm>
#include <cmath>

#include "platform/texts.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/number_text.h"

namespace castra {

void Stats::describe(Fields& f) {
    f.field("update", update);
    f.ref("ArrowGold", ArrowGold);
    f.ref("ArrowJewel", ArrowJewel);
    f.field("maxPopulation", maxPopulation);
    f.ref("goldBar", goldBar);
    f.ref("crystalsBar", crystalsBar);
    f.field("experience", experience);
    f.field("mana", mana);
    f.field("maxStorageGold", maxStorageGold);
    f.field("maxStorageMana", maxStorageMana);
    f.field("maxCrystals", maxCrystals);
    f.ref("goldLb", goldLb);
    f.ref("crystalsLb", crystalsLb);
    f.ref("UserMessages", UserMessages);
    f.field("displayUserMessages", displayUserMessages);
    f.field("userMessagesTxt", userMessagesTxt);
    f.handler("StartOver", [this] { StartOver(); });
    f.handler("UpdateUI", [this] { UpdateUI(); });
}

void Stats::Start() {
    productionBuildings[0] = productionBuildings[1] = 0;
    productionRates[0] = productionRates[1] = 0;
    every(1, 1, [this] { Production(); });
    UpdateUI();
}

void Stats::Update() {
    if (update) {
        UpdateUI();
        update = false;
    }
    if (displayUserMessages) DisplayUserMessages();
}

void Stats::StartOver() {
    // The purse is class-wide, so this resets it for other scenes too; mana belongs to this object
    // and keeps its value.
    gold = 35000;
    crystals = 20;
}

void Stats::UpdateUI() {
    if (ProgressBar* b = goldBar.get())
        b->value = std::min(gold, static_cast<float>(maxStorageGold)) / static_cast<float>(maxStorageGold);
    // Passed unclamped: the bar shows 1 or more as full.
    if (ProgressBar* b = crystalsBar.get()) b->value = static_cast<float>(crystals) / static_cast<float>(maxCrystals);
    if (Label* l = goldLb.get()) {
        // Casting infinity or NaN to an integer is undefined, so such a purse shows 0. Otherwise
        // the fraction is dropped toward zero: 1234.9 shows as 1234.
        double t = std::trunc(static_cast<double>(gold));
        l->text = std::isfinite(t) ? std::to_string(static_cast<long long>(t)) : "0";
    }
    if (Label* l = crystalsLb.get()) l->text = std::to_string(crystals);
}

// One message, one routine: shown at once, cleared five seconds later whatever came since.
void Stats::DisplayUserMessages() {
    if (Label* l = UserMessages.get()) l->text = userMessagesTxt;
    displayUserMessages = false;
    after(5, [this] {
        if (GameObject* a = ArrowGold.get()) a->SetActive(false);
        if (GameObject* a = ArrowJewel.get()) a->SetActive(false);
        if (Label* l = UserMessages.get()) l->text = " ";
    });
}

void Stats::clearMessage() {
    // Lowering the flag also drops a message that was stored but not yet shown by Update.
    displayUserMessages = false;
    userMessagesTxt = " ";
    if (GameObject* a = ArrowGold.get()) a->SetActive(false);
    if (GameObject* a = ArrowJewel.get()) a->SetActive(false);
    if (Label* l = UserMessages.get()) l->text = " ";
}

// The cap is tested before adding, so one tick can pass it: at 1199990 of 1200000, two buildings
// with a rate of 10 bring 1200010, and the next tick refuses with the storage message.
void Stats::Production() {
    bool producedGold = false;
    if (productionBuildings[0] >= 1) {
        if (gold < static_cast<float>(maxStorageGold)) {
            gold += productionRates[0] * static_cast<float>(productionBuildings[0]);
            producedGold = true;
        } else {
            message(gameText("stats.goldStorage"));
        }
    }
    if (productionBuildings[1] >= 1) {
        if (mana < static_cast<float>(maxStorageMana)) {
            mana += productionRates[1] * static_cast<float>(productionBuildings[1]);
            update = true;
        } else {
            // When both stores are full this text replaces the gold one, as only one message can
            // wait. Gold made in this same tick still needs its redraw.
            message(gameText("stats.manaStorage"));
            if (producedGold) update = true;
        }
    } else if (producedGold) {
        update = true;
    }
}

void Stats::rewriteCounters() {
    // Without an engine or a scene only the labels are skipped; the callers have already changed
    // the purse.
    if (TopManagerState::step >= 100 || !Engine::hasCurrent()) return;
    Scene* scene = Engine::current().scene();
    if (!scene) return;
    if (GameObject* o = scene->FindWithTag("gold"))
        // Plain digits however large (12345678, never 1.234568e+07); a fraction keeps its decimals.
        if (auto* l = o->GetComponent<Label>()) l->text = formatWholeText(gold);
    if (GameObject* o = scene->FindWithTag("crystals"))
        if (auto* l = o->GetComponent<Label>()) l->text = std::to_string(crystals);
}

void Stats::addCoins(int32_t num) {
    // The purse stays within what a save holds and reads back exactly.
    gold = std::clamp(gold + static_cast<float>(num), -static_cast<float>(kPurseMax), static_cast<float>(kPurseMax));
    rewriteCounters();
}

void Stats::addCrystals(int32_t num) {
    // Summed in 64 bits so that a large num cannot overflow before the clamp. Taking 8 from 5
    // jewels leaves 0, not -3.
    crystals = static_cast<int32_t>(std::clamp<int64_t>(int64_t{crystals} + num, 0, kPurseMax));
    rewriteCounters();
}

void HardPriceProc::describe(Fields& f) {
    f.field("HardPriceXML", HardPriceXML);
    f.field("totalPrice", totalPrice);
    f.field("currentSelection", currentSelection);
    f.ref("totalPriceLb", totalPriceLb);
    f.ref("stats", stats);
}

CASTRA_REGISTER_COMPONENT(Stats)
CASTRA_REGISTER_COMPONENT(HardPriceProc)

} // namespace castra
