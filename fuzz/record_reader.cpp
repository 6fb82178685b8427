// The record reader must never crash, whatever the file holds, and what it accepts must play.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/record.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    // In a folder of the process's own, removed when it ends.
    const std::string path = fuzz::writeInput("input.rec", data, size);
    Record record;
    std::string error;
    if (loadRecord(path, record, error) && record.frames.size() <= 200) {
        EngineConfig cfg;
        cfg.echoLog = false;
        cfg.seed = record.header.seed;
        auto backend = std::make_unique<ReplayBackend>(std::move(record));
        ReplayBackend* rb = backend.get();
        Engine engine(cfg, std::move(backend));
        Scene& scene = engine.emptyScene("fuzz");
        scene.CreateObject("cam")->AddComponent<Camera2D>();
        // Something for the actions to find: a button bound to nothing, and a tappable object.
        scene.CreateObject("button")->AddComponent<Button>();
        replay(engine, *rb, 0, [&engine] { return engine.time().frameCount * 0x9e3779b97f4a7c15ULL; });
    }
    return 0;
}
