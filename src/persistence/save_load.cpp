#include "persistence/save_load.h"

#include <fstream>

#include "camp/building_creator.h"
#include "persistence/save_file.h"
#include "persistence/stage_file.h"
#include "platform/texts.h"
#include "platform/engine.h"
#include "platform/registry.h"

namespace castra {

void SaveLoad::describe(Fields& f) {
    f.ref("StatsObj", StatsObj);
    f.handler("SaveGame", [this] { SaveGame(); });
    f.handler("LoadGame", [this] { LoadGame(); });
    f.handler("loadPP", [this] { loadPP(); });
    f.handler("closePP", [this] { closePP(); });
}

void SaveLoad::Start() {
    startFrame_ = time().frameCount;
    filePath = device().persistentDataPath() + "/";
    if (GameObject* o = StatsObj.get()) StatsObjCo = o->GetComponent<Stats>();
    if (!gameLoaded) {
        gameLoaded = true;
        LoadGame();
    }
}

void SaveLoad::OnApplicationPause(bool paused) {
    if (paused) SaveGame();
    // Every running timer of the campaign director starts again from now.
    TopManagerState::time = static_cast<float>(time().realtimeSinceStartup) + 40;
}

bool SaveLoad::readyToSave() const {
    // A scene's behaviours all start in the first frame's pass; the one after it sees them
    // done (the camp rebuilt from the snapshot, the army counted).
    return startFrame_ >= 0 && time().frameCount > startFrame_ && !engine().pendingScene();
}

void SaveLoad::SaveGame() {
    Log& l = log();
    if (!readyToSave()) {
        l.line("Game not saved: the scene is still being laid out; the last save stays");
        return;
    }
    // A building bought and still on the pad is not in the registry yet: its price is saved
    // as the refund a cancel would give, so quitting never loses it.
    float refund = 0;
    if (GameObject* o = scene().FindAny("BuildingCreator"))
        if (auto* bc = o->GetComponent<BuildingCreator>()) refund = bc->refundDue();
    int err = 0;
    const SaveLog say = [&l](const std::string& line) { l.line(line); };
    if (writeSaveFile(device().persistentDataPath(), say, posixSaveFileSystem(), refund, &err)) {
        writeStageFile(device().persistentDataPath(), say); // where the campaign had got to
        lastFailureShown = 0;
        return;
    }
    if (err == lastFailureShown) return;
    lastFailureShown = err;
    const int lang = device().systemLanguage() == SystemLanguage::French ? 1 : 0;
    if (Stats* s = StatsObjCo.get()) s->message(saveFailedText(err, lang));
}

void SaveLoad::LoadGame() {
    Log& l = log();
    SaveLoadOutcome outcome =
        loadSaveFile(device().persistentDataPath(), [&l](const std::string& line) { l.line(line); });
    if (outcome == SaveLoadOutcome::NotFound) {
        if (Stats* s = StatsObjCo.get()) s->message(gameText("save.notFound"));
    } else if (outcome == SaveLoadOutcome::Loaded) {
        applyStageFile(device().persistentDataPath(), [&l](const std::string& line) { l.line(line); });
        LoadScene("sc1");
    }
}

std::string readSetting(const std::string& settingsFile, const std::string& key) {
    std::ifstream in(settingsFile);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        if (trim(line.substr(0, eq)) == key) return trim(line.substr(eq + 1));
    }
    return "";
}

void SaveLoad::loadPP() {
    if (GameObject* notice = scene().FindAny("PrivacyNotice")) {
        notice->SetActive(true);
        return;
    }
    // A scene without the notice: its first sentence on the message line.
    if (Stats* s = StatsObjCo.get()) s->message(gameText("privacy.short"));
}

void SaveLoad::closePP() {
    if (GameObject* notice = scene().FindAny("PrivacyNotice")) notice->SetActive(false);
}

CASTRA_REGISTER_COMPONENT(SaveLoad)

} // namespace castra
