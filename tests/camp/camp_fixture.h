#pragma once
// A small camp for the camp builder's tests: the builder's own part of the camp scene, with
// the relay, the purse and its message line, and the menu around it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "camp/building_creator.h"
#include "camp/building_selector.h"
#include "camp/footprint.h"
#include "combat/building_details.h"
#include "economy/construction.h"
#include "economy/stats.h"
#include "platform/ui.h"
#include "services/relay.h"
#include "support/test_world.h"
#include "ui/menus.h"

namespace castra::test {

inline const char* kCampScene = R"(<scene name="sc1">
  <object name="Main Camera" y="500" z="-10"><Camera2D zoom="0.5"/></object>
  <object name="GameManager"><Relay/></object>
  <object name="Stats"><Stats UserMessages="UserMessages" ArrowJewel="ArrowJewel"/></object>
  <object name="UserMessages"><Label text=" "/></object>
  <object name="ArrowGold" active="false"><Panel/></object>
  <object name="ArrowJewel" active="false"><Panel/></object>
  <object name="Manager"><Manager ArrowJewel="ArrowJewel"/></object>
  <object name="UIAnchor">
    <MainMenu Screens="Shop" BuildingCreatorOb="BuildingCreator" ConfirmationScreen="BuildingConfirmation"/>
  </object>
  <object name="Shop" active="false"><Panel/></object>
  <include part="camp_builder"/>
</scene>)";

class CampTest : public ::testing::Test {
protected:
    // Builds the camp; `catalogue`, when given, replaces the shipped building catalogue, and
    // `moreObjects` (scene text) is added to the scene.
    void load(const std::string& catalogue = "", const std::string& moreObjects = "") {
        std::string err, xml = kCampScene;
        xml.insert(xml.rfind("</scene>"), moreObjects);
        ASSERT_TRUE(world.loadText(xml, err, "sc1")) << err;
        if (!catalogue.empty()) {
            std::string path = ::testing::TempDir() + "/camp_test_buildings.xml";
            std::ofstream(path) << catalogue;
            bc()->BuildingsXML = path;
        }
        world.frames(1);
    }

    Scene& scene() { return world.scene(); }
    BuildingCreator* bc() { return scene().FindAny("BuildingCreator")->GetComponent<BuildingCreator>(); }
    Relay* relay() { return Relay::of(scene()); }
    Stats* stats() { return scene().FindAny("Stats")->GetComponent<Stats>(); }
    std::string message() { return scene().FindAny("UserMessages")->GetComponent<Label>()->text; }
    GameObject* pad() { return scene().FindAny("_MovingPad"); }
    bool active(const char* name) {
        GameObject* o = scene().FindAny(name);
        return o && o->activeInHierarchy();
    }
    void buy(int kind) {
        switch (kind) {
        case 0: bc()->OnBuild0(); break;
        case 1: bc()->OnBuild1(); break;
        case 2: bc()->OnBuild2(); break;
        case 3: bc()->OnBuild3(); break;
        default: bc()->OnBuild4(); break;
        }
    }
    // Buys, waits for the footprint's contacts, and confirms.
    void place(int kind, int moves = 0, int direction = 1) {
        buy(kind);
        confirmAfter(moves, direction);
    }
    // A new building starts on free ground nearest the middle of the view: these put one on a
    // chosen point on purpose (another building's ground, say), the way a finger carries it.
    void buyAt(int kind, Vec2 padAt) {
        buy(kind);
        bc()->carryTo(padAt);
    }
    void placeFrom(Vec2 padAt, int kind, int moves, int direction) {
        buyAt(kind, padAt);
        confirmAfter(moves, direction);
    }
    // Where the first building of an empty camp stands: the middle of the view (0, 500) on the
    // grid, half a cell right for the wide footprints.
    static Vec2 start(int kind) { return {kind == 1 || kind == 2 ? 128.0f : 0.0f, 362}; }
    // Where registry entry i stands.
    static Vec2 entryAt(int i) { return {BuildingCreatorState::buildingx[i], BuildingCreatorState::buildingy[i]}; }
    void confirmAfter(int moves, int direction) {
        for (int i = 0; i < moves; ++i) bc()->Move(direction);
        world.frames(3);
        bc()->OK();
        world.frames(1);
    }
    // A tap at a world point, through the engine as a finger would (the camera starts looking
    // at 0, 500 at zoom 0.5 and follows the pad). Returns what it hit.
    std::string tapWorld(float x, float y) { return world.e().dispatchTap(screenOf({x, y})); }
    Vec2 screenOf(Vec2 w) {
        const Vec3 c = scene().FindAny("Main Camera")->position();
        return {640 + (w.x - c.x) * 0.5f, 360 - (w.y - c.y) * 0.5f};
    }
    // Runs frames until the construction sites are done (or the limit).
    void finishConstructions(int limitFrames = 20000) {
        for (int i = 0; i < limitFrames && !scene().FindGameObjectsWithTag("buildRomanSite").empty(); ++i)
            world.frames(1);
    }

    TestWorld world;
};

} // namespace castra::test
