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

    void SaveGame();
    void LoadGame();
    // Opens the privacy document (the address is a setting in content/settings.txt).
    void loadPP();

    std::string filePath;
    std::string fileName = "LegatusSave";
    std::string fileExt = ".txt";
    ObjRef StatsObj;
    Ref<Stats> StatsObjCo;
};

// "key = value" lines of content/settings.txt; "" when the key is missing.
std::string readSetting(const std::string& settingsFile, const std::string& key);

} // namespace castra
