#pragma once
// The relay on the object named "GameManager": its flag blocks world input (opening the shop,
// tapping a placed building, paying jewels) while the shop is open or a building is on the pad.
// It also opens and closes the training menu, handing the training queue between the menu and
// the background trainer. Those two handlers open and close screens, so they are defined with
// the screens, in ui/relay_menus.cpp; the input pause is a service that every room uses.

#include "platform/behaviour.h"

namespace castra {

class Relay : public Behaviour {
    CASTRA_COMPONENT(Relay)
public:
    void describe(Fields& f) override;
    ObjRef MenuUnit;       // the training menu
    ObjRef MenuUnitProc;   // the background trainer
    int32_t currentTab = 1; // opening the menu acts only when it is 2
    bool pauseInput = false;

    // The menu opens: shown, with the screen it lives in, and it takes the queue back.
    void ActivateMenuUnit();
    // The menu closes: the background trainer is shown and takes the queue over.
    void ActivateMenuUnitProc();

    // The relay of the scene's "GameManager", or null.
    static Relay* of(Scene& scene);
};

} // namespace castra
