// The autoplayer's campaign: whole turns played through the advisor's dialogs and the player's
// taps. Each turn it reads and closes the advice, accepts the raid, taps the artillery while the
// raid lasts, closes the results, hires with the credits, accepts the attack, brings the army's
// artillery onto the village field, attacks, taps the artillery again, closes the results and
// reads the advice back home. A lost war is answered too: its dialog starts a new game.

#include <cstdio>
#include <memory>
#include <ostream>

#include "app/autoplay.h"
#include "app/script.h"
#include "camp/building_creator.h"
#include "camp/footprint.h"
#include "campaign/top_manager.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "state/classwide.h"

namespace castra {

namespace {

// Frames a player takes to read a dialog before pressing its button.
constexpr int kReading = 30;
// Frames between two rounds of taps on the artillery.
constexpr int kShotPeriod = 50;
// The longest any one phase of a turn may take before the autoplayer moves on (ten minutes).
constexpr int kPhaseCap = 60 * 60 * 10;

int32_t step() { return TopManagerState::step; }

int killed() {
    using M = ManagerState;
    return M::nGSoldier1Killed + M::nGSoldier2Killed + M::nGSoldier3Killed;
}
int lost() {
    using M = ManagerState;
    return M::nRSoldier1Killed + M::nRSoldier2Killed + M::nRSoldier3Killed + M::nRSoldier4Killed;
}

// The advisor's dialogs and the button a player presses on each, in the order they are read.
struct Answer {
    const char* dialog;
    const char* button;
};
constexpr Answer kAdvice[] = {
    {"LegatusExit", "LegatusExitStay"},     {"LegatusBuild2", "LegatusBuild2OK"},
    {"LegatusBuild3", "LegatusBuild3OK"},   {"LegatusBuild", "LegatusBuildOK"},
    {"CampBuild", "CampBuildClose"},
};

} // namespace

// Between frames, the watch over the game: a scene that did not load, or a step held longer
// than the director's timers allow, ends the run with a failure.
void Autoplayer::watchSteps() {
    const std::vector<std::string>& lines = engine_.log().lines();
    if (logSeen_ > lines.size()) logSeen_ = 0;
    for (; logSeen_ < lines.size(); ++logSeen_) {
        const std::string& l = lines[logSeen_];
        const size_t at = l.find("\" not loaded: ");
        if (l.rfind("Scene \"", 0) == 0 && at != std::string::npos)
            return fail("the scene " + l.substr(6, at - 5) + " did not load: " + l.substr(at + 14));
    }
    const double now = engine_.time().realtimeSinceStartup;
    const int32_t s = step();
    if (!watchStarted_ || s != watchedStep_) {
        watchStarted_ = true;
        watchedStep_ = s;
        watchedSince_ = now;
        return;
    }
    const double held = now - watchedSince_;
    if (held <= kStuckMargin) return;
    Scene* sc = scene();
    const TopManager* director = sc && !engine_.pendingScene() ? sc->FindObjectOfType<TopManager>() : nullptr;
    if (held > longestTimer(s, director) + kStuckMargin)
        fail("stuck at step " + std::to_string(s) + " for " + std::to_string(static_cast<long>(held)) + " s");
}

// One line as a stage of the turn starts, with the game's clock.
void Autoplayer::stage(const char* what) {
    if (!stages_) return;
    const long t = static_cast<long>(engine_.time().realtimeSinceStartup);
    char buf[160];
    const int turn = watching_ && !report_.turns.empty() ? report_.turns.back().turn : MapState::sceneIndex;
    std::snprintf(buf, sizeof buf, "%3ld:%02ld  turn %d: %s\n", t / 60, t % 60, turn, what);
    *stages_ << buf << std::flush;
}

// Between frames: the steps the campaign goes through, and what the results pay. A battle cut
// short by a lost war is counted when the war is lost (the new game zeroes its counts).
void Autoplayer::observe() {
    if (Scene* sc = scene(); sc && sc->name() != sceneSeen_ && !engine_.pendingScene()) {
        sceneSeen_ = sc->name();
        if (watching_ && sceneSeen_ == "mapempty") stage("march");
        if (watching_ && sceneSeen_ == "sc2") stage("village");
        if (watching_ && sceneSeen_ == "sc1" && step() == -20) stage("home");
    }
    if (!watching_ || report_.turns.empty()) return;
    TurnReport& t = report_.turns.back();
    const int32_t s = step();
    if (s != lastStep_) {
        t.steps.push_back(s);
        const bool closes = s == 25 || s == 165 || (s == -999 && openBattle_ != 0);
        if (closes) {
            if (s != -999) {
                // The results were paid in the frame that showed them.
                t.goldPaid += static_cast<long>(StatsState::gold - lastGold_);
                t.jewelsPaid += StatsState::crystals - lastJewels_;
            }
            if (s == 25 || (s == -999 && openBattle_ == 1)) {
                t.raidKills += killed();
                t.raidLosses += lost();
                t.raidDestroyed += BuildingCreatorState::nBuildingsDestroyed;
            } else {
                t.villageKills += killed();
                t.villageLosses += lost();
                t.villageDestroyed += BuildingCreatorState::nBuildingsDestroyed;
            }
            openBattle_ = 0;
        }
        if (s == 10) openBattle_ = 1, stage("raid");
        if (s == 150) openBattle_ = 2;
        if (s == 25 || s == 165) stage("results");
        if (s == -999) stage("the war is lost");
        lastStep_ = s;
    }
    lastGold_ = StatsState::gold;
    lastJewels_ = StatsState::crystals;
}

// Presses the dialog's button once it has been shown for a reading's time. True when pressed.
bool Autoplayer::pressAfterReading(const std::string& dialog, const std::string& button) {
    if (!visible(dialog)) {
        if (reading_ == dialog) reading_.clear();
        return false;
    }
    if (reading_ != dialog) {
        reading_ = dialog;
        readingFrames_ = 0;
    }
    if (++readingFrames_ < kReading) return false;
    // A dialog that came up by itself takes no tap in its first half second: a quick reader
    // waits that out.
    if (tooSoon(button)) return false;
    reading_.clear();
    if (!press(button)) {
        log("the button " + button + " of " + dialog + " cannot be pressed");
        return false;
    }
    return true;
}

// Reads and closes whatever advice is open. True when something was closed.
bool Autoplayer::answerAdvice() {
    for (const Answer& a : kAdvice)
        if (visible(a.dialog)) return pressAfterReading(a.dialog, a.button);
    return false;
}

// A tap on each piece of artillery on the field, as a player fires them.
void Autoplayer::tapArtillery() {
    Scene* s = scene();
    if (!s || engine_.queuedInputFrames() > 0) return;
    if (report_.frames - lastShot_ < kShotPeriod) return;
    lastShot_ = report_.frames;
    Camera2D* cam = s->mainCamera();
    for (const char* tag : {"doneOnager", "doneBallista"}) {
        for (GameObject* piece : s->FindGameObjectsWithTag(tag)) {
            Vec3 p = piece->position();
            Vec2 at = cam ? cam->worldToScreen({p.x, p.y + 80}, Widget::kRefWidth, Widget::kRefHeight) : Vec2{-1, -1};
            const bool onScreen = at.x > 0 && at.y > 0 && at.x < Widget::kRefWidth && at.y < Widget::kRefHeight;
            if (onScreen && !engine_.widgetAt(at)) {
                ScriptRunner::queueTap(engine_, at.x, at.y);
                return; // one tap at a time: the next piece in a few frames
            }
            // Off the screen or under a panel: what the tap would do.
            act(PlayerAction::Kind::Tap, piece);
        }
    }
}

// The turn begins where the last one ended.
void Autoplayer::beginTurn() {
    push([this] {
        TurnReport t;
        t.turn = MapState::sceneIndex;
        t.steps.push_back(step());
        report_.turns.push_back(t);
        lastStep_ = step();
        lastGold_ = StatsState::gold;
        lastJewels_ = StatsState::crystals;
        watching_ = true;
        turnOver_ = false;
        openingAgain_ = false;
        openBattle_ = 0;
        stage("building");
        return true;
    });
}

void Autoplayer::fire() {
    if (style_ == AutoplayStyle::Good) tapEngines();
    else tapArtillery();
}

void Autoplayer::campaignPlan(int turns) {
    for (int i = 0; i < turns; ++i) playTurn(i);
}

void Autoplayer::playTurn(int index) {
    auto phase = [this](std::string what, std::function<bool()> body) {
        auto left = std::make_shared<int>(kPhaseCap);
        push([this, what, body, left] {
            if (turnOver_) return true; // the war was lost: the new game starts with the next turn
            if (body()) return true;
            if (--*left > 0) return false;
            log("gave up waiting for " + what + " at step " + std::to_string(step()));
            return true;
        });
    };
    // A lost war ends the turn; its dialog starts the new game.
    auto warLost = [this] {
        if (step() != -999) return false;
        if (pressAfterReading("LegatusDefend", "LegatusDefendOK")) {
            turnOver_ = true;
            ++report_.warsLost;
            if (!report_.turns.empty()) report_.turns.back().warLost = true;
            log("the war is lost: a new game");
            // The good player builds its camp again from the start, as in a first game.
            if (style_ == AutoplayStyle::Good) {
                openingAgain_ = true;
                opening();
            }
        }
        return true;
    };

    if (index > 0) beginTurn();
    if (index > 0) {
        // Back in the camp: read the advice, then spend the credits on a tent and soldiers.
        phase("the camp", [this] { return scene() && scene()->name() == "sc1" && !engine_.pendingScene(); });
        phase("the advice back home", [this, warLost] {
            if (warLost()) return false;
            answerAdvice();
            return step() >= 0 || step() == -9 || step() == -8;
        });
        if (style_ == AutoplayStyle::Good) {
            goodCamp();
        } else {
            buy(0, false);
            hireAll(false);
        }
    } else if (style_ == AutoplayStyle::Careless) {
        // The camp of the first turn grows by two tents and their legionaries: a bigger army
        // for the raid.
        buy(0, true);
        buy(0, true);
        hireAll(false);
    }
    // Advice, warnings, and the raid announced.
    phase("the raid", [this, warLost] {
        if (warLost()) return false;
        if (step() == 5) return pressAfterReading("LegatusDefend", "LegatusDefendOK");
        answerAdvice();
        return step() >= 10;
    });
    // The raid: the artillery fires until the results show.
    phase("the raid's results", [this, warLost] {
        if (warLost()) return false;
        if (step() == 10 || step() == 20) fire();
        // A tap on an engine that lands once the raid is over chooses it as any building; its
        // panel would hold the purchases and the advice to attack: it is kept as it is.
        else if (visible("BuildingConfirmation")) press("ConfirmKeep");
        if (step() == 25) return pressAfterReading("Result", "ResultOK");
        return step() >= 30;
    });
    // Rebuilding: what the raid burnt is built again as the gold allows, and soldiers hired.
    if (style_ == AutoplayStyle::Good) {
        goodCamp();
    } else {
        for (int kind : {0, 1, 2}) buy(kind, false);
        hireAll(false);
    }
    phase("the advice to attack", [this, warLost] {
        if (warLost()) return false;
        answerAdvice();
        if (step() == 99) return pressAfterReading("LegatusAttack", "LegatusAttackOK");
        return step() >= 100;
    });
    phase("the village", [this] {
        return scene() && scene()->name() == "sc2" && !engine_.pendingScene() && step() >= 110;
    });
    // The artillery advice read, the army's onagers and ballistas brought onto the field.
    phase("the artillery advice", [this] {
        if (step() == 120) return pressAfterReading("LegatusBuild", "LegatusBuildOK");
        return step() != 110;
    });
    for (int k = 0; k < 4; ++k) placePiece(k % 2 == 0 ? 3 : 4);
    phase("the attack", [this] {
        if (step() == 140) return pressAfterReading("LegatusAttack2", "LegatusAttack2OK");
        return step() >= 150;
    });
    phase("the village's results", [this] {
        if (step() == 150 || step() == 160) fire();
        if (step() == 165) return pressAfterReading("Result", "ResultOK");
        return step() >= 170 || step() < 100;
    });
    phase("home", [this] {
        if (!(scene() && scene()->name() == "sc1" && !engine_.pendingScene() && step() < 100)) return false;
        if (step() == -19) return pressAfterReading("LegatusBuild3", "LegatusBuild3OK");
        return step() >= 0;
    });
    push([this] {
        if (!report_.turns.empty()) {
            TurnReport& t = report_.turns.back();
            t.nextTurn = MapState::sceneIndex;
            t.completed = !t.warLost && step() < 100 && scene() && scene()->name() == "sc1";
        }
        watching_ = false;
        return true;
    });
}

// Brings one onager (kind 3) or ballista (kind 4) onto the village field with its button,
// steers it with the pad's arrows until the confirm button takes it.
void Autoplayer::placePiece(int kind) {
    struct State {
        int phase = 0;
        int delay = 0;
        int moves = 0;
        std::vector<std::pair<int, int>> spots;
        size_t spot = 0;
        int atNE = 0, atNW = 0;
    };
    auto st = std::make_shared<State>();
    push([this, kind, st]() -> bool {
        if (st->delay > 0) {
            --st->delay;
            return false;
        }
        using B = BuildingCreatorState;
        Scene* s = scene();
        BuildingCreator* bc = s ? s->FindObjectOfType<BuildingCreator>() : nullptr;
        if (!bc || step() < 100 || step() > 130) return true;
        int32_t& placed = kind == 3 ? B::nOnagerPlaced : B::nBallistaPlaced;
        const int32_t owned = kind == 3 ? B::nOnager : B::nBallista;
        static constexpr const char* kMoves[4] = {"BuildingCreator.MoveNW", "BuildingCreator.MoveNE",
                                                  "BuildingCreator.MoveSE", "BuildingCreator.MoveSW"};
        switch (st->phase) {
        case 0:
            if (placed >= owned) return true;
            st->phase = 1;
            st->delay = 2;
            if (!press(kind == 3 ? "PlaceOnager" : "PlaceBallista")) return true;
            return false;
        case 1:
            if (!bc->selectedBuilding.get()) return true; // refused (the mana, most likely)
            if (style_ == AutoplayStyle::Good) {
                // Toward the spot whose shots cross the most houses, confirmed on good ground.
                if (st->moves == 0 && st->spots.empty()) st->spots = laneSpots(kind);
                if (st->spot < st->spots.size()) {
                    if (stepToward(st->spots[st->spot], st->atNE, st->atNW)) {
                        ++st->moves;
                        st->delay = 3;
                        return false;
                    }
                    GrassCollider* det = bc->detector();
                    if (det && det->inCollision) {
                        ++st->spot;
                        return false;
                    }
                }
            }
            if (!press("BuildingOK")) call("BuildingCreator.OK");
            st->phase = 2;
            st->delay = 2;
            return false;
        case 2:
            if (!bc->selectedBuilding.get()) {
                log(std::string("placed ") + (kind == 3 ? "an onager" : "a ballista") + " in the village");
                return true;
            }
            if (style_ == AutoplayStyle::Good && st->spot < st->spots.size()) {
                ++st->spot; // refused there: the next spot
                st->phase = 1;
                return false;
            }
            if (st->moves >= 60) {
                press("BuildingCancel");
                log("no free ground in the village for the artillery");
                return true;
            }
            // Away from the village, along the army's way in.
            call(kMoves[st->moves++ % 2 == 0 ? 3 : 0]);
            st->phase = 1;
            st->delay = 3;
            return false;
        default:
            return true;
        }
    });
}

std::string Autoplayer::turnLine(const TurnReport& t) const {
    std::string steps;
    for (size_t i = 0; i < t.steps.size(); ++i) steps += (i ? ">" : "") + std::to_string(t.steps[i]);
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "  turn %d: steps %s; raid: %d killed, %d lost, %d buildings destroyed; village: %d killed, "
                  "%d lost, %d houses destroyed; paid %ld gold and %ld jewels;%s next turn %d\n",
                  t.turn, steps.c_str(), t.raidKills, t.raidLosses, t.raidDestroyed, t.villageKills, t.villageLosses,
                  t.villageDestroyed, t.goldPaid, t.jewelsPaid, t.warLost ? " the war was lost;" : "", t.nextTurn);
    return buf;
}

} // namespace castra
