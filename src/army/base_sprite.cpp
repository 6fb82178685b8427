#include "army/base_sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "combat/building_details.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "services/sound.h"

namespace castra {

namespace {
using M = ManagerState;
using B = BuildingCreatorState;
using figure::Side;

bool startsWith(const std::string& s, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    return s.size() >= n && s.compare(0, n, prefix) == 0;
}

// A registry index as the arrays can hold it.
int32_t slot(int32_t i) {
    return std::clamp(i, int32_t{0}, kBuildingSlots - 1);
}
int32_t registryCount() {
    return std::clamp(B::nBuildings, int32_t{0}, kBuildingSlots);
}

Side sideOf(const GameObject* o) {
    return figure::sideOfTag(o->tag.data(), o->tag.size());
}
bool isSoldierSide(Side s) {
    return s == Side::Roman || s == Side::Gallic;
}
} // namespace

std::string BaseSprite::walkClip(const std::string& prefix, int d) {
    return prefix + "Walk" + static_cast<char>('0' + figure::wrapDirection(d));
}
std::string BaseSprite::attackClip(const std::string& prefix, int d) {
    return prefix + "Attack" + static_cast<char>('0' + figure::wrapDirection(d));
}

void BaseSprite::describe(Fields& f) {
    f.field("action", action);
    f.field("aimx", aimx);
    f.field("aimy", aimy);
    f.field("doorx", doorx);
    f.field("doory", doory);
    f.field("buildingn", buildingn);
    f.ref("animator", animator);
    f.field("spriteName", spriteName);
    f.field("naction", naction);
    f.field("naction2", naction2);
    f.field("direction", direction);
    f.field("diagSpeed", diagSpeed);
    f.field("speed", speed);
    f.field("frameRate", frameRate);
    f.field("type", type);
    f.field("ndelay", ndelay);
    f.field("ndelay2", ndelay2);
    f.ref("aimSoldierGO", aimSoldierGO);
    f.ref("aimingSoldierGO", aimingSoldierGO);
    f.field("nfight", nfight);
    f.field("health", health);
    f.field("nkilled", nkilled);
    f.field("isMoving", isMoving);
}

void BaseSprite::Awake() {
    if (GameObject* s = Find("SoundFX")) Sound = s->GetComponent<SoundFX>();
    diagSpeed = figure::kDiagSpeed;
    spawnFrame_ = time().frameCount;
    side_ = sideOf(gameObject());
}

void BaseSprite::Start() {
    init();
}

void BaseSprite::init() {
    if (initialised_) return;
    initialised_ = true;
    const bool camp = TopManagerState::step < 100;
    doorx = camp ? kCampDoorX : kVillageExitX;
    doory = camp ? kCampDoorY : kVillageExitY;
    health = 50;
    action = WALK;
    const figure::Kind* k = figure::kindOf(type);
    if (!k) debugLog("Figure " + gameObject()->name + " is of no known kind (" + std::to_string(type) + ")");
    speed = frameRate * 0.25f * 3 * (k ? k->speedFactor : 1);
    if (k && k->side != Side::Civil) health = k->health;
    side_ = sideOf(gameObject());

    if (!animator) animator = gameObject()->GetComponent<Animator>();
    for (int d = 0; d < figure::kDirections; ++d) {
        walk_[static_cast<size_t>(d)] = walkClip(spriteName, d);
        attack_[static_cast<size_t>(d)] = attackClip(spriteName, d);
    }
    // A figure drawn without its clips still walks and fights; the scene data are told of.
    if (Animator* a = animator.get()) {
        std::string missing;
        for (int d = 0; d < figure::kDirections && missing.empty(); ++d) {
            if (!a->hasClip(walk_[static_cast<size_t>(d)]))
                missing = walk_[static_cast<size_t>(d)];
            else if (!a->hasClip(attack_[static_cast<size_t>(d)]))
                missing = attack_[static_cast<size_t>(d)];
        }
        if (missing.empty() && !a->hasClip("Die")) missing = "Die";
        if (!missing.empty()) debugLog("Figure " + gameObject()->name + " has no clip " + missing);
    } else {
        debugLog("Figure " + gameObject()->name + " has no animator");
    }
}

Vec2 BaseSprite::pos() const {
    return gameObject()->position().xy();
}

void BaseSprite::play(const std::string& clip) {
    if (Animator* a = animator.get()) a->Play(clip);
}

void BaseSprite::playWalk() {
    play(walk_[static_cast<size_t>(figure::wrapDirection(direction))]);
}

void BaseSprite::stepOnce(float s) {
    const Vec2 p = pos() + figure::stepOf(direction, s, diagSpeed);
    gameObject()->setPosition({p.x, p.y, figure::depthOf(p.y)});
}

std::vector<ObjRef>* BaseSprite::ownList() {
    if (type >= 1 && type <= 9) return &M::RomanSoldiers;
    if (type >= 11 && type <= 13) return &M::GallicSoldiers;
    return nullptr;
}

void BaseSprite::removeFrom(std::vector<ObjRef>& list) {
    GameObject* me = gameObject();
    list.erase(std::remove_if(list.begin(), list.end(), [me](const ObjRef& r) { return r.get() == me; }),
               list.end());
}

// A figure leaving the field (by the door, the exit, or dead) leaves its list first. Its
// hunter turns to another figure of the same side, while more than two are left to choose.
void BaseSprite::releasePairing(std::vector<ObjRef>& list) {
    removeFrom(list);
    BaseSprite* hunter = aimingSoldierGO.get();
    if (!hunter || list.size() <= 2) return;
    const int i = random().Range(0, static_cast<int>(list.size()));
    GameObject* n = list[static_cast<size_t>(i)].get();
    BaseSprite* next = n ? n->GetComponent<BaseSprite>() : nullptr;
    if (!next) return;
    next->aimingSoldierGO = hunter;
    hunter->aimSoldierGO = next;
}

// ---- The frame

void BaseSprite::Update() {
    if (gone_) return;
    init();
    if (nkilled >= 1) {
        dyingCountdown();
        return;
    }
    if (nfight >= 1) {
        if (--nfight == 0) {
            action = WALK;
            direction = random().Range(0, 8);
            playWalk();
        }
        return; // a fighting figure stands
    }
    const int32_t step = TopManagerState::step;
    if (step >= 165 && type <= 9) {
        // The village's results are shown: the battle is over and paid. The soldiers still on
        // the field stand where they are (walking on, some would reach the sea beyond the exit)
        // and go home with the army when the camp is loaded.
        isMoving = false;
        return;
    }
    if (naction2 >= 1) --naction2;
    if (step <= 99) {
        if (ndelay >= 1) {
            if (--ndelay > 0) return;
            direction = 5; // out of the gate, south-west
            playWalk();
            isMoving = true;
        }
    } else if (step >= 101 && type <= 9) {
        if (ndelay >= 1) {
            if (--ndelay > 0) return;
            direction = 1; // into the village, north-east
            playWalk();
            isMoving = true;
        }
    } else if (step >= 101) {
        if (ndelay >= 1) --ndelay; // defenders and civilians walk out of their house meanwhile
    }
    Move(speed);
}

void BaseSprite::Move(float s) {
    const int32_t step = TopManagerState::step;
    Random& rnd = random();

    // Marching phases and choosing prey.
    if (step <= 99 && action == WALK && ndelay2 >= 1 && nkilled <= 0) {
        --ndelay2;
        if (type >= 11 && !aimingSoldierGO && ndelay2 <= 500 && rnd.Range(0, 20) == 0) {
            // A raider picks the first Roman nobody has picked yet.
            for (const ObjRef& r : M::RomanSoldiers) {
                GameObject* o = r.get();
                BaseSprite* roman = o ? o->GetComponent<BaseSprite>() : nullptr;
                if (roman && !roman->aimSoldierGO) {
                    roman->aimSoldierGO = this;
                    aimingSoldierGO = roman;
                    break;
                }
            }
        }
        if (ndelay2 > 900) {
            direction = 5;
            if (Animator* a = animator.get(); a && !a->IsPlaying(walk_[5])) playWalk();
        }
        --ndelay2;
        if (rnd.Range(0, 30) == 0) {
            direction = rnd.Range(4, 7);
            playWalk();
        }
    }
    if (step >= 101 && type <= 9 && action == WALK && ndelay2 >= 1 && nkilled <= 0) {
        if (--ndelay2 >= 901) {
            direction = 1;
        } else {
            ndelay2 -= 2;
            if (rnd.Range(0, 30) == 0) {
                const int r = rnd.Range(0, 3);
                direction = r == 0 ? 7 : r - 1;
                playWalk();
            }
        }
    }
    if (step >= 101 && nkilled <= 0 && type > 10 && !aimSoldierGO && ndelay == 0 && rnd.Range(0, 20) == 0) {
        // A defender (or a civilian, who then only keeps the Roman from the soldiers) picks the
        // first Roman nobody hunts yet.
        for (const ObjRef& r : M::RomanSoldiers) {
            GameObject* o = r.get();
            BaseSprite* roman = o ? o->GetComponent<BaseSprite>() : nullptr;
            if (roman && !roman->aimingSoldierGO) {
                roman->aimingSoldierGO = this;
                aimSoldierGO = roman;
                break;
            }
        }
    }

    // The walking step.
    if (action != WALK && nfight != 0) return;
    if (naction >= 1) --naction;
    if (step == 160 && type <= 9 && homeward()) return;
    if (isMoving) {
        const int r = rnd.Range(0, 350);
        const int b = (type == 3 || type == 13 || type == 14) ? 15 : 0;
        if (r < 340 - b || naction2 > 0 || (step >= 101 && ndelay > 0) || ndelay2 > 700) {
            stepOnce(s);
            isMoving = true;
            if (step == 160 && type <= 9 && atTheExit()) leaveByTheExit(); // the step took it there
            return;
        }
    }
    replan(); // a re-planning frame does not step
}

bool BaseSprite::standing(int32_t entry) {
    return entry >= 0 && entry < registryCount() && B::buildingstate[entry] >= 1;
}

void BaseSprite::goForBuilding(int rxLow, int rxHigh, int ryLow, int ryHigh) {
    Random& rnd = random();
    const int32_t goal = slot(buildingn);
    if (!standing(goal)) {
        // The goal burnt down, was demolished or cleared away: a random entry of the
        // registry, if it still stands.
        const int32_t c = slot(rnd.Range(0, registryCount()));
        if (!standing(c)) {
            aimx = aimy = 0;
        } else {
            aimx = B::buildingx[c];
            aimy = B::buildingy[c];
            buildingn = c;
        }
    } else if (aimx != B::buildingx[goal] || aimy != B::buildingy[goal]) {
        // The goal was moved while the figure walked for it: it follows it to its new place
        // (moving a building under attack does not send its attackers off to empty ground).
        aimx = B::buildingx[goal];
        aimy = B::buildingy[goal];
    }
    if (aimx != 0 && aimy != 0) {
        direction = figure::sectorDirection(pos(), {aimx, aimy});
    } else {
        const float rx = static_cast<float>(rnd.Range(rxLow, rxHigh));
        const float ry = static_cast<float>(rnd.Range(ryLow, ryHigh));
        direction = figure::sectorDirection(pos(), {rx, ry});
    }
    playWalk();
}

void BaseSprite::replan() {
    const int32_t step = TopManagerState::step;
    Random& rnd = random();
    const Vec2 p = pos();

    if (type < 10 && step <= 99 && ndelay2 <= 500) {
        // A Roman in the camp roams, or turns on the raider that picked it.
        if (BaseSprite* prey = aimSoldierGO.get()) {
            const Vec2 q = prey->pos();
            turnToward(q.x, q.y);
        } else {
            direction = figure::wrapDirection(direction + rnd.Range(-2, 3));
        }
        playWalk();
    }
    if (type > 10 && step == 10 && ndelay2 <= 10) goForBuilding(-1500, 1500, -500, 1500);
    if (type < 10 && step >= 101 && step <= 159 && ndelay2 <= 750) goForBuilding(-500, 1500, -500, 1500);
    // The raiders' retreat, which the few left on the field when the raid's results come go on
    // with until the army leaves the camp: they walk out by the door.
    if (type > 10 && step >= 20 && step <= 99) {
        if (std::fabs(doorx - p.x) + std::fabs(doory - p.y) < 100) {
            // Out through the camp door: alive, so not killed, but no longer in the camp.
            releasePairing(M::GallicSoldiers);
            if (const figure::Kind* k = figure::kindOf(type); k && k->live) --*k->live;
            gone_ = true;
            Destroy(gameObject());
            return;
        }
        turnToward(doorx, doory);
        playWalk();
    }
    if (type > 10 && step >= 101) {
        if (type >= 11 && type <= 13 && ndelay <= 0) {
            if (BaseSprite* prey = aimSoldierGO.get()) {
                const Vec2 q = prey->pos();
                aimx = q.x;
                aimy = q.y;
            } else {
                aimx = rnd.Range(-3000.0f, 500.0f);
                aimy = rnd.Range(-2000.0f, 2000.0f);
            }
        } else if (type >= 14 && type <= 16 && ndelay <= 0) {
            if (aimx == kVillageExitX && std::fabs(kVillageExitX - p.x) + std::fabs(aimy - p.y) < 100) {
                gone_ = true; // fled, and counted nowhere
                Destroy(gameObject());
                return;
            }
            aimx = kVillageExitX;
            aimy = kVillageExitY;
        }
        turnToward(aimx, aimy);
        playWalk();
    }
    if (step == 160 && type <= 9) {
        if (!atTheExit()) {
            aimx = kVillageExitX;
            aimy = kVillageExitY;
            turnToward(aimx, aimy);
            playWalk();
            isMoving = true;
            return;
        }
        leaveByTheExit();
        return;
    }
    isMoving = true;
}

bool BaseSprite::atTheExit() const {
    const Vec2 p = pos();
    return aimx == kVillageExitX && std::fabs(kVillageExitX - p.x) + std::fabs(aimy - p.y) < 100;
}

void BaseSprite::leaveByTheExit() {
    // Home with the army: the live count keeps it, and it is not killed.
    releasePairing(M::RomanSoldiers);
    gone_ = true;
    Destroy(gameObject());
}

// The retreat, on every frame once the figure heads for the exit (a re-planning frame comes
// only now and then, and between two of them a soldier would walk past the exit into the sea
// just beyond it): it leaves as soon as it is there, and keeps its heading on the exit, unless
// an obstacle has turned it away. It turns only once its heading is more than 30 degrees off,
// so that it does not waver between two directions on every frame. True when it has left.
bool BaseSprite::homeward() {
    if (aimx != kVillageExitX || aimy != kVillageExitY || !isMoving) return false;
    if (atTheExit()) {
        leaveByTheExit();
        return true;
    }
    if (detour_ > 0) --detour_;
    if (naction2 > 0 || naction > 0 || detour_ > 0) return false;
    const Vec2 p = pos();
    const double bearing =
        std::atan2(static_cast<double>(kVillageExitY) - p.y, static_cast<double>(kVillageExitX) - p.x);
    const double heading = figure::wrapDirection(direction) * (std::numbers::pi / 4);
    const double off = std::remainder(bearing - heading, 2 * std::numbers::pi);
    if (std::fabs(off) > std::numbers::pi / 6) {
        direction = figure::nearestDirection(kVillageExitX - p.x, kVillageExitY - p.y);
        playWalk();
    }
    return false;
}

// ---- Dying

void BaseSprite::die() {
    nkilled = 60;
    nfight = 0;
    play("Die");
}

void BaseSprite::dyingCountdown() {
    if (Animator* a = animator.get(); a && a->IsPlaying("Die")) return;
    const bool camp = TopManagerState::step <= 99;
    std::vector<ObjRef>* list = ownList();
    if ((camp && type <= 10) || (!camp && type >= 10)) {
        if (list) removeFrom(*list);
        if (BaseSprite* prey = aimSoldierGO.get()) prey->aimingSoldierGO.reset();
    } else if (list) {
        releasePairing(*list);
    }
    if (const figure::Kind* k = figure::kindOf(type); k && k->live) {
        // Village defenders were never counted into the raiders alive in the camp, so their
        // deaths do not count them out of it either; their kills are counted all the same.
        const bool defender = !camp && k->side == Side::Gallic;
        if (!defender) --*k->live;
        ++*k->killed;
    }
    gone_ = true;
    Destroy(gameObject());
}

void BaseSprite::leaveBySea() {
    if (const figure::Kind* k = figure::kindOf(type); k && k->live) {
        --*k->live;
        if (std::vector<ObjRef>* list = ownList()) removeFrom(*list);
    }
    gone_ = true;
    Destroy(gameObject());
}

// ---- Contacts

BaseSprite* BaseSprite::figureOf(GameObject* o, const char* what) {
    if (BaseSprite* last = lastTouched_.get(); last && last->gameObject() == o) return last;
    if (auto* f = o->GetComponent<BaseSprite>()) {
        lastTouched_ = f;
        return f;
    }
    debugLog("Figure " + gameObject()->name + " touches " + o->name + ", tagged " + what + " but no figure");
    return nullptr;
}

void BaseSprite::OnCollisionEnter(const Collision& c) {
    onContact(c, Contact::Begin);
}
void BaseSprite::OnCollisionStay(const Collision& c) {
    onContact(c, Contact::Stay);
}

void BaseSprite::OnCollisionExit(const Collision&) {
    naction = 0;
    if (nkilled == -1 && action == WALK && !gone_) playWalk();
}

void BaseSprite::onContact(const Collision& c, Contact kind) {
    if (gone_ || nkilled >= 0 || !c.gameObject) return;
    init();
    GameObject* other = c.gameObject;
    const bool begin = kind == Contact::Begin;
    const int32_t step = TopManagerState::step;
    Random& rnd = random();

    if (type <= 13 && other->tag.size() == 10 && other->tag == "Projectile") {
        debugLog("Projectile stay collision");
        die();
        return;
    }
    const Side them = sideOf(other);
    // The truce of a retreat, which holds on once the battle's results are shown: in the camp
    // from the raiders' retreat until the army leaves for the village (the few raiders left on
    // the field neither kill nor die after the raid was paid), in the village from the Romans'.
    const bool truce = (step >= 20 && step <= 99) || step == 160 || step >= 165;
    if (truce && isSoldierSide(side_) && isSoldierSide(them)) return;
    if (side_ == Side::Roman && (them == Side::Roman || them == Side::Civil)) return;
    if (side_ == Side::Gallic && (them == Side::Gallic || them == Side::Civil)) return;
    if (side_ == Side::Civil && them != Side::None) return;

    if (begin && ((step == 20 && side_ == Side::Gallic && other->name == "SeaNE0") ||
                  (step > 99 && (side_ == Side::Civil || side_ == Side::Roman) && other->name == "SeaSW0")))
        leaveBySea(); // and the rules go on, as for any contact

    if (naction >= 1) return;

    // A fight with an enemy soldier.
    if ((side_ == Side::Roman && them == Side::Gallic) || (side_ == Side::Gallic && them == Side::Roman)) {
        BaseSprite* enemy = figureOf(other, sideTag(them));
        if (!enemy) return;
        // A raider only starts on a Roman still alive; once at it, it goes on hacking at a dying one.
        if (side_ == Side::Roman || !begin || enemy->nkilled == -1) {
            if (nfight == 0) nfight = 60;
            if (action == WALK) {
                action = FIGHT;
                const Vec2 d = enemy->pos() - pos();
                direction = figure::nearestDirection(d.x, d.y);
                if (nfight == 60) {
                    if (rnd.Range(0, 4) == 0) {
                        if (SoundFX* s = Sound.get()) {
                            if (rnd.Range(0, 2) == 0)
                                s->PlaySwordShield1();
                            else
                                s->PlaySwordShield2();
                        }
                    }
                    play(attack_[static_cast<size_t>(figure::wrapDirection(direction))]);
                }
            }
            enemy->health -= rnd.Range(0.075f, 0.125f);
            if (health <= 0 && nkilled == -1) {
                if (SoundFX* s = Sound.get()) s->PlayDeath();
                die();
            }
            return;
        }
    }

    // An attack on an enemy building. The army's engines on the village field are safe once the
    // village's results are shown, as its soldiers are.
    const std::string& tag = other->tag;
    const bool onRoman = side_ == Side::Gallic &&
                         (startsWith(tag, "buildRoman") || startsWith(tag, "done")) &&
                         (begin ? (step == 10 || (step >= 150 && step < 165)) : step == 10);
    const bool onGallic = step == 150 && side_ == Side::Roman && startsWith(tag, "buildGallic");
    if (onRoman || onGallic) {
        auto* building = other->GetComponent<BuildingDetails>();
        if (!building) {
            debugLog("Figure " + gameObject()->name + " touches " + other->name + ", tagged " + tag +
                     " but no building");
            return;
        }
        if (nfight == 0) nfight = 90;
        const Vec3 bp = other->position();
        direction = figure::nearestDirection(bp.x - pos().x, bp.y - pos().y);
        building->strength -= 1;
        action = FIGHT;
        if (nfight == 90) {
            play(attack_[static_cast<size_t>(figure::wrapDirection(direction))]);
            if (SoundFX* s = Sound.get()) s->PlaySwordBuilding();
        }
        return;
    }

    // Anything else turns the figure away.
    if (begin) action = WALK;
    if (step >= 101 && type >= 10 && ndelay >= 1) return; // still coming out of its house
    if (step >= 101 && type >= 11 && type <= 13) {
        aimx = rnd.Range(-3000.0f, 500.0f);
        aimy = rnd.Range(-2000.0f, 2000.0f);
    }
    const Vec3 op = other->position();
    const Vec2 p = pos();
    double a =
        std::atan2(static_cast<double>(op.y) - p.y, static_cast<double>(op.x) - p.x) + std::numbers::pi;
    if (startsWith(other->name, "Iso") && naction2 <= 0) {
        // Scenery steers the figure toward the object it belongs to.
        GameObject* above = other->parent() ? other->parent()->parent() : nullptr;
        if (above) {
            const Vec3 t = above->position();
            a = std::atan2(static_cast<double>(t.y) - p.y, static_cast<double>(t.x) - p.x);
            if (begin) debugLog("iso colide");
            naction2 = 20;
        } else if (begin) {
            debugLog("Obstacle " + other->name + " has no object two levels above it");
        }
    }
    direction = figure::nearestDirectionOfAngle(a);
    if (begin) direction = figure::wrapDirection(direction + rnd.Range(-1, 2));
    playWalk();
    if (!begin) stepOnce(speed);
    naction = 3;
    // On the way home a soldier turned away by a house walks off on its new heading for a while
    // before it heads for the exit again, or it would press against the house for good.
    if (step == 160 && type <= 9) detour_ = kDetourFrames;
}

CASTRA_REGISTER_COMPONENT(BaseSprite)

} // namespace castra
