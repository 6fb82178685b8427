#pragma once
// The army's manager: hiring soldiers against the housing of the camp and the gold, and the
// small counters of the interface (soldiers against housing, gold, jewels, and in the village
// the artillery placed against the artillery owned).

#include <array>
#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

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
