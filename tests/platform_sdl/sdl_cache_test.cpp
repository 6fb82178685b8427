// The picture and text caches: what they rasterise and render again, and what they let go.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/sdl_art.h"
#include "platform/sdl/sdl_text.h"

namespace castra {
namespace {

using sdl::ArtCache;
using sdl::ArtMode;

// Each test draws into a small surface in memory through SDL's software renderer, so no window is
// needed. SetUp writes two SVG pictures into a temporary directory, and the caches under test
// share the one renderer. A test plays frames by hand: it asks a cache for what the frame shows,
// then calls endFrame, which closes the frame for settling and eviction. The outcome is read from
// the counters of rasterisations, renders and textures kept, since those tell a cached answer from
// fresh work. Lines the caches report are collected in log, which stays empty as long as they have
// nothing to report.
class Caches : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / "castra_sdl_caches";
        std::filesystem::create_directories(dir / "art");
        std::ofstream(dir / "art" / "fig.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='96'>"
               "<circle cx='32' cy='48' r='30' fill='#c03020'/></svg>";
        std::ofstream(dir / "art" / "other.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
               "<rect width='64' height='64' fill='#2030c0'/></svg>";
        target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        // The renderer goes before its surface, because a software renderer draws into the
        // surface's memory. The null checks matter: googletest runs TearDown even after a fatal
        // failure in SetUp, when one or both may not exist. The caches are locals of the test
        // bodies and so are already gone by now.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
        std::filesystem::remove_all(dir);
    }
    // The first function turns the cache's relative names into paths in the temporary directory,
    // the second gathers its messages. Both capture the fixture, so the cache must not outlive it.
    std::unique_ptr<ArtCache> art(ArtMode mode) {
        return std::make_unique<ArtCache>(
            renderer, [this](const std::string& rel) { return (dir / rel).string(); },
            [this](const std::string& line) { log.push_back(line); }, mode);
    }
    std::filesystem::path dir;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<std::string> log;
};

// A pinch changes the size every frame: the cache walks through its steps, and only a size
// that then stays gets a picture of its own.
TEST_F(Caches, ZoomingDoesNotRasteriseEveryFrame) {
    auto a = art(ArtMode::ExactSurfaces);
    sdl::DrawnTexture d = a->get("fig", 51, 77, false);
    EXPECT_EQ(d.width, 51);
    EXPECT_EQ(d.height, 77);
    EXPECT_EQ(a->rasterisations(), 1u) << "the first drawing is at its exact size";
    a->endFrame();
    // Fifteen sizes, each shown for a single frame, so none stands long enough to settle. The
    // height is integer arithmetic: 50 wide gives 75 high, 37 gives 55, 36 gives 54.
    for (int w = 50; w >= 36; --w) {
        d = a->get("fig", w, w * 3 / 2, false);
        ASSERT_TRUE(d.valid());
        a->endFrame();
    }
    size_t afterZoom = a->rasterisations();
    // The count includes the first exact drawing, so at most three more pictures may be made over
    // the fifteen frames.
    EXPECT_LE(afterZoom, 4u) << "a zoom from 51 to 36 pixels wide crosses two or three steps";
    // The bounds are inclusive, so this shows the same size for kSettleFrames + 6 frames, a few
    // more than settling takes. The extra frames would reveal a cache that rasterised the settled
    // size more than once.
    for (long f = 0; f <= ArtCache::kSettleFrames + 5; ++f) {
        d = a->get("fig", 36, 54, false);
        a->endFrame();
    }
    EXPECT_EQ(a->rasterisations(), afterZoom + 1) << "the size that stays is rasterised once";
    EXPECT_EQ(d.width, 36);
    EXPECT_EQ(d.height, 54);

    // The mirror image comes from the upright one.
    sdl::DrawnTexture m = a->get("fig", 36, 54, true);
    EXPECT_EQ(a->rasterisations(), afterZoom + 1);
    ASSERT_NE(m.plain, nullptr);
    // A different plain picture with no further rasterisation shows that the mirror is a separate
    // copy made from the upright one's pixels.
    EXPECT_NE(m.plain, d.plain);
    EXPECT_TRUE(log.empty());
}

TEST_F(Caches, GpuModeKeepsAFewSizesAndMirrorsWhileCopying) {
    auto a = art(ArtMode::Scaled);
    sdl::DrawnTexture d = a->get("fig", 51, 77, false);
    ASSERT_NE(d.texture, nullptr);
    EXPECT_GE(d.width, 51) << "never smaller than drawn";
    EXPECT_GE(d.height, 77);
    // One pixel larger than the first request, yet the single rasterisation counted at the end
    // covers this call too: nearby sizes share a picture in this mode.
    a->get("fig", 52, 78, false);
    sdl::DrawnTexture m = a->get("fig", 51, 77, true);
    // The mirrored request gets the same texture with flip set, so the caller has to honour the
    // flag when copying, or the figure faces the wrong way.
    EXPECT_EQ(m.texture, d.texture);
    EXPECT_TRUE(m.flip);
    EXPECT_EQ(a->rasterisations(), 1u);
}

TEST_F(Caches, OverBudgetTheUnusedGoFirst) {
    auto a = art(ArtMode::ExactTextures);
    a->setBudget(1); // everything not drawn in the frame goes
    a->get("fig", 64, 96, false);
    a->endFrame();
    a->get("other", 64, 64, false);
    a->endFrame();
    // The first frame keeps fig although it is over budget, because that frame drew it. The second
    // draws only other, so fig is the one let go and one texture remains.
    EXPECT_EQ(a->textureCount(), 1u);
    size_t before = a->rasterisations();
    a->get("other", 64, 64, false);
    EXPECT_EQ(a->rasterisations(), before) << "the one drawn last frame is still there";
    a->get("fig", 64, 96, false);
    EXPECT_EQ(a->rasterisations(), before + 1) << "the evicted one is drawn again";
}

TEST_F(Caches, TextIsRenderedOncePerSizeAndColour) {
    sdl::TextCache t(renderer, nullptr, [this](const std::string& line) { log.push_back(line); });
    const SDL_Color white{255, 255, 255, 255}, gold{230, 180, 40, 255};
    for (int f = 0; f < 5; ++f) {
        sdl::DrawnTexture d = t.get("Gold 35000", 18, white, false, 0, 0);
        ASSERT_NE(d.texture, nullptr) << (log.empty() ? "" : log.front());
        EXPECT_GT(d.width, d.height);
        t.endFrame();
    }
    EXPECT_EQ(t.renders(), 1u);
    t.get("Gold 35000", 18, gold, false, 0, 0);
    t.get("Gold 35000", 24, white, false, 0, 0);
    // One render for the five white frames, one for gold and one for size 24: colour and size both
    // tell entries apart.
    EXPECT_EQ(t.renders(), 3u);
    sdl::DrawnTexture wrapped = t.get("a long line of text to wrap", 18, white, false, 60, -1);
    sdl::DrawnTexture lines = t.get("two\nlines", 18, white, false, 0, 0);
    sdl::DrawnTexture one = t.get("two", 18, white, false, 0, 0);
    EXPECT_LE(wrapped.width, 60);
    // Compared with a single line rather than a fixed height, so the check does not depend on the
    // font: if one line is 20 pixels high, two must be more than 30.
    EXPECT_GT(lines.height, one.height * 3 / 2);
    EXPECT_FALSE(t.get("   ", 18, white, false, 0, 0).valid());
    t.get("\xff\xfe broken", 18, white, false, 0, 0); // not UTF-8: drawn as it can be, or not at all

    // A label whose text changes every frame does not pile up textures.
    t.setBudget(8);
    // Fifty different strings, each used in one frame only, so every earlier label is free to be
    // evicted when a frame ends.
    for (int f = 0; f < 50; ++f) {
        t.get("Timer " + std::to_string(f), 18, white, false, 0, 0);
        t.endFrame();
    }
    EXPECT_LE(t.textureCount(), 8u);
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace castra
