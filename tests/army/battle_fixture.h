#pragma once
// A headless battle field: figures made from the game's own templates in an empty scene, with
// helpers to touch them against each other and against plain scene objects.

#include <gtest/gtest.h>

#include <string>

#include "army/base_sprite.h"
#include "platform/behaviour.h"
#include "support/test_world.h"

namespace castra::test {

class BattleFixture : public ::testing::Test {
  protected:
    void SetUp() override { world.empty("field"); }

    // A figure of a template at (x, y), of the given kind, started.
    BaseSprite* figure(const char* prefab, int32_t type, float x, float y) {
        GameObject* o = world.scene().Instantiate(prefab, {x, y, figure::depthOf(y)});
        EXPECT_NE(o, nullptr) << prefab;
        if (!o) return nullptr;
        auto* f = o->GetComponent<BaseSprite>();
        EXPECT_NE(f, nullptr) << prefab;
        f->type = type;
        f->Start();
        return f;
    }
    BaseSprite* roman(float x = 0, float y = 0) { return figure("Legionair", 1, x, y); }
    BaseSprite* gaul(float x = 0, float y = 0) { return figure("GSoldier1a", 11, x, y); }
    BaseSprite* civilian(float x = 0, float y = 0) { return figure("Boya", 14, x, y); }

    // A plain object of the scene with a name, a tag and a position.
    GameObject* thing(const std::string& name, const std::string& tag = "", float x = 0, float y = 0,
                      GameObject* parent = nullptr) {
        GameObject* o = world.scene().CreateObject(name, parent);
        o->tag = tag;
        o->setPosition({x, y, 0});
        return o;
    }

    static void begin(BaseSprite* f, GameObject* other) {
        f->OnCollisionEnter(Collision{other, nullptr, nullptr});
    }
    static void stay(BaseSprite* f, GameObject* other) {
        f->OnCollisionStay(Collision{other, nullptr, nullptr});
    }
    static void begin(BaseSprite* f, BaseSprite* other) { begin(f, other->gameObject()); }
    static void stay(BaseSprite* f, BaseSprite* other) { stay(f, other->gameObject()); }

    static Vec2 at(const BaseSprite* f) { return f->gameObject()->position().xy(); }

    TestWorld world;
};

} // namespace castra::test
