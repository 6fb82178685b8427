#pragma once
// The campaign director. Through the advisor's dialogs it gives timed advice on building and
// hiring, warns when the camp is weak, announces the Gallic raid, ends the raid and pays its
// results, proposes the attack and takes the camp's snapshot before leaving for the map; in
// the village it lays the village out, gives the artillery advice, ends the Roman attack, pays
// the results in gold and jewels and brings the army home for the next turn. When the army and
// the gold are gone it declares the war lost and starts the game over.
//
// One director exists in the camp and one in the village; both run the same step machine on
// the class-wide TopManager::step.

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class BuildingCreator;
class Label;
class Manager;

class TopManager : public Behaviour, public TopManagerState {
    CASTRA_COMPONENT(TopManager)
public:
    // The class-wide start mark of the running step's timers is `time`, as the game names it;
    // the engine's clocks are read through clock() (or Behaviour::time()).
    using TopManagerState::time;
    const Time& clock() const { return Behaviour::time(); }

    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    // The dialogs' buttons.
    void CloseAll();
    void CloseCampBuild();
    void CloseLegatusBuild0();
    void CloseLegatusBuild1();
    void CloseLegatusBuild2();
    void CloseLegatusAttack1();
    void CloseLegatusDefend();
    void CloseResult();
    void Scene2();
    void StartOver();
    void Exit();
    void closeLegatusExit();

    // "Now": real seconds since the program started (the virtual clock's on headless runs).
    float now() const;

    // The advisor's texts in English (lang 0) or French (lang 1); entries 29 to 49 are empty.
    static constexpr int32_t kSentences = 50;
    static std::array<std::string, kSentences> texts(int32_t lang);
    // "X 3 = 300": a count and the amount it pays.
    static std::string resultLine(int64_t count, int64_t amount);

    // Per-object settings.
    float nBuildingsWanted = 10;
    float timeGallicAttack1 = 180;
    float timeEndGallicAttack1 = 60;
    float timeReconstruct = 85;
    float timeGallicAttackn = 100;
    float outTime = 25;
    float artilleryTime = 10;
    float timeEndRomanAttackn = 50;

    // Scene references: the dialogs and panels.
    ObjRef ArrowGold;
    ObjRef CampBuild;
    ObjRef LegatusBuild, LegatusBuild2, LegatusBuild3;
    ObjRef LegatusDefend;
    ObjRef LegatusAttack, LegatusAttack2;
    ObjRef LegatusExit;
    ObjRef Result;

    Ref<Manager> manager;
    Ref<BuildingCreator> buildingCreator;
    std::array<std::string, kSentences> text;
    int32_t nsentences = kSentences;

private:
    // The frame's blocks, in their order.
    void backKey();          // A
    void warLost();          // B
    void returnAdvice();     // C
    void firstAdvice();      // D
    void firstWarning();     // E
    void secondWarning();    // F
    void raidTrigger();      // G
    void raidEnd();          // H
    void raidResults();      // I
    void attackAdvice();     // J
    void romanAttackEnd();   // K
    void villageResults();   // L
    void returnToCamp();     // M
    void villageStart();     // N
    void artilleryAdvice();  // O
    void beforeAttack();     // P

    // Neither a building on the moving pad nor an open menu.
    bool free() const;
    bool noMovingPad() const;
    // A scene change is pending, or the saved game is about to be read (and the camp loaded
    // again): nothing the director does now would survive it.
    bool sceneLoadPending() const;

    void setActive(const ObjRef& dialog, const char* name, bool on);
    // The dialogs the back key hides. Those it hid while they were shown, and that nothing
    // has shown or hidden since, come back when the exit dialog closes ("stay", or a close of
    // every advice), so that no waiting step loses the dialog whose button moves it on.
    struct BackHidden {
        ObjRef TopManager::*dialog;
        const char* name;
    };
    static const std::array<BackHidden, 8> kBackHidden;
    void forgetBackHidden(const ObjRef& dialog);
    void bringBackHidden();
    // A building is on the pad, chosen again or being removed.
    bool padBusy();
    // The button of the advice to attack is dimmed while a building is on the pad; pressed, it
    // says why.
    void dimAttackButton();
    void tell(const std::string& said);
    // Gold a cancel of the building on the pad would give back.
    float padRefund();
    // Makes the dialog active as the director's own doing: it takes no tap for its first half
    // second.
    void showUnasked(const ObjRef& dialog, const char* name);
    // Makes the dialog active (unasked) and fills its three advisor labels with entries a, b, c (-1: "").
    void showDialog(const ObjRef& dialog, const char* name, int a, int b, int c);
    // The label of the object tagged `tag`: inside `within` first, else anywhere in the scene.
    Label* labelTagged(const char* tag, GameObject* within);
    void setLabel(const char* tag, const std::string& value, GameObject* within = nullptr);
    const std::string& entry(int i) const;
    void fault(const std::string& what);
    void setStep(int32_t s);
    void findPartners();
    Manager* theManager();
    BuildingCreator* theBuildingCreator();

    std::set<std::string> reported_;
    uint32_t hiddenByBack_ = 0; // bits over kBackHidden
};

} // namespace castra
