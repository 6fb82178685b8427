#pragma once
// A bare battlefield for the damage and artillery tests: buildings made from the shipped
// templates and entered in the building registry by hand, as the camp builder would.

#include <gtest/gtest.h>

#include <string>

#include "camp/building_selector.h"
#include "combat/artillery.h"
#include "combat/building_details.h"
#include "combat/projectile.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "support/test_world.h"

namespace castra::test {

class Battlefield : public ::testing::Test {
  protected:
    using B = BuildingCreatorState;

    void SetUp() override { world.empty("sc1"); }

    Scene& scene() { return world.scene(); }

    // A building from a template, registered standing at the next entry with this kind and
    // strength. Housing is counted as a finished building gives it.
    GameObject* building(const std::string& prefab, int kind, int strength, Vec3 at = {0, 0, -1}) {
        GameObject* o = scene().Instantiate(prefab, at);
        EXPECT_NE(o, nullptr) << prefab;
        if (!o) return nullptr;
        auto* d = o->GetComponent<BuildingDetails>();
        EXPECT_NE(d, nullptr) << prefab;
        d->buildingIndex = kind;
        d->strength = d->strength1 = strength;
        const int n = B::nBuildings++;
        B::buildingx[n] = at.x;
        B::buildingy[n] = at.y;
        B::buildingtype[n] = kind;
        B::buildingstate[n] = 1;
        d->nBuildings = n;
        if (auto* sel = o->GetComponent<BuildingSelector>()) sel->isSelected = false; // put down
        if (kind == 0) ++B::nBuildingsLegion;
        if (kind == 1) ++B::nBuildingsCent;
        if (kind == 2) ++B::nBuildingsCaval;
        if (kind == 3) ++B::nOnager;
        if (kind == 4) ++B::nBallista;
        return o;
    }
    static BuildingDetails* details(GameObject* o) {
        return o ? o->GetComponent<BuildingDetails>() : nullptr;
    }

    // Objects of that name that are not on their way out.
    int count(const std::string& name) {
        int n = 0;
        for (auto& o : scene().objects())
            if (o->name == name && !o->destroyPending()) ++n;
        return n;
    }
    int fires() { return count("FireSmall") + count("FireBig"); }
    GameObject* first(const std::string& name) {
        for (auto& o : scene().objects())
            if (o->name == name && !o->destroyPending()) return o.get();
        return nullptr;
    }
    bool gone(const ObjRef& r) { return !r || r->destroyPending(); }
    // Runs frames until the running count of fixed steps has grown by n.
    void physicsSteps(int n) {
        const double until = world.e().time().fixedTime + n * world.e().time().fixedDeltaTime - 1e-6;
        while (world.e().time().fixedTime < until)
            world.frames(1);
    }

    TestWorld world;
};

} // namespace castra::test
