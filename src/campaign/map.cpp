#include "campaign/map.h"

#include <algorithm>

#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/time.h"

namespace castra {

void Map::describe(Fields& f) {
    f.field("time", time);
    f.handler("close", [this] { close(); });
}

void Map::Update() {
    if (Behaviour::time().realtimeSinceStartup > static_cast<double>(time) + 0.5) close();
}

void Map::close() {
    TopManagerState::step = 100;
    LoadScene("sc2");
}

void MapFade::describe(Fields& f) { f.field("frames", frames); }

void MapFade::Start() {
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) w->alpha = 1;
}

void MapFade::Update() {
    const float step = 1.0f / static_cast<float>(std::max(frames, 1));
    bool gone = true;
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) {
        w->alpha = std::max(0.0f, w->alpha - step);
        gone = gone && w->alpha <= 0;
    }
    if (gone) gameObject()->SetActive(false);
}

CASTRA_REGISTER_COMPONENT(Map)
CASTRA_REGISTER_COMPONENT(MapFade)

} // namespace castra
