#pragma once
// The army's manager: hiring soldiers against the housing of the camp and the gold, and the
// small counters of the interface (soldiers against housing, gold, jewels, and in the village
// the artillery placed against the artillery owned). In the battles it brings the fighters in:
// the army marches into the camp one by one from the gate, a Gallic raid pours in the same way,
// and in the village the Gauls step out of their houses while the army comes in from the edge.

#include <array>
#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class BaseSprite;

class Stats;

class Manager : public Behaviour, public ManagerState {
    CASTRA_COMPONENT(Manager)
  public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    // The hire buttons. Each press hires a batch for 2500 gold, or as many as still fit at the
    // unit price; a refusal only tells the player why.
    void addLegionair();
    void addCenturion();
    void addCavalry();
    void addTurtle();

    // The counter labels, found by their tags (also run every frame).
    void refreshCounters();

    // Sizes a Gallic raid on the camp from the Romans on the field and the campaign turn.
    void GallicAttack();
    // The war is lost: no army, no raiders, no kills.
    void StartOver();
    // From the raiders' retreat until the camp is left for the village.
    static bool raidIsOver(int32_t step) { return step >= 20 && step < 100; }

    // One figure at the entry spot of the scene (the camp gate or the village edge), with the
    // halo; `bn` and (aimx, aimy) are its goal building. Null when the template gave no figure.
    GameObject* addSprite(const PrefabRef& go, int32_t type, int32_t bn, float aimx, float aimy);
    // One figure at the door of a Gallic house of kind `btype` standing at (x1, y1).
    GameObject* placeSprite(const PrefabRef& go, int32_t type, int32_t btype, float x1, float y1);
    BaseSprite* spawnFigure(const PrefabRef& go, Vec3 at);

    // The figure templates: the four Roman kinds, each Gallic kind in three looks, the halo.
    PrefabRef legionair{"Legionair"}, centurion{"Centurion"}, cavalry{"Cavalry"}, turtle{"Turtle"};
    PrefabRef GSoldier1a{"GSoldier1a"}, GSoldier1b{"GSoldier1b"}, GSoldier1c{"GSoldier1c"};
    PrefabRef GSoldier2a{"GSoldier2a"}, GSoldier2b{"GSoldier2b"}, GSoldier2c{"GSoldier2c"};
    PrefabRef GCavalrya{"GCavalrya"}, GCavalryb{"GCavalryb"}, GCavalryc{"GCavalryc"};
    PrefabRef Boya{"Boya"}, Boyb{"Boyb"}, Boyc{"Boyc"};
    PrefabRef Womena{"Womena"}, Womenb{"Womenb"}, Womenc{"Womenc"};
    PrefabRef Elderlya{"Elderlya"}, Elderlyb{"Elderlyb"}, Elderlyc{"Elderlyc"};
    PrefabRef Halo{"Halo"};
    ObjRef haloObject;
    int32_t ndelay = 0; // frames before the next entry
    // Where a Gallic house's door is from its registry position, and where a figure leaving it
    // first walks to from the door, by house kind.
    std::array<float, 3> gallicHousesDeltax{}, gallicHousesDeltay{}, gallicHousesAimx{}, gallicHousesAimy{};

    // The message table, English or French, as set when the object starts.
    static std::array<std::string, 10> messages(int32_t lang);

    ObjRef ArrowGold;  // hint arrow toward buying gold, shown when a hire fails for gold
    ObjRef ArrowJewel; // hint arrow toward buying jewels (the construction timer shows it)
    ObjRef StatsObj;   // the object carrying the resource keeper
    Ref<Stats> StatsObjCo;
    static constexpr int32_t kSentences = 50;
    std::array<std::string, kSentences> text; // the messages; slots 10 to 49 stay empty
    int32_t nsentences = kSentences;

    static constexpr int32_t kBatchPrice = 2500;

  private:
    // The camp entries of a frame; true when the frame's work ends with them.
    bool campEntries();
    void villageEntries();
    void raiderEntry(const PrefabRef& a, const PrefabRef& b, const PrefabRef& c, int32_t type);
    const PrefabRef& look(const PrefabRef& a, const PrefabRef& b, const PrefabRef& c);

    struct Batch {
        int64_t capacity, used;
        int32_t batch, unitPrice;
        int32_t& army;
        int32_t& waiting;
        const char* name;
        int noRoomMsg, goldMsg;
    };
    void hire(const Batch& b);
    void setTexts(int32_t lang);
    void ensureTexts();
    void say(const std::string& message);
    void showGoldArrow();
    Stats* stats();
};

} // namespace castra
