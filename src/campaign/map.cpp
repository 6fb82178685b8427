/*
 * Times the march in real seconds and hands over to the village. Map::Start marks the clock,
 * Map::Update calls close when the wait is over, and MarchRoute reads the mark and length from the
 * Map on its own object, so both follow one clock. MapFade is separate and counts frames.
 */
#include "campaign/map.h"

#include <algorithm>
#include <cmath>

#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/time.h"

namespace castra {

void Map::describe(Fields& f) {
    f.field("time", time);
    f.field("marchSeconds", marchSeconds);
    f.handler("close", [this] { close(); });
}

void Map::Start() {
    // The field `time` hides the inherited function of that name, hence the qualified call.
    time = static_cast<float>(Behaviour::time().realtimeSinceStartup);
    // The camp's figures went with its scene: the battle's lists of them are emptied now, as
    // the village's start would, rather than point at nothing for the whole march.
    ManagerState::RomanSoldiers.clear();
    ManagerState::GallicSoldiers.clear();
}

void Map::Update() {
    if (Behaviour::time().realtimeSinceStartup > static_cast<double>(time) + static_cast<double>(marchSeconds)) close();
}

void MarchRoute::describe(Fields& f) {
    f.refs("Dots", Dots);
    f.ref("Army", Army);
    f.field("lift", lift);
}

float MarchRoute::progress(double since, float seconds) {
    // A length of zero or less, or NaN, counts as a finished march.
    if (!(seconds > 0) || !std::isfinite(since)) return 1;
    return static_cast<float>(std::clamp(since / static_cast<double>(seconds), 0.0, 1.0));
}

void MarchRoute::Update() {
    auto* map = gameObject()->GetComponent<Map>();
    // Without dots, size() - 1 below would wrap round to a huge number.
    if (!map || Dots.empty()) return;
    const float f = progress(Behaviour::time().realtimeSinceStartup - static_cast<double>(map->time), map->marchSeconds);
    // Five dots have four gaps, so halfway gives 2 and lights dots 0 to 2.
    const float along = f * static_cast<float>(Dots.size() - 1);
    for (size_t i = 0; i < Dots.size(); ++i)
        if (GameObject* d = Dots[i].get()) d->SetActive(static_cast<float>(i) <= along + 1e-4f);
    Widget* army = Army.get() ? Army->GetComponent<Widget>() : nullptr;
    if (!army) return;
    // At the end both indices are the last dot, and the army rests on it.
    const size_t i = std::min(static_cast<size_t>(along), Dots.size() - 1), j = std::min(i + 1, Dots.size() - 1);
    Widget* a = Dots[i].get() ? Dots[i]->GetComponent<Widget>() : nullptr;
    Widget* b = Dots[j].get() ? Dots[j]->GetComponent<Widget>() : nullptr;
    if (!a || !b) return;
    const float t = along - static_cast<float>(i);
    army->x = a->x + (b->x - a->x) * t;
    army->y = a->y + (b->y - a->y) * t - lift;
}

void Map::close() {
    // Set before the scene is asked for, because TopManager lays out the village only at step 100.
    TopManagerState::step = 100;
    LoadScene("sc2");
}

void MapFade::describe(Fields& f) { f.field("frames", frames); }

void MapFade::Start() {
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) w->alpha = 1;
}

void MapFade::Update() {
    // At least one frame, to avoid dividing by zero; 40 frames take off 0.025 each.
    const float step = 1.0f / static_cast<float>(std::max(frames, 1));
    // Stays true when there are no widgets, so an empty object is switched off on its first
    // update.
    bool gone = true;
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) {
        w->alpha = std::max(0.0f, w->alpha - step);
        gone = gone && w->alpha <= 0;
    }
    if (gone) gameObject()->SetActive(false);
}

CASTRA_REGISTER_COMPONENT(Map)
CASTRA_REGISTER_COMPONENT(MapFade)
CASTRA_REGISTER_COMPONENT(MarchRoute)

} // namespace castra
