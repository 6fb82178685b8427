#pragma once
// Recording a run's input and playing it back to the same end state.
//
// A record is a text file of JSON lines. The first says how the run began:
//   {"castra":"record","version":1,"seed":9,"scene":"intro","language":"en","screen":[1280,720]}
// then one line a frame, in order from frame 1:
//   {"f":1,"dt":0.0166,"rt":0.0166,"before":["pause"],"in":[],"input":{"touches":[[0,0,640,360,0,0]],
//    "back":false,"wheel":0}}
// Every 600th frame line also holds "hash": the state hash after that frame, 16 hex digits,
// which a replay checks. Version 1 records (without hashes) are still read.
// "before" are pauses and resumes that came between frames (a script's), "in" those that came
// with the frame's own events (the window's). Touches are [finger, phase, x, y, dx, dy] with the
// phase 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled. A record holds what the player
// did, not handlers a script called directly.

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

struct RecordHeader {
    uint64_t seed = 1;
    std::string scene = "intro";
    SystemLanguage language = SystemLanguage::English;
    int screenW = 1280, screenH = 720;
};

struct RecordedFrame {
    long frame = 0;
    double dt = 0, realtime = 0;
    std::vector<bool> before, in; // true: pause, false: resume
    InputFrame input;
    std::optional<uint64_t> hash; // the state after the frame, where the record holds it
};

// How often a record holds the state hash.
constexpr long kRecordHashEvery = 600;
// The record version written; 1 and this one are read.
constexpr int kRecordVersion = 2;
using StateHasher = std::function<uint64_t()>;

// Writes every frame of an engine's run to a record file.
class Recorder {
public:
    // Opens the file and writes the header. False with a reason when it cannot be written.
    bool open(const std::string& path, const RecordHeader& header, std::string& error);
    // Starts listening to the engine; from now on every frame is written, with the hasher's
    // hash every kRecordHashEvery frames (none without a hasher).
    void attach(Engine& engine, StateHasher hasher = {});
    bool ok() const { return static_cast<bool>(out_); }

private:
    void frameDone();
    Engine* engine_ = nullptr;
    StateHasher hasher_;
    std::ofstream out_;
    std::vector<bool> before_, in_;
};

// Reads a whole record. False with "FILE:LINE: reason" on the first bad line.
bool loadRecord(const std::string& path, RecordHeader& header, std::vector<RecordedFrame>& frames,
                std::string& error);

// A backend that gives back the recorded clock, events and input, frame by frame.
class ReplayBackend : public Backend {
public:
    ReplayBackend(const RecordHeader& h, std::vector<RecordedFrame> frames);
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
    // The pauses and resumes that came before the next frame.
    const std::vector<bool>& beforeNext() const;

private:
    std::vector<RecordedFrame> frames_;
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
    long differsAt = 0; // the first frame whose state is not the recorded one (0: none)
    uint64_t recordedHash = 0, replayedHash = 0;
};

// Plays a record through an engine built on a ReplayBackend, up to frameLimit frames (0: all).
// With a hasher, checks every hash the record holds and stops at the first that differs.
ReplayResult replay(Engine& engine, ReplayBackend& backend, long frameLimit, const StateHasher& hasher = {});

} // namespace castra
