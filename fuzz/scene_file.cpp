// The scene-file reader must never crash, whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    // One engine is built on the first input and kept for all later ones, which spares its set-up
    // each time. Since it is shared, the log is cleared after every input, or it would pile up
    // over the run.
    static Engine* engine = [] {
        EngineConfig cfg;
        cfg.echoLog = false;
        return new Engine(cfg, std::make_unique<HeadlessBackend>());
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    Scene& scene = engine->emptyScene("fuzz");
    std::string error;
    if (engine->sceneFiles().loadSceneText(scene, text, "scenes/fuzz.xml", error)) {
        engine->runFrames(2);
    }
    engine->log().clear();
    return 0;
}
