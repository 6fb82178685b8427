// Template (content/prefabs/NAME.xml) and part (content/scenes/parts/NAME.xml) files must never
// crash the scene reader, whatever they hold: the input is read as a template and instantiated,
// then as a part included by a scene that is built and run for two frames.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene_file.h"
#include "state/classwide.h"
#include "support/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    static const bool laidOut = [] {
        const uint8_t tags[] = "gold crystals Roman Gallic civil\n";
        fuzz::writeInput("content/tags.txt", tags, sizeof tags - 1);
        return true;
    }();
    (void)laidOut;
    fuzz::writeInput("content/prefabs/fuzz.xml", data, size);
    fuzz::writeInput("content/scenes/parts/fuzz.xml", data, size);
    resetClassWideState();
    EngineConfig cfg;
    cfg.echoLog = false;
    cfg.contentDir = fuzz::folder() + "/content";
    cfg.generatedDir = fuzz::folder() + "/generated";
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    {
        Scene& s = engine.emptyScene("fuzz");
        std::string error;
        GameObject* o = engine.sceneFiles().instantiate(s, "fuzz", {1, 2, 3}, error);
        fuzz::check(o != nullptr || !error.empty());
        if (o) engine.runFrames(2);
    }
    {
        Scene& s = engine.emptyScene("fuzz");
        std::string error;
        if (engine.sceneFiles().loadSceneText(s, "<scene><include part=\"fuzz\"/></scene>", "scenes/fuzz.xml", error))
            engine.runFrames(2);
        else
            fuzz::check(!error.empty());
    }
    resetClassWideState();
    return 0;
}
