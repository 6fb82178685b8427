// A French device gets a French camp: the captions, tabs, buttons and our own messages come from
// the French table, the game's quoted messages are French too, and the catalogue's texts stay
// as the catalogue holds them.

#include <gtest/gtest.h>

#include "camp/building_creator.h"
#include "economy/construction.h"
#include "economy/stats.h"
#include "platform/texts.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

class FrenchCamp : public ::testing::Test {
  protected:
    void SetUp() override {
        SaveLoadState::gameLoaded = true;
        world.e().device().setSystemLanguage(SystemLanguage::French);
        std::string err;
        ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
        world.frames(2);
    }
    std::string label(const char* name) {
        GameObject* o = world.scene().FindAny(name);
        if (auto* l = o->GetComponent<Label>()) return l->text;
        if (auto* b = o->GetComponent<Button>()) return b->text;
        return "?";
    }
    test::TestWorld world;
};

TEST_F(FrenchCamp, CaptionsTabsAndButtonsAreFrench) {
    struct Row {
        const char* object;
        const char* text;
    };
    for (Row r : {Row{"ShopButtonLabel", "Boutique"}, Row{"ArmyButton", "Armée"}, Row{"CaptionLegion", "Légionnaires"},
                  Row{"TabLblBuildingsOff", "Bâtiments"}, Row{"TabLblArmyOn", "Armée"}, Row{"ExitGameLabel", "Quitter le jeu"},
                  Row{"ConfirmDemolish", "Démolir"}, Row{"HireLegionButton", "Recruter"}, Row{"MusicCaption", "Musique activée"},
                  Row{"HireLegionDesc", "Dix fantassins ; une tente en loge 10."}})
        EXPECT_EQ(label(r.object), r.text) << r.object;
}

// The construction's jewel message reads the director's language choice.
TEST_F(FrenchCamp, TheJewelMessageIsFrench) {
    EXPECT_EQ(TopManagerState::ilang, 1);
    auto* bc = world.scene().FindAny("BuildingCreator")->GetComponent<BuildingCreator>();
    bc->OnBuild0();
    world.frames(3);
    bc->OK();
    world.frames(2);
    Stats::crystals = 0;
    auto* cs = world.scene().FindObjectOfType<ConstructionSelector>();
    ASSERT_NE(cs, nullptr);
    cs->Finish();
    world.frames(1);
    EXPECT_EQ(label("UserMessages"), "Pas assez de joyaux. Achetez des joyaux.");
    // Our own refusal, from the French table: a second tent carried onto the first one's ground.
    bc->OnBuild0();
    bc->carryTo({BuildingCreatorState::buildingx[0], BuildingCreatorState::buildingy[0]});
    bc->OK();
    world.frames(1);
    EXPECT_EQ(label("UserMessages"), gameText("camp.groundTaken", 1));
    // The training button, dimmed meanwhile, says in French why it opens nothing.
    GameObject* training = world.scene().FindAny("TrainingButton");
    ASSERT_TRUE(training->GetComponent<Button>()->press());
    world.frames(1);
    EXPECT_EQ(label("UserMessages"), "Placez ou annulez d'abord le bâtiment en cours.");
}

} // namespace
} // namespace castra
