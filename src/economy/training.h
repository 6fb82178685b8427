#pragma once
// The training menu and its background trainer. The menu offers the twelve units of the unit
// catalogue; a tap queues one unit (paid in gold, or allowed by the mana in store), at most 10
// of a kind and 3 kinds at once. The queue trains one unit at a time, front first, on a bar per
// kind, with a countdown of the whole queue and a jewel price for finishing it at once. While
// the menu is closed the background trainer carries the queue on; the relay hands it over when
// the menu closes and takes it back when the menu opens.
//
// The units' prices and times are the camp's catalogue's, which is why it includes the camp's
// catalogue reader.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "camp/catalogue.h"
#include "platform/behaviour.h"
#include "platform/ui.h"
#include "state/classwide.h"

namespace castra {

class MenuUnitProc;
class Stats;

// One queued kind in the hand-over: x its queue position, y its unit slot, z the units of the
// kind still queued.
using QueueEntry = Vec3;

// A unit slot as the unit catalogue gives it. Usable only when its record exists with an
// integer "Time" above 0, an integer "ResCost" of 0 or more and a "GoldBased"; otherwise
// `problem` says what is wrong.
struct UnitSlot {
    bool usable = false;
    int32_t time = 0, cost = 0;
    bool goldBased = false;
    std::string problem;
};
UnitSlot readUnitSlot(const Catalogue& units, int32_t n);

// The time left of a queue, in minutes: every queued unit's time, less the part of the unit in
// training (`slid` of its time `t`) already done. Summed wide, so that no catalogue overflows it.
float queueMinutes(const std::array<int32_t, 12>& indexes, const std::array<int32_t, 12>& times, float slid,
                   int32_t t);
// Hours, minutes and seconds of the countdown for that time left; they keep their values when
// no time is left.
void splitCountdown(float minutesLeft, float slid, int32_t t, int32_t& hours, int32_t& minutes, int32_t& seconds);

// What the menu and the background trainer share.
class MenuUnitBase : public Behaviour, public MenuUnitBaseState {
public:
    void describe(Fields& f) override;

    int32_t hours = 0, minutes = 0, seconds = 0;
    int32_t maxUnits = 10; // the operations use the fixed number 10
    int32_t typesCounter = 0;
    float progTime = 0.57f;
    float progCounter = 0;
    float currentSlidVal = 0;
    int32_t currentTrainingTime = 0;
    float currentTimeRemaining = 0;
    float timeRemaining = 0; // minutes
    std::array<int32_t, numberOfUnits> trainingTimes{};
    std::array<int32_t, numberOfUnits> trainingIndexes{};
    std::vector<QueueEntry> queList;

    // The fixed number of units of one kind that may be queued at once.
    static constexpr int32_t kUnitsPerKind = 10;
};

// On each queue button: which kind it stands for and where it is in the queue.
class QIndex : public Behaviour {
    CASTRA_COMPONENT(QIndex)
public:
    void describe(Fields& f) override;
    int32_t qindex = 50; // 50 while the kind is not queued
    bool inque = false;
    int32_t objindex = 0; // the unit slot of the button
};

class MenuUnit : public MenuUnitBase {
    CASTRA_COMPONENT(MenuUnit)
public:
    void describe(Fields& f) override;
    void Start() override;
    void FixedUpdate() override;
    // The menu's screen opens: it takes the queue back from the background trainer. It closes:
    // the trainer takes the queue over.
    void OnEnable() override;
    void OnDisable() override;

    void OnBuild(int32_t n) { VerifyConditions(n); }
    void OnCancel(int32_t n) { UnBuild(n, 0); }
    void FinishNow();
    void GetUnitsXML();
    void PassValuestoProc();
    void LoadValuesfromProc();

    void UpdateXMLData();
    void VerifyConditions(int32_t currentSelection);
    bool Build(int32_t i);
    void UnBuild(int32_t i, int32_t action);
    void UpdateTime();
    void SortQue();
    void ProgressBars();
    void FinishObject(int32_t f) { UnBuild(f, 1); }
    void EraseValues();
    void ReBuild();

    // The jewels for finishing a queue of that many minutes; a negative time has no price.
    static std::optional<int32_t> crystalPrice(float minutes);
    // Whether the slot's record and scene objects are whole, so that the slot can be used.
    bool slotUsable(int32_t n) const { return n >= 0 && n < numberOfUnits && usable_[static_cast<size_t>(n)]; }
    // The bar of a slot, 0 when it has none.
    float barValue(int32_t n) const;
    void setBar(int32_t n, float v);

    Ref<Label> HintLabel;
    Ref<Label> TimeLabel;
    Ref<Label> FinishPriceLb;
    int32_t priceInCrystals = 0;
    bool resetLabels = false;
    std::array<int32_t, numberOfUnits> OffScreenX{-700, -550, -400, -250, -100, 50, 200, 350, 500, 650, 800, 950};
    std::array<int32_t, maxTypes> OnScreenX{-50, -200, -350};
    int32_t OffScreenY = 500;
    int32_t OnScreenY = 230;
    float z = -1;
    std::vector<ObjRef> QueButtons;
    std::vector<ObjRef> ProgBars;
    std::vector<ObjRef> Counters;
    std::vector<ObjRef> CreaturePrices;
    std::vector<ObjRef> activeQueList;
    ObjRef UnitProc;
    Ref<MenuUnitProc> unitProcScript;
    std::string UnitsXML; // the unit catalogue, relative to the content folder
    Catalogue units;
    ObjRef StatsObj;
    Ref<Stats> StatsObjCo;

    // The unit buttons (disabled when their slot is broken), the labels of their names and the
    // pictures of what they are paid with (gold or mana): filled from the catalogue.
    std::vector<ObjRef> UnitButtons;
    std::vector<ObjRef> CreatureNames;
    std::vector<ObjRef> CostIcons;
    std::string goldIcon = "icon_gold";
    std::string manaIcon = "icon_mana";

private:
    void init();
    const CatalogueRecord* record(int32_t n) const;
    QIndex* qindexOf(int32_t n) const;
    ProgressBar* bar(int32_t n) const;
    void setLabel(const std::vector<ObjRef>& list, int32_t n, const std::string& text);
    void hint(const std::string& text);
    void message(const std::string& text);
    void placeQueueButton(int32_t n, float x, float y);
    MenuUnitProc* proc();
    Stats* stats();
    // Keeps the progress of the unit in training equal to the bar of the front kind.
    void followFrontBar();

    bool initialised_ = false;
    std::array<bool, numberOfUnits> usable_{};
    std::array<int32_t, numberOfUnits> resCost_{};
    std::array<bool, numberOfUnits> goldBased_{};
    // Where each queue button's widgets were laid out, and the button's position then: the
    // widgets follow the button when it moves (screen y runs down, world y up).
    struct WidgetHome {
        Ref<Widget> widget;
        float x, y;
    };
    std::array<std::vector<WidgetHome>, numberOfUnits> widgetHomes_;
    std::array<Vec3, numberOfUnits> buttonHome_{};
};

// The background trainer: carries the queue on while the menu is closed.
class MenuUnitProc : public MenuUnitBase {
    CASTRA_COMPONENT(MenuUnitProc)
public:
    void describe(Fields& f) override;
    void FixedUpdate() override;
    void Progress();
    void SortList();

    bool start = false;
};

} // namespace castra
