/*
 * Links a world arrow to the camp builder: OnTap passes its handler name to the BuildingCreator
 * only when it is one of four moves.
 */
#include "camp/pad_arrow.h"

#include "platform/registry.h"
#include "platform/scene.h"
#include "services/relay.h"

namespace castra {

void PadArrow::describe(Fields& f) {
    f.field("onTap", onTap);
    f.handler("Press", [this] { OnTap(); });
}

void PadArrow::OnTap() {
    if (onTap != "MoveNE" && onTap != "MoveNW" && onTap != "MoveSE" && onTap != "MoveSW") return;
    invokeHandler(Find("BuildingCreator"), "BuildingCreator", onTap);
}

CASTRA_REGISTER_COMPONENT(PadArrow)

} // namespace castra
