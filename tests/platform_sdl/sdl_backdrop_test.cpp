// The window's backdrop: the still back of the world drawn once and copied under each frame
// must give the very picture the whole frame drawn from scratch gives, and a window that
// cannot have one goes on drawing whole.

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "army/base_sprite.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "state/classwide.h"

namespace castra {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Engine> hiddenWindowEngine(int w, int h, bool tryAccelerated = false) {
    resetClassWideState();
    // On a machine without a graphics card the window is drawn by SDL's software renderer
    // anyway; asking for it at once, on a plain framebuffer, keeps Mesa's GL from being loaded
    // and unloaded here, whose own allocations the leak checker would report against this test.
    if (!tryAccelerated) ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    SdlOptions o;
    o.width = w;
    o.height = h;
    o.hidden = true;
    o.preferSoftwareRenderer = !tryAccelerated;
    std::string err;
    auto backend = makeSdlBackend(o, err);
    if (!backend) {
        ADD_FAILURE() << "no hidden window: " << err;
        return nullptr;
    }
    EngineConfig cfg;
    cfg.echoLog = false;
    auto engine = std::make_unique<Engine>(cfg, std::move(backend));
    const fs::path data = fs::path(::testing::TempDir()) / ("castra-backdrop-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine->device().setPersistentDataPath(data.string());
    return engine;
}

// The camp with raiders walking and fighting all over it, seen from where the camera stands.
void campInARaid(Engine& engine, float zoom) {
    SaveLoadState::gameLoaded = true;
    std::string err;
    ASSERT_TRUE(engine.loadSceneNow("sc1", &err)) << err;
    engine.runFrames(2);
    TopManagerState::time = 1e9f;
    TopManagerState::step = 10;
    GameObject* cam = engine.scene()->Find("Main Camera");
    ASSERT_TRUE(cam);
    auto* c = cam->GetComponent<Camera2D>();
    ASSERT_TRUE(c);
    c->zoom = zoom;
    const Vec3 at = cam->position();
    Random layout(5);
    const char* kinds[] = {"Legionair", "GSoldier1a", "GCavalryc", "Centurion"};
    const int32_t types[] = {1, 11, 13, 2};
    for (int i = 0; i < 60; ++i) {
        const float x = at.x + layout.Range(-600.0f, 600.0f) / zoom, y = at.y + layout.Range(-330.0f, 330.0f) / zoom;
        GameObject* f = engine.scene()->Instantiate(kinds[i % 4], {x, y, figure::depthOf(y)});
        ASSERT_TRUE(f);
        auto* b = f->GetComponent<BaseSprite>();
        b->type = types[i % 4];
        b->isMoving = true;
        b->direction = layout.Range(0, 8);
    }
}

// Runs frames until the backdrop has been made and copied under a later frame (at most 300).
void untilTheBackdropIsUsed(Engine& e) {
    const long made = backdropStats(e.backend()).made;
    for (int i = 0; i < 300; ++i) {
        e.runFrame();
        const BackdropStats s = backdropStats(e.backend());
        if (s.made > made && s.used >= 2 && s.held > 0) return;
    }
}

struct View {
    int w, h;
    float zoom;
};

class Backdrop : public ::testing::TestWithParam<View> {};

TEST_P(Backdrop, GivesThePictureOfTheWholeFrame) {
    const View v = GetParam();
    auto engine = hiddenWindowEngine(v.w, v.h);
    ASSERT_TRUE(engine);
    campInARaid(*engine, v.zoom);
    untilTheBackdropIsUsed(*engine); // the camera stands still: the backdrop is made and used again
    const BackdropStats stats = backdropStats(engine->backend());
    ASSERT_GE(stats.used, 2);
    // Something was copied from the backdrop and something drawn over it.
    ASSERT_GT(stats.held, 0u);
    ASSERT_LT(stats.held, stats.drawn);

    FramePixels kept, whole;
    std::string err;
    ASSERT_TRUE(readFrame(engine->backend(), kept, err)) << err;
    setKeepBackdrop(engine->backend(), false);
    ASSERT_TRUE(readFrame(engine->backend(), whole, err)) << err;
    ASSERT_EQ(kept.width, v.w);
    ASSERT_EQ(kept.height, v.h);
    ASSERT_EQ(whole.width, kept.width);
    long differ = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x)
            if (!(kept.at(x, y) == whole.at(x, y))) {
                if (differ++ == 0) firstX = x, firstY = y;
            }
    EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY;
}

INSTANTIATE_TEST_SUITE_P(SizesAndZooms, Backdrop,
                         ::testing::Values(View{1280, 720, 0.4f}, View{1280, 720, 1.0f}, View{1920, 1080, 0.4f},
                                           View{1920, 1080, 1.0f}, View{1024, 768, 0.4f}, View{1024, 768, 1.0f}),
                         [](const auto& shown) {
                             return std::to_string(shown.param.w) + "x" + std::to_string(shown.param.h) + "_zoom" +
                                    std::to_string(static_cast<int>(shown.param.zoom * 100));
                         });

// A camera that moves draws whole; once it stands, the backdrop comes back.
TEST(Backdrop, IsMadeAgainWhenTheCameraStops) {
    auto engine = hiddenWindowEngine(1280, 720);
    ASSERT_TRUE(engine);
    campInARaid(*engine, 0.6f);
    GameObject* cam = engine->scene()->Find("Main Camera");
    untilTheBackdropIsUsed(*engine);
    const long made = backdropStats(engine->backend()).made;
    ASSERT_GT(made, 0);
    for (int i = 0; i < 10; ++i) {
        cam->setPosition(cam->position() + Vec3{7, 3, 0});
        engine->runFrame();
        EXPECT_EQ(backdropStats(engine->backend()).held, 0u) << "frame " << i << " of the pan";
    }
    untilTheBackdropIsUsed(*engine);
    EXPECT_GT(backdropStats(engine->backend()).made, made);
    EXPECT_GT(backdropStats(engine->backend()).held, 0u);
}

// After a pinch the pictures are drawn at the nearest cached scale until their new size has
// stood a few frames; a backdrop made meanwhile must not keep them so. The same zoom, played
// with and without the backdrop, ends on the same picture.
TEST(Backdrop, AfterAZoomHoldsThePicturesAtTheirSettledSize) {
    FramePixels pictures[2];
    for (int keep = 0; keep < 2; ++keep) {
        auto engine = hiddenWindowEngine(1280, 720);
        ASSERT_TRUE(engine);
        setKeepBackdrop(engine->backend(), keep == 1);
        campInARaid(*engine, 0.5f);
        engine->runFrames(3);
        auto* cam = engine->scene()->Find("Main Camera")->GetComponent<Camera2D>();
        for (int i = 0; i < 8; ++i) {
            cam->zoom += 0.03f;
            engine->runFrame();
        }
        engine->runFrames(150);
        if (keep == 1) {
            EXPECT_GT(backdropStats(engine->backend()).held, 0u);
        }
        std::string err;
        ASSERT_TRUE(readFrame(engine->backend(), pictures[keep], err)) << err;
    }
    ASSERT_EQ(pictures[0].pixels.size(), pictures[1].pixels.size());
    long differ = 0;
    for (size_t i = 0; i < pictures[0].pixels.size(); ++i) differ += !(pictures[0].pixels[i] == pictures[1].pixels[i]);
    EXPECT_EQ(differ, 0);
}

int linesWith(Engine& e, const std::string& text) {
    int n = 0;
    for (auto& l : e.log().lines()) n += l.find(text) != std::string::npos;
    return n;
}

// Too large a window for a backdrop, a window of one pixel, back to a plain size: each frame
// is drawn, with one line for the size that had none.
TEST(Backdrop, AWindowOfAnySizeGoesOnDrawing) {
    auto engine = hiddenWindowEngine(1280, 720);
    ASSERT_TRUE(engine);
    campInARaid(*engine, 0.6f);
    untilTheBackdropIsUsed(*engine);
    struct Case {
        int w, h;
        bool kept;
    };
    for (Case c : {Case{8000, 8000, false}, Case{1, 1, true}, Case{1280, 720, true}}) {
        resizeWindow(engine->backend(), c.w, c.h);
        const long before = backdropStats(engine->backend()).used;
        if (c.kept)
            untilTheBackdropIsUsed(*engine);
        else
            engine->runFrames(20);
        EXPECT_EQ(engine->backend().screenWidth(), c.w);
        EXPECT_EQ(engine->backend().screenHeight(), c.h);
        EXPECT_EQ(backdropStats(engine->backend()).used > before, c.kept) << c.w << "x" << c.h;
    }
    EXPECT_EQ(linesWith(*engine, "backdrop is not kept for a 8000x8000 window"), 1);
    FramePixels f;
    std::string err;
    ASSERT_TRUE(readFrame(engine->backend(), f, err)) << err;
    // The camp's ground, not a black window.
    long black = 0;
    for (const auto& p : f.pixels) black += p.r == 0 && p.g == 0 && p.b == 0;
    EXPECT_LT(black, static_cast<long>(f.pixels.size()) / 2);
}

// Sets environment variables for as long as it lives, and puts back what was there.
class Environment {
  public:
    void set(const char* name, const char* value) {
        const char* was = std::getenv(name);
        saved_.push_back({name, was ? std::optional<std::string>(was) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A machine whose graphics library cannot be loaded has no accelerated renderer to give: the
// window is drawn by the software one, with one line, and goes on showing the camp.
TEST(Renderer, OneThatCannotBeMadeGivesWayToTheSoftwareOne) {
    Environment env;
    env.set("SDL_RENDER_DRIVER", nullptr); // let SDL look for an accelerated one
    env.set("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1");
    env.set("SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1");
    env.set("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1");
    auto engine = hiddenWindowEngine(1024, 768, true);
    ASSERT_TRUE(engine) << "the window is not given up for want of a graphics library";
    campInARaid(*engine, 1.0f);
    untilTheBackdropIsUsed(*engine);
    engine->runFrames(10);
    EXPECT_EQ(linesWith(*engine, "No accelerated renderer for the window"), 1);
    EXPECT_GT(backdropStats(engine->backend()).used, 0) << "the software renderer draws as a window's does";
    FramePixels f;
    std::string err;
    ASSERT_TRUE(readFrame(engine->backend(), f, err)) << err;
    long black = 0;
    for (const auto& p : f.pixels) black += p.r == 0 && p.g == 0 && p.b == 0;
    EXPECT_LT(black, static_cast<long>(f.pixels.size()) / 2) << "the camp, not a black window";
}

} // namespace
} // namespace castra
