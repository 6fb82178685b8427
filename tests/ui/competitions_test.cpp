// The competitions screen: the descriptions of the first four competitions, in document order.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "support/test_world.h"
#include "ui/competitions.h"

namespace castra {
namespace {

// Runs the competitions screen in a scene holding just that part, and checks what its four labels
// show and what the menu keeps of the catalogue. The path goes from XML text to a temporary file,
// then to the menu's records, then to the labels; the single frame run after loading makes the
// menu read the file, so the path must be set before it. Outcomes are read back from the labels,
// the records and the engine's log.
const char* kScene = R"(<scene name="sc1">
  <include part="competitions"/>
</scene>)";

class Competitions : public ::testing::Test {
protected:
    // Loads the screen on that catalogue text (the shipped one when empty) and starts it.
    void load(const std::string& xml = "") {
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on
        // without its scene.
        std::string err;
        ASSERT_TRUE(world.loadText(kScene, err, "sc1")) << err;
        if (!xml.empty()) {
            const std::string path = ::testing::TempDir() + "/competitions_test.xml";
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the frame that reads it.
            std::ofstream(path) << xml;
            menu()->CompetitionsXML = path;
        }
        world.frames(1);
    }
    MenuCompetition* menu() { return world.scene().FindAny("Competitions")->GetComponent<MenuCompetition>(); }
    std::string label(int i) {
        return world.scene().FindAny("CompetitionText" + std::to_string(i))->GetComponent<Label>()->text;
    }
    static std::string competition(const std::string& inner) { return "<Competition>" + inner + "</Competition>"; }

    test::TestWorld world;
};

TEST_F(Competitions, TheFirstFourDescriptionsInDocumentOrder) {
    std::string xml = "<Competitions><Group>";
    for (int i = 0; i < 6; ++i) {
        xml += competition("<Name>C" + std::to_string(i) + "</Name><Description>Text " + std::to_string(i) +
                           "</Description>");
        // Records 0 to 2 sit inside the group and 3 to 5 directly under the root, so label 3
        // proves that the order carries on past the group's end.
        if (i == 2) xml += "</Group>"; // records at any depth, in document order
    }
    load(xml + "</Competitions>");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(label(i), "Text " + std::to_string(i));
    ASSERT_EQ(menu()->competitions.size(), 6u); // the fifth and sixth are read and kept
    EXPECT_EQ(*menu()->competitions.records[5].find("Name"), "C5");
}

TEST_F(Competitions, NestedTextIsJoinedAndOnlyTheKeptNamesAreKept) {
    // The pieces "Hold ", "the", " camp", " ", "alone" and "." join with their spaces intact.
    // XpAward and XPAward differ only in case, and only the second is a kept name.
    load("<Competitions>" +
         competition("<Description>Hold <b>the</b> camp<i> <u>alone</u></i>.</Description>"
                     "<XpAward>5</XpAward><XPAward>7</XPAward><Cost>3</Cost>") +
         competition("<Description>b</Description>") + competition("<Description>c</Description>") +
         competition("<Description>d</Description>") + "</Competitions>");
    EXPECT_EQ(label(0), "Hold the camp alone.");
    const CatalogueRecord& r = menu()->competitions.records[0];
    EXPECT_EQ(r.find("XpAward"), nullptr);
    EXPECT_EQ(r.find("Cost"), nullptr);
    ASSERT_NE(r.find("XPAward"), nullptr);
    EXPECT_EQ(*r.find("XPAward"), "7");
}

// Fewer than four, or one without a description: those labels stay empty, with a log line.
TEST_F(Competitions, MissingCompetitionsLeaveTheirLabelsEmpty) {
    load("<Competitions>" + competition("<Description>a</Description>") + competition("<Name>x</Name>") +
         "</Competitions>");
    EXPECT_EQ(label(0), "a");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(label(i), "") << i;
    int lines = 0;
    for (const std::string& l : world.e().log().lines())
        if (l.find("its label stays empty") != std::string::npos) ++lines;
    // One line for the record without a description, label 1, and one each for the absent third
    // and fourth records.
    EXPECT_EQ(lines, 3);
}

// The repeated description spoils the whole catalogue, so even its first text, "a", reaches no
// label.
TEST_F(Competitions, AMalformedCatalogueFillsNoLabel) {
    std::string err;
    ASSERT_TRUE(world.loadText(kScene, err, "sc1")) << err;
    // Set before the first frame, which load() would already have run; it tells an untouched label
    // from one that was emptied.
    world.scene().FindAny("CompetitionText0")->GetComponent<Label>()->text = "as it was";
    const std::string path = ::testing::TempDir() + "/competitions_bad.xml";
    std::ofstream(path) << "<Competitions><Competition><Description>a</Description>"
                           "<Description>twice</Description></Competition></Competitions>";
    menu()->CompetitionsXML = path;
    world.frames(1);
    EXPECT_EQ(label(0), "as it was");
    bool logged = false;
    // One and the same line must both begin with the menu's prefix and mention "twice".
    for (const std::string& l : world.e().log().lines())
        logged = logged || (l.rfind("MenuCompetition: ", 0) == 0 && l.find("twice") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST_F(Competitions, TheShippedCatalogueFillsAllFourAndTheScreenOpensAndCloses) {
    load();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(label(i).empty()) << i;
    GameObject* screen = world.scene().FindAny("CompetitionsScreen");
    EXPECT_FALSE(screen->activeInHierarchy());
    menu()->Open();
    EXPECT_TRUE(screen->activeInHierarchy());
    EXPECT_TRUE(world.scene().FindAny("CompetitionsClose")->GetComponent<Button>()->press());
    EXPECT_FALSE(screen->activeInHierarchy());
}

} // namespace
} // namespace castra
