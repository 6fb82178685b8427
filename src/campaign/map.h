#pragma once
// The map between the camp and the village: shown for one frame while the army marches, it
// starts the village battle.

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class Map : public Behaviour, public MapState {
    CASTRA_COMPONENT(Map)
public:
    void describe(Fields& f) override;
    void Update() override;

    // The village battle begins: step 100 and the village scene.
    void close();

    // The start mark of the map's wait. Nothing sets it, so once the program has run half a
    // second the map hands over on its first frame.
    float time = 0;
};

} // namespace castra

namespace castra {

// The map the army came by, laid over the village's first frames and fading away: no game
// frame is spent on it.
class MapFade : public Behaviour {
    CASTRA_COMPONENT(MapFade)
public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    int32_t frames = 40; // frames the fading takes
};

} // namespace castra
