#pragma once
// The relay on the object named "GameManager": its flag blocks world input (opening the shop,
// tapping a placed building, paying jewels) while the shop is open or a building is on the pad.

#include "platform/behaviour.h"

namespace castra {

class Relay : public Behaviour {
    CASTRA_COMPONENT(Relay)
public:
    void describe(Fields& f) override { f.field("pauseInput", pauseInput); }
    bool pauseInput = false;

    // The relay of the scene's "GameManager", or null.
    static Relay* of(Scene& scene);
};

} // namespace castra
