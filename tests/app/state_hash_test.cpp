// The state hash: equal for equal states, and moved by any one change that matters, down to a
// float's last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/dump.h"
#include "app/state_hash.h"
#include "army/base_sprite.h"
#include "platform/scene.h"
#include "support/test_world.h"

namespace castra {
namespace {

// Two worlds built alike: a soldier figure and a plain object.
struct HashWorld {
    // The seed is fixed because the random source's state is part of the hash: two worlds with
    // different seeds could not be expected to hash alike.
    test::TestWorld w{7};
    GameObject* soldier = nullptr;
    GameObject* post = nullptr;
    GameObject* enemy = nullptr;
    HashWorld() {
        Scene& s = w.empty("camp");
        soldier = s.CreateObject("Soldier1");
        soldier->AddComponent<BaseSprite>();
        soldier->setPosition(10.5f, -3.25f);
        // Present in every world, though only the reference case uses it, so that pointing the
        // soldier at it changes a reference and not the set of objects.
        enemy = s.CreateObject("Enemy1");
        enemy->AddComponent<BaseSprite>();
        post = s.CreateObject("Post");
        post->tag = "post";
    }
};

TEST(StateHash, SameStateSameHashAndTheDumpCarriesIt) {
    HashWorld a;
    uint64_t first = stateHash(a.w.e());
    EXPECT_EQ(first, stateHash(a.w.e())) << "hashing must not change the state";
    nlohmann::json d = stateDump(a.w.e());
    // The dump is taken after two hashings and must still carry the first value, so neither
    // hashing nor dumping may disturb the state beforehand.
    EXPECT_EQ(d["hash"], hashText(first));
    EXPECT_EQ(hashText(first).size(), 16u);
}

TEST(StateHash, AnyOneChangeMovesIt) {
    struct Case {
        const char* what;
        std::function<void(HashWorld&)> change;
    };
    // Each case makes a single change, as small as its type allows where the last bit is at stake:
    // from 10.5 the next float up is about 0.00000095 away, which a hash of rounded text could
    // miss.
    const Case cases[] = {
        {"a class-wide float by one bit", [](HashWorld&) { StatsState::gold = std::nextafter(StatsState::gold, 1e9f); }},
        {"a class-wide int", [](HashWorld&) { StatsState::crystals += 1; }},
        {"an object's position by one bit",
         [](HashWorld& h) { h.soldier->setPosition(std::nextafter(10.5f, 11.f), -3.25f); }},
        {"an object's activity", [](HashWorld& h) { h.post->SetActive(false); }},
        {"an object's name", [](HashWorld& h) { h.post->name = "Post2"; }},
        {"an object's tag", [](HashWorld& h) { h.post->tag = "gate"; }},
        {"a behaviour's float field", [](HashWorld& h) { h.soldier->GetComponent<BaseSprite>()->health -= 1e-3f; }},
        {"a behaviour's int field", [](HashWorld& h) { h.soldier->GetComponent<BaseSprite>()->action += 1; }},
        {"a behaviour's reference to another figure",
         [](HashWorld& h) { h.soldier->GetComponent<BaseSprite>()->aimSoldierGO = h.enemy->GetComponent<BaseSprite>(); }},
        {"a behaviour switched off", [](HashWorld& h) { h.soldier->GetComponent<BaseSprite>()->enabled = false; }},
        {"the random source drawn from", [](HashWorld& h) { h.w.e().random().nextU32(); }},
        {"a new object", [](HashWorld& h) { h.w.scene().CreateObject("Extra"); }},
    };
    // The base world lives in its own block so that it is gone before the next is built; the
    // class-wide values are shared by all worlds.
    uint64_t base = 0;
    {
        HashWorld h;
        base = stateHash(h.w.e());
    }
    for (const Case& c : cases) {
        HashWorld h;
        // Checked before the change, and fatal: if an earlier case's gold or crystals leaked into
        // this world, the hash would differ from the base anyway and the check below would pass
        // without proving anything.
        ASSERT_EQ(stateHash(h.w.e()), base) << "two worlds built alike hash alike";
        c.change(h);
        EXPECT_NE(stateHash(h.w.e()), base) << c.what;
    }
}

} // namespace
} // namespace castra
