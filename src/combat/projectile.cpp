#include "combat/projectile.h"

#include "combat/building_details.h"
#include "combat/tally.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "services/sound.h"

namespace castra {

namespace {

// The arc, phase by phase (ten steps a phase): the rise of each move and the depth. Up to
// phase 2 the projectile flies in front of the figures, from phase 3 among them.
struct Phase {
    float rise;
    float z;
};
constexpr Phase kPhases[6] = {{21.6f, -1.25f}, {15.3f, -1.25f}, {9.900001f, -1.25f},
                              {5.4f, -1.15f},  {0.0f, -1.15f},  {-4.5f, -1.15f}};
constexpr float kAdvance = 18.0f;

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

int32_t phaseOf(int32_t step, int32_t nstep) {
    return step / (nstep > 0 ? nstep : 10);
}

} // namespace

Vec3 Projectile::flightMove(Vec3 from, int32_t step) {
    const int32_t p = phaseOf(step, 10);
    if (p < 0 || p > 5) return from;
    const Phase& ph = kPhases[p];
    return {from.x + kAdvance, from.y + ph.rise, ph.z};
}

void Projectile::describeCommon(Fields& f) {
    f.field("step", step);
    f.field("nstep", nstep);
}

void Projectile::Awake() {
    if (GameObject* s = Find("SoundFX")) Sound = s->GetComponent<SoundFX>();
    step = 0;
    // Without a sound player the shots fly silently: said once.
    if (!Sound) {
        const std::string line = std::string(typeName()) + ": no sound player, the shots fly silently";
        if (!log().contains(line)) debugLog(line);
    }
}

void Projectile::Start() {
    if (SoundFX* s = Sound.get()) s->PlayCatapult();
}

void Projectile::FixedUpdate() {
    ++step;
    const int32_t p = phaseOf(step, nstep);
    GameObject* self = gameObject();
    if (p >= 6 || p < 0) {
        Destroy(self);
        return;
    }
    const Phase& ph = kPhases[p];
    const Vec3 at = self->position();
    self->setPosition({at.x + kAdvance, at.y + ph.rise, ph.z});
}

// The first building it may strike takes the damage and stops it; anything else (soldiers,
// civilians, scenery) leaves it flying.
void Projectile::OnCollisionEnter(const Collision& c) {
    if (struck_ || !c.gameObject || !strikes(c.gameObject->tag)) return;
    auto* building = c.gameObject->GetComponent<BuildingDetails>();
    if (!building) return;
    struck_ = true;
    building->strength -= damage();
    ++CombatTally::hits;
    Destroy(gameObject());
}

void Bullet::describe(Fields& f) {
    describeCommon(f);
}

bool Bullet::strikes(std::string_view tag) const {
    return startsWith(tag, "buildRoman") || startsWith(tag, "done") || startsWith(tag, "buildGallic");
}

void Lance::describe(Fields& f) {
    describeCommon(f);
    f.ref("animator", animator);
}

void Lance::Start() {
    if (!animator) animator = gameObject()->GetComponent<Animator>();
    if (Animator* a = animator.get()) a->Play("LanceFly");
    Projectile::Start();
}

bool Lance::strikes(std::string_view tag) const {
    return startsWith(tag, "buildRoman") || startsWith(tag, "buildGallic");
}

CASTRA_REGISTER_COMPONENT(Bullet)
CASTRA_REGISTER_COMPONENT(Lance)

} // namespace castra
