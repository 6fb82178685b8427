#pragma once
// A battle figure: a Roman soldier, a Gallic soldier or a Gallic civilian. It waits out its
// entry delay, marches in, then walks in straight lines and now and then re-plans toward a
// building, an enemy, the door or the village exit; it fights what it touches, hacks at enemy
// buildings, bounces off everything else, and dies when its "Die" clip has played.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "army/figure.h"
#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class Animator;
class SoundFX;

class BaseSprite : public Behaviour {
    CASTRA_COMPONENT(BaseSprite)
  public:
    static constexpr int32_t WALK = 1;
    static constexpr int32_t FIGHT = 2;
    static constexpr int32_t GCIVIL = ManagerState::GCIVILBOY;

    // The camp door, where raiders leave at the retreat, and the village exit, where Romans
    // leave at theirs and civilians flee.
    static constexpr float kCampDoorX = 2246, kCampDoorY = 2229;
    static constexpr float kVillageExitX = -2590, kVillageExitY = -1696;

    void describe(Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

    // One frame of walking and planning, with the figure's own speed.
    void Move(float speed);

    // The record.
    int32_t action = 0;
    float aimx = 0, aimy = 0;
    float doorx = kCampDoorX, doory = kCampDoorY;
    int32_t buildingn = 0;
    Ref<Animator> animator;
    std::string spriteName;
    int32_t naction = 0;
    int32_t naction2 = 0;
    int32_t direction = 0;
    float diagSpeed = figure::kDiagSpeed;
    float speed = 0;
    float frameRate = 0;
    int32_t type = 0;
    int32_t ndelay = 40;
    int32_t ndelay2 = 1000;
    Ref<BaseSprite> aimSoldierGO;    // prey
    Ref<BaseSprite> aimingSoldierGO; // hunter
    int32_t nfight = 0;
    float health = 0;
    int32_t nkilled = -1;
    bool isMoving = false;
    Ref<SoundFX> Sound;

    // The side of the figure's own tag.
    figure::Side side() const { return side_; }
    // The frame in which the figure was made (for the state dump and the entry checks).
    long spawnFrame() const { return spawnFrame_; }
    // Plays the walking clip of the current direction.
    void playWalk();
    // One walking step of `s` in the current direction, with its depth.
    void stepOnce(float s);

    // The clip names of a prefix.
    static std::string walkClip(const std::string& prefix, int direction);
    static std::string attackClip(const std::string& prefix, int direction);

  private:
    enum class Contact { Begin, Stay };
    void init();
    void onContact(const Collision& c, Contact kind);
    void dyingCountdown();
    // Part three of Move: returns false when the figure has left the field.
    void replan();
    void goForBuilding(int rxLow, int rxHigh, int ryLow, int ryHigh);
    // The Roman retreat: at the exit, leaving by it, and the per-frame steering toward it.
    bool atTheExit() const;
    void leaveByTheExit();
    bool homeward();
    // Whether a registry entry holds a building standing now.
    static bool standing(int32_t entry);
    // The figure leaves its side's list; its hunter may turn to another of the same side.
    void releasePairing(std::vector<ObjRef>& list);
    void removeFrom(std::vector<ObjRef>& list);
    // Leaving at a sea edge: out of the live count and the list, and gone.
    void leaveBySea();
    void play(const std::string& clip);
    void turnToward(float x, float y) { direction = figure::nearestDirection(x - pos().x, y - pos().y); }
    Vec2 pos() const;
    void die();
    std::vector<ObjRef>* ownList();
    BaseSprite* figureOf(GameObject* o, const char* what);

    figure::Side side_ = figure::Side::None;
    Ref<BaseSprite>
        lastTouched_; // the figure of the last contact: a fight touches the same one step after step
    std::array<std::string, figure::kDirections> walk_, attack_;
    long spawnFrame_ = 0;
    bool initialised_ = false;
    bool gone_ = false; // counted out and destroyed: nothing may count it again
    // Frames the retreat keeps the heading an obstacle gave, before steering for the exit again.
    static constexpr int32_t kDetourFrames = 50;
    int32_t detour_ = 0;
};

} // namespace castra
