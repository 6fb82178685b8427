#include "army/manager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "economy/stats.h"
#include "platform/device.h"
#include "platform/number_text.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace castra {

namespace {

// The kinds' names in the partial-batch message are always English.
constexpr const char* kLegionName = " legionairs";
constexpr const char* kCenturionName = " centurions";
constexpr const char* kCavalryName = " cavalrymen";

void setLabel(Scene& scene, const char* tag, const std::string& value) {
    if (GameObject* o = scene.FindWithTag(tag))
        if (auto* l = o->GetComponent<Label>()) l->text = value;
}

std::string ratio(int64_t a, int64_t b) {
    return std::to_string(a) + "/" + std::to_string(b);
}

} // namespace

std::array<std::string, 10> Manager::messages(int32_t lang) {
    if (lang == 1)
        return {
            "pas assez de tentes pour 10 legionaires de plus.",
            "pas assez de maisons pour 5 centurions de plus.",
            "pas assez d'écuries pour 4 cavaliers de plus.",
            "pas assez de tentes pour 1 tortue de plus (9 legionaires).",
            "pas assez d'or pour 10 legionaires de plus. Achetez de l'or.",
            "pas assez d'or pour 5 centurions de plus. Achetez de l'or.",
            "pas assez d'or pour 4 cavaliers de plus. Achetez de l'or.",
            "pas assez d'or pour 1 tortue de plus. Achetez de l'or.",
            " ajoutes pur un cout de ",
            ". Max autorise.",
        };
    return {
        "not enough tents for 10 more legionairs.",
        "not enough houses for 5 more centurions.",
        "not enough stable for 4 more cavalries.",
        "not enough tents for 1 more turtle (9 legionairs).",
        "not enough gold to hire 10 more legionairs. Get more gold.",
        "not enough gold to hire 5 more centurions. Get more gold.",
        "not enough gold to hire 4 more cavalrymen. Get more gold.",
        "not enough gold to hire 1 more turle. Get more gold.",
        " added for a cost of ",
        ". Max allowed",
    };
}

void Manager::describe(Fields& f) {
    f.ref("ArrowGold", ArrowGold);
    f.ref("ArrowJewel", ArrowJewel);
    f.ref("StatsObj", StatsObj);
    f.handler("addLegionair", [this] { addLegionair(); });
    f.handler("addCenturion", [this] { addCenturion(); });
    f.handler("addCavalry", [this] { addCavalry(); });
    f.handler("addTurtle", [this] { addTurtle(); });
}

void Manager::Start() {
    if (GameObject* s = StatsObj.get()) StatsObjCo = s->GetComponent<Stats>();
    int32_t lang = languageIndex(device().systemLanguage() == SystemLanguage::French);
    // The waiting counts follow the army, the field lists and kill counts start afresh.
    resetOnManagerStart(lang);
    setTexts(lang);
}

void Manager::setTexts(int32_t lang) {
    text.fill(std::string());
    auto table = messages(lang);
    for (size_t i = 0; i < table.size(); ++i)
        text[i] = table[i];
}

void Manager::Update() {
    refreshCounters();
}

void Manager::refreshCounters() {
    if (TopManagerState::loading) return;
    Scene& s = scene();
    using B = BuildingCreatorState;
    if (TopManagerState::step < 100) {
        setLabel(s, "LblMaxLegion",
                 ratio(int64_t{tLegion} + 9 * int64_t{tTurtle}, 10 * int64_t{B::nBuildingsLegion}));
        setLabel(s, "LblMaxCent", ratio(tCent, 5 * int64_t{B::nBuildingsCent}));
        setLabel(s, "LblMaxCaval", ratio(tCaval, 4 * int64_t{B::nBuildingsCaval}));
        setLabel(s, "gold", formatWholeText(StatsState::gold));
        setLabel(s, "crystals", std::to_string(StatsState::crystals));
    } else {
        setLabel(s, "LblMaxOnager", ratio(B::nOnagerPlaced, B::nOnager));
        setLabel(s, "LblMaxBallista", ratio(B::nBallistaPlaced, B::nBallista));
    }
}

// A hire button pressed in the very frame the object appears comes before its start: the
// messages are there all the same, in the language the start will choose.
void Manager::ensureTexts() {
    if (text[0].empty()) setTexts(languageIndex(device().systemLanguage() == SystemLanguage::French));
}

Stats* Manager::stats() {
    if (Stats* st = StatsObjCo.get()) return st;
    // A scene that did not wire the keeper: the object named "Stats" carries it.
    if (GameObject* o = Find("Stats")) StatsObjCo = o->GetComponent<Stats>();
    return StatsObjCo.get();
}

void Manager::say(const std::string& message) {
    if (Stats* st = stats()) st->message(message);
}

void Manager::showGoldArrow() {
    if (GameObject* a = ArrowGold.get()) a->SetActive(true);
}

// Counts are held in 64 bits while they are compared, so that no housing or army count, however
// large a script sets it, can overflow the arithmetic.
void Manager::hire(const Batch& b) {
    ensureTexts();
    // No count may pass the largest 32-bit value: what is left below it bounds the room too.
    const int64_t headroom = int64_t{INT32_MAX} - std::max<int64_t>(b.army, b.waiting);
    const int64_t room = std::min(b.capacity - b.used, headroom);
    if (room >= b.batch) {
        if (StatsState::gold < static_cast<float>(kBatchPrice)) {
            say(text[static_cast<size_t>(b.goldMsg)]);
            showGoldArrow();
            return;
        }
        StatsState::gold -= static_cast<float>(kBatchPrice);
        b.army += b.batch;
        b.waiting += b.batch;
        return;
    }
    if (room <= 0) {
        say(text[static_cast<size_t>(b.noRoomMsg)]);
        return;
    }
    const int64_t cost = room * b.unitPrice;
    if (StatsState::gold < static_cast<float>(cost)) {
        say(text[static_cast<size_t>(b.goldMsg)]);
        showGoldArrow();
        return;
    }
    StatsState::gold -= static_cast<float>(cost);
    b.army += static_cast<int32_t>(room);
    b.waiting += static_cast<int32_t>(room);
    say(std::to_string(room) + b.name + text[8] + std::to_string(cost) + text[9]);
}

void Manager::addLegionair() {
    using B = BuildingCreatorState;
    hire({10 * int64_t{B::nBuildingsLegion}, int64_t{tLegion} + 9 * int64_t{tTurtle}, 10, 250, tLegion,
          nlegionair, kLegionName, 0, 4});
}

void Manager::addCenturion() {
    using B = BuildingCreatorState;
    hire({5 * int64_t{B::nBuildingsCent}, tCent, 5, 500, tCent, ncenturion, kCenturionName, 1, 5});
}

void Manager::addCavalry() {
    using B = BuildingCreatorState;
    hire({4 * int64_t{B::nBuildingsCaval}, tCaval, 4, 625, tCaval, ncavalry, kCavalryName, 2, 6});
}

// A turtle is one unit that takes the room of nine legionaries.
void Manager::addTurtle() {
    using B = BuildingCreatorState;
    ensureTexts();
    if (10 * int64_t{B::nBuildingsLegion} - 9 < int64_t{tLegion} + 9 * int64_t{tTurtle}) {
        say(text[3]);
        return;
    }
    if (StatsState::gold < static_cast<float>(kBatchPrice)) {
        say(text[7]);
        showGoldArrow();
        return;
    }
    StatsState::gold -= static_cast<float>(kBatchPrice);
    tTurtle += 1;
    nturtle += 1;
}

CASTRA_REGISTER_COMPONENT(Manager)

} // namespace castra
