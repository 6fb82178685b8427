#pragma once
// The saved game in the running game: read once per run when the first camp or village scene
// starts, written each time the application is paused.

#include <string>

#include "economy/stats.h"
#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class SaveLoad : public Behaviour, public SaveLoadState {
    CASTRA_COMPONENT(SaveLoad)
public:
    void describe(Fields& f) override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Writes the save, unless the game is still building what it would write: before this
    // object started (the save not read yet), in the frame it started (the scene's other
    // behaviours may not have laid out the camp yet) or with a scene load pending. Then the
    // last good save stays as it was. A failed save is shown on the message line once per
    // cause until a save succeeds.
    void SaveGame();
    // True when a save now would hold the finished state of the scene.
    bool readyToSave() const;
    void LoadGame();
    // Shows the privacy notice (the object "PrivacyNotice" of the options tab): the game collects
    // nothing, and the notice says so. No web address is opened.
    void loadPP();
    // Closes it again.
    void closePP();

    std::string filePath;
    std::string fileName = "LegatusSave";
    std::string fileExt = ".txt";
    ObjRef StatsObj;
    Ref<Stats> StatsObjCo;

private:
    long startFrame_ = -1; // the frame this object started in; -1 before
};

// "key = value" lines of content/settings.txt; "" when the key is missing.
std::string readSetting(const std::string& settingsFile, const std::string& key);

} // namespace castra
