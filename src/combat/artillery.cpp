#include "combat/artillery.h"

#include <vector>

#include "camp/building_creator.h"
#include "combat/building_details.h"
#include "combat/tally.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "state/classwide.h"

namespace castra {

void ArtilleryPiece::describeCommon(Fields& f) {
    f.ref("animator", animator);
    f.field("shooting", shooting);
    f.handler("Shoot", [this] { Shoot(); });
}

void Onager::describe(Fields& f) {
    describeCommon(f);
    f.prefab("BulletTemplate", BulletTemplate);
}

void Ballista::describe(Fields& f) {
    describeCommon(f);
    f.prefab("LanceTemplate", LanceTemplate);
}

bool ArtilleryPiece::battleUnderWay(int step) {
    return step == 10 || step == 20 || step == 150 || step == 160;
}

bool ArtilleryPiece::shootsOnTap(const GameObject* o) {
    return o && o->GetComponent<ArtilleryPiece>() && battleUnderWay(TopManagerState::step);
}

void ArtilleryPiece::Start() {
    if (GameObject* b = Find("BuildingCreator")) BC = b->GetComponent<BuildingCreator>();
    shooting = false;
}

Animator* ArtilleryPiece::clips() {
    if (!animator) animator = gameObject()->GetComponent<Animator>();
    return animator.get();
}

void ArtilleryPiece::note(const std::string& what) {
    if (noted_) return;
    noted_ = true;
    debugLog(std::string(typeName()) + ": " + gameObject()->name + " " + what);
}

void ArtilleryPiece::OnTap() {
    if (shootsOnTap(gameObject())) Shoot();
}

void ArtilleryPiece::Shoot() {
    // A wrecked engine, playing its dying clip, shoots no more.
    if (auto* d = gameObject()->GetComponent<BuildingDetails>(); d && d->dying) return;
    shooting = true;
    Animator* a = clips();
    if (!a || !a->hasClip(shootClip()))
        note(std::string("has no \"") + shootClip() + "\" clip: it shoots at once");
    else if (!a->IsPlaying(shootClip()))
        a->Play(shootClip()); // a tap during the clip does not start it again
    if (BuildingCreator* bc = BC.get()) bc->CloseArtiBuild();
}

// The shot leaves on the first physics step after the shooting clip has run to its end.
void ArtilleryPiece::FixedUpdate() {
    if (!shooting) return;
    Animator* a = clips();
    if (a && a->IsPlaying(shootClip())) return;
    shooting = false;
    const PrefabRef& t = projectile();
    if (t.empty()) return note("has no projectile template");
    if (!Instantiate(t, releasePoint(gameObject()->position())))
        return note("could not release its projectile");
    ++CombatTally::shots;
}

// ---- the tap area

void EngineTapArea::describe(Fields&) {}

ArtilleryPiece* EngineTapArea::engine() {
    if (!engine_)
        if (GameObject* p = gameObject()->parent()) engine_ = p->GetComponent<ArtilleryPiece>();
    return engine_.get();
}

bool EngineTapArea::listening() {
    ArtilleryPiece* e = engine();
    if (!e || !ArtilleryPiece::battleUnderWay(TopManagerState::step)) return false;
    // Standing in the registry: not on the pad (where a new one is not registered yet, and none
    // is chosen again during a battle), not dying.
    auto* d = e->gameObject()->GetComponent<BuildingDetails>();
    return !d || (d->registered() && !d->dying && BuildingCreatorState::buildingstate[d->nBuildings] >= 1);
}

void EngineTapArea::Update() {
    const bool on = listening();
    if (auto* c = gameObject()->GetComponent<Collider>(); c && c->isEnabled() != on) c->setEnabled(on);
}

// A tap on the area is a tap on the engine, whatever it does then (a frame on which a battle
// has just ended can still find the area on: the engine is then chosen again, as it would be).
void EngineTapArea::OnTap() {
    ArtilleryPiece* e = engine();
    if (!e) return;
    std::vector<Behaviour*> hearing; // read first: a tap may add components
    for (auto& c : e->gameObject()->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) hearing.push_back(b);
    for (Behaviour* b : hearing)
        b->OnTap();
}

CASTRA_REGISTER_COMPONENT(EngineTapArea)
CASTRA_REGISTER_COMPONENT(Onager)
CASTRA_REGISTER_COMPONENT(Ballista)

} // namespace castra
