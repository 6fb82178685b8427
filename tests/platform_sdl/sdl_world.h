/*
 * Builds a throwaway engine that draws offscreen, and gives a test short ways to fill it and read
 * it back. The constructor clears the class-wide state, makes a folder named after the running
 * test and hands the engine an SDL backend bound to it. A test then checks ok(), sets up a scene,
 * writes its pictures, adds a camera and sprites, runs frames and looks at frame() or the log. The
 * destructor takes down the engine before it clears the state again and deletes the folder.
 */
#pragma once
// An engine on the SDL backend drawing offscreen (software renderer, no display, SDL's silent
// sound driver), with a content folder of its own that a test fills with pictures and sounds.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "state/classwide.h"

namespace castra::test {

class SdlWorld {
  public:
    explicit SdlWorld(int w = 1280, int h = 720) {
        resetClassWideState();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "sdl";
        // Parameterised test names contain slashes, which would turn the one folder name into
        // nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::path(::testing::TempDir()) / ("castra_sdl_" + name);
        // A run that was broken off may have left its pictures here, and a test for a missing
        // picture would then find one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "art");
        std::filesystem::create_directories(dir / "audio");

        SdlOptions o;
        o.width = w;
        o.height = h;
        o.offscreen = true;
        o.contentDir = dir.string();
        o.generatedDir = (dir / "generated").string();
        std::string err;
        auto backend = makeSdlBackend(o, err);
        if (!backend) {
            // The engine stays null after this, so ok() is false. A test has to assert ok() before
            // it calls e() or scene(), which dereference the pointer.
            ADD_FAILURE() << "no offscreen SDL backend: " << err;
            return;
        }
        EngineConfig cfg;
        cfg.contentDir = o.contentDir;
        cfg.generatedDir = o.generatedDir;
        cfg.echoLog = false;
        engine = std::make_unique<Engine>(cfg, std::move(backend));
        engine->device().setPersistentDataPath(::testing::TempDir());
        // Nothing left over from an earlier test may reach this one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~SdlWorld() {
        // The engine goes first, while its content folder and the class-wide state still exist.
        // The removal below reports through ec, so a file that cannot be deleted does not throw
        // from the destructor.
        engine.reset();
        resetClassWideState();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    bool ok() const { return engine != nullptr; }
    Engine& e() { return *engine; }
    Scene& scene() { return *engine->scene(); }

    void writeFile(const std::string& relative, const std::string& text) {
        std::ofstream(dir / relative, std::ios::binary) << text;
    }
    // A picture of the given size in one colour, or two halves (left, right).
    void writeSvg(const std::string& name, int w, int h, const std::string& left,
                  const std::string& right = "") {
        // An odd width gives the right half the extra pixel: 25 becomes 12 and 13, so no column is
        // left empty.
        std::string body = right.empty()
                               ? "<rect x='0' y='0' width='" + std::to_string(w) + "' height='" +
                                     std::to_string(h) + "' fill='" + left + "'/>"
                               : "<rect x='0' y='0' width='" + std::to_string(w / 2) + "' height='" +
                                     std::to_string(h) + "' fill='" + left + "'/><rect x='" +
                                     std::to_string(w / 2) + "' y='0' width='" + std::to_string(w - w / 2) +
                                     "' height='" + std::to_string(h) + "' fill='" + right + "'/>";
        writeFile("art/" + name + ".svg", "<svg xmlns='http://www.w3.org/2000/svg' width='" +
                                              std::to_string(w) + "' height='" + std::to_string(h) + "'>" +
                                              body + "</svg>");
    }
    // A 16-bit mono tone, `seconds` long.
    void writeWav(const std::string& name, double seconds) {
        const uint32_t rate = 22050, n = static_cast<uint32_t>(seconds * rate);
        std::string d;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                d.push_back(static_cast<char>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            d.push_back(static_cast<char>(v));
            d.push_back(static_cast<char>(v >> 8));
        };
        d += "RIFF";
        // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format
        // chunk and 8 for the data chunk's header make the 36. Half a second is 11025 samples, so
        // the data take 22050 bytes and this field holds 22086.
        u32(36 + n * 2);
        d += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        d += "data";
        u32(n * 2);
        for (uint32_t i = 0; i < n; ++i)
            u16(static_cast<uint16_t>(
                static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
        writeFile("audio/" + name + ".wav", d);
    }

    GameObject* camera(float x = 0, float y = 0, float zoom = 1, Colour bg = {0, 0, 0, 1}) {
        GameObject* o = scene().CreateObject("Main Camera");
        o->setPosition({x, y, -10});
        auto* c = o->AddComponent<Camera2D>();
        c->zoom = zoom;
        c->background = bg;
        return o;
    }
    Sprite* sprite(const std::string& texture, float x, float y, float w, float h, float z = 0) {
        GameObject* o = scene().CreateObject(texture);
        o->setPosition({x, y, z});
        auto* s = o->AddComponent<Sprite>();
        s->texture = texture;
        s->width = w;
        s->height = h;
        return s;
    }

    // A failed read marks the test as failed but does not stop it, so the caller still gets a
    // frame object.
    FramePixels frame() {
        FramePixels f;
        std::string err;
        EXPECT_TRUE(readFrame(engine->backend(), f, err)) << err;
        return f;
    }
    int logLinesWith(const std::string& text) const {
        int n = 0;
        for (auto& l : engine->log().lines())
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

using Px = FramePixels::Pixel;
inline constexpr Px kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0},
    kMagenta{255, 0, 255};

} // namespace castra::test
