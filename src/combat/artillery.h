#pragma once
// The two engines, the onager and the ballista: a tap during a battle orders a shot, the
// engine plays its shooting clip, and once the clip has run to its end it releases its
// projectile 200 right of and 200 above itself. Any number of taps during one clip make one
// shot.

#include <string>

#include "platform/behaviour.h"

namespace castra {

class Animator;
class BuildingCreator;

class ArtilleryPiece : public Behaviour {
  public:
    void Start() override;
    void FixedUpdate() override;
    // A tap on the engine shoots while a battle is under way (outside one, the camp builder
    // chooses it again to move or demolish it).
    void OnTap() override;

    void Shoot();

    // The raid and its retreat in the camp, the attack and its retreat in the village.
    static bool battleUnderWay(int step);
    // Whether a tap on this object is a shot order now (an engine during a battle).
    static bool shootsOnTap(const GameObject* o);

    // Where the projectile of an engine at (x, y) starts.
    static Vec3 releasePoint(Vec3 engine) { return {engine.x + 200, engine.y + 200, -1.25f}; }

    Ref<Animator> animator;
    Ref<BuildingCreator> BC;
    bool shooting = false;

  protected:
    void describeCommon(Fields& f);
    virtual const PrefabRef& projectile() const = 0;
    virtual const char* shootClip() const = 0;

  private:
    Animator* clips();
    void note(const std::string& what);
    bool noted_ = false;
};

class Onager : public ArtilleryPiece {
    CASTRA_COMPONENT(Onager)
  public:
    void describe(Fields& f) override;
    PrefabRef BulletTemplate;

  protected:
    const PrefabRef& projectile() const override { return BulletTemplate; }
    const char* shootClip() const override { return "OnagerShoot"; }
};

class Ballista : public ArtilleryPiece {
    CASTRA_COMPONENT(Ballista)
  public:
    void describe(Fields& f) override;
    PrefabRef LanceTemplate;

  protected:
    const PrefabRef& projectile() const override { return LanceTemplate; }
    const char* shootClip() const override { return "BallistaShoot"; }
};

} // namespace castra
