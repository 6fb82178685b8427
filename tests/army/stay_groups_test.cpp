// A raid plays the same whether the stays between figures of one side are delivered or not:
// their handlers have nothing to do with them.

#include <gtest/gtest.h>

#include <string>

#include "app/state_hash.h"
#include "army/base_sprite.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "state/classwide.h"

namespace castra {
namespace {

using M = ManagerState;

// Romans and raiders crowded over the middle of the camp, fighting for 20 s; the state's hash.
uint64_t crowdedRaid(bool honoured) {
    PhysicsWorld::setStayGroupsHonoured(honoured);
    resetClassWideState();
    SaveLoadState::gameLoaded = true;
    EngineConfig cfg;
    cfg.echoLog = false;
    cfg.seed = 7;
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    std::string err;
    EXPECT_TRUE(engine.loadSceneNow("sc1", &err)) << err;
    engine.runFrames(2);
    TopManagerState::time = 1e9f;
    TopManagerState::step = 10;
    Random layout(3);
    const char* kinds[] = {"Legionair", "GSoldier1a", "Womena", "Centurion", "GCavalryc"};
    const int32_t types[] = {1, 11, 0, 2, 13};
    for (int i = 0; i < 150; ++i) {
        const int k = i % 5;
        const float x = layout.Range(-500.0f, 500.0f), y = layout.Range(-300.0f, 300.0f);
        GameObject* o = engine.scene()->Instantiate(kinds[k], {x, y, figure::depthOf(y)});
        EXPECT_TRUE(o);
        if (!o) continue;
        auto* b = o->GetComponent<BaseSprite>();
        if (types[k] != 0) b->type = types[k];
        b->isMoving = true;
        b->direction = layout.Range(0, 8);
        if (types[k] >= 1 && types[k] <= 4) M::RomanSoldiers.emplace_back(o);
        if (types[k] >= 11) M::GallicSoldiers.emplace_back(o);
    }
    engine.runFrames(1200);
    const uint64_t hash = stateHash(engine);
    PhysicsWorld::setStayGroupsHonoured(true);
    resetClassWideState();
    return hash;
}

TEST(StayGroups, ARaidPlaysTheSameWithoutTheStaysOfOneSide) {
    EXPECT_EQ(crowdedRaid(true), crowdedRaid(false));
}

} // namespace
} // namespace castra
