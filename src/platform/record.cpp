/*
 * Turns a run of the engine into JSON lines and plays such lines back through the same engine
 * calls. While recording, the engine's observers collect pauses and resumes in two lists, taken
 * actions join the first of them, and the end of each frame writes both out with that frame's
 * clock and input and empties them. Loading checks each line strictly and stops at the first bad
 * one, so playback works from frames numbered without gaps. Playback performs what came before a
 * frame, runs the frame, then compares the state hash where the record holds one. Recording and
 * playback share one routine for actions, so both apply the same conditions.
 */
#include "platform/record.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "platform/whole_file.h"

namespace castra {

namespace {

using nlohmann::json;

const char* languageCode(SystemLanguage l) {
    return l == SystemLanguage::French ? "fr" : l == SystemLanguage::English ? "en" : "other";
}

// The inverse of readEvents: {true, false} becomes ["pause", "resume"].
json events(const std::vector<bool>& list) {
    json a = json::array();
    for (bool p : list) a.push_back(p ? "pause" : "resume");
    return a;
}

// Indexed by the number of PlayerAction::Kind, so the order must stay Press, Call, Tap. readAction
// searches it and casts the index back, with the count 3 written out there; a new kind needs all
// of these changed together.
const char* kActNames[] = {"press", "call", "tap"};

// Pauses and resumes are written as bare strings and actions as objects, which is how readBetween
// tells them apart.
json between(const std::vector<Between>& list) {
    json a = json::array();
    for (const Between& b : list) {
        if (b.kind != Between::Kind::Act) {
            a.push_back(b.kind == Between::Kind::Pause ? "pause" : "resume");
            continue;
        }
        const PlayerAction& act = b.action;
        json o = {{"act", kActNames[static_cast<int>(act.kind)]}, {"object", act.object}, {"at", act.index}};
        // Written for a call alone, because readAction refuses a press or tap that has a handler
        // key, and that would make the whole record unreadable.
        if (act.kind == PlayerAction::Kind::Call) o["handler"] = act.handler;
        a.push_back(std::move(o));
    }
    return a;
}

// Throws std::runtime_error with a plain reason; the reader turns it into FILE:LINE.
double finiteNumber(const json& j, const char* what) {
    // The JSON library writes NaN and infinity as null, so such a value in a recorded frame is
    // refused here on reading.
    if (!j.is_number()) throw std::runtime_error(std::string(what) + " must be a number");
    double v = j.get<double>();
    // Range checks such as `f.dt < 0 || f.dt > 10` rely on this: both comparisons are false for a
    // NaN, which would pass them.
    if (!std::isfinite(v)) throw std::runtime_error(std::string(what) + " must be finite");
    return v;
}

std::vector<bool> readEvents(const json& j, const char* what) {
    std::vector<bool> out;
    if (!j.is_array() || j.size() > 16) throw std::runtime_error(std::string(what) + " must be a short list");
    for (const json& e : j) {
        // Comparing JSON values needs no type check first: a number or an object equals neither
        // word and ends in the throw.
        if (e == "pause")
            out.push_back(true);
        else if (e == "resume")
            out.push_back(false);
        else
            throw std::runtime_error(std::string(what) + " holds only \"pause\" and \"resume\"");
    }
    return out;
}

// The longest object name or handler an action may hold.
constexpr size_t kLongestName = 200;
constexpr long kMostObjects = 10000000;

// Reads one action object. A missing key makes at() throw, and loadRecord reports that like the
// errors thrown here.
PlayerAction readAction(const json& j) {
    PlayerAction a;
    const json& act = j.at("act");
    // The search ends at 3 when nothing matches, also when "act" is not a string. "tap" stops at
    // 2, which is Kind::Tap.
    size_t kind = 0;
    while (kind < 3 && act != kActNames[kind]) ++kind;
    if (kind == 3) throw std::runtime_error("an action is a press, a call or a tap");
    a.kind = static_cast<PlayerAction::Kind>(kind);
    const json& object = j.at("object");
    if (!object.is_string() || object.get<std::string>().empty() || object.get<std::string>().size() > kLongestName)
        throw std::runtime_error("an action's object is a name of 1 to 200 characters");
    a.object = object.get<std::string>();
    double at = finiteNumber(j.at("at"), "at");
    // Checked while still a double, since converting one that does not fit a long is undefined.
    // 2.5 fails the floor test, and 10000000 itself is refused.
    if (at != std::floor(at) || at < 0 || at >= kMostObjects)
        throw std::runtime_error("an action's at is a whole number below 10000000");
    a.index = static_cast<long>(at);
    if (a.kind == PlayerAction::Kind::Call) {
        // The binding may not name an object of its own, as the action's "object" and "at" already
        // choose it. A handler that is not a string is treated as empty text.
        const json& handler = j.at("handler");
        std::string text = handler.is_string() ? handler.get<std::string>() : "";
        std::string obj, cls, name;
        if (text.size() > kLongestName || !parseHandlerBinding(text, obj, cls, name) || !obj.empty())
            throw std::runtime_error("a call's handler is Class.Handler");
        a.handler = text;
    } else if (j.contains("handler")) {
        throw std::runtime_error("only a call names a handler");
    }
    // Unknown keys are refused, so a misspelt one is reported instead of being passed over.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "act" && it.key() != "object" && it.key() != "at" && it.key() != "handler")
            throw std::runtime_error("an action holds act, object, at and a call's handler, not " + it.key());
    return a;
}

// Pauses and resumes; from version 3 on, actions among them.
std::vector<Between> readBetween(const json& j, const char* what, bool actions) {
    // The longer limit goes with version 3, where actions share the list. In older versions an
    // action object falls through to the error below.
    if (!j.is_array() || j.size() > (actions ? 1000u : 16u))
        throw std::runtime_error(std::string(what) + " must be a short list");
    std::vector<Between> out;
    for (const json& e : j) {
        if (e == "pause" || e == "resume") {
            out.push_back(Between::pause(e == "pause"));
        } else if (actions && e.is_object()) {
            out.push_back({Between::Kind::Act, readAction(e)});
        } else {
            throw std::runtime_error(std::string(what) + (actions ? " holds \"pause\", \"resume\" and actions"
                                                                 : " holds only \"pause\" and \"resume\""));
        }
    }
    return out;
}

uint64_t readHash(const json& h) {
    std::string hex = h.is_string() ? h.get<std::string>() : "";
    // Exactly 16 lower-case digits fill 64 bits, so the conversion below can neither overflow nor
    // stop early. A hash that is not a string becomes empty text and fails on its length.
    if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw std::runtime_error("hash must be 16 hex digits");
    return std::stoull(hex, nullptr, 16);
}

InputFrame readInput(const json& j) {
    InputFrame f;
    if (!j.is_object()) throw std::runtime_error("input must be an object");
    const json& touches = j.at("touches");
    if (!touches.is_array() || touches.size() > 10) throw std::runtime_error("touches must be a list of at most 10");
    for (const json& t : touches) {
        if (!t.is_array() || t.size() != 6) throw std::runtime_error("a touch is [finger, phase, x, y, dx, dy]");
        double id = finiteNumber(t[0], "finger"), ph = finiteNumber(t[1], "phase");
        if (id != std::floor(id) || id < 0 || id > 64) throw std::runtime_error("finger must be 0 to 64");
        // Whole and within 0 to 4 before the casts below, so that the phase is one the record
        // format knows.
        if (ph != std::floor(ph) || ph < 0 || ph > 4) throw std::runtime_error("phase must be 0 to 4");
        Touch touch;
        touch.fingerId = static_cast<int>(id);
        touch.phase = static_cast<TouchPhase>(static_cast<int>(ph));
        touch.position = {static_cast<float>(finiteNumber(t[2], "x")), static_cast<float>(finiteNumber(t[3], "y"))};
        touch.deltaPosition = {static_cast<float>(finiteNumber(t[4], "dx")),
                               static_cast<float>(finiteNumber(t[5], "dy"))};
        f.touches.push_back(touch);
    }
    if (!j.at("back").is_boolean()) throw std::runtime_error("back must be true or false");
    f.back = j.at("back").get<bool>();
    f.wheel = static_cast<float>(finiteNumber(j.at("wheel"), "wheel"));
    return f;
}

} // namespace

bool Recorder::open(const std::string& path, const RecordHeader& h, std::string& error) {
    // Anything already at this path is emptied. Binary mode keeps each line end a single byte on
    // every platform.
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the record " + path;
        return false;
    }
    json head = {{"castra", "record"},       {"version", kRecordVersion}, {"seed", h.seed}, {"scene", h.scene},
                 {"language", languageCode(h.language)}, {"screen", {h.screenW, h.screenH}}};
    out_ << head.dump() << "\n";
    return static_cast<bool>(out_);
}

// The engine keeps callbacks that hold `this`, so the recorder must stay alive and in place while
// the engine can call them. Attach before the first frame: lines carry the engine's own frame
// count, and loadRecord refuses a record that does not start at 1.
void Recorder::attach(Engine& engine, StateHasher hasher) {
    engine_ = &engine;
    hasher_ = std::move(hasher);
    // Where a pause is kept decides how it is replayed: those within a frame come back through
    // pollEvents, the others through playBetween before the frame runs. Those raised while an
    // action is being taken are dropped, or the replay would apply them twice.
    engine.setPauseObserver([this](bool paused, bool inFrame) {
        if (taking_) return;
        if (inFrame)
            in_.push_back(paused);
        else
            before_.push_back(Between::pause(paused));
    });
    engine.setFrameObserver([this] { frameDone(); });
}

bool Recorder::take(const PlayerAction& action, std::string& why) {
    if (!engine_) {
        why = "the recorder is not attached";
        return false;
    }
    // Set around the call because the pause observer can fire inside it. The action is queued
    // afterwards and only if it was taken, so a refused one is not written as an action.
    taking_ = true;
    const bool taken = takeAction(*engine_, action, why);
    taking_ = false;
    if (taken) before_.push_back({Between::Kind::Act, action});
    return taken;
}

void Recorder::finish() {
    // Does nothing after a failed write, without an engine or when called again. The flag also
    // makes frameDone ignore any later frames.
    if (!out_ || !engine_ || finished_) return;
    finished_ = true;
    // loadRecord accepts this count only when it equals the number of frame lines before it. The
    // list holds what was gathered since the last frame line.
    json line = {{"end", engine_->time().frameCount}, {"before", between(before_)}};
    if (hasher_) line["hash"] = hashText(hasher_());
    out_ << line.dump() << "\n";
    out_.flush();
    before_.clear();
}

void Recorder::frameDone() {
    if (!out_ || finished_) return;
    const InputFrame& in = engine_->lastInputFrame();
    json touches = json::array();
    for (const Touch& t : in.touches)
        touches.push_back({t.fingerId, static_cast<int>(t.phase), t.position.x, t.position.y, t.deltaPosition.x,
                           t.deltaPosition.y});
    // "dt" and "rt" are what ReplayBackend::beginFrame gives back later, as the frame's length and
    // as the clock.
    json line = {{"f", engine_->time().frameCount},
                 {"dt", engine_->lastFrameDelta()},
                 {"rt", engine_->time().realtimeSinceStartup},
                 {"before", between(before_)},
                 {"in", events(in_)},
                 {"input", {{"touches", touches}, {"back", in.back}, {"wheel", in.wheel}}}};
    // The replay hashes after the frame has run and before the next frame's actions, so the state
    // hashed here has to be from that same point.
    if (hasher_ && engine_->time().frameCount % kRecordHashEvery == 0) line["hash"] = hashText(hasher_());
    out_ << line.dump() << "\n";
    out_.flush(); // a record of a run that crashed is the one most wanted
    // Both lists belong to the line just written. Left uncleared, their pauses and actions would
    // be written, and so replayed, again with the next frame.
    before_.clear();
    in_.clear();
}

// Reads line by line and fills `record` as it goes. On false the record may hold a header and the
// frames before the bad line, so the caller must not play it.
bool loadRecord(const std::string& path, Record& record, std::string& error) {
    std::string whole;
    if (!readWholeFile(path, kRecordMaxBytes, "cannot read the record", whole, error)) return false;
    std::istringstream in(std::move(whole));
    RecordHeader& header = record.header;
    std::vector<RecordedFrame>& frames = record.frames;
    // Lets a record that was filled before be used again without its old frames or end.
    frames.clear();
    record.end.reset();
    int version = 0;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            // A blank line is not JSON and is refused, but the newline that closes the last line
            // makes no extra one. Parse errors, missing keys and wrong types all throw from
            // std::exception, so the one catch below gives each its line number.
            json j = json::parse(line);
            if (lineNo == 1) {
                // Compared as JSON values: a huge or odd "version" must not be converted first.
                if (!j.is_object() || j.value("castra", json()) != "record")
                    throw std::runtime_error("not a Castra record");
                // A missing version reads as null, which equals none of the accepted numbers.
                const json v = j.value("version", json());
                if (v != 1 && v != 2 && v != kRecordVersion)
                    throw std::runtime_error("a record of version " + v.dump() + "; this game reads versions 1 to " +
                                             std::to_string(kRecordVersion));
                version = v.get<int>();
                const json& seed = j.at("seed");
                // Read as an integer and not through finiteNumber, since a double holds whole
                // numbers exactly only up to 2^53 and a changed seed gives another run. Both -1
                // and 9.0 are refused.
                if (!seed.is_number_unsigned()) throw std::runtime_error("seed must be a whole number of 0 or more");
                header.seed = seed.get<uint64_t>();
                header.scene = j.at("scene").get<std::string>();
                std::string lang = j.at("language").get<std::string>();
                // Any other text, "other" included, is taken as Other and is no error.
                header.language = lang == "fr" ? SystemLanguage::French
                                  : lang == "en" ? SystemLanguage::English
                                                 : SystemLanguage::Other;
                const json& screen = j.at("screen");
                if (!screen.is_array() || screen.size() != 2) throw std::runtime_error("screen is [width, height]");
                double w = finiteNumber(screen[0], "width"), h = finiteNumber(screen[1], "height");
                // Keeps the casts below in range. A fraction is cut off: 1280.7 gives 1280.
                if (w < 16 || h < 16 || w > 16384 || h > 16384) throw std::runtime_error("screen size out of range");
                header.screenW = static_cast<int>(w);
                header.screenH = static_cast<int>(h);
                continue;
            }
            // Refuses a second end line as well as a frame after the end.
            if (record.end) throw std::runtime_error("nothing follows the end of the run");
            if (!j.is_object()) throw std::runtime_error("a line is an object");
            const bool actions = version >= 3;
            // In versions 1 and 2 the key has no meaning, and the line is read as a frame.
            if (actions && j.contains("end")) {
                RecordEnd end;
                double n = finiteNumber(j.at("end"), "end");
                if (n != static_cast<double>(frames.size()))
                    throw std::runtime_error("the end must name the frames played (" + std::to_string(frames.size()) + ")");
                end.frames = static_cast<long>(frames.size());
                end.after = readBetween(j.at("before"), "before", true);
                if (j.contains("hash")) end.hash = readHash(j.at("hash"));
                record.end = std::move(end);
                continue;
            }
            RecordedFrame f;
            double frameNo = finiteNumber(j.at("f"), "f");
            // Catches lost, repeated and swapped lines: after two frames only 3 is accepted. Frame
            // n therefore sits at index n - 1.
            if (frameNo != static_cast<double>(frames.size() + 1)) throw std::runtime_error("frames must follow 1, 2, 3...");
            f.frame = static_cast<long>(frames.size() + 1);
            f.dt = finiteNumber(j.at("dt"), "dt");
            f.realtime = finiteNumber(j.at("rt"), "rt");
            if (f.dt < 0 || f.dt > 10) throw std::runtime_error("dt out of range");
            f.before = readBetween(j.at("before"), "before", actions);
            f.in = readEvents(j.at("in"), "in");
            f.input = readInput(j.at("input"));
            if (j.contains("hash")) f.hash = readHash(j.at("hash"));
            // Added once the whole line has been checked, so no half-read frame gets in.
            frames.push_back(std::move(f));
        } catch (const std::exception& e) {
            error = path + ":" + std::to_string(lineNo) + ": " + e.what();
            return false;
        }
    }
    // Only a file without any line ends here. A header alone is a valid record of no frames.
    if (lineNo == 0) {
        error = path + ":1: empty record";
        return false;
    }
    return true;
}

// Finds the object by its address, not its name, so objects of the same name stay apart. The index
// holds only while the scene's list is unchanged, so take the action before anything alters it.
std::optional<PlayerAction> actionOn(Engine& engine, PlayerAction::Kind kind, const GameObject* object,
                                     std::string handler) {
    Scene* scene = engine.scene();
    if (!scene || !object) return std::nullopt;
    const auto& objects = scene->objects();
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].get() == object) {
            PlayerAction a;
            a.kind = kind;
            a.index = static_cast<long>(i);
            a.object = object->name;
            a.handler = std::move(handler);
            return a;
        }
    return std::nullopt;
}

bool takeAction(Engine& engine, const PlayerAction& a, std::string& why) {
    Scene* scene = engine.scene();
    const char* kind = kActNames[static_cast<int>(a.kind)];
    GameObject* o = nullptr;
    if (scene && a.index >= 0 && static_cast<size_t>(a.index) < scene->objects().size())
        o = scene->objects()[static_cast<size_t>(a.index)].get();
    // An index alone could point at a different object once a replay has drifted from its record;
    // the name exposes that. An object waiting to be destroyed counts as gone.
    if (!o || o->name != a.object || o->destroyPending()) {
        why = std::string("the ") + kind + " finds no " + a.object + " at " + std::to_string(a.index) +
              (o ? " (" + o->name + " is there)" : "");
        return false;
    }
    switch (a.kind) {
    case PlayerAction::Kind::Press: {
        Button* b = o->GetComponent<Button>();
        if (!b || !b->visible() || !b->interactable) {
            why = "the press finds no button shown on " + a.object;
            return false;
        }
        if (tapGuardLeft(*b) > 0) {
            why = "the press on " + a.object + " comes while it takes no taps yet (it has only just appeared)";
            return false;
        }
        if (!b->press()) {
            why = "the button " + a.object + " answers nothing";
            return false;
        }
        return true;
    }
    case PlayerAction::Kind::Call: {
        std::string obj, cls, handler;
        // Only the class and handler of the binding are used; the component is looked for on the
        // object found above.
        Component* c = parseHandlerBinding(a.handler, obj, cls, handler) ? o->componentByType(cls) : nullptr;
        if (!c || !invokeHandler(c, handler)) {
            why = "the call finds no " + a.handler + " on " + a.object;
            return false;
        }
        return true;
    }
    case PlayerAction::Kind::Tap: {
        // Every behaviour of the object that can hear it, as a finger on its collider; the list
        // is read first, since a tap may add components.
        std::vector<Behaviour*> hearing;
        for (auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) hearing.push_back(b);
        if (hearing.empty()) {
            why = "the tap finds nothing active on " + a.object;
            return false;
        }
        // The list is not checked again, so a behaviour that an earlier OnTap switches off still
        // hears this tap.
        for (Behaviour* b : hearing) b->OnTap();
        return true;
    }
    }
    return false;
}

ReplayBackend::ReplayBackend(Record record)
    : frames_(std::move(record.frames)), end_(std::move(record.end)), w_(record.header.screenW),
      h_(record.header.screenH) {}

// Moves on before the frame plays. With three frames, the third call makes finished() true while
// current() still gives frame 3. Past the end the clock stands still and each frame lasts a
// sixtieth of a second. `current_` points into `frames_`, which must not change after
// construction.
double ReplayBackend::beginFrame() {
    if (next_ >= frames_.size()) {
        current_ = nullptr;
        return 1.0 / 60.0;
    }
    current_ = &frames_[next_++];
    now_ = current_->realtime;
    return current_->dt;
}

// Returns a reference, so the empty case needs a list that outlives the call.
const std::vector<Between>& ReplayBackend::beforeNext() const {
    static const std::vector<Between> none;
    if (next_ < frames_.size()) return frames_[next_].before;
    return end_ ? end_->after : none;
}

// Replays the pauses of the frame chosen by beginFrame, then hands over its input. Past the end it
// does nothing.
void ReplayBackend::pollEvents(Engine& engine) {
    if (!current_) return;
    for (bool p : current_->in) engine.applicationPause(p);
    engine.setLiveInput(current_->input);
}

namespace {

// Pauses, resumes and actions, in their order; an action that cannot be taken is told.
void playBetween(Engine& engine, const std::vector<Between>& list, const std::string& where, ReplayResult& r) {
    for (const Between& b : list) {
        if (b.kind != Between::Kind::Act) {
            engine.applicationPause(b.kind == Between::Kind::Pause);
            continue;
        }
        std::string why;
        if (takeAction(engine, b.action, why)) {
            ++r.actionsTaken;
        } else {
            std::string line = where + ": " + why;
            engine.log().line("Replay: the action " + line);
            r.missed.push_back(line);
        }
    }
}

} // namespace

// `backend` must be the one the engine was built on, since the loop watches it to see what
// runFrame played.
ReplayResult replay(Engine& engine, ReplayBackend& backend, long frameLimit, const StateHasher& hasher) {
    ReplayResult r;
    // Returns true when the replay should stop, with the result filled in. Without a hasher
    // nothing is compared or counted.
    auto differs = [&](uint64_t recorded, long frame) {
        if (!hasher) return false;
        ++r.hashesChecked;
        const uint64_t now = hasher();
        if (now == recorded) return false;
        r.differsAt = frame;
        r.recordedHash = recorded;
        r.replayedHash = now;
        return true;
    };
    while (!backend.finished() && !engine.device().quitRequested()) {
        // Tested before a frame, so with a limit of 600 the hash of frame 600 is still checked.
        // When the limit equals the record's length, the loop ends by finished() instead and the
        // end of the run is checked too.
        if (frameLimit > 0 && engine.time().frameCount >= frameLimit) return r;
        // Has to come before runFrame, which moves the backend on so that beforeNext() would give
        // the following frame's list.
        if (const std::vector<Between>& next = backend.beforeNext(); !next.empty())
            playBetween(engine, next, "before frame " + std::to_string(engine.time().frameCount + 1), r);
        engine.runFrame();
        ++r.framesPlayed;
        const RecordedFrame* f = backend.current();
        if (f && f->hash && differs(*f->hash, f->frame)) return r;
    }
    // The end of the run: what came after its last frame, then its state.
    const std::optional<RecordEnd>& end = backend.end();
    // A replay cut short by a quit has not reached the recorded end state, so comparing the end
    // hash would report a false difference.
    if (!backend.finished() || !end || engine.time().frameCount != end->frames) return r;
    playBetween(engine, end->after, "after the last frame, " + std::to_string(end->frames), r);
    if (end->hash && differs(*end->hash, end->frames)) r.atEnd = true;
    return r;
}

} // namespace castra
