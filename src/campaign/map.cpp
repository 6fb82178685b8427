#include "campaign/map.h"

#include "platform/registry.h"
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

CASTRA_REGISTER_COMPONENT(Map)

} // namespace castra
