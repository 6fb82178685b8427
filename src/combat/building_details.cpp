#include "combat/building_details.h"

#include <algorithm>

#include "camp/building_selector.h"
#include "combat/tally.h"
#include "economy/construction.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "services/sound.h"

namespace castra {

namespace {

using BC = BuildingCreatorState;

constexpr float kFireZ = -3.5f;
constexpr float kRuinZ = -1.0f;
constexpr float kDyingEngineZ = -1.3f; // in front of the figures (about -1.15)
constexpr Colour kDyingEngineColour{0.62f, 0.46f, 0.38f, 1};

bool isHouse(int32_t kind) {
    return kind >= 0 && kind <= 2;
}
bool isArtillery(int32_t kind) {
    return kind == 3 || kind == 4;
}

// How many fires a strength falling from `from` to `to` lights: one for each multiple of 30
// above 0 in [to, from). (`from` is the starting strength at first, which lights none.)
int64_t firesPassed(int64_t from, int64_t to) {
    auto floorDiv = [](int64_t a) { return a >= 0 ? a / 30 : -((-a + 29) / 30); };
    const int64_t top = floorDiv(from - 1);                       // the highest below `from`, over 30
    const int64_t bottom = std::max<int64_t>(1, -floorDiv(-to)); // the lowest at or above `to`
    return top >= bottom ? top - bottom + 1 : 0;
}

} // namespace

void BuildingDetails::describe(Fields& f) {
    f.field("nBuildings", nBuildings);
    f.field("buildingIndex", buildingIndex);
    f.field("doneStrength", doneStrength);
    f.field("strength", strength);
    f.field("strength1", strength1);
    f.prefab("FireBig", FireBig);
    f.prefab("FireSmall", FireSmall);
    f.prefab("Destroyed", Destroyed);
    f.field("nfire", nfire);
    f.field("dying", dying);
    f.ref("animator", animator);
    f.field("cleaned", cleaned);
    f.handler("cleanFiresAndAshes", [this] { cleanFiresAndAshes(); });
}

void BuildingDetails::Awake() {
    if (GameObject* s = Find("SoundFX")) Sound = s->GetComponent<SoundFX>();
}

void BuildingDetails::Start() {
    dying = false;
    // Nothing has been acted on yet. (Left at 0, a building knocked straight to 0 would stand
    // until -30.) The starting strength is never acted on, so it stands in for "nothing".
    doneStrength = strength1;
    fires.assign(static_cast<size_t>(maxFires > 0 ? maxFires : 0), ObjRef{});
}

BuildingDetails::FireArea BuildingDetails::fireArea(int32_t kind, int32_t step) {
    static constexpr FireArea camp[3] = {{-76, 140, 0, 130}, {20, 400, 180, 325}, {-10, 370, 140, 330}};
    static constexpr FireArea village[3] = {{65, 320, 90, 250}, {80, 300, 80, 250}, {20, 420, 150, 310}};
    const int k = isHouse(kind) ? kind : 0;
    return step < 100 ? camp[k] : village[k];
}

bool BuildingDetails::registered() const {
    return nBuildings >= 0 && nBuildings < BC::nBuildings && nBuildings < kBuildingSlots;
}

int32_t BuildingDetails::state() const {
    return registered() ? BC::buildingstate[nBuildings] : 0;
}

void BuildingDetails::setState(int32_t s) const {
    if (registered()) BC::buildingstate[nBuildings] = s;
}

Animator* BuildingDetails::clips() {
    if (!animator) animator = gameObject()->GetComponent<Animator>();
    return animator.get();
}

void BuildingDetails::note(const char* what) {
    if (noted_) return;
    noted_ = true;
    debugLog("BuildingDetails: " + gameObject()->name + " " + what);
}

// Every frame: the damage the building has taken since the last frame becomes fires, a ruin or
// a dying engine, however much of it came between two frames.
void BuildingDetails::Update() {
    const int32_t step = TopManagerState::step;
    if (step >= 25 && step <= 30 && !cleaned) cleanFiresAndAshes();
    if (gameObject()->destroyPending()) return;
    // A building on the pad is not in the registry yet: it neither burns nor falls. One chosen
    // again (to be moved, kept or demolished) holds its damage until it is put down: the camp
    // builder holds it as its selection, with the input, and would be left holding nothing.
    if (!registered()) return;
    if (auto* sel = gameObject()->GetComponent<BuildingSelector>(); sel && sel->isSelected) return;
    if (state() == -10) return;

    // An engine is gone, and counted, once its dying clip has run to its end; its wreck stays.
    if (buildingIndex >= 3 && dying) {
        Animator* a = clips();
        if (!a || !a->IsPlaying("Die")) {
            ++BC::nBuildingsDestroyed;
            ++CombatTally::enginesLost;
            leaveWreck();
            Destroy(gameObject());
            return;
        }
    }

    // Several attackers (or a shot of 10 or 20) can take the strength past a multiple of 30
    // between two frames: each multiple passed since the last look lights its fire, and the
    // building falls once it is at 0 or below, on a multiple or not. The starting strength
    // itself lights none; fires stop at the most a building can carry, the fall does not.
    const int32_t s = strength;
    if (s >= doneStrength) return;
    const int64_t from = doneStrength;
    doneStrength = s;
    if (isHouse(buildingIndex) && s >= 1) { // (a house that falls now has its fires put out)
        for (int64_t m = firesPassed(from, s); m > 0 && nfire >= 0 && nfire < maxFires; --m)
            if (!lightFire()) break;
    }
    if (s < 1) {
        if (isHouse(buildingIndex))
            fallIntoRuin();
        else if (isArtillery(buildingIndex))
            startDying();
    }
}

void BuildingDetails::putOutFires() {
    // Every fire the list holds, also those a construction site handed to its building.
    for (ObjRef& f : fires) {
        if (GameObject* o = f.get()) Destroy(o);
        f.reset();
    }
    nfire = 0;
}

bool BuildingDetails::lightFire() {
    const FireArea a = fireArea(buildingIndex, TopManagerState::step);
    const Vec3 at = gameObject()->position();
    const float x = at.x + static_cast<float>(random().Range(a.x0, a.x1));
    const float y = at.y + static_cast<float>(random().Range(a.y0, a.y1));
    const PrefabRef& t = random().Range(0, 2) == 0 ? FireSmall : FireBig;
    if (t.empty()) {
        note("has no fire template: it burns unseen");
        return false;
    }
    GameObject* fire = Instantiate(t, {x, y, kFireZ});
    if (!fire) {
        note("could not light its fire");
        return false;
    }
    // Fires a construction site handed over stay on the list: the new one goes after them.
    while (static_cast<size_t>(nfire) < fires.size() && fires[static_cast<size_t>(nfire)])
        ++nfire;
    if (static_cast<size_t>(nfire) >= fires.size()) {
        Destroy(fire);
        return false;
    }
    fires[static_cast<size_t>(nfire)] = fire;
    ++nfire;
    ++CombatTally::firesLit;
    if (SoundFX* snd = Sound.get()) snd->PlayFire();
    return true;
}

void BuildingDetails::fallIntoRuin() {
    putOutFires();
    GameObject* self = gameObject();
    const Vec3 at = self->position();
    GameObject* ruin = nullptr;
    if (Destroyed.empty())
        note("has no ruin template: it falls without leaving one");
    else if (!(ruin = Instantiate(Destroyed, {at.x, at.y, kRuinZ})))
        note("could not leave its ruin");
    if (ruin)
        if (auto* rd = ruin->GetComponent<BuildingDetails>()) rd->nBuildings = nBuildings;

    // The ruin list holds 50; later ruins are counted all the same.
    if (BC::nBuildingsDestroyed >= 0 && BC::nBuildingsDestroyed < kRuinSlots)
        BC::buildingsDestroyed[BC::nBuildingsDestroyed] = ruin;
    ++BC::nBuildingsDestroyed;
    ++CombatTally::housesFallen;
    setState(-1);

    const int32_t step = TopManagerState::step;
    if (step < 100) {
        // A construction site never gave its housing: burnt down, it takes none back.
        auto* site = self->GetComponent<ConstructionSelector>();
        const bool gaveHousing = !(site && site->inConstruction);
        if (buildingIndex == 0) {
            if (gaveHousing) --BC::nBuildingsLegion;
            ++BC::nBuildingsRhouse1Destroyed;
        } else if (buildingIndex == 1) {
            if (gaveHousing) --BC::nBuildingsCent;
            ++BC::nBuildingsRhouse2Destroyed;
        } else {
            if (gaveHousing) --BC::nBuildingsCaval;
            ++BC::nBuildingsRhouse3Destroyed;
        }
    } else if (step > 100) {
        if (buildingIndex == 0)
            ++BC::nBuildingsGhouse1Destroyed;
        else if (buildingIndex == 1)
            ++BC::nBuildingsGhouse2Destroyed;
        else
            ++BC::nBuildingsGhouse3Destroyed;
    }

    // The footprint stays with the ruin and keeps its ground taken until the ruin is cleared.
    if (ruin)
        for (GameObject* c : self->children())
            if (c->tag == "Grass" && !c->destroyPending()) {
                c->setParent(ruin);
                break;
            }
    Destroy(self);
}

// The wreck of an engine keeps its footprint until the camp is cleared, as a house's ruin does,
// so the player sees where it stood and what became of it. It is only to be seen: the entry
// stays the engine's, at -1.
void BuildingDetails::leaveWreck() {
    if (Destroyed.empty()) return; // an engine without a wreck just goes
    GameObject* self = gameObject();
    const Vec3 at = self->position();
    GameObject* wreck = Instantiate(Destroyed, {at.x, at.y, kRuinZ});
    if (!wreck) return note("could not leave its wreck");
    for (GameObject* c : self->children())
        if (c->tag == "Grass" && !c->destroyPending()) {
            c->setParent(wreck);
            break;
        }
}

void BuildingDetails::startDying() {
    if (state() < 0) return;
    setState(-1);
    dying = true;
    // Drawn in front of the raiders hacking at it, darkened, so that its fall is seen.
    GameObject* self = gameObject();
    self->setZ(kDyingEngineZ);
    if (auto* sp = self->GetComponent<Sprite>()) sp->colour = kDyingEngineColour;
    Animator* a = clips();
    if (!a || !a->hasClip("Die"))
        note("has no \"Die\" clip: it goes at once");
    else
        a->Play("Die");
    if (buildingIndex == 3)
        --BC::nOnager;
    else
        --BC::nBallista;
}

void BuildingDetails::cleanFiresAndAshes() {
    putOutFires();
    if (registered() && state() == -1) {
        setState(-10);
        Destroy(gameObject());
    }
    cleaned = true;
}

void EngineWreck::Update() {
    const int32_t step = TopManagerState::step;
    if (step >= 25 && step <= 30 && !gameObject()->destroyPending()) Destroy(gameObject());
}

CASTRA_REGISTER_COMPONENT(BuildingDetails)
CASTRA_REGISTER_COMPONENT(EngineWreck)

} // namespace castra
