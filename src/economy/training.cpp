/*
 * Trains army units in a queue of kinds, each with a count, that two objects hold in turn. While
 * the menu is open MenuUnit holds it: Build and UnBuild change it, and FixedUpdate fills the front
 * kind's bar. When the menu is disabled, the queue, the front unit's progress and the training
 * times pass to MenuUnitProc, which trains on without a display; enabling the menu takes them back
 * and rebuilds the queue through Build. Slots are checked in init, and the queue operations refuse
 * those that failed. Gold is paid when a tap queues a unit and returned when it is cancelled.
 */
#include "economy/training.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/stats.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/texts.h"
#include "platform/time.h"

namespace castra {

namespace {

// The training menu's messages are the texts "train.*" of the game's tables.

constexpr float kMinutesPerHour = 60;

// Whole toward zero within the 32-bit range (the largest queue of the longest units does not
// fit one, and a value that is not a number is 0).
int32_t whole32(double v) {
    // The range is tested before the cast because converting a double that does not fit an int32_t
    // is undefined.
    if (!std::isfinite(v)) return 0;
    v = std::trunc(v);
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

GameObject* entry(const std::vector<ObjRef>& list, int32_t i) {
    // An index outside the list gives null just as an empty reference does, so callers need a
    // single test for both.
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}

std::string countdownText(int32_t h, int32_t m, int32_t s) {
    // Leading zero units are left out but inner ones stay: 1, 0, 5 gives "1 h 0 m 5 s ". All zero
    // gives an empty text, which UpdateTime takes as a sign to leave the label alone.
    if (h > 0) return std::to_string(h) + " h " + std::to_string(m) + " m " + std::to_string(s) + " s ";
    if (m > 0) return std::to_string(m) + " m " + std::to_string(s) + " s ";
    if (s > 0) return std::to_string(s) + " s ";
    return "";
}

} // namespace

// ---- MenuUnitBase, QIndex

void MenuUnitBase::describe(Fields& f) {
    f.field("hours", hours);
    f.field("minutes", minutes);
    f.field("seconds", seconds);
    f.field("maxUnits", maxUnits);
    f.field("typesCounter", typesCounter);
    f.field("progTime", progTime);
    f.field("progCounter", progCounter);
    f.field("currentSlidVal", currentSlidVal);
    f.field("currentTrainingTime", currentTrainingTime);
    f.field("currentTimeRemaining", currentTimeRemaining);
    f.field("timeRemaining", timeRemaining);
}

void QIndex::describe(Fields& f) {
    f.field("qindex", qindex);
    f.field("inque", inque);
    f.field("objindex", objindex);
}

// ---- MenuUnit: set-up

void MenuUnit::describe(Fields& f) {
    MenuUnitBase::describe(f);
    f.ref("HintLabel", HintLabel);
    f.ref("TimeLabel", TimeLabel);
    f.ref("FinishPriceLb", FinishPriceLb);
    f.field("priceInCrystals", priceInCrystals);
    f.field("resetLabels", resetLabels);
    f.field("OffScreenY", OffScreenY);
    f.field("OnScreenY", OnScreenY);
    f.field("z", z);
    f.refs("QueButtons", QueButtons);
    f.refs("ProgBars", ProgBars);
    f.refs("Counters", Counters);
    f.refs("CreaturePrices", CreaturePrices);
    f.ref("UnitProc", UnitProc);
    f.field("UnitsXML", UnitsXML);
    f.ref("StatsObj", StatsObj);
    f.refs("UnitButtons", UnitButtons);
    f.refs("CreatureNames", CreatureNames);
    f.refs("CostIcons", CostIcons);
    f.field("goldIcon", goldIcon);
    f.field("manaIcon", manaIcon);
    static const char* const build[numberOfUnits] = {"OnBuild0", "OnBuild1", "OnBuild2", "OnBuild3",
                                                     "OnBuild4", "OnBuild5", "OnBuild6", "OnBuild7",
                                                     "OnBuild8", "OnBuild9", "OnBuild10", "OnBuild11"};
    static const char* const cancel[numberOfUnits] = {"OnCancel0", "OnCancel1", "OnCancel2",  "OnCancel3",
                                                      "OnCancel4", "OnCancel5", "OnCancel6",  "OnCancel7",
                                                      "OnCancel8", "OnCancel9", "OnCancel10", "OnCancel11"};
    for (int32_t n = 0; n < numberOfUnits; ++n) {
        // n is captured by copy, so each handler keeps its own slot number after the loop has
        // moved on.
        f.handler(build[n], [this, n] { OnBuild(n); });
        f.handler(cancel[n], [this, n] { OnCancel(n); });
    }
    f.handler("FinishNow", [this] { FinishNow(); });
    f.handler("PassValuestoProc", [this] { PassValuestoProc(); });
    f.handler("LoadValuesfromProc", [this] { LoadValuesfromProc(); });
}

void MenuUnit::Start() { init(); }

// Once, when the menu first starts (or is first used, whichever comes first).
void MenuUnit::init() {
    // Every public path into the queue calls this first, because enabling the menu or a tap may
    // come before Start.
    if (initialised_) return;
    initialised_ = true;
    if (!StatsObj) StatsObj = scene().FindAny("Stats");
    if (GameObject* s = StatsObj.get()) StatsObjCo = s->GetComponent<Stats>();
    if (GameObject* p = UnitProc.get()) unitProcScript = p->GetComponent<MenuUnitProc>();
    for (int32_t n = 0; n < numberOfUnits; ++n) {
        GameObject* b = entry(QueButtons, n);
        if (!b) continue;
        // The homes must be recorded before any button is moved: placeQueueButton works out each
        // later place from them.
        buttonHome_[static_cast<size_t>(n)] = b->position();
        for (Widget* w : b->GetComponentsInChildren<Widget>())
            widgetHomes_[static_cast<size_t>(n)].push_back({w, w->x, w->y});
    }
    GetUnitsXML();
    UpdateXMLData();
}

void MenuUnit::GetUnitsXML() {
    CatalogueError err;
    // A failed read is only logged. UpdateXMLData then disables each slot for which no record is
    // found, so the menu still opens.
    if (!readCatalogueFile(engine().contentPath(UnitsXML), kUnitCatalogue, units, err))
        debugLog("MenuUnit: " + err.message);
}

UnitSlot readUnitSlot(const Catalogue& units, int32_t n) {
    UnitSlot slot;
    // Problems are gathered rather than stopping at the first, so that one log line can name
    // everything wrong with the slot.
    auto add = [&slot](const std::string& what) { slot.problem += (slot.problem.empty() ? "" : "; ") + what; };
    const CatalogueRecord* r = n >= 0 && static_cast<size_t>(n) < units.size() ? &units.records[static_cast<size_t>(n)] : nullptr;
    if (!r) {
        add("the unit catalogue holds no record " + std::to_string(n) + " (it holds " + std::to_string(units.size()) + ")");
        return slot;
    }
    // Each value gets its own error object, so a bad time does not hide a bad price. The range is
    // tested only when the value could be read. A price of 0 is accepted but a time of 0 is not,
    // because ProgressBars divides by the time.
    CatalogueError e;
    slot.time = requireInt(*r, "Time", e);
    if (e) add(e.message);
    else if (slot.time <= 0) add("its time " + std::to_string(slot.time) + " is not above 0");
    CatalogueError c;
    slot.cost = requireResCost(*r, c);
    if (c) add(c.message);
    else if (slot.cost < 0) add("its price " + std::to_string(slot.cost) + " is below 0");
    CatalogueError g;
    slot.goldBased = requireGoldBased(*r, g);
    if (g) add(g.message);
    slot.usable = slot.problem.empty();
    return slot;
}

// Minutes left for the whole queue: the sum of count times unit time, less the part of the front
// unit already done. With 3 units of 5 minutes and 2 of 10 the total is 35; if the front unit
// takes 5 minutes and slid is 0.5, 32.5 remain.
float queueMinutes(const std::array<int32_t, 12>& indexes, const std::array<int32_t, 12>& times, float slid,
                   int32_t t) {
    double total = 0;
    for (size_t s = 0; s < indexes.size(); ++s) total += static_cast<double>(indexes[s]) * times[s];
    return static_cast<float>(total - static_cast<double>(slid) * t);
}

void splitCountdown(float minutesLeft, float slid, int32_t t, int32_t& hours, int32_t& minutes, int32_t& seconds) {
    // With nothing left, or NaN, the three outputs keep their old values, so code that empties the
    // queue has to zero them itself.
    if (!(minutesLeft > 0)) return;
    const double whole = std::trunc(static_cast<double>(minutesLeft));
    hours = whole32(whole / kMinutesPerHour);
    minutes = whole32(std::fmod(whole, kMinutesPerHour));
    // Seconds come from the front unit's progress, since unit times are whole minutes. For 32.5
    // minutes left, slid 0.5 and t 5, 150 seconds are done, 150 mod 60 is 30, and the result is 0
    // h, 32 m, 30 s.
    seconds = whole32(60.0 - std::fmod(static_cast<double>(slid) * t * 60.0, 60.0));
}

// Every slot is checked once: a slot whose record or scene objects are broken is disabled, with
// one log line naming what is wrong, and nothing ever reads its time or its price.
void MenuUnit::UpdateXMLData() {
    for (int32_t n = 0; n < numberOfUnits; ++n) {
        const auto s = static_cast<size_t>(n);
        UnitSlot slot = readUnitSlot(units, n);
        auto add = [&slot](const std::string& what) { slot.problem += (slot.problem.empty() ? "" : "; ") + what; };
        // The record was judged by readUnitSlot; the scene objects are judged here. The button's
        // objindex must equal the slot because the queue is a list of buttons, and objindex is the
        // way back from a button to its counts and times.
        QIndex* q = qindexOf(n);
        if (!q) add("its queue button (with a QIndex) is missing");
        else if (q->objindex != n) add("its queue button stands for slot " + std::to_string(q->objindex));
        if (!bar(n)) add("its progress bar is missing");

        usable_[s] = slot.problem.empty();
        if (GameObject* b = entry(UnitButtons, n))
            if (auto* button = b->GetComponent<Button>()) button->interactable = usable_[s];
        const CatalogueRecord* r = record(n);
        if (r)
            if (const std::string* name = r->find("Name")) setLabel(CreatureNames, n, catalogueText("unit", s, "Name", *name));
        if (!usable_[s]) {
            debugLog("MenuUnit: unit slot " + std::to_string(n) + " is disabled: " + slot.problem);
            // A time of 0 keeps a disabled slot out of the sum in queueMinutes.
            trainingTimes[s] = 0;
            setLabel(CreaturePrices, n, "-");
            continue;
        }
        trainingTimes[s] = slot.time;
        resCost_[s] = slot.cost;
        goldBased_[s] = slot.goldBased;
        // The lookup is used without a null test because a usable slot has had its ResCost read by
        // readUnitSlot.
        setLabel(CreaturePrices, n, *r->find("ResCost"));
        if (GameObject* icon = entry(CostIcons, n))
            if (auto* p = icon->GetComponent<Panel>()) p->texture = slot.goldBased ? goldIcon : manaIcon;
    }
}

// ---- helpers

const CatalogueRecord* MenuUnit::record(int32_t n) const {
    return n >= 0 && static_cast<size_t>(n) < units.size() ? &units.records[static_cast<size_t>(n)] : nullptr;
}

QIndex* MenuUnit::qindexOf(int32_t n) const {
    GameObject* b = entry(QueButtons, n);
    return b ? b->GetComponent<QIndex>() : nullptr;
}

ProgressBar* MenuUnit::bar(int32_t n) const {
    GameObject* b = entry(ProgBars, n);
    return b ? b->GetComponent<ProgressBar>() : nullptr;
}

float MenuUnit::barValue(int32_t n) const {
    ProgressBar* b = bar(n);
    return b ? b->value : 0;
}

void MenuUnit::setBar(int32_t n, float v) {
    if (ProgressBar* b = bar(n)) b->value = v;
}

void MenuUnit::setLabel(const std::vector<ObjRef>& list, int32_t n, const std::string& text) {
    if (GameObject* o = entry(list, n))
        if (auto* l = o->GetComponent<Label>()) l->text = text;
}

void MenuUnit::hint(const std::string& text) {
    if (Label* l = HintLabel.get()) l->text = text;
}

Stats* MenuUnit::stats() { return StatsObjCo.get(); }

void MenuUnit::message(const std::string& text) {
    if (Stats* s = stats()) s->message(text);
}

MenuUnitProc* MenuUnit::proc() {
    if (!unitProcScript)
        if (GameObject* p = UnitProc.get()) unitProcScript = p->GetComponent<MenuUnitProc>();
    return unitProcScript.get();
}

void MenuUnit::placeQueueButton(int32_t n, float x, float y) {
    GameObject* b = entry(QueButtons, n);
    if (!b) return;
    b->setPosition({x, y, z});
    // Widgets are shifted by the button's distance from its home, starting from their own homes,
    // so repeated moves do not add up. Their y runs opposite to the button's: moving the button
    // from y 0 to 30 takes a widget from y 80 to 50.
    const Vec3 home = buttonHome_[static_cast<size_t>(n)];
    for (const WidgetHome& h : widgetHomes_[static_cast<size_t>(n)])
        if (Widget* w = h.widget.get()) {
            w->x = h.x + (x - home.x);
            w->y = h.y - (y - home.y);
        }
}

void MenuUnit::followFrontBar() {
    GameObject* front = activeQueList.empty() ? nullptr : activeQueList.front().get();
    QIndex* q = front ? front->GetComponent<QIndex>() : nullptr;
    // Progress is read from the front kind's bar and is 0 for an empty queue; queueMinutes
    // subtracts it, so it must belong to the unit at the front.
    currentSlidVal = q ? std::clamp(barValue(q->objindex), 0.0f, 1.0f) : 0.0f;
}

// ---- taps

void MenuUnit::VerifyConditions(int32_t n) {
    init();
    if (!slotUsable(n)) return;
    const auto s = static_cast<size_t>(n);
    Stats* st = stats();
    const bool gold = goldBased_[s];
    // Held as a double so that the price, an int32_t, and the float resource are compared without
    // rounding. With no Stats object the mana counts as 0, and any mana unit with a price is
    // refused.
    const double resource = gold ? StatsState::gold : (st ? st->mana : 0.0f);
    if (trainingIndexes[s] == kUnitsPerKind) {
        message(gameText("train.onlyTen"));
        return;
    }
    if (static_cast<double>(resCost_[s]) > resource) {
        message(gold ? gameText("train.notEnoughGold") : gameText("train.notEnoughMana"));
        return;
    }
    // Mana-based units need the mana in store but do not spend it.
    if (Build(n) && gold) StatsState::gold -= static_cast<float>(resCost_[s]);
    if (st) st->update = true;
}

// Adds one unit of kind i and returns whether it was queued. It neither checks nor takes the
// price, which is VerifyConditions' part; that lets ReBuild restore units already paid for. A kind
// in the queue only gains in count, while a new kind takes the next free place.
bool MenuUnit::Build(int32_t i) {
    init();
    resetLabels = true;
    QIndex* q = slotUsable(i) ? qindexOf(i) : nullptr;
    if (!q) return false;
    const auto s = static_cast<size_t>(i);
    const CatalogueRecord* r = record(i);
    const std::string* found = r ? r->find("Description") : nullptr;
    const std::string description = found ? catalogueText("unit", s, "Description", *found) : std::string();
    bool queued = false;
    if (q->inque && trainingIndexes[s] < kUnitsPerKind) {
        trainingIndexes[s] += 1;
        setLabel(Counters, i, std::to_string(trainingIndexes[s]));
        hint(description);
        queued = true;
    } else if (trainingIndexes[s] >= kUnitsPerKind) {
        hint(gameText("train.tenPerType"));
    } else if (!q->inque && typesCounter < maxTypes) {
        if (GameObject* b = entry(QueButtons, i)) b->SetActive(true);
        trainingIndexes[s] += 1;
        q->inque = true;
        // Places run from 0 to typesCounter - 1 without gaps, so the counter before its increase
        // is the new kind's place, both in the order and on the screen.
        q->qindex = typesCounter;
        setLabel(Counters, i, std::to_string(trainingIndexes[s]));
        placeQueueButton(i, static_cast<float>(OnScreenX[static_cast<size_t>(typesCounter)]),
                         static_cast<float>(OnScreenY));
        typesCounter += 1;
        hint(description);
        SortQue();
        queued = true;
    } else {
        hint(gameText("train.threeTypes"));
    }
    UpdateTime();
    return queued;
}

// Takes one unit of kind i out of the queue. Action 0 is a cancel, which refunds gold and gives a
// hint; 1 is a completed unit, with its own hint; 2 is used by EraseValues and does neither.
void MenuUnit::UnBuild(int32_t i, int32_t action) {
    init();
    // A cancel for a slot with nothing queued does nothing.
    if (!slotUsable(i) || trainingIndexes[static_cast<size_t>(i)] < 1) return;
    QIndex* q = qindexOf(i);
    const auto s = static_cast<size_t>(i);
    if (action == 0) {
        hours = minutes = seconds = 0;
        // Mana is not given back because queuing did not spend it.
        if (goldBased_[s]) StatsState::gold += static_cast<float>(resCost_[s]);
        if (Stats* st = stats()) st->update = true;
    }
    if (trainingIndexes[s] >= 2) {
        trainingIndexes[s] -= 1;
        setLabel(Counters, i, std::to_string(trainingIndexes[s]));
        // One bar serves the whole kind, so the next unit of it starts from 0.
        setBar(i, 0);
    } else {
        q->inque = false;
        // SortQue also gives 50 to an entry without a QIndex, so this value sorts behind the
        // places in use.
        q->qindex = 50;
        setBar(i, 0);
        typesCounter -= 1;
        trainingIndexes[s] -= 1;
        placeQueueButton(i, static_cast<float>(OffScreenX[s]), static_cast<float>(OffScreenY));
        if (GameObject* b = entry(QueButtons, i)) b->SetActive(false);
        // The list is rebuilt before the kinds are renumbered. If places 0, 1, 2 lose the middle
        // one, the kind at 2 becomes 1; left at 2, it would share that place with the next new
        // kind, as typesCounter is now 2.
        SortQue();
        // The remaining kinds move up.
        for (size_t p = 0; p < activeQueList.size() && p < OnScreenX.size(); ++p) {
            GameObject* b = activeQueList[p].get();
            if (!b) continue;
            if (auto* other = b->GetComponent<QIndex>()) {
                placeQueueButton(other->objindex, static_cast<float>(OnScreenX[p]), static_cast<float>(OnScreenY));
                other->qindex = static_cast<int32_t>(p);
            }
        }
    }
    // The unit in training is the front kind's: when its bar was reset or another kind came to
    // the front, its progress follows, so that neither the countdown nor the hand-over counts
    // progress that is gone.
    followFrontBar();
    if (action == 0) hint(gameText("train.canceled"));
    else if (action == 1) hint(gameText("train.complete"));
    UpdateTime();
}

void MenuUnit::SortQue() {
    // The list is rebuilt from the inque flags, so those flags and qindex are the true state and
    // activeQueList is derived from them. Its front is the kind in training. Equal places keep
    // slot order.
    activeQueList.clear();
    for (int32_t n = 0; n < numberOfUnits; ++n)
        if (QIndex* q = qindexOf(n); q && q->inque) activeQueList.push_back(entry(QueButtons, n));
    std::stable_sort(activeQueList.begin(), activeQueList.end(), [](const ObjRef& a, const ObjRef& b) {
        const QIndex* qa = a ? a->GetComponent<QIndex>() : nullptr;
        const QIndex* qb = b ? b->GetComponent<QIndex>() : nullptr;
        return (qa ? qa->qindex : 50) < (qb ? qb->qindex : 50);
    });
}

std::optional<int32_t> MenuUnit::crystalPrice(float t) {
    struct Step {
        float atLeast;
        int32_t jewels;
    };
    static constexpr Step table[] = {{4320, 150}, {2880, 70}, {1440, 45}, {600, 30},
                                     {180, 15},   {60, 7},    {30, 3},    {0, 1}};
    // The table falls from the longest time, so the first step reached is the right one: 200
    // minutes misses 600, reaches 180 and costs 15 jewels. A negative time or NaN reaches none,
    // and UpdateTime then keeps the last price.
    for (const Step& step : table)
        if (t >= step.atLeast) return step.jewels;
    return std::nullopt;
}

void MenuUnit::UpdateTime() {
    // Stays 0 for an empty queue, so that no progress is subtracted from the total.
    int32_t t = 0;
    if (GameObject* front = activeQueList.empty() ? nullptr : activeQueList.front().get())
        if (QIndex* q = front->GetComponent<QIndex>(); q && slotUsable(q->objindex))
            t = trainingTimes[static_cast<size_t>(q->objindex)];
    currentTrainingTime = t;
    timeRemaining = queueMinutes(trainingIndexes, trainingTimes, currentSlidVal, t);
    splitCountdown(timeRemaining, currentSlidVal, t, hours, minutes, seconds);
    const std::string text = countdownText(hours, minutes, seconds);
    if (!text.empty())
        if (Label* l = TimeLabel.get()) l->text = text;
    if (const auto price = crystalPrice(timeRemaining)) priceInCrystals = *price;
    if (Label* l = FinishPriceLb.get()) l->text = std::to_string(priceInCrystals);
}

// ---- the bars

void MenuUnit::FixedUpdate() {
    if (typesCounter > 0) {
        ProgressBars();
    } else if (resetLabels) {
        // Build raises resetLabels, so the dashes are written once after the queue has emptied and
        // not in every fixed step.
        if (Label* l = TimeLabel.get()) l->text = "-";
        if (Label* l = FinishPriceLb.get()) l->text = "-";
        resetLabels = false;
    }
}

void MenuUnit::ProgressBars() {
    const float dt = time().fixedDeltaTime;
    // The bar moves only on passes where the counter exceeds progTime. If progTime were 0.57 and
    // the step 0.02 s, a pass would come about every 57 steps and add 0.02 / t; a unit of 1 minute
    // would need 50 passes, a little under 60 seconds. MenuUnitProc::Progress uses the same
    // arithmetic and must stay in step, or training would change speed when the menu closes.
    progCounter += dt * 0.5f;
    if (progCounter <= progTime) return;
    SortQue();
    progCounter = 0;
    GameObject* front = activeQueList.empty() ? nullptr : activeQueList.front().get();
    QIndex* q = front ? front->GetComponent<QIndex>() : nullptr;
    if (!q || !slotUsable(q->objindex)) return;
    const int32_t f = q->objindex;
    const int32_t t = trainingTimes[static_cast<size_t>(f)];
    currentTrainingTime = t;
    UpdateTime();
    // Usable slots have a time above 0.
    const float v = barValue(f) + dt / static_cast<float>(t);
    setBar(f, v);
    currentSlidVal = v;
    setBar(f, std::clamp(v, 0.0f, 1.0f));
    // The exact comparison works because the clamp yields exactly 1 for every value at or above
    // it.
    if (barValue(f) == 1.0f) FinishObject(f);
}

// ---- finishing and the hand-over

void MenuUnit::FinishNow() {
    init();
    // With nothing left to train no jewels are taken. The price is the one UpdateTime last worked
    // out for the remaining time.
    if (!(timeRemaining > 0)) return;
    if (priceInCrystals <= StatsState::crystals) {
        StatsState::crystals -= priceInCrystals;
        if (Stats* st = stats()) st->update = true;
        hint(gameText("train.complete"));
        EraseValues();
    } else {
        message(gameText("train.notEnoughCrystals"));
    }
}

void MenuUnit::EraseValues() {
    for (int32_t s = 0; s < numberOfUnits; ++s)
        for (int32_t k = trainingIndexes[static_cast<size_t>(s)]; k > 0; --k) UnBuild(s, 2);
    // Cleared after the loop, since each UnBuild ends in UpdateTime, which writes these values
    // again.
    currentSlidVal = currentTimeRemaining = timeRemaining = 0;
    hours = minutes = seconds = 0;
    queList.clear();
    hint(gameText("train.tapOnAUnit"));
}

void MenuUnit::PassValuestoProc() {
    init();
    // Returning early on an empty queue leaves whatever the trainer still holds untouched.
    if (std::none_of(trainingIndexes.begin(), trainingIndexes.end(), [](int32_t k) { return k > 0; })) return;
    MenuUnitProc* p = proc();
    // Without a trainer the queue stays here rather than being lost.
    if (!p) return;
    p->currentSlidVal = currentSlidVal;
    p->currentTrainingTime = currentTrainingTime;
    p->queList.clear();
    for (int32_t j = 0; j < numberOfUnits; ++j) {
        const auto s = static_cast<size_t>(j);
        if (trainingIndexes[s] < 1) continue;
        const QIndex* q = qindexOf(j);
        // Each entry is place, slot, count: {0, 4, 3} means first in the queue, slot 4, three
        // units. The loop runs in slot order, so start tells the trainer to sort by place.
        p->queList.push_back({static_cast<float>(q->qindex), static_cast<float>(q->objindex),
                              static_cast<float>(trainingIndexes[s])});
    }
    p->trainingTimes = trainingTimes;
    p->start = true;
    // Must come last, because it zeroes the progress and the counts that were just copied.
    EraseValues();
}

void MenuUnit::LoadValuesfromProc() {
    init();
    MenuUnitProc* p = proc();
    if (!p || p->queList.empty()) return; // everything was trained while the menu was closed
    currentSlidVal = p->currentSlidVal;
    currentTrainingTime = p->currentTrainingTime;
    queList = p->queList;
    // Emptied so that the units do not exist in both queues at once.
    p->queList.clear();
    ReBuild();
}

void MenuUnit::ReBuild() {
    // Build gives out places in the order of its calls, so sorting by the old place first brings
    // back the old order.
    std::stable_sort(queList.begin(), queList.end(), [](const QueueEntry& a, const QueueEntry& b) { return a.x < b.x; });
    const float slid = currentSlidVal;
    for (const QueueEntry& e : queList) {
        const int32_t slot = whole32(e.y);
        // The count is held to what Build accepts for one kind, which also bounds the loop.
        const int32_t count = std::clamp(whole32(e.z), 0, static_cast<int32_t>(kUnitsPerKind));
        for (int32_t k = 0; k < count; ++k) Build(slot);
    }
    if (GameObject* front = activeQueList.empty() ? nullptr : activeQueList.front().get())
        if (QIndex* q = front->GetComponent<QIndex>()) setBar(q->objindex, slid);
    currentSlidVal = slid;
    if (GameObject* u = UnitProc.get()) u->SetActive(false);
    UpdateTime();
}

void MenuUnit::OnEnable() { LoadValuesfromProc(); }

// As the relay does when the menu closes, for this menu and its own trainer.
void MenuUnit::OnDisable() {
    // A menu that was never initialised has nothing queued to hand over.
    if (!initialised_) return;
    if (GameObject* p = UnitProc.get()) p->SetActive(true);
    PassValuestoProc();
}

// ---- MenuUnitProc

void MenuUnitProc::describe(Fields& f) {
    MenuUnitBase::describe(f);
    f.field("start", start);
    f.handler("Progress", [this] { Progress(); });
    f.handler("SortList", [this] { SortList(); });
}

void MenuUnitProc::FixedUpdate() {
    // Sorted before it is trained on: the list arrives in slot order, and its front must be
    // the front of the queue from the first step.
    if (start) {
        SortList();
        start = false;
    }
    if (!queList.empty()) Progress();
}

void MenuUnitProc::SortList() {
    std::stable_sort(queList.begin(), queList.end(), [](const QueueEntry& a, const QueueEntry& b) { return a.x < b.x; });
}

void MenuUnitProc::Progress() {
    // Progress is also registered as a handler, so it can be called without the test in
    // FixedUpdate.
    if (queList.empty()) return;
    const float dt = time().fixedDeltaTime;
    progCounter += dt * 0.5f;
    if (progCounter <= progTime) return;
    progCounter = 0;
    const float t = static_cast<float>(currentTrainingTime);
    // A time that is not above 0 trains at once.
    currentSlidVal = t > 0 ? currentSlidVal + dt / t : 1.0f;
    // The upper bound is kept at 0 or more because std::clamp is undefined when its upper bound
    // lies below the lower. With t 5 and progress 0.6, 2 minutes remain.
    currentTimeRemaining = std::clamp((1 - currentSlidVal) * t, 0.0f, std::max(t, 0.0f));
    currentSlidVal = std::clamp(currentSlidVal, 0.0f, 1.0f);
    // The clamp above makes a full unit exactly 1; until then the queue does not change.
    if (currentSlidVal != 1.0f) return;
    QueueEntry& front = queList.front();
    // A count of 3 drops to 2 and the same kind goes on; the last unit removes the entry, and the
    // next kind moves to the front.
    if (front.z > 1) {
        front.z = std::trunc(front.z) - 1;
    } else {
        queList.erase(queList.begin());
        SortList();
    }
    if (!queList.empty()) {
        const int32_t slot = whole32(queList.front().y);
        // The slot comes from a float in the entry, so it is checked before it indexes the times.
        // An unknown slot gets 0 and therefore completes on the next pass instead of blocking the
        // queue.
        const int32_t next = slot >= 0 && slot < numberOfUnits ? trainingTimes[static_cast<size_t>(slot)] : 0;
        currentTrainingTime = next;
        currentTimeRemaining = static_cast<float>(next);
    }
    // Progress past the end of a unit is dropped, so each unit starts from 0.
    currentSlidVal = 0;
}

CASTRA_REGISTER_COMPONENT(QIndex)
CASTRA_REGISTER_COMPONENT(MenuUnit)
CASTRA_REGISTER_COMPONENT(MenuUnitProc)

} // namespace castra
