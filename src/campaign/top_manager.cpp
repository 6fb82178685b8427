#include "campaign/top_manager.h"

#include <algorithm>

#include "army/manager.h"
#include "camp/building_creator.h"
#include "economy/stats.h"
#include "persistence/save_load.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/texts.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace castra {

namespace {

// The advisor's texts, letter for letter (spaces and slips included: they are the game's).
constexpr const char* kEnglish[29] = {
    /*  0 */ "Your are the head of this Roman Camp. Start to build tents for legionairs, Officers houses for centurions and Stables for calvalrymen.",
    /*  1 */ "You can also add roman artilleries, place them relatively close to the entrance to defend the camp, then enlist soldiers.",
    /*  2 */ "The soldiers amount you can hire depends on habitations amount you have for them. We need many soldiers to defend camp and attack gallic villages.",
    /*  3 */ "Build about eight buildings of any kind then add as many soldiers as you can. On top left of the screen you can see for each kind the actual number of soldiers/Max number of soldiers",
    /*  4 */ "hurry up to purchase buildings and hire your soldiers, Gallics can attack any time.",
    /*  5 */ "dont forget to position roman artilleries close to the entrance of the camp",
    /*  6 */ "its time to hire more soldiers to defend your camp.",
    /*  7 */ "before we invade back gallic villages lets clean up the camp from destruction, rebuild houses, buy artillery pieces and hire new soldiers with your credits.",
    /*  8 */ "Balance carrefully the numbers of houses built, the artilleries bought, with the numbers of soldiers hired",
    /*  9 */ "Time to get our revenge against those nasty gallic soldiers.",
    /* 10 */ "Lets invade back the gallic village.",
    /* 11 */ "Lets attack this gallic village. First place your artillery so you aim the gallic houses from where will step out gallic soldiers.",
    /* 12 */ "Then your soldiers will invade the village and try to destroy as many houses and soldiers as possible.",
    /* 13 */ "To activate the artilleries pieces, just click on them during fight.",
    /* 14 */ "Place to action, lets invade the gallic village and give a good lesson to the felon gallics",
    /* 15 */ "Ok, lets clean the camp from fires and ashes. Use the coins you collected by beating the gallic to rebuild the houses and hire more soldiers. We will soon attack back the gallic village",
    /* 16 */ "Becarefull, felon gallic are now attacking.",
    /* 17 */ "Use your ballistas and onagers to defend the camp.",
    /* 18 */ "Now it is time to give a lesson to gallics they wont forget.",
    /* 19 */ "we will bring all our soldiers and artillery to the gallic village.",
    /* 20 */ "well done. lets go back to the camp build more constructions and hire more soldiers. the conquest is not over yet.",
    /* 21 */ "Be carefull, artilleries are devastating.",
    /* 22 */ "Avoid shooting your soldiers and please spare the civilians.",
    /* 23 */ "",
    /* 24 */ "After this great victory, it is time to use the coins and jewels gained to expand the camp so we can hire more soldiers.",
    /* 25 */ "Spend your resources judisciously. next villages will be tougher to conquer.",
    /* 26 */ "Are you sure you want to exit. game will be automatically saved",
    /* 27 */ "unfortunately the war is lost. you dont have any soldier left and not enough gold to conquer Gaul.",
    /* 28 */ "lets start over and this time win the war.",
};
constexpr const char* kFrench[29] = {
    /*  0 */ "Vous etes a la tete de ce camp romain. Commencez par contruire des tentes pour les legionaires, maisons pour les centurions et ecuries pour les cavaliers.",
    /*  1 */ "Vous pouvez aussi ajouter de l'artillerie romaine, placez les pres de l entree du camp, puis recrutez vos soldats.",
    /*  2 */ "Le nombre de soldats que vous pouvez recruter depends du nombre d habitations disponibles. nous avons besoin de beaucoup de soldats pour defendre le camp et attaquer les gaulois.",
    /*  3 */ "Construisez environ huit constructions de toute sorte puis embauchez autant de soldats que possible. En haut a gauche de l ecran vous pouvez voir le nombre de soldats actuels/nombre maximum de soldats.",
    /*  4 */ "depechez vous d achever vos cosntructions et embauchez vos soldats, les gaulois peuvent attaquer a tout moment.",
    /*  5 */ "n oubliez pas de positionner de l'artillerie a l entree du camp",
    /*  6 */ "il est temps d embaucher plus de soldats pour defendre le camp.",
    /*  7 */ "avant que nous envahissions les villages gaulois, nettoyons le camp des feux et destructions, reconstruisons et embauchons de nouveaux soldats avec les credits gagnes.",
    /*  8 */ "equilibrez judicieusement le nombre de constructions, les pieces d artilleries et le nombre de soldats recrutes",
    /*  9 */ "Il est temps de prendre notre revenge contre ces gaulois infamants.",
    /* 10 */ "Attaquons le village gaulois.",
    /* 11 */ "Attaquons le village gaulois. Premierement placez votre artillerie de facon a viser les maisons gauloises desquelles vont sortir les soldats gaulois.",
    /* 12 */ "Puis vos soldats vont envahir le village et detruire le plus de maisons possibles.",
    /* 13 */ "Pour activer vos pieces artilleries, cliquez dessus durant le combat.",
    /* 14 */ "Place a l action, donnons une bonne lecon a ces gaulois felons. ",
    /* 15 */ "Ok, nettoyons le camp des incendies et cendres. Utiliser l or collecte en battant les gaulois pour reconstruire et recruter plus de soldats. Nous envahirons bientot le village gaulois.",
    /* 16 */ "Attention, ces infames gaulois attaquent",
    /* 17 */ "Utilisez vos ballistas et onagers pour defendre le camp",
    /* 18 */ "Il est temps de prendre notre revenge contre ces gaulois infamants.",
    /* 19 */ "nous allons amener notre artillerie et tous nos soldats au prochain village.",
    /* 20 */ "bien fait. retournons au camp construire et recruter davantage, la conquete de la gaule n est pas encore finie.",
    /* 21 */ "attention ces pieces d artilleries sont devastatrices.",
    /* 22 */ "Evitez de tirer sur vos soldats et epargnez les civils.",
    /* 23 */ "",
    /* 24 */ "APres cette grande victoire il est temps d'utiliser l or et les joyaux gagnes pour etendre le camp et recruter  plus de soldats.",
    /* 25 */ "Depensez vos ressources judicieusement, les prochains villages seront plus difficiles a conquerir.",
    /* 26 */ "Etes vous sur de vouloir quitter le jeu. Celui ci sera automatiquement sauvegarde.",
    /* 27 */ "Malheureusement la guerre est perdue. Vous n avez plus de soldat et plus assez d or pour conquerir la gaule",
    /* 28 */ "Recommencons depuis le debut et cette fois gagnons la guerre.",
};

using M = ManagerState;
using B = BuildingCreatorState;

int64_t armyInTheField() {
    return int64_t{M::tLegion} + M::tCent + M::tCaval + M::tTurtle;
}
// Soldiers still to march onto the field of this scene.
int64_t stillToEnter() {
    return int64_t{M::ncavalry} + M::nturtle + M::nlegionair + M::ncenturion;
}

} // namespace

std::array<std::string, TopManager::kSentences> TopManager::texts(int32_t lang) {
    std::array<std::string, kSentences> t;
    const char* const* table = lang == 1 ? kFrench : kEnglish;
    for (size_t i = 0; i < 29; ++i) t[i] = table[i];
    return t;
}

std::string TopManager::resultLine(int64_t count, int64_t amount) {
    return "X " + std::to_string(count) + " = " + std::to_string(amount);
}

void TopManager::describe(Fields& f) {
    f.field("nBuildingsWanted", nBuildingsWanted);
    f.field("timeGallicAttack1", timeGallicAttack1);
    f.field("timeEndGallicAttack1", timeEndGallicAttack1);
    f.field("timeReconstruct", timeReconstruct);
    f.field("timeGallicAttackn", timeGallicAttackn);
    f.field("outTime", outTime);
    f.field("artilleryTime", artilleryTime);
    f.field("timeEndRomanAttackn", timeEndRomanAttackn);
    f.ref("ArrowGold", ArrowGold);
    f.ref("CampBuild", CampBuild);
    f.ref("LegatusBuild", LegatusBuild);
    f.ref("LegatusBuild2", LegatusBuild2);
    f.ref("LegatusBuild3", LegatusBuild3);
    f.ref("LegatusDefend", LegatusDefend);
    f.ref("LegatusAttack", LegatusAttack);
    f.ref("LegatusAttack2", LegatusAttack2);
    f.ref("LegatusExit", LegatusExit);
    f.ref("Result", Result);
    f.ref("manager", manager);
    f.ref("buildingCreator", buildingCreator);
    f.handler("CloseAll", [this] { CloseAll(); });
    f.handler("CloseCampBuild", [this] { CloseCampBuild(); });
    f.handler("CloseLegatusBuild0", [this] { CloseLegatusBuild0(); });
    f.handler("CloseLegatusBuild1", [this] { CloseLegatusBuild1(); });
    f.handler("CloseLegatusBuild2", [this] { CloseLegatusBuild2(); });
    f.handler("CloseLegatusAttack1", [this] { CloseLegatusAttack1(); });
    f.handler("CloseLegatusDefend", [this] { CloseLegatusDefend(); });
    f.handler("CloseResult", [this] { CloseResult(); });
    f.handler("Scene2", [this] { Scene2(); });
    f.handler("StartOver", [this] { StartOver(); });
    f.handler("Exit", [this] { Exit(); });
    f.handler("closeLegatusExit", [this] { closeLegatusExit(); });
}

float TopManager::now() const { return static_cast<float>(clock().realtimeSinceStartup); }

void TopManager::Start() {
    // The one place the game's language is chosen for the director's texts and for every
    // behaviour that reads TopManager::ilang.
    ilang = languageIndex(device().systemLanguage() == SystemLanguage::French);
    text = texts(ilang);
    time = now();
    findPartners();
    // A camp that starts at the advice to attack is a game resumed there (the army had left
    // for the village when the game was last saved): the advice is shown again.
    if (step == 99 && !loading && LegatusAttack) showDialog(LegatusAttack, "LegatusAttack", 18, 19, -1);
    loading = false;
}

void TopManager::findPartners() {
    if (!manager)
        if (GameObject* o = FindWithTag("Manager")) manager = o->GetComponent<Manager>();
    if (!buildingCreator)
        if (GameObject* o = FindWithTag("BuildingCreator")) buildingCreator = o->GetComponent<BuildingCreator>();
}

Manager* TopManager::theManager() {
    if (!manager) manager = scene().FindObjectOfType<Manager>();
    return manager.get();
}

BuildingCreator* TopManager::theBuildingCreator() {
    if (!buildingCreator) buildingCreator = scene().FindObjectOfType<BuildingCreator>();
    return buildingCreator.get();
}

// ---- helpers -------------------------------------------------------------------------------

void TopManager::fault(const std::string& what) {
    // A scene fault is told once per director, not every frame the step tests it.
    if (reported_.insert(what).second) debugLog("TopManager: " + what);
}

void TopManager::setStep(int32_t s) {
    if (s != step) debugLog("Campaign step " + std::to_string(step) + " -> " + std::to_string(s));
    step = s;
}

const std::array<TopManager::BackHidden, 8> TopManager::kBackHidden = {{
    {&TopManager::ArrowGold, "ArrowGold"},
    {&TopManager::CampBuild, "CampBuild"},
    {&TopManager::LegatusBuild, "LegatusBuild"},
    {&TopManager::LegatusBuild2, "LegatusBuild2"},
    {&TopManager::LegatusBuild3, "LegatusBuild3"},
    {&TopManager::LegatusDefend, "LegatusDefend"},
    {&TopManager::LegatusAttack, "LegatusAttack"},
    {&TopManager::LegatusAttack2, "LegatusAttack2"},
}};

void TopManager::forgetBackHidden(const ObjRef& dialog) {
    for (size_t i = 0; i < kBackHidden.size(); ++i)
        if (&(this->*kBackHidden[i].dialog) == &dialog) hiddenByBack_ &= ~(1u << i);
}

void TopManager::bringBackHidden() {
    const uint32_t hidden = hiddenByBack_;
    hiddenByBack_ = 0;
    for (size_t i = 0; i < kBackHidden.size(); ++i)
        if (hidden & (1u << i))
            if (GameObject* o = (this->*kBackHidden[i].dialog).get()) o->SetActive(true);
}

void TopManager::setActive(const ObjRef& dialog, const char* name, bool on) {
    // Whatever the step machine or a button does to a dialog now overrules what the back key
    // did to it.
    forgetBackHidden(dialog);
    if (GameObject* o = dialog.get()) {
        o->SetActive(on);
        return;
    }
    if (on) fault(std::string("no ") + name + " in the scene");
}

const std::string& TopManager::entry(int i) const {
    static const std::string empty;
    return i >= 0 && i < kSentences ? text[static_cast<size_t>(i)] : empty;
}

Label* TopManager::labelTagged(const char* tag, GameObject* within) {
    if (within) {
        // The dialog's own label, so that two dialogs open at once never swap their texts.
        std::vector<GameObject*> stack{within};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->activeInHierarchy() && !o->destroyPending() && o->tag == tag)
                if (auto* l = o->GetComponent<Label>()) return l;
            for (auto* c : o->children()) stack.push_back(c);
        }
    }
    if (GameObject* o = FindWithTag(tag))
        if (auto* l = o->GetComponent<Label>()) return l;
    return nullptr;
}

void TopManager::setLabel(const char* tag, const std::string& value, GameObject* within) {
    if (Label* l = labelTagged(tag, within)) {
        l->text = value;
        return;
    }
    fault(std::string("no label tagged ") + tag + (within ? " in " + within->name : std::string()));
}

void TopManager::showUnasked(const ObjRef& dialog, const char* name) {
    setActive(dialog, name, true);
    guardTaps(dialog.get());
}

void TopManager::showDialog(const ObjRef& dialog, const char* name, int a, int b, int c) {
    showUnasked(dialog, name);
    GameObject* d = dialog.get();
    setLabel("CBLbl1", entry(a), d);
    setLabel("CBLbl2", entry(b), d);
    setLabel("CBLbl3", entry(c), d);
}

bool TopManager::noMovingPad() const { return Find("_MovingPad") == nullptr; }

bool TopManager::free() const { return noMovingPad() && Find("MenuScreen") == nullptr; }

bool TopManager::sceneLoadPending() const {
    if (engine().pendingScene()) return true;
    // The first saved-game reading of the run is still to come in this scene: it may load the
    // camp again, and the advice belongs to that camp.
    if (!SaveLoadState::gameLoaded)
        if (auto* s = scene().FindObjectOfType<SaveLoad>(); s && !s->started()) return true;
    return false;
}

// ---- the frame -----------------------------------------------------------------------------

void TopManager::Update() {
    if (sceneLoadPending()) return;
    dimAttackButton();
    backKey();
    warLost();
    returnAdvice();
    firstAdvice();
    firstWarning();
    secondWarning();
    raidTrigger();
    raidEnd();
    raidResults();
    attackAdvice();
    romanAttackEnd();
    villageResults();
    returnToCamp();
    villageStart();
    artilleryAdvice();
    beforeAttack();
}

// A. While the back key is held the advice gives way to the question whether to leave.
void TopManager::backKey() {
    if (!input().backHeld()) return;
    for (size_t i = 0; i < kBackHidden.size(); ++i) {
        GameObject* o = (this->*kBackHidden[i].dialog).get();
        if (o && o->activeSelf()) {
            o->SetActive(false);
            hiddenByBack_ |= 1u << i;
        }
    }
    setActive(LegatusExit, "LegatusExit", true);
    setLabel("CBLbl1", entry(26), LegatusExit.get());
}

// B. No soldier left and not the gold to hire any: the war is lost.
// A building still on the pad is not spent yet: a cancel would give its price back, so that
// price counts as the purse's (confirming the building is what spends it).
void TopManager::warLost() {
    if (step < -99 || step > 99) return;
    if (!(StatsState::gold + padRefund() < 2500) || armyInTheField() != 0 || !(now() > time + 5)) return;
    // The lost war is the one dialog left: no advice to attack stays under it to take an empty
    // army off, and nothing the back key hid comes back over it.
    setActive(LegatusAttack, "LegatusAttack", false);
    setActive(LegatusAttack2, "LegatusAttack2", false);
    hiddenByBack_ = 0;
    CloseAll();
    showDialog(LegatusDefend, "LegatusDefend", 27, 28, -1);
    setStep(-999);
}

// C. Back from a village: the advice to expand the camp, with the arrow to the gold.
void TopManager::returnAdvice() {
    if (step != -20 || !free()) return;
    setActive(LegatusBuild3, "LegatusBuild3", true);
    setActive(ArrowGold, "ArrowGold", true);
    showDialog(LegatusBuild3, "LegatusBuild3", 24, 25, -1);
    setStep(-19);
}

// D. The start of the game: the first advice.
void TopManager::firstAdvice() {
    if (step != -10 || !free()) return;
    showDialog(LegatusBuild2, "LegatusBuild2", 0, 1, 2);
    time = now();
    setStep(-9);
}

// E. Half the raid delay gone: a warning if the camp has too few buildings.
void TopManager::firstWarning() {
    if (step != -9 || !free() || !(now() > time + 0.5f * timeGallicAttack1)) return;
    const int32_t wanted = (2 * static_cast<int32_t>(nBuildingsWanted)) / 3;
    if (!warn1Done && B::nBuildings < wanted) {
        CloseCampBuild();
        setActive(LegatusBuild2, "LegatusBuild2", false);
        showDialog(LegatusBuild3, "LegatusBuild3", 4, 5, -1);
        warn1Done = true;
        timeGallicAttack1 += 20;
    }
    setStep(-8);
}

// F. Three quarters of the raid delay gone: a warning if the camp has too few soldiers for its
// buildings (turtles are not counted).
void TopManager::secondWarning() {
    if (step != -8 || !free() || !(now() > time + timeGallicAttack1 * 3 * 0.25f)) return;
    if (warn2Done || int64_t{M::tLegion} + M::tCent + M::tCaval >= 5 * int64_t{B::nBuildings}) {
        setStep(0);
        return;
    }
    CloseCampBuild();
    setActive(LegatusBuild3, "LegatusBuild3", false);
    showDialog(LegatusBuild, "LegatusBuild", 6, -1, -1);
    warn2Done = true;
    timeGallicAttack1 += 20;
    setStep(-7);
}

// G. The raid is announced: at once when the gold is short and there is an army to defend the
// camp, else once the delay is over and the whole army has entered the field.
void TopManager::raidTrigger() {
    if (step < -99 || step > 4 || !free()) return;
    const float delay = MapState::sceneIndex == 1 ? timeGallicAttack1 : timeGallicAttackn;
    const bool poor = StatsState::gold < 2500 && armyInTheField() > 0;
    const bool due = now() > time + delay && stillToEnter() == 0;
    if (!poor && !due) return;
    setActive(LegatusBuild, "LegatusBuild", false);
    setActive(LegatusBuild2, "LegatusBuild2", false);
    setActive(LegatusBuild3, "LegatusBuild3", false);
    setActive(CampBuild, "CampBuild", false);
    setStep(5);
    showDialog(LegatusDefend, "LegatusDefend", 16, 17, -1);
}

// H. The end of the raid: time is up, three quarters of a camp of more than two buildings are
// destroyed, or three quarters of the time are gone and fewer than 7 raiders are left.
void TopManager::raidEnd() {
    if (step != 10 || !free()) return;
    const int64_t g = static_cast<int64_t>(M::GallicSoldiers.size());
    const int64_t n = B::nBuildings;
    const float t = now();
    const bool timeUp = t > time + timeEndGallicAttack1 + static_cast<float>(2 * g + 5 * n);
    const bool burnt = 0.75f * static_cast<float>(n) <= static_cast<float>(B::nBuildingsDestroyed) && n > 2;
    const bool few = t > time + timeEndGallicAttack1 * 3 * 0.25f && g < 7;
    if (!timeUp && !burnt && !few) return;
    time = t;
    outTime += static_cast<float>(2 * n + g / 2);
    setStep(20);
}

// I. The raiders have gone (or only three are left): the results, paid at once.
void TopManager::raidResults() {
    if (step != 20 || !free()) return;
    const int64_t g = static_cast<int64_t>(M::GallicSoldiers.size());
    if (!(now() > time + outTime) && g > 3) return;
    setActive(CampBuild, "CampBuild", false);
    showUnasked(Result, "Result");
    GameObject* r = Result.get();
    const int64_t k1 = M::nGSoldier1Killed, k2 = M::nGSoldier2Killed, k3 = M::nGSoldier3Killed;
    setLabel("R1", resultLine(k1, 100 * k1), r);
    setLabel("R2", resultLine(k2, 125 * k2), r);
    setLabel("R3", resultLine(k3, 150 * k3), r);
    setLabel("R4", entry(15), r);
    Stats::addCoins(static_cast<int32_t>(std::clamp<int64_t>(100 * k1 + 125 * k2 + 150 * k3, 0, INT32_MAX)));
    setStep(25);
}

// J. The camp is rebuilt (or the gold spent) and the army has entered: the advice to attack.
void TopManager::attackAdvice() {
    if (step != 30 || !free()) return;
    if (!(StatsState::gold < 2500 || now() > time + timeReconstruct) || stillToEnter() != 0) return;
    showDialog(LegatusAttack, "LegatusAttack", 18, 19, -1);
    setStep(99);
}

// K. The end of the Roman attack on the village, by the same three rules as a raid's end.
void TopManager::romanAttackEnd() {
    if (step != 150) return;
    const int64_t r = static_cast<int64_t>(M::RomanSoldiers.size());
    const int64_t n = B::nBuildings;
    const float t = now();
    const bool timeUp = t > time + timeEndRomanAttackn + static_cast<float>(2 * r + 5 * n);
    const bool burnt = 0.8f * static_cast<float>(n) <= static_cast<float>(B::nBuildingsDestroyed) && n > 2;
    const bool few = t > time + timeEndRomanAttackn * 3 * 0.25f && r < 7;
    if (!timeUp && !burnt && !few) return;
    time = t;
    outTime += static_cast<float>(2 * n + r / 2);
    setStep(160);
}

// L. The Romans are back at the exit: the village results. The panel shows the houses at 300,
// 400 and 500 gold each; what is credited for them is 200, 250 and 300.
void TopManager::villageResults() {
    if (step != 160) return;
    const int64_t r = static_cast<int64_t>(M::RomanSoldiers.size());
    if (!(now() > time + outTime) && r >= 4) return;
    showUnasked(Result, "Result");
    GameObject* p = Result.get();
    const int64_t k1 = M::nGSoldier1Killed, k2 = M::nGSoldier2Killed, k3 = M::nGSoldier3Killed;
    const int64_t h1 = B::nBuildingsGhouse1Destroyed, h2 = B::nBuildingsGhouse2Destroyed,
                  h3 = B::nBuildingsGhouse3Destroyed;
    setLabel("R1", resultLine(k1, 100 * k1), p);
    setLabel("R2", resultLine(k2, 125 * k2), p);
    setLabel("R3", resultLine(k3, 150 * k3), p);
    setLabel("R4", entry(20), p);
    setLabel("R5", resultLine(h1, 300 * h1), p);
    setLabel("R6", resultLine(h2, 400 * h2), p);
    setLabel("R7", resultLine(h3, 500 * h3), p);
    setLabel("R52", std::to_string(h1), p);
    setLabel("R62", std::to_string(2 * h2), p);
    setLabel("R72", std::to_string(3 * h3), p);
    const int64_t coins = 100 * k1 + 125 * k2 + 150 * k3 + 200 * h1 + 250 * h2 + 300 * h3;
    Stats::addCoins(static_cast<int32_t>(std::clamp<int64_t>(coins, 0, INT32_MAX)));
    Stats::addCrystals(static_cast<int32_t>(std::clamp<int64_t>(h1 + 2 * h2 + 3 * h3, 0, INT32_MAX)));
    setStep(165);
}

// M. Home to the camp for the next turn; after turn 12 comes turn 1.
void TopManager::returnToCamp() {
    if (step != 170 || loading) return;
    setStep(-20);
    loading = true;
    MapState::sceneIndex += 1;
    if (MapState::sceneIndex > 12) MapState::sceneIndex = 1;
    LoadScene("sc1");
}

// N. The first frame of the village: it is laid out.
void TopManager::villageStart() {
    if (step != 100) return;
    setStep(110);
    B::nBuildings = 0;
    B::nOnagerPlaced = 0;
    B::nBallistaPlaced = 0;
    if (BuildingCreator* bc = theBuildingCreator())
        bc->placeGallicBuildings(0);
    else
        fault("no BuildingCreator in the scene: the village stays empty");
    time = now();
}

// O. The artillery advice, when the army has brought any.
void TopManager::artilleryAdvice() {
    if (step != 110 || !noMovingPad()) return;
    if (int64_t{B::nOnager} + B::nBallista >= 1) {
        showDialog(LegatusBuild, "LegatusBuild", 11, 12, 13);
        setStep(120);
    } else {
        setStep(130);
    }
    time = now();
}

// P. The time to place the artillery is over: the advice before the attack.
void TopManager::beforeAttack() {
    if (step != 130 || !noMovingPad()) return;
    const float pieces = static_cast<float>(int64_t{B::nOnager} + B::nBallista);
    if (!(now() > time + artilleryTime * pieces)) return;
    setActive(LegatusBuild, "LegatusBuild", false);
    showDialog(LegatusAttack2, "LegatusAttack2", 14, 21, 22);
    setStep(140);
    time = now();
}

// ---- the buttons ---------------------------------------------------------------------------

void TopManager::CloseAll() {
    setActive(ArrowGold, "ArrowGold", false);
    setActive(CampBuild, "CampBuild", false);
    setActive(LegatusBuild, "LegatusBuild", false);
    setActive(LegatusBuild2, "LegatusBuild2", false);
    setActive(LegatusBuild3, "LegatusBuild3", false);
    setActive(LegatusExit, "LegatusExit", false);
    if (step != 165) setActive(Result, "Result", false);
    if (step == 25) setStep(30);
    // The exit dialog is gone: what the back key hid and this close leaves open comes back.
    bringBackHidden();
}

void TopManager::CloseCampBuild() {
    setActive(CampBuild, "CampBuild", false);
    campBuildDone = true;
    if (step == -8 || step == -7) {
        setActive(LegatusBuild, "LegatusBuild", false);
        setActive(LegatusBuild2, "LegatusBuild2", false);
        setActive(LegatusBuild3, "LegatusBuild3", false);
    }
    if (step == -7) setStep(0);
}

void TopManager::CloseLegatusBuild0() {
    setActive(LegatusBuild, "LegatusBuild", false);
    setActive(LegatusBuild2, "LegatusBuild2", false);
    setActive(LegatusBuild3, "LegatusBuild3", false);
}

void TopManager::CloseLegatusBuild1() {
    CloseLegatusBuild0();
    if (!campBuildDone) {
        // Not what the tap asked for: the next advice, which comes up where the finger was.
        showUnasked(CampBuild, "CampBuild");
        setLabel("CAMPBLbl1", entry(3), CampBuild.get());
        campBuildDone = true;
    }
    if (step == -19) {
        setActive(ArrowGold, "ArrowGold", false);
        setStep(0);
        time = now();
    }
}

void TopManager::CloseLegatusBuild2() {
    setActive(LegatusBuild, "LegatusBuild", false);
    if (step == 120) setStep(130);
}

void TopManager::CloseLegatusAttack1() {
    setActive(LegatusAttack, "LegatusAttack", false);
    setActive(LegatusAttack2, "LegatusAttack2", false);
    if (step == 25) setStep(30);
    setStep(step == 120 ? 130 : 150);
    time = now();
}

void TopManager::CloseLegatusDefend() {
    setActive(LegatusDefend, "LegatusDefend", false);
    debugLog("CloseLegatusDefend>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>" + std::to_string(step));
    if (step == -999) {
        StartOver();
        return;
    }
    setStep(10);
    time = now();
    Manager* m = theManager();
    if (!m)
        fault("no Manager in the scene: no raid");
    else if (!invokeHandler(m, "GallicAttack"))
        fault("the Manager has no GallicAttack: no raid");
}

void TopManager::CloseResult() {
    setActive(Result, "Result", false);
    if (step == 25) setStep(30);
    if (step == 165) setStep(170);
    time = now();
}

// Leaving for the map: the standing camp buildings are what the camp is rebuilt from on return
// and what a save made in the village keeps.
void TopManager::Scene2() {
    // Only the advice to attack leads the army off (after a lost war its button does nothing),
    // and never with a building left on the pad: its price would be spent and the building
    // left behind, for the snapshot holds only what stands in the registry.
    if (step != 99 || loading) return;
    if (padBusy()) return tell(theBuildingCreator()->busyText());
    takeCampSnapshotForMap(); // raises `loading` too
    LoadScene("mapempty");
}

// A new campaign is wholly new: the army, the camp builder's counters, its one-time hints and
// the registry, the director's flags, the purse and the turn start as in a first game.
void TopManager::StartOver() {
    Manager* m = theManager();
    if (!m || !invokeHandler(m, "StartOver")) managerStartOver();
    BuildingCreator* bc = theBuildingCreator();
    if (!bc || !invokeHandler(bc, "StartOver")) buildingCreatorStartOver();
    topManagerStartOver();
    LoadScene("sc1");
}

// The dialog promises that the game is saved: the engine's quit goes to the background first,
// which saves, then ends the program.
void TopManager::Exit() { engine().quit(); }

// "Stay": the exit dialog goes, and the advice it covered comes back.
void TopManager::closeLegatusExit() {
    setActive(LegatusExit, "LegatusExit", false);
    bringBackHidden();
}

bool TopManager::padBusy() {
    BuildingCreator* bc = theBuildingCreator();
    return bc && bc->busy();
}

void TopManager::dimAttackButton() {
    GameObject* d = LegatusAttack.get();
    if (!d || !d->activeSelf()) return;
    const bool refused = padBusy();
    std::vector<GameObject*> stack{d};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* b = o->GetComponent<Button>()) b->dimmed = refused;
        for (auto* c : o->children()) stack.push_back(c);
    }
}

void TopManager::tell(const std::string& said) {
    if (GameObject* o = Find("Stats"))
        if (auto* st = o->GetComponent<Stats>()) st->message(said);
}

float TopManager::padRefund() {
    BuildingCreator* bc = theBuildingCreator();
    return bc ? bc->refundDue() : 0.0f;
}

CASTRA_REGISTER_COMPONENT(TopManager)

} // namespace castra
