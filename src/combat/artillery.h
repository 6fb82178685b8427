#pragma once
// The two engines, the onager and the ballista: a tap during a battle orders a shot, the
// engine plays its shooting clip, and once the clip has run to its end it releases its
// projectile 200 right of and 200 above itself. Any number of taps during one clip make one
// shot.
//
// It reaches up into the camp for one thing: the first shot closes the camp builder's
// artillery hint, which the builder showed when it brought the engines onto the field.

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

// On a child of each engine: a shape over the engine's whole picture, in front of its footprint
// and of the figures around it. During a battle a tap anywhere on the picture is a tap on the
// engine (the footprint's rows drawn over its lower half and the raiders at it would take it
// otherwise). Outside a battle, and while the engine is on the pad or dying, it is switched
// off and the ground, the figures and the buildings take their own taps as before.
class EngineTapArea : public Behaviour {
    CASTRA_COMPONENT(EngineTapArea)
  public:
    void describe(Fields& f) override;
    void Update() override;
    void OnTap() override;

    // The engine this area belongs to (its parent), or null.
    ArtilleryPiece* engine();
    // Whether the area takes taps now.
    bool listening();

  private:
    Ref<ArtilleryPiece> engine_;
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
