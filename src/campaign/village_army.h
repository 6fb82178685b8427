#pragma once
// The army's counters in the village: for each kind of soldier, how many are still on the field
// or still waiting to march in, as the camp's counters show the army against its housing.

#include <array>
#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class Label;

class VillageArmy : public Behaviour {
    CASTRA_COMPONENT(VillageArmy)
public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    // Legionaries, centurions, cavalrymen and turtles on the field of this scene or waiting to
    // enter it.
    static std::array<int64_t, 4> standing();

    // The labels, by the tags of their objects (kinds 1 to 4 in order).
    std::string LegionTag = "LblVillageLegion";
    std::string CentTag = "LblVillageCent";
    std::string CavalTag = "LblVillageCaval";
    std::string TurtleTag = "LblVillageTurtle";

private:
    void refresh();
    std::array<Ref<Label>, 4> labels_;
};

} // namespace castra
