#pragma once
// A headless engine for tests: a scene built in code or from a file, stepped frame by frame.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene_file.h"
#include "platform/sprite.h"
#include "state/classwide.h"

namespace castra::test {

class TestWorld {
public:
    explicit TestWorld(uint64_t seed = 1, int screenW = 1280, int screenH = 720, std::string contentDir = "") {
        resetClassWideState();
        auto backend = std::make_unique<HeadlessBackend>(screenW, screenH);
        headless = backend.get();
        EngineConfig cfg;
        cfg.seed = seed;
        cfg.echoLog = false;
        if (!contentDir.empty()) cfg.contentDir = contentDir;
        engine = std::make_unique<Engine>(cfg, std::move(backend));
        // A data folder of its own: tests run in parallel processes, and a save written by
        // one must never be read by another.
        static int counter = 0;
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("castra-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine->device().setPersistentDataPath(dataDir.string());
    }
    ~TestWorld() {
        engine.reset();
        resetClassWideState();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    Scene& scene() { return *engine->scene(); }
    Scene& empty(const std::string& name = "test") { return engine->emptyScene(name); }
    bool loadText(const std::string& xml, std::string& error, const std::string& name = "test") {
        Scene& s = engine->emptyScene(name);
        return engine->sceneFiles().loadSceneText(s, xml, "scenes/" + name + ".xml", error);
    }
    void frames(int n) { engine->runFrames(n); }
    Engine& e() { return *engine; }
    // Queues a one-finger drag from `from` to `to` in screen pixels: finger down, `moves` even
    // moves, finger up. The frames that play it are the caller's to run.
    void queueDrag(Vec2 from, Vec2 to, int moves) {
        InputFrame down;
        down.touches.push_back({0, TouchPhase::Began, from, {0, 0}});
        engine->queueInput(down);
        Vec2 prev = from;
        for (int i = 1; i <= moves; ++i) {
            const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
            InputFrame m;
            m.touches.push_back({0, TouchPhase::Moved, p, p - prev});
            engine->queueInput(m);
            prev = p;
        }
        InputFrame up;
        up.touches.push_back({0, TouchPhase::Ended, to, {0, 0}});
        engine->queueInput(up);
    }

    // Queues a finger down and up at one screen point: a tap, taken in the second of the two
    // frames that play it (the caller runs them).
    void queueTap(Vec2 p) { queueDrag(p, p, 0); }

    std::unique_ptr<Engine> engine;
    std::filesystem::path dataDir;
    HeadlessBackend* headless = nullptr;
};

} // namespace castra::test
