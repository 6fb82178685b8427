// The script reader (--script files) must never crash, whatever the file holds: a script it
// accepts names only known commands with the right arguments, and runs on a headless camp-less
// engine without a fault (commands that touch files or wait on the clock are left out of the run).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/script.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "state/classwide.h"

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (!parseScript(text, "fuzz.txt", script, error)) {
        check(!error.empty() && error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    int last = 0;
    for (const ScriptCommand& c : script.commands) {
        check(c.line > last);
        last = c.line;
        check(!c.name.empty());
        for (double v : c.numbers) check(std::isfinite(v));
    }

    static std::unique_ptr<Engine> engine;
    resetClassWideState();
    EngineConfig cfg;
    cfg.echoLog = false;
    engine = std::make_unique<Engine>(cfg, std::make_unique<HeadlessBackend>());
    engine->emptyScene("fuzz");
    Script runnable;
    runnable.file = script.file;
    for (const ScriptCommand& c : script.commands)
        if (c.name != "dump" && c.name != "wait" && c.name != "seconds") runnable.commands.push_back(c);
    ScriptRunner runner(*engine, runnable);
    runner.run(30, error);
    check(engine->time().frameCount <= 30 + 1);
    engine.reset();
    resetClassWideState();
    return 0;
}
