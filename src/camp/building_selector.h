#pragma once
// On every building: whether it is the selection being placed, and the tap that chooses a
// placed building again.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"

namespace castra {

class BuildingSelector : public Behaviour {
    CASTRA_COMPONENT(BuildingSelector)
public:
    void describe(Fields& f) override;
    void OnTap() override { ReSelect(); }

    // Chooses this placed building: it and its footprint become the camp builder's selection.
    // Nothing happens while another selection is under way or input is paused.
    void ReSelect();

    bool isSelected = true;
    bool inConstruction = true;
    int32_t buildingIndex = -1; // placement serial number
    std::string buildingType;   // the kind's tag
};

} // namespace castra
