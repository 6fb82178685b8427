#include "army/manager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "army/base_sprite.h"
#include "economy/stats.h"
#include "platform/device.h"
#include "platform/number_text.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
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
    f.prefab("legionair", legionair);
    f.prefab("centurion", centurion);
    f.prefab("cavalry", cavalry);
    f.prefab("turtle", turtle);
    f.prefab("GSoldier1a", GSoldier1a);
    f.prefab("GSoldier1b", GSoldier1b);
    f.prefab("GSoldier1c", GSoldier1c);
    f.prefab("GSoldier2a", GSoldier2a);
    f.prefab("GSoldier2b", GSoldier2b);
    f.prefab("GSoldier2c", GSoldier2c);
    f.prefab("GCavalrya", GCavalrya);
    f.prefab("GCavalryb", GCavalryb);
    f.prefab("GCavalryc", GCavalryc);
    f.prefab("Boya", Boya);
    f.prefab("Boyb", Boyb);
    f.prefab("Boyc", Boyc);
    f.prefab("Womena", Womena);
    f.prefab("Womenb", Womenb);
    f.prefab("Womenc", Womenc);
    f.prefab("Elderlya", Elderlya);
    f.prefab("Elderlyb", Elderlyb);
    f.prefab("Elderlyc", Elderlyc);
    f.prefab("Halo", Halo);
    f.field("ndelay", ndelay);
    f.handler("GallicAttack", [this] { GallicAttack(); });
    f.handler("StartOver", [this] { StartOver(); });
}

void Manager::Start() {
    if (GameObject* s = StatsObj.get()) StatsObjCo = s->GetComponent<Stats>();
    int32_t lang = languageIndex(device().systemLanguage() == SystemLanguage::French);
    // The waiting counts follow the army, the field lists and kill counts start afresh.
    resetOnManagerStart(lang);
    setTexts(lang);
    gallicHousesDeltax = {52, 96, 320};
    gallicHousesDeltay = {68, 78, 45};
    gallicHousesAimx = {-150, -150, 150};
    gallicHousesAimy = {-150, -150, -150};
    // The one halo of the scene, hidden until the first soldier comes in.
    haloObject = Instantiate(Halo, {-5000, -5000, -3});
    if (GameObject* h = haloObject.get()) h->SetActive(false);
}

void Manager::setTexts(int32_t lang) {
    text.fill(std::string());
    auto table = messages(lang);
    for (size_t i = 0; i < table.size(); ++i)
        text[i] = table[i];
}

void Manager::Update() {
    if (tLegion < 0) tLegion = 0;
    if (tCent < 0) tCent = 0;
    if (tCaval < 0) tCaval = 0;
    if (tTurtle < 0) tTurtle = 0;
    const int32_t step = TopManagerState::step;
    // Once the raid is over (the retreat, the results, the rebuilding) the raiders still
    // waiting at the gate stay out: they would walk in after it and their kills go unpaid.
    if (raidIsOver(step)) nGSoldier1 = nGSoldier2 = nGCavalry = 0;
    if (step < 100) {
        if (campEntries()) return; // the counters wait for the next frame
    } else if (step == 150) {
        villageEntries();
    }
    refreshCounters();
}

const PrefabRef& Manager::look(const PrefabRef& a, const PrefabRef& b, const PrefabRef& c) {
    const int v = random().Range(0, 3);
    return v == 0 ? a : v == 1 ? b : c;
}

namespace {
int32_t registryCount() {
    return std::clamp(BuildingCreatorState::nBuildings, int32_t{0}, kBuildingSlots);
}
int32_t registrySlot(int32_t i) {
    return std::clamp(i, int32_t{0}, kBuildingSlots - 1);
}
} // namespace

// A raider heads for a random building of the camp.
void Manager::raiderEntry(const PrefabRef& a, const PrefabRef& b, const PrefabRef& c, int32_t type) {
    using B = BuildingCreatorState;
    const int32_t bn = registrySlot(random().Range(0, registryCount()));
    const PrefabRef& go = look(a, b, c);
    if (!addSprite(go, type, bn, B::buildingx[bn], B::buildingy[bn])) return;
    if (type == GSOLDIER1) --nGSoldier1, ++tGSoldier1;
    if (type == GSOLDIER2) --nGSoldier2, ++tGSoldier2;
    if (type == GCAVAL) --nGCavalry, ++tGCaval;
    ndelay = 35;
}

// The army marches in one at a time, 35 frames apart; a centurion may be followed at once by a
// cavalryman or a turtle. Raiders come in when the wait is over, up to one of each kind a frame.
bool Manager::campEntries() {
    Random& rnd = random();
    bool raiders = false;
    if (ndelay >= 1) {
        if (--ndelay >= 1) return false;
        raiders = true; // the wait just ended: only the raiders may come this frame
    }
    if (!raiders) {
        auto enter = [&](int32_t& waiting, const PrefabRef& go, int32_t type, int odds) {
            if (waiting <= 0 || rnd.Range(0, odds) != 0) return false;
            if (!addSprite(go, type, 0, 0, 0)) {
                ndelay = 35; // a template without a figure: tried again at the marching pace
                return false;
            }
            --waiting;
            ndelay = 35;
            return true;
        };
        if (enter(nlegionair, legionair, LEGION, 3)) return true;
        enter(ncenturion, centurion, CENTURION, 5);
        if (enter(ncavalry, cavalry, RCAVAL, 5)) return true;
        if (enter(nturtle, turtle, TURTLE, 6)) return true;
        if (ndelay >= 1) return false; // a centurion came in: no raider this frame
    }
    if (nGSoldier1 > 0 && rnd.Range(0, 3) == 0) raiderEntry(GSoldier1a, GSoldier1b, GSoldier1c, GSOLDIER1);
    if (nGSoldier2 > 0 && rnd.Range(0, 3) == 0) raiderEntry(GSoldier2a, GSoldier2b, GSoldier2c, GSOLDIER2);
    if (nGCavalry > 0 && rnd.Range(0, 5) == 0) raiderEntry(GCavalrya, GCavalryb, GCavalryc, GCAVAL);
    return false;
}

// While the army attacks the village, the houses that still have people let them out at
// random, and the army comes in from the edge, each soldier heading for a random house.
void Manager::villageEntries() {
    using B = BuildingCreatorState;
    Random& rnd = random();
    const int32_t n = registryCount();
    if (rnd.Range(0, 600 - 20 * B::nBuildings) < 30) {
        const int32_t i = registrySlot(rnd.Range(0, n));
        const int32_t btype = B::buildingtype[i];
        if (B::buildingspop[i] > 0 && B::buildingstate[i] > 0 && btype >= 0 && btype <= 2) {
            const int s = rnd.Range(0, 3);
            const float x = B::buildingx[i], y = B::buildingy[i];
            if (s < 2) {
                static constexpr int32_t kSoldier[3] = {GSOLDIER1, GSOLDIER2, GCAVAL};
                const PrefabRef* looks[3][3] = {{&GSoldier1a, &GSoldier1b, &GSoldier1c},
                                                {&GSoldier2a, &GSoldier2b, &GSoldier2c},
                                                {&GCavalrya, &GCavalryb, &GCavalryc}};
                auto* l = looks[btype];
                if (placeSprite(look(*l[0], *l[1], *l[2]), kSoldier[btype], btype, x, y))
                    --B::buildingspop[i];
            } else {
                static constexpr int32_t kCivil[3] = {GCIVILBOY, GCIVILWOMEN, GCIVILOLD};
                const PrefabRef* looks[3][3] = {
                    {&Boya, &Boyb, &Boyc}, {&Womena, &Womenb, &Womenc}, {&Elderlya, &Elderlyb, &Elderlyc}};
                auto* l = looks[btype];
                placeSprite(look(*l[0], *l[1], *l[2]), kCivil[btype], btype, x, y);
            }
        }
    }
    if (ndelay < 1) {
        struct Waiting {
            int32_t& count;
            const PrefabRef& go;
            int32_t type;
        };
        const Waiting kinds[] = {{nlegionair, legionair, LEGION},
                                 {ncenturion, centurion, CENTURION},
                                 {ncavalry, cavalry, RCAVAL},
                                 {nturtle, turtle, TURTLE}};
        for (const Waiting& w : kinds) {
            if (w.count <= 0) continue;
            const int32_t bn = registrySlot(rnd.Range(0, n));
            if (addSprite(w.go, w.type, bn, B::buildingx[bn], B::buildingy[bn])) --w.count;
            ndelay = 35;
        }
    } else {
        --ndelay;
    }
}

// A figure from its template; a template without a BaseSprite makes nothing and says so.
BaseSprite* Manager::spawnFigure(const PrefabRef& go, Vec3 at) {
    GameObject* o = Instantiate(go, at);
    if (!o) return nullptr;
    auto* s = o->GetComponent<BaseSprite>();
    if (!s) {
        debugLog("Template " + go.name + " makes no figure: it has no BaseSprite");
        Destroy(o);
    }
    return s;
}

GameObject* Manager::addSprite(const PrefabRef& go, int32_t type, int32_t bn, float aimx, float aimy) {
    Random& rnd = random();
    float x, y;
    if (TopManagerState::step <= 99) {
        x = rnd.Range(1850.0f, 2050.0f);
        y = rnd.Range(1800.0f, 1900.0f);
    } else {
        x = rnd.Range(-2500.0f, -2400.0f);
        y = rnd.Range(-1800.0f, -1650.0f);
    }
    BaseSprite* s = spawnFigure(go, {x, y, -1.15f});
    if (!s) return nullptr;
    GameObject* o = s->gameObject();
    s->type = type;
    s->aimx = aimx;
    s->aimy = aimy;
    s->buildingn = bn;
    (type <= 9 ? RomanSoldiers : GallicSoldiers).emplace_back(o);
    if (GameObject* h = haloObject.get()) {
        h->setPosition({x, y, -3});
        h->SetActive(true);
        if (auto* a = h->GetComponent<Animator>()) a->Play("Halo");
    }
    return o;
}

GameObject* Manager::placeSprite(const PrefabRef& go, int32_t type, int32_t btype, float x1, float y1) {
    const size_t k = static_cast<size_t>(std::clamp(btype, int32_t{0}, int32_t{2}));
    const float dx = x1 + gallicHousesDeltax[k], dy = y1 + gallicHousesDeltay[k];
    BaseSprite* s = spawnFigure(go, {dx, dy, -1.15f});
    if (!s) return nullptr;
    GameObject* o = s->gameObject();
    s->type = type;
    s->aimx = dx + gallicHousesAimx[k];
    s->aimy = dy + gallicHousesAimy[k];
    s->ndelay = 85;
    s->ndelay2 = 0;
    if (type < 14) GallicSoldiers.emplace_back(o);
    return o; // no halo at a house door
}

// The raid grows with the Romans on the field and with the campaign turn.
void Manager::GallicAttack() {
    const int64_t a = static_cast<int64_t>(RomanSoldiers.size()) + 3 * int64_t{MapState::sceneIndex} + 6;
    auto fit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
    nGCavalry = fit(a / 5);
    nGSoldier1 = fit(a / 2);
    nGSoldier2 = fit(a / 2);
}

void Manager::StartOver() {
    managerStartOver();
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
        if (Stats* st = stats()) st->clearMessage();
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
    // As for the other hires, no count may pass the largest 32-bit value.
    if (10 * int64_t{B::nBuildingsLegion} - 9 < int64_t{tLegion} + 9 * int64_t{tTurtle} || tTurtle >= INT32_MAX ||
        nturtle >= INT32_MAX) {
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
    if (Stats* st = stats()) st->clearMessage();
}

CASTRA_REGISTER_COMPONENT(Manager)

} // namespace castra
