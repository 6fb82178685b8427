#include "platform/record.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"

namespace castra {

namespace {

using nlohmann::json;

const char* languageCode(SystemLanguage l) {
    return l == SystemLanguage::French ? "fr" : l == SystemLanguage::English ? "en" : "other";
}

json events(const std::vector<bool>& list) {
    json a = json::array();
    for (bool p : list) a.push_back(p ? "pause" : "resume");
    return a;
}

// Throws std::runtime_error with a plain reason; the reader turns it into FILE:LINE.
double finiteNumber(const json& j, const char* what) {
    if (!j.is_number()) throw std::runtime_error(std::string(what) + " must be a number");
    double v = j.get<double>();
    if (!std::isfinite(v)) throw std::runtime_error(std::string(what) + " must be finite");
    return v;
}

std::vector<bool> readEvents(const json& j, const char* what) {
    std::vector<bool> out;
    if (!j.is_array() || j.size() > 16) throw std::runtime_error(std::string(what) + " must be a short list");
    for (const json& e : j) {
        if (e == "pause")
            out.push_back(true);
        else if (e == "resume")
            out.push_back(false);
        else
            throw std::runtime_error(std::string(what) + " holds only \"pause\" and \"resume\"");
    }
    return out;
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

void Recorder::attach(Engine& engine, StateHasher hasher) {
    engine_ = &engine;
    hasher_ = std::move(hasher);
    engine.setPauseObserver([this](bool paused, bool inFrame) { (inFrame ? in_ : before_).push_back(paused); });
    engine.setFrameObserver([this] { frameDone(); });
}

void Recorder::frameDone() {
    if (!out_) return;
    const InputFrame& in = engine_->lastInputFrame();
    json touches = json::array();
    for (const Touch& t : in.touches)
        touches.push_back({t.fingerId, static_cast<int>(t.phase), t.position.x, t.position.y, t.deltaPosition.x,
                           t.deltaPosition.y});
    json line = {{"f", engine_->time().frameCount},
                 {"dt", engine_->lastFrameDelta()},
                 {"rt", engine_->time().realtimeSinceStartup},
                 {"before", events(before_)},
                 {"in", events(in_)},
                 {"input", {{"touches", touches}, {"back", in.back}, {"wheel", in.wheel}}}};
    if (hasher_ && engine_->time().frameCount % kRecordHashEvery == 0) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hasher_()));
        line["hash"] = hex;
    }
    out_ << line.dump() << "\n";
    out_.flush(); // a record of a run that crashed is the one most wanted
    before_.clear();
    in_.clear();
}

bool loadRecord(const std::string& path, RecordHeader& header, std::vector<RecordedFrame>& frames,
                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the record " + path;
        return false;
    }
    frames.clear();
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            json j = json::parse(line);
            if (lineNo == 1) {
                // Compared as JSON values: a huge or odd "version" must not be converted first.
                if (!j.is_object() || j.value("castra", json()) != "record")
                    throw std::runtime_error("not a Castra record");
                const json version = j.value("version", json());
                if (version != 1 && version != kRecordVersion)
                    throw std::runtime_error("a record of version " + version.dump() + "; this game reads versions 1 and " +
                                             std::to_string(kRecordVersion));
                const json& seed = j.at("seed");
                if (!seed.is_number_unsigned()) throw std::runtime_error("seed must be a whole number of 0 or more");
                header.seed = seed.get<uint64_t>();
                header.scene = j.at("scene").get<std::string>();
                std::string lang = j.at("language").get<std::string>();
                header.language = lang == "fr" ? SystemLanguage::French
                                  : lang == "en" ? SystemLanguage::English
                                                 : SystemLanguage::Other;
                const json& screen = j.at("screen");
                if (!screen.is_array() || screen.size() != 2) throw std::runtime_error("screen is [width, height]");
                double w = finiteNumber(screen[0], "width"), h = finiteNumber(screen[1], "height");
                if (w < 16 || h < 16 || w > 16384 || h > 16384) throw std::runtime_error("screen size out of range");
                header.screenW = static_cast<int>(w);
                header.screenH = static_cast<int>(h);
                continue;
            }
            RecordedFrame f;
            double frameNo = finiteNumber(j.at("f"), "f");
            if (frameNo != static_cast<double>(frames.size() + 1)) throw std::runtime_error("frames must follow 1, 2, 3...");
            f.frame = static_cast<long>(frames.size() + 1);
            f.dt = finiteNumber(j.at("dt"), "dt");
            f.realtime = finiteNumber(j.at("rt"), "rt");
            if (f.dt < 0 || f.dt > 10) throw std::runtime_error("dt out of range");
            f.before = readEvents(j.at("before"), "before");
            f.in = readEvents(j.at("in"), "in");
            f.input = readInput(j.at("input"));
            if (j.contains("hash")) {
                const json& h = j.at("hash");
                std::string hex = h.is_string() ? h.get<std::string>() : "";
                if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                    throw std::runtime_error("hash must be 16 hex digits");
                f.hash = std::stoull(hex, nullptr, 16);
            }
            frames.push_back(std::move(f));
        } catch (const std::exception& e) {
            error = path + ":" + std::to_string(lineNo) + ": " + e.what();
            return false;
        }
    }
    if (lineNo == 0) {
        error = path + ":1: empty record";
        return false;
    }
    return true;
}

ReplayBackend::ReplayBackend(const RecordHeader& h, std::vector<RecordedFrame> frames)
    : frames_(std::move(frames)), w_(h.screenW), h_(h.screenH) {}

double ReplayBackend::beginFrame() {
    if (next_ >= frames_.size()) {
        current_ = nullptr;
        return 1.0 / 60.0;
    }
    current_ = &frames_[next_++];
    now_ = current_->realtime;
    return current_->dt;
}

const std::vector<bool>& ReplayBackend::beforeNext() const {
    static const std::vector<bool> none;
    return next_ < frames_.size() ? frames_[next_].before : none;
}

void ReplayBackend::pollEvents(Engine& engine) {
    if (!current_) return;
    for (bool p : current_->in) engine.applicationPause(p);
    engine.setLiveInput(current_->input);
}

ReplayResult replay(Engine& engine, ReplayBackend& backend, long frameLimit, const StateHasher& hasher) {
    ReplayResult r;
    while (!backend.finished() && !engine.device().quitRequested()) {
        if (frameLimit > 0 && engine.time().frameCount >= frameLimit) break;
        for (bool p : backend.beforeNext()) engine.applicationPause(p);
        engine.runFrame();
        ++r.framesPlayed;
        const RecordedFrame* f = backend.current();
        if (!hasher || !f || !f->hash) continue;
        ++r.hashesChecked;
        uint64_t now = hasher();
        if (now != *f->hash) {
            r.differsAt = f->frame;
            r.recordedHash = *f->hash;
            r.replayedHash = now;
            break;
        }
    }
    return r;
}

} // namespace castra
