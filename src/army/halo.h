#pragma once
// The spawn halo: the one glow of a battle scene that shows where a soldier came in. The
// Manager moves it to each new soldier and plays its clip; it hides itself when the clip ends.

#include "platform/behaviour.h"

namespace castra {

class Animator;
class Sprite;

class Halo : public Behaviour {
    CASTRA_COMPONENT(Halo)
  public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    Ref<Sprite> sprite;
    Ref<Animator> animator;
};

} // namespace castra
