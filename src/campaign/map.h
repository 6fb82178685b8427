#pragma once
// The map between the camp and the village: shown while the army marches, two seconds with its
// route drawn along the road, it then starts the village battle. The village's own clock starts
// when the village does, so the march takes nothing from its timers.

#include <vector>

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class Map : public Behaviour, public MapState {
    CASTRA_COMPONENT(Map)
public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    // The village battle begins: step 100 and the village scene.
    void close();

    // The start mark of the map's wait: the real time when the map starts.
    float time = 0;
    // How long the march is shown, in real seconds.
    float marchSeconds = 2;
};

// The army's route on the map: its dots appear one after the other from the camp to the village
// while the march lasts, and the army's picture walks along them.
class MarchRoute : public Behaviour {
    CASTRA_COMPONENT(MarchRoute)
public:
    void describe(Fields& f) override;
    void Update() override;

    // How far the march has come, 0 to 1, so long after it started.
    static float progress(double since, float seconds);

    std::vector<ObjRef> Dots; // widgets, camp first
    ObjRef Army;              // a widget, drawn this many reference pixels above the route
    float lift = 30;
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
