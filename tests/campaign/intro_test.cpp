// The intro draws the logo and opens the camp once; swaying, fading and the adverts button.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "campaign/intro.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

// Each test builds a TestWorld, loads a scene from inline XML or by name, steps it frame by frame
// and reads the outcome from the draw list, the log or the components. The intro is tested in
// three stages: where its logo is drawn, when it switches to sc1, and how often it asks for that
// scene. The remaining tests give swaying, fading and the advert button small scenes of their own.
// Timing is counted in frames, so a test has to load its scene and set up its device values before
// it advances the world.
const char* kIntro = R"(<scene name="intro">
  <object name="Main Camera"><Camera2D/></object>
  <object name="Intro"><introCS zelogo="logo"/></object>
</scene>)";

// ---- the logo ------------------------------------------------------------------------------

struct ScreenCase {
    int w, h;
    Rect expected;
};

class IntroLogo : public ::testing::TestWithParam<ScreenCase> {};

// The logo is drawn, each frame, in the rectangle scaled from 480 x 320 at 1024 pixels high and
// centred on the whole-number halves of the screen.
TEST_P(IntroLogo, IsDrawnInItsRectangle) {
    // For 1920 x 1080 the scale is 1080 / 1024 = 1.0546875, so the logo is 506.25 x 337.5. Half
    // the screen is 960, and 960 - 253.125 gives the expected x of 706.875.
    const ScreenCase& c = GetParam();
    test::TestWorld world(1, c.w, c.h);
    std::string err;
    ASSERT_TRUE(world.loadText(kIntro, err, "intro")) << err;
    for (int frame = 0; frame < 3; ++frame) {
        world.frames(1);
        const auto& gui = world.e().drawList().gui;
        // This has to be an ASSERT, because the checks below index gui[0]. Requiring exactly one
        // entry on three successive frames also shows that draws do not pile up from frame to
        // frame.
        ASSERT_EQ(gui.size(), 1u) << "frame " << frame;
        EXPECT_EQ(gui[0].texture, "logo");
        EXPECT_FLOAT_EQ(gui[0].rect.x, c.expected.x);
        EXPECT_FLOAT_EQ(gui[0].rect.y, c.expected.y);
        EXPECT_FLOAT_EQ(gui[0].rect.w, c.expected.w);
        EXPECT_FLOAT_EQ(gui[0].rect.h, c.expected.h);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, IntroLogo,
                         ::testing::Values(ScreenCase{1920, 1080, {706.875f, 371.25f, 506.25f, 337.5f}},
                                           ScreenCase{1280, 720, {471.25f, 247.5f, 337.5f, 225.0f}},
                                           // odd sizes: the halves drop their remainder
                                           ScreenCase{1281, 721, {471.015625f, 247.34375f, 337.96875f, 225.3125f}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) {
                             // Test names accept letters, digits and underscores, so the sizes are
                             // joined with a plain x, as in 1920x1080.
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// The smaller of the two ratios sets the scale. For 64 x 64 in 480 x 320 they are 7.5 and 5, so
// the picture becomes 320 x 320 and the spare 160 of width is halved: 100 + 80 = 180. For 960 x
// 320 the ratio 0.5 wins, giving 480 x 160 and y = 50 + 80 = 130.
TEST(IntroLogo, APictureOfOtherProportionsIsFittedInsideAndCentred) {
    Rect box{100, 50, 480, 320};
    Rect square = introCS::fitInside(box, {64, 64});
    EXPECT_FLOAT_EQ(square.w, 320);
    EXPECT_FLOAT_EQ(square.h, 320);
    EXPECT_FLOAT_EQ(square.x, 180);
    EXPECT_FLOAT_EQ(square.y, 50);
    Rect wide = introCS::fitInside(box, {960, 320});
    EXPECT_FLOAT_EQ(wide.w, 480);
    EXPECT_FLOAT_EQ(wide.h, 160);
    EXPECT_FLOAT_EQ(wide.y, 130);
    // A picture whose size is not known fills the rectangle.
    EXPECT_EQ(introCS::fitInside(box, {0, 0}), box);
}

// ---- opening the camp ----------------------------------------------------------------------

TEST(IntroScene, OpensTheCampHalfASecondAfterItStarts) {
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("intro", &err)) << err;
    // Zero means not switched yet, and the loop stops at the first frame that ends in sc1. If 90
    // frames pass without a switch it stays zero and fails the lower bound below.
    int switchedAt = 0;
    for (int frame = 1; frame <= 90 && switchedAt == 0; ++frame) {
        world.frames(1);
        if (world.scene().name() == "sc1") switchedAt = frame;
    }
    // The intro starts on frame 1; half a second is 30 frames of 1/60 s.
    EXPECT_GE(switchedAt, 31);
    EXPECT_LE(switchedAt, 33);
    EXPECT_TRUE(world.e().log().contains("RAM:" + std::to_string(Device::physicalMemoryMB()) + " MB"));
}

// A content folder holding the intro but no camp: each request for the camp fails with a log
// line and the intro stays, so every request shows.
class IntroWithoutCamp : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        dir_ = fs::path(::testing::TempDir()) / "intro_without_camp";
        // A folder left by an interrupted run could hold other content, so it is cleared before
        // the new one is built.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        // The stream is a temporary that closes at the end of the statement, so the scene is fully
        // written before the test loads it.
        std::ofstream(dir_ / "scenes" / "intro.xml") << kIntro;
        std::ofstream(dir_ / "tags.txt") << "\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(IntroWithoutCamp, AsksForTheCampExactlyOnceWhateverTheDrawings) {
    test::TestWorld world(1, 1280, 720, dir_.string());
    // Setting the memory before the scene loads makes the RAM line the same on any machine, so the
    // last check can name 3072.
    world.e().device().setSystemMemorySizeMB(3072);
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("intro", &err)) << err;
    // This pointer is used over all 240 frames, which relies on the failed requests leaving the
    // intro scene in place.
    auto* intro = world.scene().FindAny("Intro")->GetComponent<introCS>();
    ASSERT_NE(intro, nullptr);

    // Recounts the whole log on each call. Searching backwards from position 0 can match only at
    // the start of a line, so this is a prefix test.
    auto requests = [&] {
        const auto& lines = world.e().log().lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("Scene \"sc1\" not loaded", 0) == 0; });
    };
    long firstAt = 0;
    // The run lasts four seconds at 60 frames a second, far past the half second, so a request
    // repeated later would be counted too.
    for (int frame = 1; frame <= 240; ++frame) {
        world.frames(1);
        // The interface may be drawn several times a frame.
        intro->OnGUI();
        intro->OnGUI();
        if (firstAt == 0 && requests() > 0) firstAt = frame;
        // The flag must stay false through frame 29. The frames just after that are left unchecked
        // because the request may fall anywhere from 30 to 33.
        if (frame < 30) {
            EXPECT_FALSE(intro->levelLoaded) << "frame " << frame;
        }
    }
    EXPECT_EQ(requests(), 1);
    EXPECT_TRUE(intro->levelLoaded);
    EXPECT_GE(firstAt, 30);
    EXPECT_LE(firstAt, 33);
    EXPECT_EQ(world.scene().name(), "intro");
    EXPECT_TRUE(world.e().log().contains("RAM:3072 MB"));
}

// ---- swaying -------------------------------------------------------------------------------

TEST(Slide, SwaysBackAndForthAlongXOnly) {
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.loadText(R"(<scene>
  <object name="Arrow" x="100" y="40" z="3"><Slide/><Panel x="10" y="5"/></object>
</scene>)",
                               err))
        << err;
    GameObject* arrow = world.scene().Find("Arrow");
    auto* panel = arrow->GetComponent<Panel>();
    std::vector<float> offset; // x - 100 after each frame
    // 18 frames lead in to the right edge, then three full periods of 74 frames follow, so the
    // last two can be compared with the one before.
    for (int frame = 0; frame < 18 + 74 * 3; ++frame) {
        world.frames(1);
        offset.push_back(arrow->position().x - 100);
        ASSERT_EQ(arrow->position().y, 40);
        ASSERT_EQ(arrow->position().z, 3);
        // The widget on the object sways with it.
        ASSERT_FLOAT_EQ(panel->x - 10, offset.back());
    }
    // Right one unit a frame for 18 frames, then 37 frames left and 37 right, without end.
    for (int f = 0; f < 18; ++f) EXPECT_EQ(offset[f], f + 1) << f;
    // At f = 18 this gives 17, and at f = 54 it gives -19, the left edge. The next range climbs
    // from -18 at f = 55 back to 18 at f = 91, so the swing is one unit longer on the left than on
    // the right.
    for (int f = 18; f < 18 + 37; ++f) EXPECT_EQ(offset[f], 18 - (f - 17)) << f;
    for (int f = 18 + 37; f < 18 + 74; ++f) EXPECT_EQ(offset[f], -19 + (f - 18 - 36)) << f;
    for (size_t f = 18 + 74; f < offset.size(); ++f) EXPECT_EQ(offset[f], offset[f - 74]) << f;
    EXPECT_EQ(*std::max_element(offset.begin(), offset.end()), 18);
    EXPECT_EQ(*std::min_element(offset.begin(), offset.end()), -19);
}

// ---- fading in -----------------------------------------------------------------------------

TEST(FadeIn, APanelIsFullyShownAfterAHundredFrames) {
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.loadText(R"(<scene>
  <object name="Fading"><FadeIn/><Panel/>
    <object name="Caption"><Label text="Ave"/></object>
  </object>
  <object name="Later" active="false"><FadeIn/><Panel/></object>
</scene>)",
                               err))
        << err;
    GameObject* fading = world.scene().Find("Fading");
    auto* fade = fading->GetComponent<FadeIn>();
    auto* panel = fading->GetComponent<Panel>();
    // The caption has no FadeIn of its own, so its alpha shows that the fade reaches labels below
    // the panel's object.
    auto* caption = world.scene().Find("Caption")->GetComponent<Label>();

    world.frames(1);
    EXPECT_FLOAT_EQ(panel->alpha, 0.01f); // from transparent, one step a frame
    EXPECT_FLOAT_EQ(caption->alpha, 0.01f);
    world.frames(49);
    // Fifty added steps of 0.01 gather rounding error, hence a tolerance here, while the finished
    // fade is compared with exactly 1.
    EXPECT_NEAR(panel->alpha, 0.5f, 1e-6);
    world.frames(49);
    EXPECT_LT(panel->alpha, 1.0f);
    EXPECT_FALSE(fade->fadedin);
    world.frames(1); // frame 100
    EXPECT_EQ(panel->alpha, 1.0f);
    EXPECT_EQ(caption->alpha, 1.0f);
    EXPECT_TRUE(fade->fadedin);
    world.frames(20);
    EXPECT_EQ(panel->alpha, 1.0f);

    // A panel shown later starts from transparent when it is first active.
    GameObject* later = world.scene().FindAny("Later");
    auto* laterPanel = later->GetComponent<Panel>();
    // After 120 frames the inactive panel still has its full alpha, so the fade neither ran nor
    // reset it while hidden.
    EXPECT_EQ(laterPanel->alpha, 1.0f);
    later->SetActive(true);
    world.frames(1);
    EXPECT_FLOAT_EQ(laterPanel->alpha, 0.01f);
}

// ---- adverts -------------------------------------------------------------------------------

class CountingAds : public AdProvider {
public:
    // The count is held by reference because the device takes ownership of the provider, and the
    // test still has to read the number afterwards.
    CountingAds(bool loaded, int& shows) : loaded_(loaded), shows_(shows) {}
    bool isLoaded() override { return loaded_; }
    void show() override { ++shows_; }

private:
    bool loaded_;
    int& shows_;
};

TEST(AdsShow, ShowsAnAdvertOnlyWhenOneIsLoaded) {
    const char* scene = R"(<scene>
  <object name="AdButton"><AdsShow/><Button onClick="AdsShow.ShowAd" width="200" height="60"/></object>
</scene>)";
    // Each pass gets a new world and a new count, so the second result owes nothing to the first.
    for (bool loaded : {false, true}) {
        test::TestWorld world;
        int shows = 0;
        world.e().device().setAdProvider(std::make_unique<CountingAds>(loaded, shows));
        std::string err;
        ASSERT_TRUE(world.loadText(scene, err)) << err;
        world.frames(1);
        // The tap must report the button in both passes. Without that, a count of zero could mean
        // a missed tap instead of an advert that was not loaded.
        EXPECT_EQ(world.e().dispatchTap({640, 360}), "button");
        EXPECT_EQ(shows, loaded ? 1 : 0) << "loaded " << loaded;
    }
}

} // namespace
} // namespace castra
