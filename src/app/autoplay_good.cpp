// The good player: what it buys and hires, where it puts its engines, how it fires them.
//
// Every purchase keeps the purse at the reserve or above: under 2500 gold the raid comes at
// once, and with no army left the war is lost. Troops are chosen by what they hold against
// what they cost: a figure on the field brings about 1.2 raiders into the next raid (of some
// 80 health each), so a kind is worth its health less about 96 a figure, and it costs its hire
// and, when the housing it needs is not standing, that housing too. Housing is bought first,
// waited for (or finished with jewels when the raid would come before it), and only then
// filled. Engines stand where their shots fly toward the raiders' way in with none of our own
// buildings in between, and in the village where their shots cross the most houses.

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/autoplay.h"
#include "app/script.h"
#include "camp/building_creator.h"
#include "camp/catalogue.h"
#include "campaign/top_manager.h"
#include "combat/artillery.h"
#include "combat/building_details.h"
#include "economy/construction.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "services/relay.h"
#include "state/classwide.h"

namespace castra {

namespace {

int32_t step() { return TopManagerState::step; }

// The raiders come in around this point of the camp, and the Roman army into the village
// around the other.
constexpr Vec2 kCampEntry{1950, 1850};
// A shot leaves 200 right of and 200 above its engine and flies 1062 across and 455 up.
constexpr Vec2 kShotFrom{200, 200};
constexpr Vec2 kShotTo{1262, 655};
// How near a building's middle a shot passes to strike it.
constexpr float kLaneHalfWidth = 200;
// A shot is held while one of ours is this near its path (the figures move while it flies),
// and sent when an enemy is this near.
constexpr float kOwnClearance = 180;
constexpr float kEnemyReach = 90;
// What one figure on the field adds to the next raid: 1.2 raiders of about 80 health.
constexpr double kRaidersPerFigure = 96;

struct Troop {
    const char* button;
    int page;          // the army tab's page
    int housing;       // the kind of building that houses it
    int health;        // of one figure
    int batch;         // figures a full press hires
    int room;          // room one figure takes
    int unitPrice;     // of a figure of a partial batch (0: none)
};
constexpr Troop kTroops[] = {
    {"HireTurtleButton", 2, 0, 900, 1, 9, 0},
    {"HireCentButton", 1, 1, 200, 5, 1, 500},
    {"HireCavalButton", 2, 2, 250, 4, 1, 625},
    {"HireLegionButton", 1, 0, 100, 10, 1, 250},
};
constexpr int kHirePrice = 2500;
// Less than this much strength held per gold is not worth a press.
constexpr double kWorthwhile = 0.05;

long roomOf(int housing) {
    using M = ManagerState;
    using B = BuildingCreatorState;
    if (housing == 0) return 10L * B::nBuildingsLegion - (M::tLegion + 9L * M::tTurtle);
    if (housing == 1) return 5L * B::nBuildingsCent - M::tCent;
    return 4L * B::nBuildingsCaval - M::tCaval;
}

int housingEach(int housing) { return housing == 0 ? 10 : housing == 1 ? 5 : 4; }

float distToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Grid coordinates: u north-east, v north-west, a cell each (x = 128 (u - v), y = 90.5 (u + v)).
Vec2 toGrid(Vec2 w) {
    return {(w.x / 128.0f + w.y / 90.5f) / 2, (w.y / 90.5f - w.x / 128.0f) / 2};
}

BuildingCreator* builderOf(Scene* s) {
    return s ? s->FindObjectOfType<BuildingCreator>() : nullptr;
}

int priceOf(Scene* s, int kind) {
    BuildingCreator* bc = builderOf(s);
    if (!bc || kind < 0 || static_cast<size_t>(kind) >= bc->buildings.size()) return -1;
    CatalogueError err;
    const int32_t p = requireResCost(bc->buildings.records[static_cast<size_t>(kind)], err);
    return err ? -1 : p;
}

// The construction sites still building, of one kind (or every kind with -1).
std::vector<ConstructionSelector*> sitesOf(Scene* s, int kind) {
    std::vector<ConstructionSelector*> out;
    if (!s) return out;
    for (const auto& o : s->objects())
        if (o->activeInHierarchy() && !o->destroyPending())
            if (auto* c = o->GetComponent<ConstructionSelector>(); c && c->inConstruction) {
                // The site's kind is on its details (its constructionIndex is the registry's).
                auto* d = o->GetComponent<BuildingDetails>();
                if (kind < 0 || (d && d->buildingIndex == kind)) out.push_back(c);
            }
    return out;
}

// Whether a shot from an engine standing here would fly through raiders and none of ours: a
// stone or a bolt kills every soldier it passes, whichever side.
bool laneOpen(Vec2 engine) {
    const Vec2 from{engine.x + kShotFrom.x, engine.y + kShotFrom.y}, to{engine.x + kShotTo.x, engine.y + kShotTo.y};
    auto near = [&](const std::vector<ObjRef>& list, float reach) {
        for (const ObjRef& r : list)
            if (const GameObject* o = r.get(); o && !o->destroyPending() && distToSegment(o->position().xy(), from, to) < reach)
                return true;
        return false;
    };
    return !near(ManagerState::RomanSoldiers, kOwnClearance) && near(ManagerState::GallicSoldiers, kEnemyReach);
}

} // namespace

double Autoplayer::campTimeLeft() const {
    Scene* s = scene();
    const TopManager* d = s && !engine_.pendingScene() && s->name() == "sc1" ? s->FindObjectOfType<TopManager>() : nullptr;
    if (!d) return 0;
    const double now = engine_.time().realtimeSinceStartup;
    const int32_t st = step();
    if (st == 30) return TopManagerState::time + d->timeReconstruct - now;
    if (st == -9 || st == -8 || st == -7 || st == 0)
        return TopManagerState::time + (MapState::sceneIndex == 1 ? d->timeGallicAttack1 : d->timeGallicAttackn) - now;
    return 0;
}

// The opening of a new game: the camp as it starts, then the good player's purchases.
void Autoplayer::opening() {
    waitForCamp();
    goodCamp();
}

void Autoplayer::goodCamp() {
    push([this] { return decide(); });
}

// One decision: the next purchase, or nothing more to do for now. Each purchase is followed by
// another decision, so the plan grows as the purse allows.
bool Autoplayer::decide() {
    Scene* s = scene();
    const int32_t st = step();
    const bool building = st == -9 || st == -8 || st == -7 || st == 0 || st == 30;
    if (!s || s->name() != "sc1" || engine_.pendingScene() || !building) return true;
    // After a lost war only the new game's opening buys: the rest of the old turn's plan is over.
    if (turnOver_ && !openingAgain_) return true;
    // The advice is read and closed first (the camp's builder waits behind it).
    for (const char* d : {"LegatusBuild2", "LegatusBuild3", "LegatusBuild", "CampBuild"})
        if (visible(d)) return answerAdvice(), false;
    const double left = campTimeLeft();
    const float spend = StatsState::gold - kReserve;
    auto closeShop = [this] {
        if (visible("MenuScreen")) press("CloseShop");
    };
    if (left < 8 || spend <= 0) {
        closeShop();
        return true;
    }
    using B = BuildingCreatorState;
    // Two engines for the camp's defence and the village, once some soldiers stand.
    const int figures = ManagerState::tLegion + ManagerState::tCent + ManagerState::tCaval + ManagerState::tTurtle;
    if (B::nOnager + B::nBallista < 2 && figures >= 2) {
        const int kind = B::nOnager <= B::nBallista ? 3 : 4;
        const int price = priceOf(s, kind);
        if (price >= 0 && price <= spend) {
            closeShop();
            buy(kind, false);
            goodCamp();
            return true;
        }
    }
    // The troop that holds the most for what it costs now.
    const Troop* best = nullptr;
    double bestWorth = kWorthwhile;
    int bestHousing = 0; // buildings of housing to buy first
    for (const Troop& t : kTroops) {
        const long room = roomOf(t.housing);
        const double net = t.health - kRaidersPerFigure;
        if (net <= 0) continue;
        double cost = 0, held = 0;
        int toBuild = 0;
        if (room >= t.batch * t.room) {
            cost = kHirePrice;
            held = net * t.batch;
        } else if (t.unitPrice > 0 && room >= 1) {
            cost = static_cast<double>(room) * t.unitPrice;
            held = net * static_cast<double>(room);
        } else {
            // Housing first, unless some is already on its way.
            if (!sitesOf(s, t.housing).empty()) {
                if (net * t.batch / kHirePrice > bestWorth) {
                    closeShop();
                    waitBuilt(t.housing);
                    goodCamp();
                    return true;
                }
                continue;
            }
            const int price = priceOf(s, t.housing);
            if (price < 0) continue;
            // Enough for one press: the room it fills, and what the army already standing
            // takes beyond the housing left (a raid burns housing, not the soldiers in it).
            const long per = t.batch * t.room - room;
            const int each = housingEach(t.housing);
            const int buildings = static_cast<int>(std::max(1L, (per + each - 1) / each));
            cost = static_cast<double>(price) * buildings + kHirePrice;
            held = net * t.batch;
            toBuild = buildings;
        }
        if (cost > spend) continue;
        const double worth = held / cost;
        if (worth > bestWorth) {
            bestWorth = worth;
            best = &t;
            bestHousing = toBuild;
        }
    }
    if (!best) {
        closeShop();
        return true;
    }
    if (bestHousing > 0) {
        // As many of that housing as the purse gives hires for (all bought, then waited for).
        const int price = priceOf(s, best->housing);
        const double each = price * static_cast<double>(bestHousing) + kHirePrice;
        const int rounds = bestHousing > 1 ? 1 : static_cast<int>(std::clamp(spend / each, 1.0, 6.0));
        closeShop();
        for (int i = 0; i < bestHousing * rounds; ++i) buy(best->housing, false);
        waitBuilt(best->housing);
        goodCamp();
        return true;
    }
    hireOne(best->button, best->page);
    goodCamp();
    return true;
}

// Opens the army tab on the troop's page and presses its button once.
void Autoplayer::hireOne(const char* button, int page) {
    auto phase = std::make_shared<int>(0);
    auto delay = std::make_shared<int>(0);
    push([this, button, page, phase, delay]() -> bool {
        if (*delay > 0) return --*delay, false;
        Scene* s = scene();
        if (!s) return true;
        switch (*phase) {
        case 0:
            if (!visible("TabArmy")) {
                if (Relay* r = Relay::of(*s); r && r->pauseInput && !visible("MenuScreen")) return true;
                press(visible("MenuScreen") ? "TabArmyOff" : "ArmyButton");
                *delay = 2;
                if (++*phase > 3) return true;
                return false;
            }
            *phase = 10;
            return false;
        case 10:
            if (page == 1 && !visible("ArmyPage1")) press("ArmyLeft");
            if (page == 2 && !visible("ArmyPage2")) press("ArmyRight");
            *phase = 11;
            *delay = 1;
            return false;
        default: {
            using M = ManagerState;
            const int before = M::tLegion + M::tCent + M::tCaval + M::tTurtle;
            if (press(button) && M::tLegion + M::tCent + M::tCaval + M::tTurtle > before) ++report_.hires;
            *delay = 0;
            return true;
        }
        }
    });
    wait(20); // a player reads the counters between presses
}

// Waits for the sites of a kind to finish; pays jewels for those that would still stand
// unfinished when the director moves on.
void Autoplayer::waitBuilt(int kind) {
    auto tries = std::make_shared<int>(0);
    auto look = std::make_shared<int>(0);
    push([this, kind, tries, look]() -> bool {
        // A player looks at the sites now and then, not every frame (the search walks the scene).
        if (++*look % 20 != 1) return false;
        Scene* s = scene();
        if (!s || s->name() != "sc1" || engine_.pendingScene()) return true;
        const int32_t st = step();
        if (!(st == -9 || st == -8 || st == -7 || st == 0 || st == 30)) return true;
        const std::vector<ConstructionSelector*> sites = sitesOf(s, kind);
        if (sites.empty()) return true;
        ConstructionSelector* site = sites.front();
        if (visible("MenuScreen")) press("CloseShop");
        if (campTimeLeft() > 12) return false;
        // Short of time: the jewel button, if the purse holds its price.
        if (StatsState::crystals < ConstructionSelector::jewelPrice(kind) || ++*tries > 8) return true;
        auto* finish = site->gameObject()->GetComponentInChildren<ConstructionFinishButton>();
        if (!finish) return true;
        const int32_t before = StatsState::crystals;
        act(PlayerAction::Kind::Call, finish->gameObject(), "ConstructionFinishButton.Finish");
        if (StatsState::crystals < before) {
            ++report_.finishedWithJewels;
            log("paid jewels for a site short of time");
        }
        return false;
    });
}

std::vector<std::pair<int, int>> Autoplayer::laneSpots(int kind) const {
    std::vector<std::pair<int, int>> out;
    Scene* s = scene();
    BuildingCreator* bc = builderOf(s);
    GameObject* b = bc ? bc->selectedBuilding.get() : nullptr;
    if (!b) return out;
    using B = BuildingCreatorState;
    const bool village = step() >= 100;
    const Vec2 start = b->position().xy();
    const BuildingKind* bk = findBuildingKind(kind);
    const float n = bk ? static_cast<float>(bk->grassi) : 3.0f;
    // The middle of what stands: what the engine defends.
    Vec2 middle = start;
    int standing = 0;
    float mx = 0, my = 0;
    for (int i = 0; i < B::nBuildings && i < kBuildingSlots; ++i)
        if (B::buildingstate[i] > 0) {
            mx += B::buildingx[i];
            my += B::buildingy[i];
            ++standing;
        }
    if (standing > 0) middle = {mx / static_cast<float>(standing), my / static_cast<float>(standing)};
    struct Spot {
        float score;
        int ne, nw;
    };
    std::vector<Spot> spots;
    constexpr int kReach = 12;
    for (int ne = -kReach; ne <= kReach; ++ne)
        for (int nw = -kReach; nw <= kReach; ++nw) {
            const Vec2 at{start.x + 128.0f * static_cast<float>(ne - nw), start.y + 90.5f * static_cast<float>(ne + nw)};
            const Vec2 g = toGrid(at);
            if (!village && (g.x - n / 2 < -16.5f || g.x + n / 2 > 20.5f || g.y - n / 2 < -6.5f || g.y + n / 2 > 10.5f))
                continue; // beyond the palisade
            const Vec2 from{at.x + kShotFrom.x, at.y + kShotFrom.y}, to{at.x + kShotTo.x, at.y + kShotTo.y};
            bool taken = false;
            int crossed = 0;
            for (int i = 0; i < B::nBuildings && i < kBuildingSlots && !taken; ++i) {
                if (B::buildingstate[i] <= 0) continue;
                const Vec2 other{B::buildingx[i], B::buildingy[i]};
                const Vec2 og = toGrid(other);
                const BuildingKind* ok = village ? nullptr : findBuildingKind(B::buildingtype[i]);
                const float m = ok ? static_cast<float>(ok->grassi) : 3.0f;
                if (std::fabs(og.x - g.x) < (n + m) / 2 && std::fabs(og.y - g.y) < (n + m) / 2) taken = true;
                if (distToSegment(other, from, to) < kLaneHalfWidth) ++crossed;
            }
            if (taken) continue;
            const float moves = static_cast<float>(std::abs(ne) + std::abs(nw));
            float score = 0;
            if (village) {
                if (crossed == 0) continue; // a shot that crosses no house
                score = -1000.0f * static_cast<float>(crossed) + 20 * moves;
            } else {
                if (crossed > 0) continue; // our own buildings in the way
                const float toEntry = distToSegment(kCampEntry, from, to);
                const float dx = at.x - middle.x, dy = at.y - middle.y;
                score = toEntry + 0.3f * std::sqrt(dx * dx + dy * dy) + 20 * moves;
            }
            spots.push_back({score, ne, nw});
        }
    std::sort(spots.begin(), spots.end(), [](const Spot& x, const Spot& y) {
        return x.score < y.score || (x.score == y.score && (x.ne < y.ne || (x.ne == y.ne && x.nw < y.nw)));
    });
    for (size_t i = 0; i < spots.size() && i < 6; ++i) out.push_back({spots[i].ne, spots[i].nw});
    return out;
}

// A tap on each engine in turn, on its picture where the engine takes the tap, as a player
// fires them: when its shot would fly through raiders and none of ours; an engine already
// shooting waits for its shot to leave.
void Autoplayer::tapEngines() {
    Scene* s = scene();
    if (!s || engine_.queuedInputFrames() > 0) return;
    if (report_.frames - lastShot_ < 12) return;
    std::vector<GameObject*> engines;
    for (const char* tag : {"doneOnager", "doneBallista"})
        for (GameObject* piece : s->FindGameObjectsWithTag(tag))
            if (!piece->destroyPending() && piece->activeInHierarchy()) engines.push_back(piece);
    if (engines.empty()) return;
    Camera2D* cam = s->mainCamera();
    for (size_t k = 0; k < engines.size(); ++k) {
        GameObject* piece = engines[(engineTurn_ + k) % engines.size()];
        auto* gun = piece->GetComponent<ArtilleryPiece>();
        auto* details = piece->GetComponent<BuildingDetails>();
        if (!gun || gun->shooting || (details && details->dying)) continue;
        if (!laneOpen(piece->position().xy())) continue;
        engineTurn_ = (engineTurn_ + k + 1) % engines.size();
        lastShot_ = report_.frames;
        // A point of its picture the engine itself takes (not its footprint nor a figure in
        // front), nearest the middle of the picture.
        const Vec3 p = piece->position();
        Vec2 aim{p.x, p.y};
        if (auto* sp = piece->GetComponent<Sprite>(); sp && sp->width > 0 && sp->height > 0) {
            const float x0 = p.x - sp->pivotX * sp->width, y0 = p.y - sp->pivotY * sp->height;
            const Vec2 mid{x0 + sp->width / 2, y0 + sp->height / 2};
            aim = mid;
            float bestD = -1;
            for (int i = 1; i < 8; ++i)
                for (int j = 1; j < 8; ++j) {
                    const Vec2 at{x0 + sp->width * static_cast<float>(i) / 8, y0 + sp->height * static_cast<float>(j) / 8};
                    Collider* c = s->physics().topmostAt(at);
                    if (!c || c->gameObject() != piece) continue;
                    const float d = (at.x - mid.x) * (at.x - mid.x) + (at.y - mid.y) * (at.y - mid.y);
                    if (bestD < 0 || d < bestD) {
                        bestD = d;
                        aim = at;
                    }
                }
        }
        const Vec2 at = cam ? cam->worldToScreen(aim, Widget::kRefWidth, Widget::kRefHeight) : Vec2{-1, -1};
        const bool onScreen = at.x > 0 && at.y > 0 && at.x < Widget::kRefWidth && at.y < Widget::kRefHeight;
        if (onScreen && !engine_.widgetAt(at)) {
            ScriptRunner::queueTap(engine_, at.x, at.y);
            pans_ = 0;
        } else if (pans_ < 3 && std::isfinite(at.x) && std::isfinite(at.y)) {
            // Off the screen or under a panel: the view is dragged to bring it to the middle,
            // and the engine tapped on the next round.
            ++pans_;
            constexpr float w = Widget::kRefWidth, h = Widget::kRefHeight;
            const float tx = std::clamp(w / 2 + (w / 2 - at.x), 60.0f, w - 60), ty = std::clamp(h / 2 + (h / 2 - at.y), 60.0f, h - 60);
            ScriptRunner::queueDrag(engine_, w / 2, h / 2, tx, ty, 8);
            engineTurn_ = (engineTurn_ + engines.size() - 1) % engines.size(); // the same engine next
        } else {
            pans_ = 0;
            act(PlayerAction::Kind::Tap, piece); // out of the view's reach: what the tap would do
        }
        return;
    }
}

} // namespace castra
