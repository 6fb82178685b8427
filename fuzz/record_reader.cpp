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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    static const std::string path = "/tmp/castra-fuzz-record-" + std::to_string(::getpid()) + ".rec";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RecordHeader header;
    std::vector<RecordedFrame> frames;
    std::string error;
    if (loadRecord(path, header, frames, error) && frames.size() <= 200) {
        EngineConfig cfg;
        cfg.echoLog = false;
        cfg.seed = header.seed;
        auto backend = std::make_unique<ReplayBackend>(header, std::move(frames));
        ReplayBackend* rb = backend.get();
        Engine engine(cfg, std::move(backend));
        Scene& scene = engine.emptyScene("fuzz");
        scene.CreateObject("cam")->AddComponent<Camera2D>();
        replay(engine, *rb, 0);
    }
    return 0;
}
