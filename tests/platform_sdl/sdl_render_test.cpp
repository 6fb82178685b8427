// What the window backend puts on screen, read back from its offscreen frame.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_art.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/time.h"
#include "sdl_world.h"

namespace castra {
namespace {

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kMagenta;
using test::kRed;
using test::Px;
using test::SdlWorld;

// Draws one picture in a screen rectangle from OnGUI.
class GuiProbe : public Behaviour {
    CASTRA_COMPONENT(GuiProbe)
  public:
    // Set both fields before a frame runs, since OnGUI reads them. The rectangle is in screen
    // pixels with y down.
    Rect rect;
    std::string texture;
    void OnGUI() override { engine().guiDrawTexture(rect, texture); }
};

// Counts the pixels that satisfy pred from x0, y0 up to but not including x1, y1, so 576 to 704 is
// 128 columns. The bounds are clamped to the frame, so a rectangle that reaches past an edge reads
// nothing outside it, and an empty one gives 0.
int countIn(const FramePixels& f, int x0, int y0, int x1, int y1, auto pred) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(f.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(f.width, x1); ++x)
            n += pred(f.at(x, y)) ? 1 : 0;
    return n;
}

struct MapCase {
    const char* name;
    int screenW, screenH;
    float camX, camY, zoom;
    float spriteX, spriteY;
};

class SpritePlacement : public ::testing::TestWithParam<MapCase> {};

// The sprite lands where the camera says a world point is, at the camera's scale.
TEST_P(SpritePlacement, SpriteCoversItsRectangleOnly) {
    const MapCase& c = GetParam();
    SdlWorld w(c.screenW, c.screenH);
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    w.writeSvg("red", 100, 100, "#ff0000");
    GameObject* cam = w.camera(c.camX, c.camY, c.zoom);
    w.sprite("red", c.spriteX, c.spriteY, 100, 100);
    w.e().runFrame();
    FramePixels f = w.frame();
    ASSERT_EQ(f.width, c.screenW);
    ASSERT_EQ(f.height, c.screenH);

    auto* camera = cam->GetComponent<Camera2D>();
    const float sw = static_cast<float>(c.screenW), sh = static_cast<float>(c.screenH);
    Vec2 centre = camera->worldToScreen({c.spriteX, c.spriteY}, sw, sh);
    Vec2 corner = camera->worldToScreen({c.spriteX + 50, c.spriteY + 50}, sw, sh);
    // Half the sprite's side in screen pixels. The corner is 50 world units from the centre of a
    // 100-unit sprite, so the difference already holds the camera's scale. In the "Centre" case
    // the sprite's middle comes out at 840, 260 and half is 50.
    const float half = corner.x - centre.x;
    ASSERT_NEAR(centre.y - corner.y, half, 0.01f) << "y is up in the world, down on screen";
    auto px = [&](float x, float y) { return f.at(static_cast<int>(x), static_cast<int>(y)); };
    EXPECT_EQ(px(centre.x, centre.y), kRed);
    // Two opposite corners, taken two pixels inside so that rounding or a softened edge cannot
    // decide the result.
    EXPECT_EQ(px(centre.x - half + 2, centre.y - half + 2), kRed);
    EXPECT_EQ(px(centre.x + half - 2, centre.y + half - 2), kRed);
    for (Vec2 d : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}}) {
        // Three pixels past the middle of each edge: in "Centre" the right-hand probe is at 840 +
        // 53 = 893. A sprite drawn clearly too large or shifted sideways turns one of the four
        // red.
        Vec2 out = centre + d * (half + 3);
        EXPECT_EQ(px(out.x, out.y), kBlack) << "outside the sprite, direction " << d.x << "," << d.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, SpritePlacement,
                         ::testing::Values(MapCase{"Centre", 1280, 720, 0, 0, 1, 200, 100},
                                           MapCase{"SmallScreenZoomedOut", 640, 360, 100, -50, 0.5f, 300, 0},
                                           MapCase{"ZoomedIn", 1280, 720, 0, 0, 2, -100, 50},
                                           MapCase{"TallerScreen", 1920, 1080, -40, 30, 0.6f, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SdlRender, NearerSpritesCoverFartherOnesWhateverTheirOrder) {
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    w.writeSvg("red", 10, 10, "#ff0000");
    w.writeSvg("blue", 10, 10, "#0000ff");
    w.camera();
    // Both sprites are centred on the origin. Drawing in creation order would put blue on top, so
    // red at the centre shows the sort by z, where the smaller value is nearer to the camera at z
    // -10.
    w.sprite("red", 0, 0, 100, 100, 1);  // nearer, made first
    w.sprite("blue", 0, 0, 200, 200, 5); // farther
    w.e().runFrame();
    FramePixels f = w.frame();
    EXPECT_EQ(f.at(640, 360), kRed);
    EXPECT_EQ(f.at(640 + 80, 360), kBlue);
}

TEST(SdlRender, FlipMirrorsThePictureAndColourTintsIt) {
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    w.writeSvg("halves", 100, 50, "#ff0000", "#0000ff");
    w.writeSvg("white", 10, 10, "#ffffff");
    w.camera();
    w.sprite("halves", -300, 0, 100, 50);
    w.sprite("halves", 0, 0, 100, 50)->flipX = true;
    Sprite* faded = w.sprite("white", 300, 0, 100, 100);
    faded->colour = {1, 1, 1, 0.5f};
    Sprite* tinted = w.sprite("white", 300, 200, 100, 100);
    // The colour multiplies the picture's own, which is why the picture is white: white times {0,
    // 1, 0} is pure green.
    tinted->colour = {0, 1, 0, 1};
    w.e().runFrame();
    FramePixels f = w.frame();
    EXPECT_EQ(f.at(640 - 300 - 30, 360), kRed);
    EXPECT_EQ(f.at(640 - 300 + 30, 360), kBlue);
    EXPECT_EQ(f.at(640 - 30, 360), kBlue) << "flipped: the right half shows on the left";
    EXPECT_EQ(f.at(640 + 30, 360), kRed);
    Px half = f.at(640 + 300, 360);
    EXPECT_NEAR(half.r, 128, 3) << "half transparent white over black";
    EXPECT_EQ(half.r, half.g);
    EXPECT_EQ(f.at(640 + 300, 360 - 200), kGreen);
}

// The ground repeats its tile from the lower-left corner and the last column is cut.
TEST(SdlRender, TiledSpriteRepeatsAndCutsItsTile) {
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    w.writeSvg("tile", 50, 50, "#ff0000", "#0000ff");
    w.camera();
    GameObject* o = w.scene().CreateObject("ground");
    o->setPosition({62.5f, 25, 0}); // covers x 0..125, y 0..50
    auto* t = o->AddComponent<TiledSprite>();
    t->texture = "tile";
    // 125 / 50 gives two whole tiles and half of a third. The cut tile shows its left 25 units,
    // all red, so no blue follows x = 100.
    t->width = 125;
    t->height = 50;
    t->tileWidth = 50;
    t->tileHeight = 50;
    w.e().runFrame();
    FramePixels f = w.frame();
    const int y = 360 - 25;
    struct Probe {
        int x;
        Px want;
    };
    // 10 and 40 fall in the two halves of the first tile, 60 and 90 in those of the second, 110
    // and 122 in the cut third, where a tile squeezed into the remaining 25 units would show blue
    // at 122. The last two lie just outside either end.
    for (Probe p : {Probe{10, kRed}, Probe{40, kBlue}, Probe{60, kRed}, Probe{90, kBlue}, Probe{110, kRed},
                    Probe{122, kRed}, Probe{128, kBlack}, Probe{-3, kBlack}})
        EXPECT_EQ(f.at(640 + p.x, y), p.want) << "x offset " << p.x;
    EXPECT_EQ(f.at(640 + 10, 360 - 55), kBlack) << "above the area";
}

TEST(SdlRender, WidgetsDrawInScreenSpace) {
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    w.camera(0, 0, 1, {0, 0, 0, 1});
    GameObject* ui = w.scene().CreateObject("ui");
    auto* panel = ui->AddComponent<Panel>();
    // The anchor names the screen corner that x and y are measured from, with y down, so the panel
    // covers x 10..110 and y 10..60.
    panel->anchor = "topleft";
    panel->x = 10;
    panel->y = 10;
    panel->width = 100;
    panel->height = 50;
    panel->colour = {0, 1, 0, 1};

    GameObject* barObj = w.scene().CreateObject("bar");
    auto* bar = barObj->AddComponent<ProgressBar>();
    bar->anchor = "topleft";
    bar->x = 200;
    bar->y = 10;
    bar->width = 200;
    bar->height = 20;
    // A quarter of 200 is 50 pixels: red from x 200 to 250, blue from there to 400.
    bar->value = 0.25f;
    bar->fillColour = {1, 0, 0, 1};
    bar->backColour = {0, 0, 1, 1};

    GameObject* buttonObj = w.scene().CreateObject("button");
    auto* button = buttonObj->AddComponent<Button>();
    // No anchor or offset is set, so the button sits in the middle of the screen: x 540..740, y
    // 330..390.
    button->width = 200;
    button->height = 60;
    button->colour = {0, 0, 1, 1};
    button->text = "Go";

    GameObject* labelObj = w.scene().CreateObject("label");
    auto* label = labelObj->AddComponent<Label>();
    label->anchor = "bottom";
    label->y = -20;
    label->width = 400;
    label->height = 60;
    label->text = "Castra";
    label->fontSize = 40;
    label->colour = {1, 1, 1, 1};

    w.e().runFrame();
    FramePixels f = w.frame();
    EXPECT_EQ(f.at(60, 35), kGreen);
    EXPECT_EQ(f.at(150, 35), kBlack);
    EXPECT_EQ(f.at(225, 20), kRed) << "the filled quarter of the bar";
    EXPECT_EQ(f.at(350, 20), kBlue) << "the rest of the bar";
    EXPECT_EQ(f.at(640, 360 - 25), kBlue) << "the button's face";
    EXPECT_EQ(f.at(640 + 120, 360), kBlack);

    // Asking for all three channels counts white text with most of its softened edge, and leaves
    // out the pure red, green and blue of the other widgets.
    auto lit = [](Px p) { return p.r > 100 && p.g > 100 && p.b > 100; };
    // Label rect: x 440..840, y 640..700.
    EXPECT_GT(countIn(f, 440, 640, 840, 700, lit), 50) << "the label's text is drawn";
    EXPECT_EQ(countIn(f, 0, 600, 1280, 639, lit) + countIn(f, 0, 701, 1280, 720, lit), 0)
        << "and stays in its rectangle";
    EXPECT_GT(countIn(f, 540, 330, 740, 390, lit), 10) << "the button's text";

    // Fading a widget out removes it.
    panel->alpha = 0;
    w.e().runFrame();
    EXPECT_EQ(w.frame().at(60, 35), kBlack);
}

TEST(SdlRender, ImmediateModePictureIsDrawnLastWithoutBlending) {
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    w.writeFile("art/ghost.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                 "<rect width='10' height='10' fill='#ff0000' fill-opacity='0.5'/></svg>");
    w.camera();
    GameObject* ui = w.scene().CreateObject("ui");
    auto* panel = ui->AddComponent<Panel>();
    panel->colour = {0, 1, 0, 1};
    panel->width = 400;
    panel->height = 400;
    auto* probe = ui->AddComponent<GuiProbe>();
    probe->rect = {590, 310, 100, 100};
    probe->texture = "ghost";
    w.e().runFrame();
    FramePixels f = w.frame();
    Px p = f.at(640, 360);
    // Ordinary blending of half transparent red over green would give about 128 in both channels.
    // Red above 200 with no green at all means the picture's colour replaced what was there.
    EXPECT_GT(p.r, 200);
    EXPECT_EQ(p.g, 0) << "the green panel does not show through";
    EXPECT_EQ(f.at(560, 360), kGreen);
}

struct BadPicture {
    const char* name;
    const char* content; // null: no file at all
};

class BrokenPictures : public ::testing::TestWithParam<BadPicture> {};

// A picture that cannot be had shows as a checker board and is logged once, by its file.
TEST_P(BrokenPictures, DrawPlaceholderAndLogOnce) {
    const BadPicture& c = GetParam();
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    if (c.content) w.writeFile(std::string("art/") + c.name + ".svg", c.content);
    w.camera();
    w.sprite(c.name, 0, 0, 128, 128);
    // This sprite shares its texture with the first, so the log count at the end also shows that
    // two users of one broken picture do not log it twice.
    w.sprite(c.name, 300, 0, 0, 0); // its own size: the placeholder's
    // Several frames, so that a load tried and logged anew on every frame would show up in that
    // count.
    w.e().runFrames(3);
    FramePixels f = w.frame();
    int magenta = countIn(f, 576, 296, 704, 424, [](Px p) { return p == kMagenta; });
    int black = countIn(f, 576, 296, 704, 424, [](Px p) { return p == kBlack; });
    // Each colour must fill over a third of the 16384 pixels, which leaves the board's layout
    // free. The exact sum below then rules out a third colour, such as smoothing would mix when 64
    // pixels are stretched to 128.
    EXPECT_GT(magenta, 128 * 128 / 3);
    EXPECT_GT(black, 128 * 128 / 3);
    EXPECT_EQ(magenta + black, 128 * 128);
    // Without a size of its own the sprite takes the placeholder's: 64 x 64 round x = 940.
    Vec2 size = w.e().backend().textureSize(c.name);
    EXPECT_EQ(size.x, sdl::ArtCache::kPlaceholderSize);
    EXPECT_EQ(size.y, sdl::ArtCache::kPlaceholderSize);
    // The sprite covers x 908..972 and y 328..392. This counts the block one pixel inside it,
    // where half of 62 * 62 is 1922.
    EXPECT_EQ(countIn(f, 909, 329, 971, 391, [](Px p) { return p == kMagenta; }), 62 * 62 / 2);
    EXPECT_EQ(countIn(f, 860, 300, 1020, 420, [](Px p) { return p == kMagenta; }), 64 * 64 / 2)
        << "and nothing beyond it";
    EXPECT_EQ(w.logLinesWith(std::string(c.name) + ".svg"), 1);
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrokenPictures,
                         ::testing::Values(BadPicture{"missing", nullptr},
                                           BadPicture{"garbage", "not a picture"},
                                           BadPicture{"wrongroot", "<html><body/></html>"},
                                           BadPicture{"truncated", "<svg width='10' height='10'><rect"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SdlRender, PngPictureIsUsedWhenThereIsNoSvg) {
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    // No SVG of this name is written, so the PNG is the only candidate. IMG_SavePNG returns 0 on
    // success and needs the art folder, which SdlWorld has already made.
    ASSERT_EQ(IMG_SavePNG(s, (w.dir / "art" / "bluepng.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    w.e().emptyScene("t");
    w.camera();
    w.sprite("bluepng", 0, 0, 0, 0);
    w.e().runFrame();
    Vec2 size = w.e().backend().textureSize("bluepng");
    EXPECT_EQ(size.x, 20);
    EXPECT_EQ(size.y, 10);
    FramePixels f = w.frame();
    EXPECT_EQ(f.at(640 + 8, 360 + 3), kBlue);
    EXPECT_EQ(f.at(640 + 12, 360), kBlack);
}

TEST(SdlRender, OffscreenClockIsExactlySixtiethsOfASecond) {
    SdlWorld w;
    ASSERT_TRUE(w.ok());
    w.e().emptyScene("t");
    w.e().runFrames(30);
    // 30 frames of 1/60 second make 0.5. A clock read from the system could not meet this to
    // within a few units in the last place.
    EXPECT_DOUBLE_EQ(w.e().time().realtimeSinceStartup, 0.5);
    EXPECT_FLOAT_EQ(w.e().time().deltaTime, 1.0f / 60.0f);
}

TEST(SdlRender, ScreenshotWritesTheLastFrame) {
    SdlWorld w(320, 180);
    ASSERT_TRUE(w.ok());
    std::string err;
    std::string path = (w.dir / "shot.png").string();
    EXPECT_FALSE(saveScreenshot(w.e().backend(), path, err)) << "nothing drawn yet";
    w.e().emptyScene("t");
    w.writeSvg("red", 10, 10, "#ff0000");
    w.camera(0, 0, 1, {0, 0, 1, 1});
    w.sprite("red", 0, 0, 100, 100);
    w.e().runFrame();
    ASSERT_TRUE(saveScreenshot(w.e().backend(), path, err)) << err;
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    // Loading picks a pixel format from the file, so the picture is converted to one known layout
    // before it is read as 32-bit values.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 320);
    EXPECT_EQ(argb->h, 180);
    // The pitch is the row length in bytes and may include padding, so it is divided by 4 to count
    // pixels. With a pitch of 1280, pixel 160, 90 is at 90 * 320 + 160 = 28960.
    auto at = [&](int x, int y) { return static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x]; };
    EXPECT_EQ(at(160, 90), 0xffff0000u);
    EXPECT_EQ(at(5, 5), 0xff0000ffu);
    SDL_FreeSurface(argb);

    EXPECT_FALSE(saveScreenshot(w.e().backend(), (w.dir / "no" / "such" / "dir.png").string(), err));
    EXPECT_NE(err.find("dir.png"), std::string::npos) << err;
    HeadlessBackend headless;
    EXPECT_FALSE(saveScreenshot(headless, path, err));
}

struct SizeCase {
    const char* name;
    const char* svg;
    bool ok;
    float w, h;
};

class SvgSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SvgSize, ReadsTheDeclaredSize) {
    const SizeCase& c = GetParam();
    float w = -1, h = -1;
    EXPECT_EQ(svgNaturalSize(c.svg, w, h), c.ok);
    if (c.ok) {
        EXPECT_NEAR(w, c.w, 0.01f);
        EXPECT_NEAR(h, c.h, 0.01f);
    }
}

// A point is 4/3 of a pixel, so 72pt is 96 and 36pt is 48. A lone width takes its height from the
// view box's proportions: 600 * 150 / 300 = 300. A percentage gives no size of its own, so the
// view box decides. A negative size and a root other than svg are refused.
INSTANTIATE_TEST_SUITE_P(
    Svg, SvgSize,
    ::testing::Values(SizeCase{"Pixels", "<svg width='256' height='181'/>", true, 256, 181},
                      SizeCase{"PxUnitAndFraction", "<svg width='12.5px' height=' 40px '/>", true, 12.5f, 40},
                      SizeCase{"Points", "<svg width='72pt' height='36pt'/>", true, 96, 48},
                      SizeCase{"ViewBoxOnly", "<svg viewBox='0 0 300 150'/>", true, 300, 150},
                      SizeCase{"WidthAndViewBox", "<svg width='600' viewBox='0,0,300,150'/>", true, 600, 300},
                      SizeCase{"PercentFallsBackOnViewBox",
                               "<svg width='100%' height='100%' viewBox='0 0 30 20'/>", true, 30, 20},
                      SizeCase{"NoSize", "<svg><rect/></svg>", false, 0, 0},
                      SizeCase{"NegativeSize", "<svg width='-5' height='5'/>", false, 0, 0},
                      SizeCase{"NotSvg", "<html width='5' height='5'/>", false, 0, 0},
                      SizeCase{"NotXml", "svg width=5", false, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// Zooming walks through a few cached sizes: the raster is never smaller than what is drawn
// and never more than a step of 2^(1/4) larger.
TEST(SdlArt, RasterScaleStepsCoverTheDrawnSize) {
    // Step n stands for a raster scale of 2^(n/4): 2.0 is 2^(4/4), hence 4, and 0.5 is 2^(-4/4),
    // hence -4.
    EXPECT_EQ(sdl::ArtCache::scaleStep(1.0f, 256, 181), 0);
    EXPECT_EQ(sdl::ArtCache::scaleStep(2.0f, 256, 181), 4);
    EXPECT_EQ(sdl::ArtCache::scaleStep(0.5f, 256, 181), -4);
    // The factor 1.013 is much finer than a step, so about thirteen scales are tried within each
    // one.
    for (float s = 0.05f; s < 6.0f; s *= 1.013f) {
        int step = sdl::ArtCache::scaleStep(s, 256, 181);
        float raster = std::exp2(static_cast<float>(step) / 4.0f);
        // The lower limit allows for float rounding, and 1.19 is just above 2^(1/4), about 1.1892.
        EXPECT_GE(raster, s * 0.999f) << s;
        EXPECT_LT(raster, s * 1.19f) << s;
    }
    // A huge zoom stops at the largest raster.
    int step = sdl::ArtCache::scaleStep(1000.0f, 256, 181);
    EXPECT_LE(256 * std::exp2(static_cast<float>(step) / 4.0f), sdl::ArtCache::kMaxRaster + 0.5f);
    // A scale that is not a number has no step of its own and falls back on 0.
    EXPECT_EQ(sdl::ArtCache::scaleStep(std::nanf(""), 256, 181), 0);
}

} // namespace
} // namespace castra
