#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

#include "app/script.h"
#include "camp/building_creator.h"
#include "campaign/top_manager.h"
#include "combat/tally.h"
#include "economy/construction.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "services/relay.h"
#include "state/classwide.h"
#include "ui/menus.h"

namespace castra {

namespace {

constexpr const char* kOfferButtons[5] = {"OfferTentButton", "OfferHouseButton", "OfferStableButton",
                                          "OfferOnagerButton", "OfferBallistaButton"};
constexpr const char* kKindNames[5] = {"a tent", "an officers' house", "a stable", "an onager", "a ballista"};
// The pad's arrows in the order of the camp builder's Move(i): NW, NE, SE, SW.
constexpr const char* kMoves[4] = {"BuildingCreator.MoveNW", "BuildingCreator.MoveNE",
                                   "BuildingCreator.MoveSE", "BuildingCreator.MoveSW"};
// Frames to let the footprint's contacts follow a move before the confirm button is tried.
constexpr int kSettleAfterMove = 3;
constexpr int kMaxMoves = 400;
// The good player's search for free ground around a taken spot.
constexpr int kMaxGoodMoves = 48;

// A square spiral over the diagonal lattice: NE, NW, SW, SE with runs 1, 1, 2, 2, 3, 3, ...
int spiralMove(int n) {
    static const int order[4] = {1, 0, 3, 2};
    int run = 1, leg = 0;
    for (;;) {
        for (int twice = 0; twice < 2; ++twice, ++leg) {
            if (n < run) return order[leg % 4];
            n -= run;
        }
        ++run;
    }
}

BuildingCreator* builder(Scene* s) {
    return s ? s->FindObjectOfType<BuildingCreator>() : nullptr;
}

bool inputPaused(Scene* s) {
    Relay* r = s ? Relay::of(*s) : nullptr;
    return r && r->pauseInput;
}

int standing(int kind) {
    using B = BuildingCreatorState;
    int n = 0;
    for (int i = 0; i < B::nBuildings && i < kBuildingSlots; ++i)
        if (B::buildingstate[i] > 0 && B::buildingtype[i] == kind) ++n;
    return n;
}

} // namespace

bool parseAutoplayStyle(const std::string& name, AutoplayStyle& out) {
    if (name == "good") out = AutoplayStyle::Good;
    else if (name == "careless") out = AutoplayStyle::Careless;
    else return false;
    return true;
}

const char* autoplayStyleName(AutoplayStyle style) {
    return style == AutoplayStyle::Careless ? "careless" : "good";
}

double longestTimer(int32_t step, const TopManager* d) {
    if (!d) return 0;
    using M = ManagerState;
    const double n = BuildingCreatorState::nBuildings;
    const double g = static_cast<double>(M::GallicSoldiers.size());
    const double r = static_cast<double>(M::RomanSoldiers.size());
    // The raid waits for the whole army to have marched in: a soldier every 35 frames and a
    // few draws, as long as a second each at most.
    const double marching = M::nlegionair + M::ncenturion + M::ncavalry + M::nturtle;
    const double raidDelay = MapState::sceneIndex == 1 ? d->timeGallicAttack1 : d->timeGallicAttackn;
    switch (step) {
    case -9: return 0.5 * d->timeGallicAttack1;
    case -8: return 0.75 * d->timeGallicAttack1;
    case -7:
    case 0: return std::max<double>(raidDelay, d->timeGallicAttack1) + marching;
    case 10: return d->timeEndGallicAttack1 + 2 * g + 5 * n;
    case 20:
    case 160: return d->outTime;
    case 30: return d->timeReconstruct + marching;
    case 130: return d->artilleryTime * (BuildingCreatorState::nOnager + BuildingCreatorState::nBallista);
    case 150: return d->timeEndRomanAttackn + 2 * r + 5 * n + marching;
    case -999: return 5;
    default: return 0; // a dialog waits for its button, or the step moves on at once
    }
}

Autoplayer::Autoplayer(Engine& engine, int turns, ActionTaker taker, AutoplayStyle style)
    : engine_(engine), taker_(std::move(taker)), style_(style), turns_(turns) {
    if (!taker_) taker_ = [&engine](const PlayerAction& a, std::string& why) { return takeAction(engine, a, why); };
    shots0_ = CombatTally::shots;
    hits0_ = CombatTally::hits;
    fires0_ = CombatTally::firesLit;
    destroyed0_ = CombatTally::housesFallen + CombatTally::enginesLost;
    // The first turn takes in the building of the camp.
    if (turns_ > 0) beginTurn();
    if (style_ == AutoplayStyle::Careless) plan();
    else opening();
    campaignPlan(turns_);
}
Autoplayer::~Autoplayer() = default;

Scene* Autoplayer::scene() const {
    return engine_.scene();
}

void Autoplayer::log(const std::string& line) const {
    engine_.log().line("Autoplay: " + line);
}

bool Autoplayer::visible(const std::string& objectName) const {
    Scene* s = scene();
    GameObject* o = s ? s->FindAny(objectName) : nullptr;
    return o && o->activeInHierarchy() && !o->destroyPending();
}

bool Autoplayer::act(PlayerAction::Kind kind, const GameObject* object, std::string handler) {
    std::optional<PlayerAction> a = actionOn(engine_, kind, object, std::move(handler));
    std::string why;
    return a && taker_(*a, why);
}

bool Autoplayer::press(const std::string& objectName) {
    Scene* s = scene();
    GameObject* o = s ? s->FindAny(objectName) : nullptr;
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b || !b->visible() || !b->interactable || tapGuardLeft(*b) > 0) return false;
    return act(PlayerAction::Kind::Press, o);
}

bool Autoplayer::tooSoon(const std::string& objectName) const {
    Scene* s = scene();
    GameObject* o = s ? s->FindAny(objectName) : nullptr;
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->visible() && tapGuardLeft(*b) > 0;
}

bool Autoplayer::call(const std::string& binding) {
    std::string obj, cls, handler;
    Scene* s = scene();
    Behaviour* b = s && parseHandlerBinding(binding, obj, cls, handler) && obj.empty() ? s->FindBehaviour(cls) : nullptr;
    return b && act(PlayerAction::Kind::Call, b->gameObject(), binding);
}

bool Autoplayer::stepToward(std::pair<int, int> spot, int& atNE, int& atNW) {
    const auto [ne, nw] = spot;
    int dir = -1;
    if (ne != atNE) dir = ne > atNE ? 1 : 3;
    else if (nw != atNW) dir = nw > atNW ? 0 : 2;
    if (dir < 0) return false;
    call(kMoves[dir]);
    atNE += dir == 1 ? 1 : dir == 3 ? -1 : 0;
    atNW += dir == 0 ? 1 : dir == 2 ? -1 : 0;
    return true;
}

bool Autoplayer::done() const {
    return next_ >= tasks_.size() || !report_.failure.empty();
}

void Autoplayer::fail(const std::string& why) {
    if (!report_.failure.empty()) return;
    report_.failure = why;
    log("failed: " + why);
}

bool Autoplayer::beforeFrame() {
    if (done()) return false;
    ++report_.frames;
    watchSteps();
    observe();
    if (done()) return false;
    running_ = true;
    const bool over = tasks_[next_]();
    running_ = false;
    if (over) ++next_;
    if (!pending_.empty()) {
        tasks_.insert(tasks_.begin() + static_cast<std::ptrdiff_t>(next_), std::make_move_iterator(pending_.begin()),
                      std::make_move_iterator(pending_.end()));
        pending_.clear();
    }
    if (next_ >= tasks_.size() && report_.failure.empty()) report_.completed = true;
    return !done();
}

void Autoplayer::wait(int frames) {
    auto left = std::make_shared<int>(frames);
    push([left] { return --*left <= 0; });
}

void Autoplayer::waitFor(std::function<bool()> condition, int maxFrames, std::string what) {
    auto left = std::make_shared<int>(maxFrames);
    push([this, condition, left, what] {
        if (condition()) return true;
        if (--*left > 0) return false;
        log("gave up waiting for " + what);
        return true;
    });
}

void Autoplayer::plan() {
    waitForCamp();
    buy(0, true); // the first tent is finished with jewels at once
    waitFor([] { return BuildingCreatorState::nBuildingsLegion >= 1; }, 600, "the first tent");
    hireAll(false);
    buy(1, true);
    buy(2, true);
    buy(3, false);
    buy(4, false);
    buy(0, false); // this one is left to its builders
    waitFor([this] { return scene() && !scene()->FindObjectOfType<ConstructionSelector>(); }, 60 * 60 * 5,
            "the constructions");
    hireAll(true);
    wait(60);
}

void Autoplayer::waitForCamp() {
    // The camp has started (and, with a saved game, started again once it was read).
    auto menu = std::make_shared<Ref<MainMenu>>();
    auto calm = std::make_shared<int>(0);
    push([this, menu, calm] {
        Scene* s = scene();
        if (!s || s->name() != "sc1" || engine_.pendingScene()) {
            *calm = 0;
            return false;
        }
        MainMenu* m = MainMenu::of(*s);
        if (!m || m != menu->get()) {
            *menu = m;
            *calm = 0;
            return false;
        }
        return ++*calm >= 30;
    });
}

// Buys one building in the shop, steers it onto free ground and confirms it; then, for a
// tent, house or stable, pays its jewels when asked to.
void Autoplayer::buy(int kind, bool payJewels) {
    struct State {
        int phase = 0;
        int delay = 0;
        int tries = 0;
        int moves = 0;
        int registryBefore = 0;
        int32_t crystalsBefore = 0;
        ObjRef site;
        // The good player's way to its spot: pad steps NE and NW from where the pad appeared.
        std::vector<std::pair<int, int>> spots;
        size_t spot = 0;
        int atNE = 0, atNW = 0;
        int spiral = 0;
    };
    auto st = std::make_shared<State>();
    push([this, kind, payJewels, st]() -> bool {
        if (st->delay > 0) {
            --st->delay;
            return false;
        }
        Scene* s = scene();
        BuildingCreator* bc = builder(s);
        if (!s || !bc) return true; // no camp builder in this scene: nothing to buy
        switch (st->phase) {
        case 0: // open the shop
            // The advice to attack is up: a player reads it instead of shopping (the shop would
            // put it away).
            if (TopManagerState::step == 99) return true;
            if (inputPaused(s) && !visible("MenuScreen")) {
                // something else holds the input (a removal under way): wait for it
                st->delay = 10;
                if (++st->tries > 60) {
                    log("the input stayed held; no " + std::string(kKindNames[kind]));
                    return true;
                }
                return false;
            }
            if (!visible("MenuScreen")) press("ShopButton");
            st->phase = 1;
            st->delay = 2;
            return false;
        case 1: // the buildings tab, on the kind's page
            if (!visible("MenuScreen")) {
                st->phase = 0;
                if (++st->tries > 60) return true;
                return false;
            }
            if (!visible("TabBuildings")) {
                press("TabBuildingsOff");
                st->delay = 1;
                return false;
            }
            if (kind <= 2 && !visible("BuildingsPage1")) press("BuildingsLeft");
            if (kind >= 3 && !visible("BuildingsPage2")) press("BuildingsRight");
            st->phase = 2;
            st->delay = 1;
            return false;
        case 2: // the offer's button
            st->registryBefore = BuildingCreatorState::nBuildings;
            if (!press(kOfferButtons[kind])) {
                log("the offer of " + std::string(kKindNames[kind]) + " cannot be pressed");
                press("CloseShop");
                ++report_.refused;
                return true;
            }
            st->phase = 3;
            st->delay = 2;
            return false;
        case 3: // on the pad, or refused
            if (!bc->selectedBuilding.get()) {
                log("the purchase of " + std::string(kKindNames[kind]) + " was refused");
                if (visible("MenuScreen")) press("CloseShop");
                ++report_.refused;
                return true;
            }
            // An engine goes where its shots have a lane toward the raiders.
            if (style_ == AutoplayStyle::Good && kind >= 3) st->spots = laneSpots(kind);
            st->phase = 4;
            st->delay = kSettleAfterMove;
            return false;
        case 4: // try to confirm where it stands
            if (style_ == AutoplayStyle::Good) {
                if (st->spot < st->spots.size()) {
                    // One pad step toward the chosen spot.
                    if (stepToward(st->spots[st->spot], st->atNE, st->atNW)) {
                        ++st->moves;
                        st->delay = kSettleAfterMove;
                        return false;
                    }
                }
                // The footprint shows red on taken ground: no press then, the next spot.
                if (bc->overlapsNow()) {
                    st->phase = 5;
                    return false;
                }
            }
            if (!press("BuildingOK")) call("BuildingCreator.OK");
            st->phase = 5;
            st->delay = 2;
            return false;
        case 5: { // placed, or one step further along the spiral
            // The good player knows a building is placed when its selection clears (a raid
            // leaves cleared registry entries that the next placement takes again).
            const bool placed = !bc->selectedBuilding.get() &&
                                (style_ == AutoplayStyle::Good || BuildingCreatorState::nBuildings > st->registryBefore);
            if (placed) {
                ++report_.placed[kind];
                st->site = bc->selectedConstruction;
                log("placed " + std::string(kKindNames[kind]) + " after " + std::to_string(st->moves) +
                    " moves");
                st->phase = 6;
                st->delay = 2;
                return false;
            }
            if (style_ == AutoplayStyle::Good) {
                if (st->spot < st->spots.size()) {
                    ++st->spot; // that spot was taken: the next best
                    st->phase = 4;
                    return false;
                }
                if (!bc->selectedBuilding.get()) return true; // cancelled by something else
                if (st->moves < kMaxGoodMoves) {
                    // A short spiral around where it stands, confirmed only on free ground.
                    const int dir = spiralMove(st->spiral++);
                    call(kMoves[dir]);
                    ++st->moves;
                    st->phase = 4;
                    st->delay = kSettleAfterMove;
                    return false;
                }
                log("no free ground for " + std::string(kKindNames[kind]) + "; cancelled");
                if (!press("BuildingCancel")) call("BuildingCreator.Cancel");
                ++report_.refused;
                return true;
            }
            if (st->moves >= kMaxMoves) {
                log("no free ground for " + std::string(kKindNames[kind]) + "; cancelled");
                press("BuildingCancel");
                ++report_.refused;
                st->phase = 9;
                st->delay = 30;
                return false;
            }
            call(kMoves[spiralMove(st->moves++)]);
            st->phase = 4;
            st->delay = kSettleAfterMove;
            return false;
        }
        case 6: // the hints a player reads and closes, once they take taps
            if (tooSoon("ArtiBuildClose") || (!payJewels && tooSoon("BuildFastClose"))) return false;
            if (visible("ArtiBuild")) press("ArtiBuildClose");
            if (!payJewels && visible("BuildFast")) press("BuildFastClose");
            if (!payJewels || !st->site.get()) return true;
            st->phase = 7;
            return false;
        case 7: { // a tap on the site's jewel button
            GameObject* site = st->site.get();
            auto* finish = site ? site->GetComponentInChildren<ConstructionFinishButton>() : nullptr;
            Camera2D* cam = s->mainCamera();
            if (!finish) return true;
            st->crystalsBefore = StatsState::crystals;
            Vec3 p = finish->gameObject()->position();
            Vec2 at =
                cam ? cam->worldToScreen({p.x, p.y}, Widget::kRefWidth, Widget::kRefHeight) : Vec2{-1, -1};
            if (at.x > 0 && at.y > 0 && at.x < Widget::kRefWidth && at.y < Widget::kRefHeight) {
                ScriptRunner::queueTap(engine_, at.x, at.y);
                st->phase = 8;
                st->delay = 3;
            } else {
                st->phase = 8; // off screen: the jewel button is pressed as its handler
                act(PlayerAction::Kind::Call, finish->gameObject(), "ConstructionFinishButton.Finish");
            }
            return false;
        }
        case 8:
            if (StatsState::crystals < st->crystalsBefore) {
                ++report_.finishedWithJewels;
                log("paid jewels for " + std::string(kKindNames[kind]));
                return true;
            }
            if (GameObject* site = st->site.get()) {
                // the tap met something else first: press the jewel button itself
                if (auto* finish = site->GetComponentInChildren<ConstructionFinishButton>()) {
                    act(PlayerAction::Kind::Call, finish->gameObject(), "ConstructionFinishButton.Finish");
                    if (StatsState::crystals < st->crystalsBefore) {
                        ++report_.finishedWithJewels;
                        log("paid jewels for " + std::string(kKindNames[kind]) + " with its button");
                    }
                }
            }
            return true;
        default:
            return true;
        }
    });
}

// Opens the army tab and hires while there is room and gold: one turtle (when asked for and a
// tent's worth of room is free), then legionaries, centurions and cavalrymen.
void Autoplayer::hireAll(bool turtle) {
    struct State {
        int phase = 0;
        int delay = 0;
        int presses = 0;
        bool turtleDone = false;
    };
    auto st = std::make_shared<State>();
    st->turtleDone = !turtle;
    push([this, st]() -> bool {
        if (st->delay > 0) {
            --st->delay;
            return false;
        }
        Scene* s = scene();
        if (!s) return true;
        using M = ManagerState;
        using B = BuildingCreatorState;
        const float gold = StatsState::gold;
        const long legionRoom = 10L * B::nBuildingsLegion - (M::tLegion + 9L * M::tTurtle);
        const long centRoom = 5L * B::nBuildingsCent - M::tCent;
        const long cavalRoom = 4L * B::nBuildingsCaval - M::tCaval;
        switch (st->phase) {
        case 0:
            if (inputPaused(s) && !visible("MenuScreen")) return true; // busy: hire another time
            if (!visible("MenuScreen")) press("ArmyButton");
            st->phase = 1;
            st->delay = 2;
            return false;
        case 1: {
            if (!visible("TabArmy")) return true;
            // choose the next hire
            const char* button = nullptr;
            int page = 1;
            if (!st->turtleDone && legionRoom >= 9 && gold >= 2500) {
                button = "HireTurtleButton";
                page = 2;
                st->turtleDone = true;
            } else if (legionRoom > 0 && gold >= (legionRoom >= 10 ? 2500 : 250 * legionRoom)) {
                button = "HireLegionButton";
            } else if (centRoom > 0 && gold >= (centRoom >= 5 ? 2500 : 500 * centRoom)) {
                button = "HireCentButton";
            } else if (cavalRoom > 0 && gold >= (cavalRoom >= 4 ? 2500 : 625 * cavalRoom)) {
                button = "HireCavalButton";
                page = 2;
            }
            if (!button || ++st->presses > 40) {
                press("CloseShop");
                return true;
            }
            if (page == 1 && !visible("ArmyPage1")) press("ArmyLeft");
            if (page == 2 && !visible("ArmyPage2")) press("ArmyRight");
            const int before = M::tLegion + M::tCent + M::tCaval + M::tTurtle;
            if (press(button) && M::tLegion + M::tCent + M::tCaval + M::tTurtle > before) ++report_.hires;
            st->delay = 20; // a player reads the counters between presses
            return false;
        }
        default:
            return true;
        }
    });
}

std::string Autoplayer::summary() const {
    using M = ManagerState;
    using B = BuildingCreatorState;
    char buf[800];
    int total = 0;
    std::array<int, 5> kinds{};
    for (int k = 0; k < 5; ++k)
        total += kinds[static_cast<size_t>(k)] = standing(k);
    std::snprintf(
        buf, sizeof buf,
        "Autoplay summary%s\n"
        "  buildings: %d standing (tents %d, officers' houses %d, stables %d, onagers %d, ballistas %d); "
        "%d finished with jewels, %d purchases refused\n"
        "  soldiers: legionaries %d, centurions %d, cavalrymen %d, turtles %d "
        "(housing %d/%d, %d/%d, %d/%d)\n"
        "  gold: %s   jewels: %d\n"
        "  artillery: %ld shots, %ld hits, %ld fires lit, %ld buildings destroyed\n"
        "  frames: %ld (%.1f s of game time)\n",
        report_.completed ? "" : " (cut short)", total, kinds[0], kinds[1], kinds[2], kinds[3], kinds[4],
        report_.finishedWithJewels, report_.refused, M::tLegion, M::tCent, M::tCaval, M::tTurtle,
        M::tLegion + 9 * M::tTurtle, 10 * B::nBuildingsLegion, M::tCent, 5 * B::nBuildingsCent, M::tCaval,
        4 * B::nBuildingsCaval, std::to_string(static_cast<long long>(StatsState::gold)).c_str(),
        StatsState::crystals, CombatTally::shots - shots0_, CombatTally::hits - hits0_,
        CombatTally::firesLit - fires0_, CombatTally::housesFallen + CombatTally::enginesLost - destroyed0_,
        report_.frames, static_cast<double>(report_.frames) / 60.0);
    std::string out = buf;
    for (const TurnReport& t : report_.turns) out += turnLine(t);
    if (turns_ > 0) {
        int completed = 0;
        std::string lostIn;
        for (const TurnReport& t : report_.turns) {
            completed += t.completed;
            if (t.warLost) lostIn += (lostIn.empty() ? "" : ", ") + std::to_string(t.turn);
        }
        if (!lostIn.empty()) lostIn = (report_.warsLost == 1 ? " (in turn " : " (in turns ") + lostIn + ")";
        char end[320];
        std::snprintf(end, sizeof end, "  outcome: %d of %d turns completed, %d war%s lost%s; now turn %d at step %d\n",
                      completed, turns_, report_.warsLost, report_.warsLost == 1 ? "" : "s", lostIn.c_str(),
                      MapState::sceneIndex, TopManagerState::step);
        out += end;
    }
    if (!report_.failure.empty()) out += "  failed: " + report_.failure + "\n";
    return out;
}

long Autoplayer::frameCap(int turns) {
    return 60L * 60 * 20 * (1 + std::max(0, turns));
}

AutoplayReport Autoplayer::run(Engine& engine, long frameLimit, std::ostream* out, int turns, ActionTaker taker,
                               AutoplayStyle style) {
    Autoplayer player(engine, turns, std::move(taker), style);
    player.tellStages(out);
    // Without a limit, a long cap: the plan ends long before it, so reaching it is a failure.
    const long limit = frameLimit > 0 ? frameLimit : frameCap(turns);
    while (engine.time().frameCount < limit && !engine.device().quitRequested()) {
        if (!player.beforeFrame()) break;
        engine.runFrame();
    }
    if (frameLimit <= 0 && !player.done() && !engine.device().quitRequested())
        player.fail("the frame cap of " + std::to_string(limit) + " frames was reached at step " +
                    std::to_string(TopManagerState::step));
    if (out) *out << player.summary();
    return player.report();
}

} // namespace castra
