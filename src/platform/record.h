#pragma once
// Recording a run's input and playing it back to the same end state.
//
// A record is a text file of JSON lines. The first says how the run began:
//   {"castra":"record","version":3,"seed":9,"scene":"intro","language":"en","screen":[1280,720]}
// then one line a frame, in order from frame 1:
//   {"f":1,"dt":0.0166,"rt":0.0166,"before":["pause"],"in":[],"input":{"touches":[[0,0,640,360,0,0]],
//    "back":false,"wheel":0}}
// Every 600th frame line also holds "hash": the state hash after that frame, 16 hex digits,
// which a replay checks.
// "before" is what came between the last frame and this one, in order: pauses and resumes (a
// script's) and what the autoplayer did there other than input, one object each:
//   {"act":"press","object":"ShopButton","at":57}          the object's button pressed
//   {"act":"call","object":"_BuildingCreator","at":12,"handler":"BuildingCreator.MoveNW"}
//                                                          a handler of one of its behaviours
//   {"act":"tap","object":"Onager","at":301}               the object tapped (its behaviours' OnTap)
// "at" is the object's place in the scene's list of objects and "object" its name, which the
// replay checks before it acts. "in" are pauses and resumes that came with the frame's own events
// (the window's). Touches are [finger, phase, x, y, dx, dy] with the phase 0 began, 1 moved,
// 2 stationary, 3 ended, 4 cancelled. The last line of a whole run says how it ended:
//   {"end":36895,"before":["pause"],"hash":"0123456789abcdef"}
// the frames played, what came after the last of them (the pause of quitting) and the state
// hash then. A record holds what the player did, not handlers a script called directly.
//
// Version 1 records have no hashes, versions 1 and 2 no actions and no end line; all three are read.

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/device.h"
#include "platform/input.h"

namespace castra {

class Engine;
class GameObject;

struct RecordHeader {
    uint64_t seed = 1;
    std::string scene = "intro";
    SystemLanguage language = SystemLanguage::English;
    int screenW = 1280, screenH = 720;
};

// What code that plays in the player's place (the autoplayer) did between two frames other
// than input: a button pressed, a handler of an object's behaviour called, an object tapped.
struct PlayerAction {
    enum class Kind { Press, Call, Tap };
    Kind kind = Kind::Press;
    long index = 0;      // the object's place in the scene's list of objects
    std::string object;  // its name
    std::string handler; // a call's "Class.Handler", Class one of the object's components
};

// One thing that came between two frames.
struct Between {
    enum class Kind { Pause, Resume, Act };
    Kind kind = Kind::Pause;
    PlayerAction action; // for Act
    static Between pause(bool paused) { return {paused ? Kind::Pause : Kind::Resume, {}}; }
};

struct RecordedFrame {
    long frame = 0;
    double dt = 0, realtime = 0;
    std::vector<Between> before;
    std::vector<bool> in; // true: pause, false: resume
    InputFrame input;
    std::optional<uint64_t> hash; // the state after the frame, where the record holds it
};

// How a whole run ended: what came after its last frame, and the state hash then.
struct RecordEnd {
    long frames = 0;
    std::vector<Between> after;
    std::optional<uint64_t> hash;
};

struct Record {
    RecordHeader header;
    std::vector<RecordedFrame> frames;
    std::optional<RecordEnd> end; // none when the run was cut off (a crash) or before version 3
};

// How often a record holds the state hash.
constexpr long kRecordHashEvery = 600;
// The record version written; 1, 2 and this one are read.
constexpr int kRecordVersion = 3;
using StateHasher = std::function<uint64_t()>;

// The action of that kind on an object of the engine's scene; none when the scene does not hold it.
std::optional<PlayerAction> actionOn(Engine& engine, PlayerAction::Kind kind, const GameObject* object,
                                     std::string handler = {});
// Takes an action as a player's finger would: a press only of a button shown and not dimmed.
// False, with the reason, when the scene holds no such object at that place or the action
// cannot be taken there; then nothing was done.
bool takeAction(Engine& engine, const PlayerAction& action, std::string& why);
// How the autoplayer takes its actions: takeAction, or a recorder's take.
using ActionTaker = std::function<bool(const PlayerAction&, std::string& why)>;

// Writes every frame of an engine's run to a record file.
class Recorder {
public:
    // Opens the file and writes the header. False with a reason when it cannot be written.
    bool open(const std::string& path, const RecordHeader& header, std::string& error);
    // Starts listening to the engine; from now on every frame is written, with the hasher's
    // hash every kRecordHashEvery frames (none without a hasher).
    void attach(Engine& engine, StateHasher hasher = {});
    // Takes an action (takeAction) and, when it was taken, writes it before the next frame. The
    // pauses it brings about (a quit writes the save) are not written: taking it again brings them.
    bool take(const PlayerAction& action, std::string& why);
    // The run is over: writes the end line, with the hasher's hash. Nothing is written after it.
    void finish();
    bool ok() const { return static_cast<bool>(out_); }

private:
    void frameDone();
    Engine* engine_ = nullptr;
    StateHasher hasher_;
    std::ofstream out_;
    std::vector<Between> before_;
    std::vector<bool> in_;
    bool taking_ = false, finished_ = false;
};

// Reads a whole record. False with "FILE:LINE: reason" on the first bad line.
// Far more than any record a game writes; past this a file is not one of ours.
inline constexpr std::size_t kRecordMaxBytes = 256u << 20;
// Reads a record: a regular file of at most kRecordMaxBytes.
bool loadRecord(const std::string& path, Record& record, std::string& error);

// A backend that gives back the recorded clock, events and input, frame by frame.
class ReplayBackend : public Backend {
public:
    explicit ReplayBackend(Record record);
    bool headless() const override { return true; }
    double now() override { return now_; }
    double beginFrame() override;
    void pollEvents(Engine& engine) override;
    bool wantsDrawing() const override { return false; }
    void present(const DrawList&) override {}
    AudioBackend& audio() override { return audio_; }
    int screenWidth() const override { return w_; }
    int screenHeight() const override { return h_; }

    bool finished() const { return next_ >= frames_.size(); }
    // The frame just played, or null before the first and after the last.
    const RecordedFrame* current() const { return current_; }
    // What came before the next frame; after the last, what came after it.
    const std::vector<Between>& beforeNext() const;
    const std::optional<RecordEnd>& end() const { return end_; }

private:
    std::vector<RecordedFrame> frames_;
    std::optional<RecordEnd> end_;
    size_t next_ = 0;
    const RecordedFrame* current_ = nullptr;
    double now_ = 0;
    int w_, h_;
    NullAudio audio_;
};

// What a replay found.
struct ReplayResult {
    long framesPlayed = 0;
    long hashesChecked = 0;
    long actionsTaken = 0;
    long differsAt = 0; // the first frame whose state is not the recorded one (0: none)
    bool atEnd = false; // ... and that was the end of the run, after its last frame
    uint64_t recordedHash = 0, replayedHash = 0;
    std::vector<std::string> missed; // "frame F: why" for each action that could not be taken
};

// Plays a record through an engine built on a ReplayBackend, up to frameLimit frames (0: all),
// taking its actions where they were taken. With a hasher, checks every hash the record holds
// (the end's too, when it plays to the end) and stops at the first that differs. An action
// that cannot be taken is logged and left out: the next hash tells whether that matters.
ReplayResult replay(Engine& engine, ReplayBackend& backend, long frameLimit, const StateHasher& hasher = {});

} // namespace castra
