#pragma once
// The autoplayer: plays the camp as a reasonable player would, through the buttons, taps and
// handlers a player uses. It opens the shop, buys a building of every kind and steers each
// onto free ground with the pad's arrows until the confirm button takes it, pays jewels to
// finish some constructions and waits for the others, and hires soldiers within the housing.
// Two styles: the good player (the default) keeps a reserve above the line where the war is
// lost, hires only into finished housing and fires every engine; the careless one spends to
// the last coin and taps the first engine only, as a hasty player does.
// Its taps are input, queued as a script's; everything else it does goes through one
// ActionTaker as a PlayerAction (a press, a call, a tap on an object), so that a recorder
// can write it with its frame and a replay take it again there without the autoplayer.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/record.h"

namespace castra {

class Engine;
class GameObject;
class Scene;

// What one campaign turn brought, as the summary prints it.
enum class AutoplayStyle { Good, Careless };
// "good" or "careless"; false for any other name.
bool parseAutoplayStyle(const std::string& name, AutoplayStyle& out);
const char* autoplayStyleName(AutoplayStyle style);

// The longest a campaign step may be held by the director's own timers, in seconds, with the
// director's settings and the state as they are now (0 for a step that waits for a button or
// moves on at once). The autoplayer's watch gives up a minute after it.
double longestTimer(int32_t step, const class TopManager* director);
// What the watch allows beyond that timer.
constexpr double kStuckMargin = 60;

struct TurnReport {
    int turn = 0;                 // the campaign turn played (Map.sceneIndex at its start)
    std::vector<int32_t> steps;   // the campaign steps it went through, in order
    int raidKills = 0, raidLosses = 0, raidDestroyed = 0;
    int villageKills = 0, villageLosses = 0, villageDestroyed = 0;
    long goldPaid = 0, jewelsPaid = 0;
    bool warLost = false;
    bool completed = false; // back home in the camp, the war not lost on the way
    int nextTurn = 0;
};

struct AutoplayReport {
    int placed[5] = {0, 0, 0, 0, 0}; // buildings placed by the autoplayer, by kind
    int finishedWithJewels = 0;
    int refused = 0; // purchases the camp refused (gold, a full registry)
    int hires = 0;   // hire buttons pressed that hired someone
    long frames = 0;
    bool completed = false; // the whole plan ran (not cut short by the frame limit)
    std::vector<TurnReport> turns;
    int warsLost = 0;
    // Why the game did not get through what was asked (a scene that did not load, a step held
    // longer than its timers allow, the frame cap reached); empty when it did.
    std::string failure;
};

class Autoplayer {
  public:
    // What the good player keeps in the purse: under 2500 gold with no army the war is lost,
    // and with an army the raid comes at once.
    static constexpr float kReserve = 2500;

    // Plays the camp, then `turns` whole campaign turns (0: the camp only).
    // Its actions go through `taker` (takeAction when none).
    explicit Autoplayer(Engine& engine, int turns = 1, ActionTaker taker = {},
                        AutoplayStyle style = AutoplayStyle::Good);
    ~Autoplayer();

    // Acts between two frames (presses, taps, checks). False once the plan is over.
    bool beforeFrame();
    bool done() const;

    const AutoplayReport& report() const { return report_; }
    // The closing summary: buildings, soldiers, gold and jewels.
    std::string summary() const;
    // One line as each stage of a turn starts (building, raid, results, march, village,
    // results, home) goes here.
    void tellStages(std::ostream* out) { stages_ = out; }
    // Ends the run with a failure (the summary says why).
    void fail(const std::string& why);

    // Plays until the plan is over or `frameLimit` frames have run (0: a generous cap, whose
    // reaching is a failure). The stages and the summary go to `out`.
    static AutoplayReport run(Engine& engine, long frameLimit, std::ostream* out, int turns = 1,
                              ActionTaker taker = {}, AutoplayStyle style = AutoplayStyle::Good);
    // The generous cap of a run of `turns` turns.
    static long frameCap(int turns);

  private:
    // One step of the plan: called once a frame until it says it is done.
    using Task = std::function<bool()>;
    void plan();
    // Tasks pushed while a task runs go right after it (a plan that grows as it is played).
    void push(Task t) { (running_ ? pending_ : tasks_).push_back(std::move(t)); }
    void wait(int frames);
    void waitFor(std::function<bool()> condition, int maxFrames, std::string what);
    void waitForCamp();
    void buy(int kind, bool payJewels);
    void hireAll(bool turtle);

    // The good player (autoplay_good.cpp): the camp's purchases chosen one at a time, each
    // kept above the reserve; housing bought, waited for, then filled.
    void goodCamp();
    bool decide();
    void hireOne(const char* button, int page);
    void waitBuilt(int kind);
    void opening();
    // Seconds left before the director moves on from the camp's building (the raid, or the
    // advice to attack); 0 outside those steps.
    double campTimeLeft() const;
    // Where an engine on the pad may stand with a lane for its shots, as pad steps (NE, NW)
    // from where it stands now, best first.
    std::vector<std::pair<int, int>> laneSpots(int kind) const;
    // One pad step from (atNE, atNW) toward the spot, by the pad's arrow, NE first; false once
    // it stands there.
    bool stepToward(std::pair<int, int> spot, int& atNE, int& atNW);
    void tapEngines();
    void log(const std::string& line) const;

    // The campaign: whole turns through the advisor's dialogs (autoplay_campaign.cpp).
    void beginTurn();
    void campaignPlan(int turns);
    void playTurn(int index);
    void placePiece(int kind);
    void observe();
    void watchSteps();
    void stage(const char* what);
    bool answerAdvice();
    void tapArtillery();
    void fire();
    bool pressAfterReading(const std::string& dialog, const std::string& button);
    std::string turnLine(const TurnReport& t) const;

    // Presses a visible, interactable button of the named object, as a finger would (not while
    // its dialog, just shown by the game itself, takes no taps yet).
    bool press(const std::string& objectName);
    // The named button is shown but its dialog has only just appeared by itself: a press now
    // would do nothing.
    bool tooSoon(const std::string& objectName) const;
    // Calls "Class.Handler" on the first active behaviour of that class, as its button would.
    bool call(const std::string& binding);
    // Every action that is not input: through the taker.
    bool act(PlayerAction::Kind kind, const GameObject* object, std::string handler = {});
    bool visible(const std::string& objectName) const;
    Scene* scene() const;

    Engine& engine_;
    ActionTaker taker_;
    AutoplayStyle style_ = AutoplayStyle::Good;
    std::ostream* stages_ = nullptr;
    std::vector<Task> tasks_;
    std::vector<Task> pending_;
    bool running_ = false;
    size_t next_ = 0;
    size_t engineTurn_ = 0; // the next engine to fire, round the field
    int pans_ = 0;          // drags of the view toward an engine out of sight
    AutoplayReport report_;
    int turns_ = 1;
    // Watching the campaign between frames.
    int32_t lastStep_ = 0;
    bool watching_ = false;
    bool turnOver_ = false; // a lost war ended the turn
    bool openingAgain_ = false; // and the new game's opening is being played
    float lastGold_ = 0;
    int32_t lastJewels_ = 0;
    long readingFrames_ = 0;
    std::string reading_;
    long lastShot_ = 0;
    // The battle whose counts are not yet in the turn's report: 0 none, 1 the raid, 2 the village.
    int openBattle_ = 0;
    // The watch over the steps: the step, and the director's clock when it was entered.
    int32_t watchedStep_ = 0;
    double watchedSince_ = 0;
    bool watchStarted_ = false;
    size_t logSeen_ = 0;
    std::string sceneSeen_;
    // What the artillery had done when the run began.
    long shots0_ = 0, hits0_ = 0, fires0_ = 0, destroyed0_ = 0;
};

} // namespace castra
