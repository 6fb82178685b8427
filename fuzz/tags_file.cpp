// The tag list (content/tags.txt: words, "#" to the end of a line a comment) must never crash
// the scene reader: every tag it keeps is one non-empty word, and an object may carry exactly
// the tags it kept.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene_file.h"
#include "support/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    fuzz::writeInput("content/tags.txt", data, size);
    EngineConfig cfg;
    cfg.echoLog = false;
    cfg.contentDir = fuzz::folder() + "/content";
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    const auto& tags = engine.sceneFiles().tags();
    std::string scene = "<scene>";
    int n = 0;
    for (const std::string& t : tags) {
        fuzz::check(!t.empty() && t.find_first_of(" \t\r\n#") == std::string::npos);
        if (++n > 20) break;
        // A tag written into an attribute must be plain: only those are tried in a scene.
        if (t.find_first_of("<>&\"'") != std::string::npos) continue;
        scene += "<object name=\"o" + std::to_string(n) + "\" tag=\"" + t + "\"/>";
    }
    scene += "</scene>";
    std::string error;
    Scene& s = engine.emptyScene("fuzz");
    const bool ok = engine.sceneFiles().loadSceneText(s, scene, "scenes/fuzz.xml", error);
    // Bytes that are not valid in XML can still make the scene text malformed.
    fuzz::check(ok || error.find("malformed XML") != std::string::npos || error.find("unknown tag") == std::string::npos);
    return 0;
}
