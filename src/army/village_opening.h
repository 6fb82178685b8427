#pragma once
// A village battle started without the campaign director (a test, `--scene sc2`): the village
// is laid out as the director would at its arrival, and the attack is opened at once. With a
// director in the scene this does nothing; the director lays the village out itself.

#include "platform/behaviour.h"

namespace castra {

class VillageOpening : public Behaviour {
    CASTRA_COMPONENT(VillageOpening)
  public:
    void describe(Fields& f) override;
    void Awake() override;
    void Start() override;

    // The village to lay out (the director always asks for village 0).
    int32_t village = 0;

  private:
    bool directorPresent() const;
};

} // namespace castra
