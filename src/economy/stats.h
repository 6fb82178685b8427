#pragma once
// The resource keeper: the purse (gold and jewels, class-wide), mana and the storage caps of
// this scene, the head-up display of gold and jewels, and the player's one-line message area.

#include <string>

#include "platform/behaviour.h"
#include "platform/ui.h"
#include "state/classwide.h"

namespace castra {

class Stats : public Behaviour, public StatsState {
    CASTRA_COMPONENT(Stats)
public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    // Adds to the purse and rewrites the counters tagged "gold" and "crystals" (not in the
    // village battle, which has none).
    // Gold is kept from -2^24 to 2^24 and jewels from 0 to 2^24: every whole number there is
    // exact in the purse and is read back from a save as it was written.
    static constexpr int32_t kPurseMax = 1 << 24;
    static void addCoins(int32_t num);
    static void addCrystals(int32_t num);
    void StartOver();
    void UpdateUI();
    void Production();
    void DisplayUserMessages();

    // Shows a message on the message line (the usual way other behaviours tell the player).
    void message(const std::string& text) {
        userMessagesTxt = text;
        displayUserMessages = true;
    }

    // An action the line had refused has now been done: the refusal and its arrows go at once
    // rather than stay up to five seconds beside the success.
    void clearMessage();

    bool update = true;
    ObjRef ArrowGold;
    ObjRef ArrowJewel;
    int32_t maxPopulation = 250;
    Ref<ProgressBar> goldBar;
    Ref<ProgressBar> crystalsBar;
    int32_t experience = 0;
    float mana = 1500;
    int32_t maxStorageGold = 1200000;
    int32_t maxStorageMana = 50000;
    int32_t maxCrystals = 1200;
    Ref<Label> goldLb;
    Ref<Label> crystalsLb;
    Ref<Label> UserMessages;
    bool displayUserMessages = false;
    std::string userMessagesTxt;
    int32_t productionBuildings[2] = {0, 0};
    float productionRates[2] = {0, 0};

private:
    static void rewriteCounters();
};

// The jewel price list: data only, nothing reads or fills it.
class HardPriceProc : public Behaviour, public HardPriceProcState {
    CASTRA_COMPONENT(HardPriceProc)
public:
    void describe(Fields& f) override;
    std::string HardPriceXML;
    int32_t quantities[itemsNo] = {};
    float moneys[itemsNo] = {};
    float totalPrice = 0;
    int32_t currentSelection = 0;
    Ref<Label> totalPriceLb;
    Ref<Stats> stats;
};

} // namespace castra
