/*
 * Parses a text script of commands and plays it against the engine, one command at a time between
 * frames. parseScript checks names, argument counts and number ranges up front, so runCommand can
 * index args and numbers without checking them again; a command built by hand must keep the same
 * shape. Gestures become queued InputFrames, which take effect only as frames are run. Running
 * goes through frames(), which stops at the frame limit or a quit request, and such a stop is not
 * an error. Errors get their file and line prefix in parseScript and runCommand.
 */
#include "app/script.h"

#include <chrono>
#include <thread>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/dump.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/whole_file.h"

namespace castra {

namespace {

struct Syntax {
    const char* name;
    int args;      // -1: at least one
    int numeric;   // how many leading arguments are numbers
};
// The numeric arguments come first in each entry, because parseScript converts only the leading
// ones into numbers.
const Syntax kCommands[] = {
    {"frames", 1, 1}, {"seconds", 1, 1}, {"call", 1, 0},  {"tap", 2, 2},    {"drag", 5, 5},  {"pinch", 3, 3},
    {"back", 1, 1},   {"pause", 0, 0},   {"resume", 0, 0}, {"set", 2, 0},   {"dump", 1, 0},  {"wait", 1, 1},
};

// Accepts a word only if strtod consumes it whole, so "12x" is refused. The isfinite test turns
// away "inf" and "nan", and also "1e999", which overflows to infinity.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Each axis is scaled on its own, so a point keeps its relative place on a screen of another
// shape. On a 2560 x 1440 screen, (640, 360) becomes (1280, 720).
Vec2 toScreen(Engine& e, float x, float y) {
    float sw = static_cast<float>(e.input().screenWidth()), sh = static_cast<float>(e.input().screenHeight());
    return {x * sw / Widget::kRefWidth, y * sh / Widget::kRefHeight};
}

} // namespace

// Stops at the first bad line. The commands read before it are then still in out, so out is only a
// whole script when the result is true.
bool parseScript(const std::string& text, const std::string& fileName, Script& out, std::string& error) {
    out.file = fileName;
    out.commands.clear();
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto hash = line.find('#');
        // The comment is cut before the line is split into words, so "tap 10 20#x" still has two
        // arguments. It follows that no argument, such as a dump's file name, can contain '#'.
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        ScriptCommand c;
        c.line = lineNo;
        // Blank and comment-only lines are skipped, but they have been counted already, so the
        // line numbers in errors match the file.
        if (!(words >> c.name)) continue;
        for (std::string w; words >> w;) c.args.push_back(w);
        auto at = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        const Syntax* syn = nullptr;
        for (auto& s : kCommands)
            if (c.name == s.name) syn = &s;
        if (!syn) return at("unknown command \"" + c.name + "\"");
        if (static_cast<int>(c.args.size()) != syn->args)
            return at(c.name + " takes " + std::to_string(syn->args) + " argument" + (syn->args == 1 ? "" : "s"));
        for (int i = 0; i < syn->numeric; ++i) {
            double v;
            if (!number(c.args[static_cast<size_t>(i)], v)) return at("\"" + c.args[static_cast<size_t>(i)] + "\" is not a number");
            c.numbers.push_back(v);
        }
        // The upper bound keeps the later cast to long in range, and the floor test refuses
        // fractions such as 2.5 instead of cutting them to 2.
        if ((c.name == "frames" || c.name == "back") &&
            (c.numbers[0] < 0 || c.numbers[0] != std::floor(c.numbers[0]) || c.numbers[0] > 1e8))
            return at(c.name + " needs a whole number of frames");
        // numbers.back() is N for both commands: the fifth argument of drag, the third of pinch.
        if ((c.name == "drag" || c.name == "pinch") &&
            (c.numbers.back() < 1 || c.numbers.back() != std::floor(c.numbers.back()) || c.numbers.back() > 1e6))
            return at(c.name + " needs a whole number of frames of at least 1");
        if (c.name == "seconds" && (c.numbers[0] < 0 || c.numbers[0] > 1e7)) return at("seconds must be 0 or more");
        if (c.name == "wait" && (c.numbers[0] < 0 || c.numbers[0] > 3600)) return at("wait takes 0 to 3600 seconds");
        // A script names only a class and a handler. The form that also names an object is refused
        // here, though callHandler itself accepts it.
        if (c.name == "call") {
            std::string obj, cls, handler;
            if (!parseHandlerBinding(c.args[0], obj, cls, handler) || !obj.empty())
                return at("call needs Class.Handler");
        }
        // A bad field or value is reported with its line before any command has run; runCommand
        // makes the call again, without the false, when the command's turn comes.
        if (c.name == "set") {
            std::string why;
            if (!setClassWide(c.args[0], c.args[1], why, false)) return at(why);
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool loadScript(const std::string& path, Script& out, std::string& error) {
    std::string text;
    if (!readWholeFile(path, kScriptMaxBytes, "cannot read the script", text, error)) return false;
    return parseScript(text, path, out, error);
}

// The finger goes down and up in separate input frames, with the same touch id. No frame is run
// here: the caller has to run two for the tap to be played out.
void ScriptRunner::queueTap(Engine& e, float x, float y) {
    Vec2 p = toScreen(e, x, y);
    InputFrame down, up;
    down.touches.push_back({0, TouchPhase::Began, p, {0, 0}});
    up.touches.push_back({0, TouchPhase::Ended, p, {0, 0}});
    e.queueInput(down);
    e.queueInput(up);
}

// A move's delta is the distance from the previous step, so the deltas add up to the whole drag.
// With n = 4 over 100 pixels, frames 1 to 4 stand at 25, 50, 75 and 100, each with a delta of 25,
// and frame 5 lifts the finger at 100.
InputFrame ScriptRunner::dragFrame(Engine& e, float x1, float y1, float x2, float y2, int n, int i) {
    const Vec2 a = toScreen(e, x1, y1), b = toScreen(e, x2, y2);
    InputFrame f;
    if (i <= 0) {
        f.touches.push_back({0, TouchPhase::Began, a, {0, 0}});
    } else if (i > n) {
        f.touches.push_back({0, TouchPhase::Ended, b, {0, 0}});
    } else {
        const auto at = [&](int k) { return a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)); };
        const Vec2 p = at(i);
        f.touches.push_back({0, TouchPhase::Moved, p, p - at(i - 1)});
    }
    return f;
}

// Two fingers lie level on either side of the screen's centre, d pixels apart; unlike a drag's
// points, the distances are not scaled from the reference screen. Each finger takes half of the
// change: from 100 to 200 in n = 2, frame 1 has d = 150 and deltas of -25 and +25.
InputFrame ScriptRunner::pinchFrame(Engine& e, float d1, float d2, int n, int i) {
    const float cx = static_cast<float>(e.input().screenWidth()) / 2, cy = static_cast<float>(e.input().screenHeight()) / 2;
    const auto frame = [&](TouchPhase ph, float d, float prevD) {
        InputFrame f;
        f.touches.push_back({0, ph, {cx - d / 2, cy}, {-(d - prevD) / 2, 0}});
        f.touches.push_back({1, ph, {cx + d / 2, cy}, {(d - prevD) / 2, 0}});
        return f;
    };
    if (i <= 0) return frame(TouchPhase::Began, d1, d1);
    if (i > n) return frame(TouchPhase::Ended, d2, d2);
    const auto at = [&](int k) { return d1 + (d2 - d1) * static_cast<float>(k) / static_cast<float>(n); };
    return frame(TouchPhase::Moved, at(i), i == 1 ? d1 : at(i - 1));
}

// Queues all n + 2 frames at once, so memory grows with n; runCommand feeds long drags one frame
// at a time instead.
void ScriptRunner::queueDrag(Engine& e, float x1, float y1, float x2, float y2, int n) {
    for (int i = 0; i <= n + 1; ++i) e.queueInput(dragFrame(e, x1, y1, x2, y2, n, i));
}

void ScriptRunner::queuePinch(Engine& e, float d1, float d2, int n) {
    for (int i = 0; i <= n + 1; ++i) e.queueInput(pinchFrame(e, d1, d2, n, i));
}

// With no object in the binding, the class is looked up in the whole scene, otherwise on the named
// object only. No scene, no such object and no such component all give the same error.
bool ScriptRunner::callHandler(Engine& e, const std::string& binding, std::string& error) {
    std::string obj, cls, handler;
    if (!parseHandlerBinding(binding, obj, cls, handler)) {
        error = "bad handler \"" + binding + "\"";
        return false;
    }
    Scene* scene = e.scene();
    Component* target = nullptr;
    if (scene) {
        if (obj.empty()) {
            target = scene->FindBehaviour(cls);
        } else if (GameObject* o = scene->Find(obj)) {
            target = o->componentByType(cls);
        }
    }
    if (!target) {
        error = "no active " + cls + " in the scene";
        return false;
    }
    if (!invokeHandler(target, handler)) {
        error = "unknown handler " + cls + "." + handler;
        return false;
    }
    return true;
}

// The limit is compared with the engine's own frame count before each frame: at count 98 with a
// limit of 100, frames(5) runs two and returns false. A limit of 0 means none.
bool ScriptRunner::frames(long n) {
    for (long i = 0; i < n; ++i) {
        if (limit_ > 0 && engine_.time().frameCount >= limit_) return false;
        if (engine_.device().quitRequested()) return false;
        engine_.runFrame();
    }
    return true;
}

bool ScriptRunner::runCommand(const ScriptCommand& c, std::string& error) {
    auto at = [&](const std::string& why) {
        error = script_.file + ":" + std::to_string(c.line) + ": " + why;
        return false;
    };
    const auto& n = c.numbers;
    if (c.name == "frames") {
        frames(static_cast<long>(n[0]));
    } else if (c.name == "seconds") {
        double until = engine_.time().realtimeSinceStartup + n[0];
        // The small tolerance saves an extra frame when the summed frame times land a hair below
        // the target. The break is needed because the loop would never end if no more frames ran
        // to move the clock.
        while (engine_.time().realtimeSinceStartup + 1e-9 < until)
            if (!frames(1)) break;
    } else if (c.name == "call") {
        std::string why;
        if (!callHandler(engine_, c.args[0], why)) return at(why);
    } else if (c.name == "tap") {
        queueTap(engine_, static_cast<float>(n[0]), static_cast<float>(n[1]));
        frames(2);
    } else if (c.name == "drag") {
        // Frame by frame, as the back key: a long gesture is not queued whole (a million steps
        // held a million frames of input at once).
        const int k = static_cast<int>(n[4]);
        for (int i = 0; i <= k + 1; ++i) {
            engine_.queueInput(dragFrame(engine_, float(n[0]), float(n[1]), float(n[2]), float(n[3]), k, i));
            if (!frames(1)) break;
        }
    } else if (c.name == "pinch") {
        const int k = static_cast<int>(n[2]);
        for (int i = 0; i <= k + 1; ++i) {
            engine_.queueInput(pinchFrame(engine_, float(n[0]), float(n[1]), k, i));
            if (!frames(1)) break;
        }
    } else if (c.name == "back") {
        // Frame by frame: a long press is not queued whole (back 55065732 asked for gigabytes).
        long k = static_cast<long>(n[0]);
        // going remembers whether the last frame ran, so that no release frame is run after a
        // stop. "back 0" skips the loop and runs one frame with nothing pressed.
        bool going = true;
        for (long i = 0; i < k && going; ++i) {
            InputFrame f;
            f.back = true;
            engine_.queueInput(f);
            going = frames(1);
        }
        engine_.queueInput(InputFrame{}); // and let go
        if (going) frames(1);
    } else if (c.name == "wait") {
        // Real time passes with no frame: the game stands still, and a signal that asks it to
        // end is answered at once (end-to-end tests of quitting).
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(n[0]);
        // The short sleep bounds how late a quit signal is noticed without keeping the processor
        // busy.
        while (std::chrono::steady_clock::now() < until && !Engine::quitSignalled())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (Engine::quitSignalled()) engine_.quit();
    } else if (c.name == "pause") {
        engine_.applicationPause(true);
    } else if (c.name == "resume") {
        engine_.applicationPause(false);
    } else if (c.name == "set") {
        std::string why;
        if (!setClassWide(c.args[0], c.args[1], why)) return at(why);
    } else if (c.name == "dump") {
        std::string why;
        if (!writeStateDump(engine_, c.args[0], why)) return at(why);
    }
    return true;
}

// Returns true as well when the limit or a quit request ends the script early; false means that a
// command failed.
bool ScriptRunner::run(long frameLimit, std::string& error) {
    limit_ = frameLimit;
    for (const auto& c : script_.commands) {
        // Checked here as well as in frames(), because commands that run no frame, such as set or
        // dump, would otherwise still be carried out after the limit.
        if (limit_ > 0 && engine_.time().frameCount >= limit_) break;
        if (engine_.device().quitRequested()) break;
        if (!runCommand(c, error)) return false;
    }
    return true;
}

} // namespace castra
