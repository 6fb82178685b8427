#include "camp/footprint.h"

#include <vector>

#include "camp/building_selector.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "state/classwide.h"

namespace castra {

void GrassSelector::describe(Fields& f) {
    f.field("isSelected", isSelected);
    f.field("grassIndex", grassIndex);
    f.handler("ReSelect", [this] { ReSelect(); });
}

void GrassCollider::describe(Fields& f) {
    f.field("isMoving", isMoving);
    f.field("inCollision", inCollision);
    f.field("collisionCounter", collisionCounter);
    f.field("initializeOwnGrid", initializeOwnGrid);
    f.ref("selectedGrass", selectedGrass);
}

// The footprint being placed is the first selected one of the scene: its tiles are watched.
void GrassCollider::Awake() {
    if (!initializeOwnGrid) return;
    for (GameObject* g : scene().FindGameObjectsWithTag("Grass")) {
        auto* sel = g->GetComponent<GrassSelector>();
        if (sel && sel->isSelected) {
            selectedGrass = g;
            break;
        }
    }
    if (GameObject* g = selectedGrass.get()) {
        singleTiles.clear();
        tiledTiles.clear();
        for (Sprite* s : g->GetComponentsInChildren<Sprite>()) singleTiles.emplace_back(s);
        for (TiledSprite* s : g->GetComponentsInChildren<TiledSprite>()) tiledTiles.emplace_back(s);
    }
    initializeOwnGrid = false;
}

void GrassCollider::colourTiles(Colour c) {
    for (auto& s : singleTiles)
        if (Sprite* p = s.get()) p->colour = c;
    for (auto& s : tiledTiles)
        if (TiledSprite* p = s.get()) p->colour = c;
}

// Only the campaign's lowest steps count a contact's beginning; while the camp is the stage
// the continuing contacts do the work.
void GrassCollider::OnCollisionEnter(const Collision&) {
    if (!listening() || TopManagerState::step > -101) return;
    ++collisionCounter;
    colourTiles(kRed);
    inCollision = true;
}

void GrassCollider::OnCollisionStay(const Collision&) {
    if (!listening() || TopManagerState::step >= 100) return;
    colourTiles(kRed);
    inCollision = true;
}

void GrassCollider::OnCollisionExit(const Collision&) {
    if (!listening() || TopManagerState::step >= 100) return;
    --collisionCounter;
    if (collisionCounter > 1000) return;
    colourTiles(kWhite);
    inCollision = false;
}

void GrassCollider::switchOff() {
    isMoving = false;
    enabled = false;
}

void GrassCollider::switchOn() {
    isMoving = true;
    enabled = true;
    inCollision = false;
    collisionCounter = 0;
}

void FootprintPart::Awake() { owner(); }

GrassCollider* FootprintPart::owner() {
    if (!owner_)
        for (GameObject* o = gameObject(); o; o = o->parent())
            if (auto* g = o->GetComponent<GrassCollider>()) {
                owner_ = g;
                break;
            }
    return owner_.get();
}

bool FootprintPart::sameFootprint(const Collision& c) {
    GrassCollider* mine = owner();
    for (GameObject* o = c.gameObject; o; o = o->parent())
        if (auto* g = o->GetComponent<GrassCollider>()) return g == mine;
    return false;
}

void FootprintPart::OnCollisionEnter(const Collision& c) {
    if (GrassCollider* g = owner(); g && !sameFootprint(c)) g->OnCollisionEnter(c);
}
void FootprintPart::OnCollisionStay(const Collision& c) {
    if (GrassCollider* g = owner(); g && !sameFootprint(c)) g->OnCollisionStay(c);
}
void FootprintPart::OnCollisionExit(const Collision& c) {
    if (GrassCollider* g = owner(); g && !sameFootprint(c)) g->OnCollisionExit(c);
}

// A tap on the ground of a building is a tap on the building: it chooses a standing building
// again, and during a battle it orders an engine's shot. A construction site's ground chooses
// nothing: its building is not there yet, and the site itself hears no taps.
void FootprintPart::OnTap() {
    GrassCollider* g = owner();
    GameObject* building = g ? g->gameObject()->parent() : nullptr;
    if (!building) return;
    std::vector<Behaviour*> hearing; // read first: a tap may add components
    for (auto& c : building->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) hearing.push_back(b);
    for (Behaviour* b : hearing)
        b->OnTap();
}

void showSpritesUnder(GameObject* root, bool shown) {
    if (!root) return;
    for (Sprite* s : root->GetComponentsInChildren<Sprite>()) s->visible = shown;
    for (TiledSprite* s : root->GetComponentsInChildren<TiledSprite>()) s->visible = shown;
}

void colourSpritesUnder(GameObject* root, Colour c) {
    if (!root) return;
    for (Sprite* s : root->GetComponentsInChildren<Sprite>()) s->colour = c;
    for (TiledSprite* s : root->GetComponentsInChildren<TiledSprite>()) s->colour = c;
}

CASTRA_REGISTER_COMPONENT(GrassSelector)
CASTRA_REGISTER_COMPONENT(GrassCollider)
CASTRA_REGISTER_COMPONENT(FootprintPart)

} // namespace castra
