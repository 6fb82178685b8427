#pragma once
// The stone of the onager (`Bullet`) and the bolt of the ballista (`Lance`): each flies a fixed
// arc toward the north-east, one move a physics step, and is gone on its 60th step or at the
// first building it may strike, whose strength it lowers. Soldiers it passes through die by
// their own contact rule (it carries the tag "Projectile").

#include <cstdint>
#include <string_view>

#include "platform/behaviour.h"

namespace castra {

class Animator;
class SoundFX;

class Projectile : public Behaviour {
  public:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& c) override;

    // One move of the flight: where a projectile at `from` is after the move of step `step`
    // (1 to 59). Step 60 and later are not moves: the projectile is gone.
    static Vec3 flightMove(Vec3 from, int32_t step);
    static constexpr int32_t kLastStep = 60;

    int32_t step = 0;
    int32_t nstep = 10;
    Ref<SoundFX> Sound;

    // Whether a body of this tag is a building this projectile strikes.
    virtual bool strikes(std::string_view tag) const = 0;
    virtual int32_t damage() const = 0;

  protected:
    void describeCommon(Fields& f);

  private:
    bool struck_ = false;
};

class Bullet : public Projectile {
    CASTRA_COMPONENT(Bullet)
  public:
    void describe(Fields& f) override;
    bool strikes(std::string_view tag) const override;
    int32_t damage() const override { return 10; }
};

class Lance : public Projectile {
    CASTRA_COMPONENT(Lance)
  public:
    void describe(Fields& f) override;
    void Start() override;
    bool strikes(std::string_view tag) const override;
    int32_t damage() const override { return 20; }

    Ref<Animator> animator;
};

} // namespace castra
