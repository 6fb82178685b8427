// Every dialog of the campaign, with every text the director puts in it, in both languages and at
// three window sizes: drawn by the window backend (offscreen), kept as a picture to look at, and
// every text measured against its label's box. A dialog of the director's with no picture fails.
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

#include "campaign/top_manager.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui.h"
#include "state/classwide.h"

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

struct Screen {
    int w, h;
};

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
    const fs::path folder = pictureFolder();
    fs::create_directories(folder);
    const std::vector<GameObject*> dialogs = directorDialogs(*director);
    std::set<GameObject*> pictured;
    const float k = Widget::uiScale(static_cast<float>(screen.w), static_cast<float>(screen.h));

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
            const Rect r = l->screenRect(static_cast<float>(screen.w), static_cast<float>(screen.h));
            const int size = std::clamp(static_cast<int>(std::lround(l->fontSize * k)), 6, 160);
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
    }
    for (GameObject* d : dialogs) EXPECT_TRUE(pictured.count(d)) << d->name << " of " << sceneName << " has no picture";
    std::error_code ec;
    fs::remove_all(data, ec);
    resetClassWideState();
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, DialogScreens,
    ::testing::Combine(::testing::Values("sc1", "sc2"), ::testing::Values("en", "fr"),
                       ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{1024, 768})),
    [](const ::testing::TestParamInfo<std::tuple<const char*, const char*, Screen>>& p) {
        const Screen& s = std::get<2>(p.param);
        return std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param) + "_" + std::to_string(s.w) + "x" +
               std::to_string(s.h);
    });

} // namespace
} // namespace castra
