#pragma once
// Scripts: one command a line, '#' starts a comment; each command acts between frames.
//
//   frames N | seconds S | call Class.Handler | tap X Y | drag X1 Y1 X2 Y2 N | pinch D1 D2 N
//   back N | pause | resume | set Class.field VALUE | set Class.field[i] VALUE | dump FILE
//
// Points are on the 1280 x 720 reference screen. A tap takes two frames (the finger goes
// down, then up); a drag takes N + 2 (down, N moves, up); a pinch likewise.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/input.h"

namespace castra {

class Engine;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::vector<double> numbers; // the numeric arguments, parsed
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// Reads and checks a whole script. False with "FILE:LINE: reason" on the first bad line.
bool parseScript(const std::string& text, const std::string& fileName, Script& out, std::string& error);
// A script is a hand-written list of commands: a few kilobytes; past this it is not one.
inline constexpr std::size_t kScriptMaxBytes = 4u << 20;
// Reads a script file: a regular file of at most kScriptMaxBytes (a folder, a device or a pipe
// is refused with a reason).
bool loadScript(const std::string& path, Script& out, std::string& error);

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, const Script& script) : engine_(engine), script_(script) {}
    // Runs the commands in order. Stops after frameLimit frames of the run in all (when > 0).
    // False with "FILE:LINE: reason" when a command cannot be carried out.
    bool run(long frameLimit, std::string& error);
    // Runs one command (tests).
    bool runCommand(const ScriptCommand& c, std::string& error);

    // Input helpers shared with the autoplayer and the monkey.
    static void queueTap(Engine& e, float x, float y);
    static void queueDrag(Engine& e, float x1, float y1, float x2, float y2, int n);
    // Frame i of a drag of n moves (0 the finger down, 1 to n the moves, n + 1 the finger up),
    // and of a pinch, so that a long one can be fed frame by frame.
    static InputFrame dragFrame(Engine& e, float x1, float y1, float x2, float y2, int n, int i);
    static InputFrame pinchFrame(Engine& e, float d1, float d2, int n, int i);
    static void queuePinch(Engine& e, float d1, float d2, int n);
    // Presses the handler of the first active behaviour of a class, as its button would.
    static bool callHandler(Engine& e, const std::string& binding, std::string& error);

private:
    bool frames(long n);
    Engine& engine_;
    const Script& script_;
    long limit_ = 0;
};

} // namespace castra
