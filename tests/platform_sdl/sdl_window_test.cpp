// Desktop manners of the window: it fits the display's usable area, --window chooses its size,
// and frames come no faster than the display shows them when vsync does not pace them.

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/sdl/sdl_backend.h"

namespace castra {
namespace {

TEST(WindowSize, FitsTheUsableAreaKeepingItsShape) {
    struct Case {
        int w, h, areaW, areaH, fitW, fitH;
    };
    for (Case c : {Case{1280, 720, 1920, 1040, 1280, 720},   // it fits: kept
                   Case{1280, 720, 1008, 720, 1008, 567},    // a 1024 x 768 display less its panels
                   Case{1280, 720, 1280, 600, 1066, 600},    // too tall
                   Case{1920, 1080, 1280, 720, 1280, 720},   // exactly the area
                   Case{1280, 720, 0, 0, 1280, 720}}) {      // an area the system will not give
        int w = c.w, h = c.h;
        fitWindowSize(w, h, c.areaW, c.areaH);
        EXPECT_EQ(w, c.fitW) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(h, c.fitH) << c.areaW << "x" << c.areaH;
    }
}

TEST(WindowSize, TheCommandLineTakesWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    for (Case c : {Case{"1024x768", true, 1024, 768}, Case{"1920x1080", true, 1920, 1080}, Case{"64x64", true, 64, 64},
                   Case{"63x100", false, 0, 0}, Case{"1024", false, 0, 0}, Case{"x768", false, 0, 0},
                   Case{"1024x", false, 0, 0}, Case{"1024 x768", false, 0, 0}, Case{"-5x100", false, 0, 0},
                   Case{"99999x100", false, 0, 0}, Case{"10x10x10", false, 0, 0}}) {
        int w = 0, h = 0;
        EXPECT_EQ(parseWindowSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

TEST(FramePacing, WaitsOutTheDisplaysFrameUnlessVsyncHolds) {
    const double p = 1.0 / 60;
    EXPECT_DOUBLE_EQ(frameWait(0.004, p, false), p - 0.004);
    EXPECT_DOUBLE_EQ(frameWait(0.0, 1.0 / 144, false), 1.0 / 144); // a fast display: its own refresh
    EXPECT_EQ(frameWait(0.004, p, true), 0);                      // vsync paces it
    EXPECT_EQ(frameWait(0.02, p, false), 0);                      // late already
    EXPECT_EQ(frameWait(-1, p, false), 0);                        // a clock that went back
}

// An offscreen picture takes the --window size.
TEST(WindowSize, AnOffscreenPictureHasTheAskedSize) {
    SdlOptions o;
    o.offscreen = true;
    o.width = 1024;
    o.height = 768;
    std::string err;
    auto b = makeSdlBackend(o, err);
    ASSERT_NE(b, nullptr) << err;
    EXPECT_EQ(b->screenWidth(), 1024);
    EXPECT_EQ(b->screenHeight(), 768);
}

} // namespace
} // namespace castra
