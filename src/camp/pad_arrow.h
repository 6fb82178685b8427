#pragma once
// A direction arrow of the moving pad: it stands in the world beside the building being
// steered, so it is tapped rather than pressed like a screen button, and runs its camp
// builder handler (MoveNE, MoveNW, MoveSE or MoveSW).

#include <string>

#include "platform/behaviour.h"

namespace castra {

class PadArrow : public Behaviour {
    CASTRA_COMPONENT(PadArrow)
public:
    void describe(Fields& f) override;
    void OnTap() override;
    std::string onTap = "MoveNE"; // a handler of the BuildingCreator
};

} // namespace castra
