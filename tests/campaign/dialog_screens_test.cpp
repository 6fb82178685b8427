// Every dialog of the campaign, with every text the director puts in it, in both languages and at
// six window sizes, three of them held in the hand: drawn by the window backend (offscreen), kept
// as a picture to look at, and every text measured against its label's box. A dialog of the
// director's with no picture fails.
//
// The pictures go to dialog-screenshots/ under the test's working folder (or the folder named
// by CASTRA_SCREENSHOT_DIR).

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <functional>

#include "camp/building_creator.h"
#include "camp/catalogue.h"
#include "campaign/top_manager.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/texts.h"
#include "state/classwide.h"
#include "ui/competitions.h"
#include "ui/hint_pointer.h"
#include "ui/menus.h"
#include "economy/training.h"
#include "army/manager.h"
#include "economy/stats.h"
#include "persistence/save_file.h"
#include <cerrno>

namespace castra {
namespace {

namespace fs = std::filesystem;

// A dialog as the director shows it: which labels get which text (an index of the advisor's
// table, or a text of its own such as a results line).
struct Shown {
    const char* dialog;
    const char* name; // of the picture
    std::vector<std::pair<const char*, int>> texts;
    std::vector<std::pair<const char*, std::string>> lines;
};

const std::vector<Shown>& campDialogs() {
    static const std::vector<Shown> v = {
        {"LegatusBuild2", "first-advice", {{"CBLbl1", 0}, {"CBLbl2", 1}, {"CBLbl3", 2}}, {}},
        {"CampBuild", "camp-building", {{"CAMPBLbl1", 3}}, {}},
        {"LegatusBuild3", "first-warning", {{"CBLbl1", 4}, {"CBLbl2", 5}, {"CBLbl3", -1}}, {}},
        {"LegatusBuild", "second-warning", {{"CBLbl1", 6}, {"CBLbl2", -1}, {"CBLbl3", -1}}, {}},
        {"LegatusDefend", "raid", {{"CBLbl1", 16}, {"CBLbl2", 17}, {"CBLbl3", -1}}, {}},
        {"Result", "raid-results",
         {{"R4", 15}},
         {{"R1", TopManager::resultLine(124, 12400)},
          {"R2", TopManager::resultLine(124, 15500)},
          {"R3", TopManager::resultLine(124, 18600)}}},
        {"LegatusAttack", "attack-advice", {{"CBLbl1", 18}, {"CBLbl2", 19}, {"CBLbl3", -1}}, {}},
        {"LegatusBuild3", "return-advice", {{"CBLbl1", 24}, {"CBLbl2", 25}, {"CBLbl3", -1}}, {}},
        {"LegatusDefend", "war-lost", {{"CBLbl1", 27}, {"CBLbl2", 28}, {"CBLbl3", -1}}, {}},
        {"LegatusExit", "exit", {{"CBLbl1", 26}}, {}},
    };
    return v;
}

const std::vector<Shown>& villageDialogs() {
    static const std::vector<Shown> v = {
        {"LegatusBuild", "artillery-advice", {{"CBLbl1", 11}, {"CBLbl2", 12}, {"CBLbl3", 13}}, {}},
        {"LegatusAttack2", "before-attack", {{"CBLbl1", 14}, {"CBLbl2", 21}, {"CBLbl3", 22}}, {}},
        {"Result", "village-results",
         {{"R4", 20}},
         {{"R1", TopManager::resultLine(124, 12400)},
          {"R2", TopManager::resultLine(124, 15500)},
          {"R3", TopManager::resultLine(124, 18600)},
          {"R5", TopManager::resultLine(15, 4500)},
          {"R6", TopManager::resultLine(15, 6000)},
          {"R7", TopManager::resultLine(15, 7500)},
          {"R52", "15"},
          {"R62", "30"},
          {"R72", "45"}}},
        {"LegatusExit", "exit", {{"CBLbl1", 26}}, {}},
    };
    return v;
}

fs::path pictureFolder() {
    if (const char* d = std::getenv("CASTRA_SCREENSHOT_DIR"); d && *d) return d;
    return fs::current_path() / "dialog-screenshots";
}

Label* tagged(GameObject* root, const std::string& tag) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->tag == tag)
            if (auto* l = o->GetComponent<Label>()) return l;
        for (auto* c : o->children()) stack.push_back(c);
    }
    return nullptr;
}

// The dialogs the scene's director refers to.
std::vector<GameObject*> directorDialogs(TopManager& t) {
    std::vector<GameObject*> out;
    for (ObjRef* r : {&t.CampBuild, &t.LegatusBuild, &t.LegatusBuild2, &t.LegatusBuild3, &t.LegatusDefend,
                      &t.LegatusAttack, &t.LegatusAttack2, &t.LegatusExit, &t.Result})
        if (GameObject* o = r->get()) out.push_back(o);
    return out;
}

struct Measure {
    TTF_Font* font(int size) {
        if (auto it = fonts.find(size); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", size);
        fonts[size] = f;
        return f;
    }
    ~Measure() {
        for (auto& [s, f] : fonts)
            if (f) TTF_CloseFont(f);
    }
    std::map<int, TTF_Font*> fonts;
};

struct Fonts {
    TTF_Font* font(int size, bool bold) {
        const auto key = std::make_pair(size, bold);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                        : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   size);
        fonts[key] = f;
        return f;
    }
    ~Fonts() {
        for (auto& [s, f] : fonts)
            if (f) TTF_CloseFont(f);
    }
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
};

struct Screen {
    int w, h;
};

void widgetsInside(GameObject* root, const Panel* panel, const std::set<std::string>& free,
                   const std::set<std::string>& onRim, const Screen& screen, const std::string& file);
void textsApart(GameObject* root, const Panel* panel, const std::set<std::string>& free, const Screen& screen,
                Fonts& fonts, const std::string& file);

class DialogScreens : public ::testing::TestWithParam<std::tuple<const char*, const char*, Screen>> {};

TEST_P(DialogScreens, AreDrawnAndTheirTextsFit) {
    const auto& [sceneName, lang, screen] = GetParam();
    resetClassWideState();
    SdlOptions o;
    o.width = screen.w;
    o.height = screen.h;
    o.offscreen = true;
    std::string err;
    auto backend = makeSdlBackend(o, err);
    ASSERT_TRUE(backend) << err;
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::move(backend));
    const fs::path data = fs::path(::testing::TempDir()) / ("castra-dialogs-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine.device().setPersistentDataPath(data.string());
    engine.device().setSystemLanguage(std::string(lang) == "fr" ? SystemLanguage::French : SystemLanguage::English);
    SaveLoadState::gameLoaded = true; // no saved game: the scene as it is
    const bool village = std::string(sceneName) == "sc2";
    if (village) TopManagerState::step = 100; // the village laid out behind the dialogs
    ASSERT_TRUE(engine.loadSceneNow(sceneName, &err)) << err;
    engine.runFrames(60); // the village's map faded away
    TopManager* director = engine.scene()->FindObjectOfType<TopManager>();
    ASSERT_TRUE(director);
    TopManagerState::step = village ? 140 : 0; // nothing more comes from the director meanwhile
    const int32_t ilang = std::string(lang) == "fr" ? 1 : 0;
    ASSERT_EQ(TopManagerState::ilang, ilang);
    const auto text = TopManager::texts(ilang);

    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    Measure measure;
    Fonts fonts;
    const fs::path folder = pictureFolder();
    fs::create_directories(folder);
    const std::vector<GameObject*> dialogs = directorDialogs(*director);
    std::set<GameObject*> pictured;
    const float sw = static_cast<float>(screen.w), sh = static_cast<float>(screen.h);

    for (const Shown& s : village ? villageDialogs() : campDialogs()) {
        for (GameObject* d : dialogs) d->SetActive(false);
        GameObject* dialog = engine.scene()->FindAny(s.dialog);
        ASSERT_TRUE(dialog) << s.dialog;
        dialog->SetActive(true);
        for (auto& [tag, index] : s.texts) {
            Label* l = tagged(dialog, tag);
            ASSERT_TRUE(l) << s.dialog << " has no label tagged " << tag;
            l->text = index < 0 ? std::string() : text[static_cast<size_t>(index)];
        }
        for (auto& [tag, line] : s.lines) {
            Label* l = tagged(dialog, tag);
            ASSERT_TRUE(l) << s.dialog << " has no label tagged " << tag;
            l->text = line;
        }
        engine.runFrame();
        const std::string file = std::string(sceneName) + "-" + s.name + "-" + lang + "-" + std::to_string(screen.w) +
                                 "x" + std::to_string(screen.h) + ".png";
        ASSERT_TRUE(saveScreenshot(engine.backend(), (folder / file).string(), err)) << err;
        EXPECT_GT(fs::file_size(folder / file), 1000u);
        pictured.insert(dialog);

        // Every label of the dialog holds its text, wrapped to its width, inside its box.
        for (Label* l : dialog->GetComponentsInChildren<Label>()) {
            if (l->text.find_first_not_of(' ') == std::string::npos) continue;
            const Rect r = l->screenRect(sw, sh);
            const int size = std::clamp(static_cast<int>(std::lround(l->textPixels(sw, sh))), 6, 160);
            TTF_Font* f = measure.font(size);
            ASSERT_TRUE(f) << TTF_GetError();
            SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(f, l->text.c_str(), SDL_Color{0, 0, 0, 255},
                                                                static_cast<Uint32>(std::lround(r.w)));
            ASSERT_TRUE(drawn) << TTF_GetError();
            EXPECT_LE(drawn->w, std::lround(r.w) + 1) << file << ": " << l->gameObject()->name << " too wide";
            EXPECT_LE(drawn->h, std::lround(r.h)) << file << ": " << l->gameObject()->name << " spills out of its box ("
                                                  << drawn->h << " px of text for " << r.h << "): \"" << l->text << "\"";
            SDL_FreeSurface(drawn);
        }
        // Every widget on the dialog's parchment, clear of its rim ("Victory!" at the top of the
        // results); its buttons may sit on the rim, inside the picture.
        if (auto* panel = dialog->GetComponent<Panel>()) {
            std::set<std::string> buttons;
            for (Button* b : dialog->GetComponentsInChildren<Button>()) buttons.insert(b->gameObject()->name);
            widgetsInside(dialog, panel, {}, buttons, screen, file);
            textsApart(dialog, panel, {}, screen, fonts, file);
        }
    }
    for (GameObject* d : dialogs) EXPECT_TRUE(pictured.count(d)) << d->name << " of " << sceneName << " has no picture";
    std::error_code ec;
    fs::remove_all(data, ec);
    resetClassWideState();
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, DialogScreens,
    ::testing::Combine(::testing::Values("sc1", "sc2"), ::testing::Values("en", "fr"),
                       // the last three held in the hand: a phone 390, 375 and 360 points high
                       ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{1024, 768}, Screen{844, 390},
                                         Screen{667, 375}, Screen{740, 360})),
    [](const ::testing::TestParamInfo<std::tuple<const char*, const char*, Screen>>& p) {
        const Screen& s = std::get<2>(p.param);
        return std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param) + "_" + std::to_string(s.w) + "x" +
               std::to_string(s.h);
    });


// ---- The camp's screens: the shop's tabs and pages, the training with a full queue, the
// competitions, the head-up display and the pad's jewel hint, in both languages and at six
// window sizes, three of them held in the hand. Every text must fit its box (a button's with
// room at its ends), every widget must stand inside the panel and the card it is drawn on (on a
// screen held in the hand too, where texts and buttons are grown to their least sizes), the texts
// on a card must stand clear of each other and of its pictures, and a French game must show no
// line of the English table that the French one words otherwise.

// The rim of a framed panel picture: its parchment starts this many of the picture's own
// pixels in from each edge.
struct FramedArt {
    const char* texture;
    float w, h, rim;
};
constexpr FramedArt kFramed[] = {
    {"panel_large", 1120, 620, 26}, {"panel_dialog", 880, 440, 26}, {"panel_small", 560, 320, 26},
    {"panel_hint", 480, 160, 26}};

// What a panel holds: its parchment for a framed picture, else the whole rectangle.
Rect holds(const Panel& p, float sw, float sh) {
    const Rect r = p.screenRect(sw, sh);
    for (const FramedArt& a : kFramed)
        if (p.texture == a.texture) {
            const float dx = a.rim * r.w / a.w, dy = a.rim * r.h / a.h;
            return {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
        }
    return r;
}

bool inside(const Rect& in, const Rect& out) {
    const float slack = 1; // rounding to pixels
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
           in.y + in.h <= out.y + out.h + slack;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Ink that runs into another (or into a picture) by more than `slack` pixels: the rounding of an
// edge to a pixel, and for a picture the few clear pixels its art keeps at its edges.
bool inkOverlaps(const Rect& a, const Rect& b, float slack = 1.5f) {
    return overlaps({a.x + slack, a.y + slack, a.w - 2 * slack, a.h - 2 * slack}, b);
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(std::lround(r.x)) + ", " + std::to_string(std::lround(r.y)) + ", " +
           std::to_string(std::lround(r.w)) + " x " + std::to_string(std::lround(r.h)) + ")";
}

bool underAny(GameObject* o, const std::set<std::string>& names) {
    for (; o; o = o->parent())
        if (names.count(o->name)) return true;
    return false;
}


// Every shown label's text, wrapped to its width, inside its box; every shown button's text on
// one line with a tenth of its height free at each end.
void textsFit(GameObject* root, const Screen& screen, Fonts& fonts, const std::string& file) {
    const float sw = static_cast<float>(screen.w), sh = static_cast<float>(screen.h);
    // The size the text is drawn at: the layout's, or the least size a hand-held screen allows.
    auto size = [&](const Widget& w) { return std::clamp(static_cast<int>(std::lround(w.textPixels(sw, sh))), 6, 160); };
    for (Label* l : root->GetComponentsInChildren<Label>()) {
        if (!l->visible() || l->text.find_first_not_of(' ') == std::string::npos) continue;
        const Rect r = l->screenRect(sw, sh);
        TTF_Font* f = fonts.font(size(*l), false);
        ASSERT_TRUE(f) << TTF_GetError();
        SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(f, l->text.c_str(), SDL_Color{0, 0, 0, 255},
                                                            static_cast<Uint32>(std::max(1L, std::lround(r.w))));
        ASSERT_TRUE(drawn) << TTF_GetError();
        EXPECT_LE(drawn->w, std::lround(r.w) + 1)
            << file << ": " << l->gameObject()->name << " is wider than its box: \"" << l->text << "\"";
        EXPECT_LE(drawn->h, std::lround(r.h) + 1) << file << ": " << l->gameObject()->name << " spills out of its box ("
                                                  << drawn->h << " px of text for " << r.h << "): \"" << l->text << "\"";
        SDL_FreeSurface(drawn);
    }
    for (Button* b : root->GetComponentsInChildren<Button>()) {
        if (!b->visible() || b->text.find_first_not_of(' ') == std::string::npos) continue;
        const Rect r = b->screenRect(sw, sh);
        TTF_Font* f = fonts.font(size(*b), true);
        ASSERT_TRUE(f) << TTF_GetError();
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(f, b->text.c_str(), &w, &h), 0) << TTF_GetError();
        EXPECT_LE(static_cast<float>(w), r.w - 0.2f * r.h)
            << file << ": \"" << b->text << "\" fills " << b->gameObject()->name << " to its ends (" << w << " px of "
            << r.w << ")";
        EXPECT_LE(static_cast<float>(h), r.h) << file << ": \"" << b->text << "\" is taller than " << b->gameObject()->name;
    }
}

// Every shown widget under `root` inside what `panel` holds (but those under `free`, such as a
// close button on its corner), and inside the picture of the card it sits on: the nearest
// object above it with a picture of its own.
// Those under `onRim` (a row of tabs along the top edge) inside the panel's whole picture.
void widgetsInside(GameObject* root, const Panel* panel, const std::set<std::string>& free,
                   const std::set<std::string>& onRim, const Screen& screen, const std::string& file) {
    const float sw = static_cast<float>(screen.w), sh = static_cast<float>(screen.h);
    const Rect screenRect{0, 0, sw, sh};
    // Nothing touches the rim: a few reference pixels of parchment stay free inside it.
    const float m = 6 * Widget::uiScale(sw, sh);
    Rect frame = panel ? holds(*panel, sw, sh) : screenRect;
    if (panel) frame = {frame.x + m, frame.y + m, frame.w - 2 * m, frame.h - 2 * m};
    const Rect whole = panel ? panel->screenRect(sw, sh) : screenRect;
    for (Widget* w : root->GetComponentsInChildren<Widget>()) {
        if (!w->visible() || w == panel || underAny(w->gameObject(), free)) continue;
        const Rect r = w->screenRect(sw, sh);
        EXPECT_TRUE(inside(r, screenRect)) << file << ": " << w->gameObject()->name << " " << describe(r)
                                           << " is cut by the screen's edge";
        if (panel && underAny(w->gameObject(), onRim)) {
            EXPECT_TRUE(inside(r, whole)) << file << ": " << w->gameObject()->name << " " << describe(r)
                                          << " leaves its panel " << describe(whole);
        } else if (panel) {
            EXPECT_TRUE(inside(r, frame)) << file << ": " << w->gameObject()->name << " " << describe(r)
                                          << " comes within a few pixels of its panel's rim, or past it "
                                          << describe(frame);
        }
        for (GameObject* up = w->gameObject()->parent(); up && up != root->parent(); up = up->parent()) {
            const Widget* card = nullptr;
            if (auto* p = up->GetComponent<Panel>(); p && !p->texture.empty() && p->visible()) card = p;
            if (auto* b = up->GetComponent<Button>(); b && !b->texture.empty() && b->visible()) card = b;
            if (!card || card == w || card == panel) continue;
            EXPECT_TRUE(inside(r, card->screenRect(sw, sh)))
                << file << ": " << w->gameObject()->name << " " << describe(r) << " leaves its card " << up->name << " "
                << describe(card->screenRect(sw, sh));
            break;
        }
    }
}

// The card a widget sits on: the nearest object above it with a picture of its own (null: none
// under `root`).
GameObject* cardOf(GameObject* o, GameObject* root) {
    for (GameObject* up = o->parent(); up && up != root->parent(); up = up->parent()) {
        if (auto* p = up->GetComponent<Panel>(); p && !p->texture.empty() && p->visible()) return up;
        if (auto* b = up->GetComponent<Button>(); b && !b->texture.empty() && b->visible()) return up;
    }
    return nullptr;
}

// Where a widget's text is inked on the screen: wrapped to its box (a button's on one line, bold),
// placed by its alignment and centred from top to bottom, as the window backend draws it.
bool drawnText(const Widget& w, const std::string& text, bool bold, int align, const Screen& screen, Fonts& fonts,
               Rect& out) {
    const float sw = static_cast<float>(screen.w), sh = static_cast<float>(screen.h);
    if (text.find_first_not_of(' ') == std::string::npos) return false;
    const Rect r = w.screenRect(sw, sh);
    TTF_Font* f = fonts.font(std::clamp(static_cast<int>(std::lround(w.textPixels(sw, sh))), 6, 160), bold);
    if (!f) return false;
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{0, 0, 0, 255},
                                       static_cast<Uint32>(std::max(1L, std::lround(bold ? 100000.0f : r.w))));
    if (!drawn) return false;
    const float tw = static_cast<float>(drawn->w), th = static_cast<float>(drawn->h);
    // The ink: the pixels the glyphs cover, not the line's whole height.
    int x0 = drawn->w, y0 = drawn->h, x1 = -1, y1 = -1;
    SDL_LockSurface(drawn);
    for (int y = 0; y < drawn->h; ++y)
        for (int x = 0; x < drawn->w; ++x) {
            const Uint32 px = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(drawn->pixels) +
                                                               y * drawn->pitch + x * 4);
            Uint8 red, green, blue, alpha;
            SDL_GetRGBA(px, drawn->format, &red, &green, &blue, &alpha);
            if (alpha < 64) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    SDL_UnlockSurface(drawn);
    SDL_FreeSurface(drawn);
    if (x1 < 0) return false;
    const float left = align < 0 ? r.x : align > 0 ? r.x + r.w - tw : r.x + (r.w - tw) / 2, top = r.y + (r.h - th) / 2;
    out = {left + static_cast<float>(x0), top + static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
           static_cast<float>(y1 - y0 + 1)};
    return true;
}

// On each card (and on what lies on no card) the drawn texts stand clear of each other and of
// the card's pictures: a name over its icon, a grown description over the price, a counter's
// caption over the soldier it counts.
void textsApart(GameObject* root, const Panel* panel, const std::set<std::string>& free, const Screen& screen,
                Fonts& fonts, const std::string& file) {
    struct Drawn {
        GameObject* card;
        std::string name;
        Rect r;
    };
    std::vector<Drawn> texts, pictures, buttons;
    for (Widget* w : root->GetComponentsInChildren<Widget>()) {
        GameObject* o = w->gameObject();
        if (!w->visible() || w == panel || underAny(o, free)) continue;
        Rect r;
        if (auto* l = dynamic_cast<Label*>(w)) {
            const int align = l->align == "left" ? -1 : l->align == "right" ? 1 : 0;
            if (drawnText(*l, l->text, false, align, screen, fonts, r)) texts.push_back({cardOf(o, root), o->name, r});
        } else if (auto* b = dynamic_cast<Button*>(w)) {
            if (drawnText(*b, b->text, true, 0, screen, fonts, r)) texts.push_back({cardOf(o, root), o->name, r});
            if (!b->texture.empty() && b->text.empty()) {
                const float sw = static_cast<float>(screen.w), sh = static_cast<float>(screen.h);
                buttons.push_back({cardOf(o, root), o->name, b->screenRect(sw, sh)});
            }
        } else if (auto* p = dynamic_cast<Panel*>(w); p && !p->texture.empty()) {
            const float sw = static_cast<float>(screen.w), sh = static_cast<float>(screen.h);
            pictures.push_back({cardOf(o, root), o->name, p->screenRect(sw, sh)});
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const Drawn& t = texts[i];
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[j].card == t.card) {
                EXPECT_FALSE(inkOverlaps(t.r, texts[j].r)) << file << ": the text of " << t.name << " " << describe(t.r)
                                                        << " runs into that of " << texts[j].name << " "
                                                        << describe(texts[j].r);
            }
        for (const Drawn& p : pictures)
            if (p.card == t.card && p.name != t.name) {
                const float margin = std::max(1.5f, 0.08f * std::min(p.r.w, p.r.h)); // the art's clear edge
                EXPECT_FALSE(inkOverlaps(t.r, p.r, margin)) << file << ": the text of " << t.name << " " << describe(t.r)
                                                    << " runs over the picture " << p.name << " " << describe(p.r);
            }
        // A text on a button of pictures only is wholly on it (its caption) or clear of it.
        for (const Drawn& b : buttons)
            if (b.name != t.name && !inside(t.r, b.r)) {
                EXPECT_FALSE(inkOverlaps(t.r, b.r)) << file << ": the text of " << t.name << " " << describe(t.r)
                                                 << " runs under the button " << b.name << " " << describe(b.r);
            }
    }
}

// The English table's lines that the French one words otherwise: none may show in a French game.
std::set<std::string> englishOnly() {
    std::set<std::string> out;
    if (!Engine::hasCurrent()) return out;
    const TextTable& en = Engine::current().texts(0);
    const TextTable& fr = Engine::current().texts(1);
    for (const auto& [key, text] : en.entries())
        if (const std::string* f = fr.find(key); f && *f != text && text.size() > 3) out.insert(text);
    return out;
}

void noEnglish(GameObject* root, const std::set<std::string>& english, const std::string& file) {
    for (Label* l : root->GetComponentsInChildren<Label>()) {
        if (!l->visible()) continue;
        EXPECT_EQ(english.count(l->text), 0u) << file << ": " << l->gameObject()->name << " says \"" << l->text
                                              << "\" in a French game";
    }
    for (Button* b : root->GetComponentsInChildren<Button>()) {
        if (!b->visible()) continue;
        EXPECT_EQ(english.count(b->text), 0u) << file << ": " << b->gameObject()->name << " says \"" << b->text
                                              << "\" in a French game";
    }
}

struct CampView {
    const char* name;
    std::function<void(Engine&)> setUp;
    std::vector<const char*> roots; // what is measured
    const char* panel;              // the panel they are drawn on; null: the screen
    std::set<std::string> free;     // allowed past the panel's parchment
    std::set<std::string> onRim;    // on the panel's rim, inside its picture
};

template <class T> T* the(Engine& e) {
    T* t = e.scene()->FindObjectOfType<T>();
    EXPECT_TRUE(t) << "no " << T::kTypeName << " in the scene";
    return t;
}

const std::vector<CampView>& campViews() {
    static const std::set<std::string> shopFree{"CloseShop", "ShopBackdrop"};
    static const std::set<std::string> tabs{"TabBuildingsOn", "TabBuildingsOff", "TabArmyOn", "TabArmyOff",
                                            "TabShopOn",      "TabShopOff",      "TabOptionsOn", "TabOptionsOff"};
    static const std::vector<CampView> v = {
        {"hud", [](Engine&) {}, {"PurseHud", "ArmyHud", "ShopButtonLabel", "ArmyButton", "TrainingButton"}, nullptr, {}, {}},
        {"shop-buildings-1", [](Engine& e) { the<MainMenu>(e)->OnShop(); }, {"MenuScreen"}, "ShopWindow", shopFree, tabs},
        {"shop-buildings-2", [](Engine& e) { the<TabBuildings>(e)->OnArrowRight(); }, {"MenuScreen"}, "ShopWindow",
         shopFree, tabs},
        {"shop-army-1",
         [](Engine& e) {
             the<MainMenu>(e)->OnCloseShop();
             the<MainMenu>(e)->OnShopArmy();
         },
         {"MenuScreen"}, "ShopWindow", shopFree, tabs},
        {"shop-army-2", [](Engine& e) { the<TabCreatures>(e)->OnArrowRight(); }, {"MenuScreen"}, "ShopWindow", shopFree, tabs},
        {"shop-training",
         [](Engine& e) {
             the<MainMenu>(e)->OnCloseShop();
             the<MainMenu>(e)->OnPurchase();
             e.runFrame();
             // Three kinds queued, so that all three places of the queue are drawn, and a
             // description on the hint line.
             for (int n : {5, 9, 2}) the<MenuUnit>(e)->OnBuild(n);
         },
         {"MenuScreen"}, "ShopWindow", shopFree, tabs},
        {"shop-options", [](Engine& e) { the<MenuShop>(e)->OnOptionsTab(); }, {"MenuScreen"}, "ShopWindow", shopFree, tabs},
        {"competitions", [](Engine& e) { the<MenuCompetition>(e)->Open(); }, {"CompetitionsScreen"},
         "CompetitionsWindow", {"CompetitionsClose", "CompetitionsBackdrop"}, {}},
        {"pad-hint",
         [](Engine& e) {
             the<MenuCompetition>(e)->Close();
             the<MainMenu>(e)->OnCloseShop();
             e.runFrame();
             BuildingCreator* bc = the<BuildingCreator>(e);
             ASSERT_TRUE(invokeHandler(bc->gameObject(), "BuildingCreator", kBuildingKinds[0].buyHandler));
             e.runFrames(3);
             bc->OK();
             e.runFrames(3);
         },
         {"BuildFast"}, "BuildFast", {"ArrowFast", "BuildFastClose"}, {}},
    };
    return v;
}

class CampScreens : public ::testing::TestWithParam<std::tuple<const char*, Screen>> {};

TEST_P(CampScreens, FitTheirPanelsAndTheirTexts) {
    const auto& [lang, screen] = GetParam();
    resetClassWideState();
    SdlOptions o;
    o.width = screen.w;
    o.height = screen.h;
    o.offscreen = true;
    std::string err;
    auto backend = makeSdlBackend(o, err);
    ASSERT_TRUE(backend) << err;
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::move(backend));
    const fs::path data = fs::path(::testing::TempDir()) / ("castra-screens-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine.device().setPersistentDataPath(data.string());
    const bool french = std::string(lang) == "fr";
    engine.device().setSystemLanguage(french ? SystemLanguage::French : SystemLanguage::English);
    SaveLoadState::gameLoaded = true; // no saved game: the scene as it is
    ASSERT_TRUE(engine.loadSceneNow("sc1", &err)) << err;
    engine.runFrames(3);
    TopManagerState::step = -100; // the director stays silent: no advice over the screens
    if (TopManager* t = engine.scene()->FindObjectOfType<TopManager>()) t->CloseAll();
    engine.runFrame();

    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    Fonts fonts;
    const std::set<std::string> english = french ? englishOnly() : std::set<std::string>{};
    ASSERT_TRUE(!french || !english.empty());
    const fs::path folder = pictureFolder();
    fs::create_directories(folder);
    const float sw = static_cast<float>(screen.w), sh = static_cast<float>(screen.h);

    for (const CampView& view : campViews()) {
        SCOPED_TRACE(view.name);
        view.setUp(engine);
        if (::testing::Test::HasFatalFailure()) return;
        engine.runFrames(2);
        const std::string file = std::string("sc1-") + view.name + "-" + lang + "-" + std::to_string(screen.w) + "x" +
                                 std::to_string(screen.h) + ".png";
        ASSERT_TRUE(saveScreenshot(engine.backend(), (folder / file).string(), err)) << err;
        const Panel* panel = nullptr;
        if (view.panel) {
            GameObject* p = engine.scene()->FindAny(view.panel);
            ASSERT_TRUE(p && p->activeInHierarchy()) << view.panel << " is not shown";
            panel = p->GetComponent<Panel>();
            ASSERT_TRUE(panel) << view.panel << " has no panel";
        }
        for (const char* name : view.roots) {
            GameObject* root = engine.scene()->FindAny(name);
            ASSERT_TRUE(root && root->activeInHierarchy()) << name << " is not shown";
            textsFit(root, screen, fonts, file);
            widgetsInside(root, panel, view.free, view.onRim, screen, file);
            textsApart(root, panel, view.free, screen, fonts, file);
            if (french) noEnglish(root, english, file);
        }
        if (std::string(view.name) == "shop-training") {
            // The three queued kinds stand in the queue's three places, each whole.
            int shown = 0;
            for (int n = 0; n < 12; ++n)
                if (GameObject* q = engine.scene()->FindAny("Queue" + std::to_string(n)); q && q->activeInHierarchy())
                    ++shown;
            EXPECT_EQ(shown, 3) << file;
        }
        if (std::string(view.name) == "pad-hint") {
            // The site's countdown can be read at every zoom: never under 20 reference pixels
            // high on the screen, and its own size when the view is close.
            auto* cam = engine.scene()->FindObjectOfType<Camera2D>();
            ASSERT_TRUE(cam);
            GameObject* counter = engine.scene()->FindAny("TimeCounter");
            ASSERT_TRUE(counter && counter->activeInHierarchy());
            const float zoomWas = cam->zoom;
            for (float zoom : {1.2f, 0.4f, 0.1f}) {
                cam->zoom = zoom;
                engine.runFrame();
                const float px = counter->GetComponent<TextMesh>()->fontSize * cam->pixelsPerUnit(sw, sh);
                EXPECT_GE(px, 20 * Widget::uiScale(sw, sh) - 0.5f) << file << ": the countdown at zoom " << zoom;
                if (zoom > 1) {
                    EXPECT_FLOAT_EQ(counter->GetComponent<TextMesh>()->fontSize, 40) << file;
                }
            }
            cam->zoom = zoomWas;
            engine.runFrame();
        }
        if (std::string(view.name) == "pad-hint") {
            // The hint stands clear of the orange button it is about, its arrow pointing at it.
            HintPointer* hint = engine.scene()->FindAny("BuildFast")->GetComponent<HintPointer>();
            ASSERT_TRUE(hint);
            Rect button;
            ASSERT_TRUE(hint->targetRect(sw, sh, button)) << file << ": no construction site's button in view";
            EXPECT_TRUE(inside(button, {0, 0, sw, sh})) << file << ": the orange button is off the screen";
            EXPECT_FALSE(overlaps(panel->screenRect(sw, sh), button))
                << file << ": the hint " << describe(panel->screenRect(sw, sh)) << " covers the orange button "
                << describe(button);
            // Nor does it cover the camp's own buttons in the corners.
            for (const char* name : {"TrainingButton", "ArmyButton", "ShopButton", "ShopButtonLabel"}) {
                GameObject* corner = engine.scene()->FindAny(name);
                ASSERT_TRUE(corner && corner->activeInHierarchy()) << name << " is not shown";
                for (Widget* w : corner->GetComponentsInChildren<Widget>())
                    EXPECT_FALSE(overlaps(panel->screenRect(sw, sh), w->screenRect(sw, sh)))
                        << file << ": the hint " << describe(panel->screenRect(sw, sh)) << " covers " << name << " "
                        << describe(w->screenRect(sw, sh));
            }
            GameObject* arrowObject = engine.scene()->FindAny("ArrowFast");
            ASSERT_TRUE(arrowObject && arrowObject->activeInHierarchy());
            const auto* arrow = arrowObject->GetComponent<Panel>();
            const Rect a = arrow->screenRect(sw, sh);
            const float cx = a.x + a.w / 2;
            EXPECT_TRUE(cx >= button.x && cx <= button.x + button.w)
                << file << ": the arrow " << describe(a) << " is not over the button " << describe(button);
            const bool down = arrow->texture == "arrow_guide_down";
            const float tip = down ? a.y + a.h : a.y, near = down ? button.y : button.y + button.h;
            EXPECT_LE(std::fabs(tip - near), 0.25f * a.h)
                << file << ": the arrow's tip at " << tip << " is not at the button's edge " << near;
        }
    }
    // The message line's longest sayings stand clear of the corner buttons: wrapped in their
    // box, on the dark band behind them, and never under Training, Army or Shop.
    {
        engine.scene()->FindObjectOfType<TopManager>()->CloseAll();
        for (const char* name : {"MenuScreen", "CompetitionsScreen", "BuildFast"})
            if (GameObject* shown = engine.scene()->FindAny(name)) shown->SetActive(false);
        Stats* stats = the<Stats>(engine);
        ASSERT_TRUE(stats);
        const int ln = french ? 1 : 0;
        const auto army = Manager::messages(ln);
        const std::vector<std::string> longest = {
            gameText("camp.placeFirst", ln),  gameText("camp.noFreeGround", ln), gameText("camp.registryFull", ln),
            gameText("camp.groundTaken", ln), gameText("privacy.short", ln),     gameText("train.tapOnAUnit", ln),
            army[3],                          army[4],                           saveFailedText(EFBIG, ln),
        };
        GameObject* line = engine.scene()->FindAny("UserMessages");
        GameObject* band = engine.scene()->FindAny("MessageBackdrop");
        ASSERT_TRUE(line && band);
        auto* label = line->GetComponent<Label>();
        const std::string file = std::string("sc1-message-line-") + lang + "-" + std::to_string(screen.w) + "x" +
                                 std::to_string(screen.h) + ".png";
        for (const std::string& said : longest) {
            SCOPED_TRACE(said);
            stats->message(said);
            engine.runFrames(2);
            ASSERT_EQ(label->text, said) << "the message line does not show it";
            if (said == gameText("camp.noFreeGround", ln)) {
                ASSERT_TRUE(saveScreenshot(engine.backend(), (folder / file).string(), err)) << err;
            }
            textsFit(line, screen, fonts, file);
            Rect ink;
            ASSERT_TRUE(drawnText(*label, said, false, 0, screen, fonts, ink));
            const Panel* backdrop = band->GetComponent<Panel>();
            ASSERT_TRUE(backdrop && backdrop->visible()) << "no dark band behind the message";
            EXPECT_TRUE(inside(ink, backdrop->screenRect(sw, sh)))
                << file << ": the message " << describe(ink) << " leaves its dark band "
                << describe(backdrop->screenRect(sw, sh));
            for (const char* name : {"TrainingButton", "ArmyButton", "ShopButton", "ShopButtonLabel"}) {
                GameObject* corner = engine.scene()->FindAny(name);
                ASSERT_TRUE(corner && corner->activeInHierarchy()) << name << " is not shown";
                for (Widget* w : corner->GetComponentsInChildren<Widget>()) {
                    EXPECT_FALSE(inkOverlaps(ink, w->screenRect(sw, sh)))
                        << file << ": the message " << describe(ink) << " runs under " << name << " "
                        << describe(w->screenRect(sw, sh));
                    EXPECT_FALSE(overlaps(backdrop->screenRect(sw, sh), w->screenRect(sw, sh)))
                        << file << ": the dark band " << describe(backdrop->screenRect(sw, sh)) << " runs under "
                        << name << " " << describe(w->screenRect(sw, sh));
                }
            }
        }
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    resetClassWideState();
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, CampScreens,
    ::testing::Combine(::testing::Values("en", "fr"),
                       // the last three held in the hand: a phone 390, 375 and 360 points high
                       ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{1024, 768}, Screen{844, 390},
                                         Screen{667, 375}, Screen{740, 360})),
    [](const ::testing::TestParamInfo<std::tuple<const char*, Screen>>& p) {
        const Screen& s = std::get<1>(p.param);
        return std::string(std::get<0>(p.param)) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
    });


// ---- The village's bare ground: drawn tile by tile, it must show no seam, at any window size
// and zoom. A seam is the backdrop showing between two tiles: on grass the blue of the sea.
class VillageGround : public ::testing::TestWithParam<Screen> {};

TEST_P(VillageGround, ShowsNoSeamBetweenItsTiles) {
    const Screen screen = GetParam();
    resetClassWideState();
    SdlOptions o;
    o.width = screen.w;
    o.height = screen.h;
    o.offscreen = true;
    std::string err;
    auto backend = makeSdlBackend(o, err);
    ASSERT_TRUE(backend) << err;
    EngineConfig cfg;
    cfg.echoLog = false;
    Engine engine(cfg, std::move(backend));
    const fs::path data = fs::path(::testing::TempDir()) / ("castra-ground-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine.device().setPersistentDataPath(data.string());
    SaveLoadState::gameLoaded = true;
    TopManagerState::step = 100;
    ASSERT_TRUE(engine.loadSceneNow("sc2", &err)) << err;
    engine.runFrames(60);
    // Only the ground and the camera.
    for (const auto& obj : engine.scene()->objects())
        if (!obj->parent() && obj->name != "Main Camera" && obj->name != "VillageGround") obj->SetActive(false);
    auto* cam = engine.scene()->FindObjectOfType<Camera2D>();
    ASSERT_TRUE(cam);
    for (float zoom : {0.3f, 0.17f, 0.11f}) {
        cam->zoom = zoom;
        cam->gameObject()->setPosition({250 + 37 * zoom, 100 - 23 * zoom, -10}); // off the tiles' grid
        engine.runFrame();
        FramePixels frame;
        ASSERT_TRUE(readFrame(engine.backend(), frame, err)) << err;
        int blue = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const auto p = frame.at(x, y);
                if (p.b > p.r + 10) {
                    if (blue++ == 0) firstX = x, firstY = y;
                }
            }
        EXPECT_EQ(blue, 0) << screen.w << "x" << screen.h << " at zoom " << zoom << ": " << blue
                           << " pixels of backdrop through the ground, the first at " << firstX << ", " << firstY;
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    resetClassWideState();
}

INSTANTIATE_TEST_SUITE_P(EverySize, VillageGround,
                         ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{1024, 768}, Screen{844, 390}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

} // namespace
} // namespace castra
