/*
 * Plays the "Halo" clip once the object starts and deactivates the object when the clip is over.
 */
#include "army/halo.h"

#include "platform/registry.h"
#include "platform/sprite.h"

namespace castra {

void Halo::describe(Fields& f) {
    f.ref("sprite", sprite);
    f.ref("animator", animator);
}

void Halo::Start() {
    if (!sprite) sprite = gameObject()->GetComponent<Sprite>();
    if (!animator) animator = gameObject()->GetComponent<Animator>();
    if (Animator* a = animator.get()) a->Play("Halo");
}

void Halo::Update() {
    Animator* a = animator.get();
    // A missing animator also hides the object, which would otherwise stay visible.
    if (!a || !a->IsPlaying("Halo")) gameObject()->SetActive(false);
}

CASTRA_REGISTER_COMPONENT(Halo)

} // namespace castra
