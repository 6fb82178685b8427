/*
 * Checks how catalogue XML becomes records of named text fields, and how those fields are later
 * read as numbers, text or flags. Failures come at two stages. Reading refuses broken XML, a
 * repeated field or a number out of range, while a missing field or one that is not an integer is
 * reported when an operation asks for it, through a CatalogueError that the caller passes in. Most
 * tests feed inline XML through one small helper and compare fields or messages. The building kind
 * tables are checked beside this, because a record's position is its kind, and the last tests run
 * the same reading over the shipped game data.
 */
#include "camp/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "state/classwide.h"

namespace castra {
namespace {

using Fields = std::map<std::string, std::string, std::less<>>;

// A failed read is recorded by EXPECT but does not stop the caller, which still gets whatever was
// read. Texts that are meant to fail therefore call readCatalogue directly. The source name
// "fixture" turns up in the messages that tests compare.
Catalogue read(std::string_view xml, const CatalogueKind& kind = kBuildingCatalogue) {
    Catalogue c;
    CatalogueError error;
    EXPECT_TRUE(readCatalogue(xml, kind, "fixture", c, error)) << error.message;
    return c;
}

// Keeps just the field maps, so a comparison does not depend on a record's number or on the name
// of its catalogue.
std::vector<Fields> fieldsOf(const Catalogue& c) {
    std::vector<Fields> out;
    for (const auto& r : c.records)
        out.push_back(r.fields);
    return out;
}

TEST(Catalogue, ReadingRule) {
    struct Case {
        const char* name;
        const char* xml;
        std::vector<Fields> expected;
        // Rows that leave this out are read as buildings; the unit and competition rows at the end
        // of the table name their own kind.
        const CatalogueKind* kind = &kBuildingCatalogue;
    };
    const Case cases[] = {
        {"records at any depth, in document order",
         "<Root><Building><Name>A</Name></Building><Group><Sub><Building><Name>B</Name>"
         "</Building></Sub></Group><Building><Name>C</Name></Building></Root>",
         {{{"Name", "A"}}, {{"Name", "B"}}, {{"Name", "C"}}}},
        {"children that are not kept are ignored",
         "<Buildings><Building><Cost>9</Cost><ResCost>250</ResCost><Cost>9</Cost>"
         "</Building></Buildings>",
         {{{"ResCost", "250"}}}},
        {"names are case-sensitive",
         "<R><building><Name>x</Name></building><Building><name>y</name><Name>z</Name>"
         "</Building></R>",
         {{{"Name", "z"}}}},
        {"nested text is joined", "<Building><Name>Big <b>Tent</b></Name></Building>",
         {{{"Name", "Big Tent"}}}},
        {"white space between nested elements is kept",
         "<Building><Name><i>Big</i> <i>Tent</i></Name></Building>", {{{"Name", "Big Tent"}}}},
        {"text is kept exactly",
         "<Building><Description>  two  spaces\n\tand a tab </Description>"
         "<ResCost> 250 </ResCost><Type>   </Type></Building>",
         {{{"Description", "  two  spaces\n\tand a tab "}, {"ResCost", " 250 "}, {"Type", "   "}}}},
        {"CDATA and entities are text, comments are not",
         "<Building><Name><![CDATA[a<b]]> &amp; c<!-- note -->d</Name></Building>",
         {{{"Name", "a<b & cd"}}}},
        {"an empty child gives an empty field", "<Building><Name/><Time></Time></Building>",
         {{{"Name", ""}, {"Time", ""}}}},
        {"a record without kept children is still a record",
         "<R><Building/><Building><Other>1</Other></Building></R>", {{}, {}}},
        {"a record inside a record is a record of its own, after it",
         "<R><Building><Name>Outer</Name><Building><Name>Inner</Name></Building></Building></R>",
         {{{"Name", "Outer"}}, {{"Name", "Inner"}}}},
        {"units keep their own names",
         "<Units><Unit><PopUnitWeight>9</PopUnitWeight><BuilderPop>1</BuilderPop></Unit>"
         "<Building><Name>n</Name></Building></Units>",
         {{{"PopUnitWeight", "9"}}}, &kUnitCatalogue},
        {"competitions keep XPAward, not XpAward",
         "<C><Competition><XpAward>1</XpAward><XPAward>2</XPAward>"
         "<Description>d</Description></Competition></C>",
         {{{"XPAward", "2"}, {"Description", "d"}}}, &kCompetitionCatalogue},
    };
    // The maps are compared whole, so a field that should have been ignored fails a row just as a
    // missing one does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fieldsOf(read(c.xml, *c.kind)), c.expected);
    }
}

// A second read into the same catalogue adds to it. A becomes record 0, B record 1 and the empty
// one record 2, although B comes first in its own text. Each record keeps the name of the text it
// came from, while the catalogue keeps the name of the first.
TEST(Catalogue, ReadingAppendsAndNumbersTheRecords) {
    Catalogue c;
    CatalogueError error;
    ASSERT_TRUE(readCatalogue("<Building><Name>A</Name></Building>", kBuildingCatalogue,
                              "first.xml", c, error));
    ASSERT_TRUE(readCatalogue("<R><Building><Name>B</Name></Building><Building/></R>",
                              kBuildingCatalogue, "second.xml", c, error));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c.records[1].fields.at("Name"), "B");
    EXPECT_EQ(c.records[2].index, 2u);
    EXPECT_EQ(c.records[1].catalogue, "building catalogue \"second.xml\"");
    EXPECT_EQ(c.name, "building catalogue \"first.xml\"");
}

// XML that is not well-formed adds no record, even when a complete one stands before the fault. A
// repeated field is found later, while records are being added, so those before it stay.
TEST(Catalogue, FailuresNameTheCatalogueAndKeepWhatCameBefore) {
    struct Case {
        const char* name;
        const char* xml;
        // In the repeated-name row the earlier record is 0, A becomes 1, and B would be 2 but is
        // refused. D is never reached, which leaves two records and makes "record 2" the one named
        // in the message.
        std::size_t recordsAfter; // the catalogue starts with one record from an earlier read
        std::vector<std::string> inMessage;
    };
    const Case cases[] = {
        {"malformed XML adds nothing",
         "<Buildings><Building><Name>A</Name></Building>\n<Building><Name>B</Building>", 1,
         {"building catalogue \"fixture\": malformed XML at offset", "(line 2, column",
          "mismatch"}},
        {"an empty text is not a catalogue", "", 1, {"malformed XML", "No document element"}},
        {"not XML at all", "just words", 1, {"malformed XML"}},
        {"two top-level elements", "<Buildings><Building><Name>A</Name></Building></Buildings><Buildings/>", 1,
         {"malformed XML: not well-formed"}},
        {"text after the root element", "<Buildings><Building><Name>A</Name></Building></Buildings> trailing", 1,
         {"malformed XML: not well-formed"}},
        {"a record beside the root", "<Buildings/>\n<Building><Name>A</Name></Building>", 1,
         {"not well-formed"}},
        {"a kept name twice stops the reading there",
         "<R><Building><Name>A</Name></Building><Building><Name>B</Name><Time>1</Time>"
         "<Name>C</Name></Building><Building><Name>D</Name></Building></R>",
         2,
         {"building catalogue \"fixture\", record 2 has the field \"Name\" twice",
          "(the second at offset", "reading stopped there"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue cat;
        // Put in by hand so that a reader which cleared the catalogue on failure would be caught:
        // the size would be 0 instead of 1.
        cat.records.push_back({{{"Name", "earlier"}}, "earlier", 0, ""});
        CatalogueError error;
        EXPECT_FALSE(readCatalogue(c.xml, kBuildingCatalogue, "fixture", cat, error));
        EXPECT_EQ(cat.size(), c.recordsAfter);
        for (const auto& part : c.inMessage)
            EXPECT_NE(error.message.find(part), std::string::npos) << error.message;
    }
    // A name that is not kept may repeat.
    EXPECT_EQ(read("<Building><Cost>1</Cost><Cost>2</Cost></Building>").size(), 1u);
}

// A reader that called itself for each nested element could run out of stack at 100000 levels. The
// innermost text must still arrive in the kept Name field.
TEST(Catalogue, DeepNestingNeitherCrashesNorLosesText) {
    std::string xml = "<Building><Name>";
    for (int i = 0; i < 100000; ++i)
        xml += "<a>";
    xml += "deep";
    for (int i = 0; i < 100000; ++i)
        xml += "</a>";
    xml += "</Name></Building>";
    const Catalogue c = read(xml);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c.records[0].fields.at("Name"), "deep");
}

TEST(Catalogue, FieldsAsTheOperationsUseThem) {
    // The fields hold raw text, so the white space around 250 and 12 is still there when they are
    // read. Integer reading accepts it, but "250.0" and an empty text are not integers.
    const Catalogue c = read(
        "<R><Building><ResCost> 250 </ResCost><Time>250.0</Time><PopBonus></PopBonus>"
        "<XpAward>7</XpAward><StoreCap>\n  12\n</StoreCap><GoldBased>true</GoldBased>"
        "</Building></R>");
    ASSERT_EQ(c.size(), 1u);
    const CatalogueRecord& r = c.records[0];
    struct Case {
        const char* field;
        int32_t value;
        const char* error; // "" for none
    };
    const Case cases[] = {
        {"ResCost", 250, ""},
        {"XpAward", 7, ""},
        {"StoreCap", 12, ""},
        {"Time", 0, "building catalogue \"fixture\", record 0, field \"Time\": \"250.0\" is not an integer"},
        {"PopBonus", 0, "field \"PopBonus\": \"\" is not an integer"},
        {"Name", 0, "building catalogue \"fixture\", record 0 has no field \"Name\""},
    };
    // Each row needs a fresh error, because an error keeps its first message and would carry it
    // into the following rows.
    for (const Case& k : cases) {
        CatalogueError error;
        EXPECT_EQ(requireInt(r, k.field, error), k.value) << k.field;
        EXPECT_EQ(error.failed(), *k.error != 0) << k.field;
        // Searching for an empty string always succeeds, so for rows without an error this line
        // proves nothing and the failed() check above does the work.
        EXPECT_NE(error.message.find(k.error), std::string::npos) << error.message;
    }
    CatalogueError error;
    // The order matters from here on: two good reads leave the error clear, the missing
    // Description sets it, and the bad Time after that must not replace the message.
    EXPECT_EQ(requireResCost(r, error), 250);
    // Text comes back untouched, unlike the same field read as an integer, which gave 12.
    EXPECT_EQ(requireText(r, "StoreCap", error), "\n  12\n");
    EXPECT_FALSE(error);
    // A missing field gives an empty string, so the caller has to look at the error to learn that
    // it was missing.
    EXPECT_EQ(requireText(r, "Description", error), "");
    EXPECT_TRUE(error);
    // The first error is the one kept.
    requireInt(r, "Time", error);
    EXPECT_NE(error.message.find("no field \"Description\""), std::string::npos);
}

// The flag is compared without trimming or ignoring case, so " true" is false although " 250 " is
// a good integer. Any other text is plainly false and no error; a missing element is an error.
TEST(Catalogue, GoldBasedIsExactlyTrue) {
    struct Case {
        const char* text;
        bool gold;
    };
    for (const Case c : {Case{"true", true}, Case{"True", false}, Case{" true", false},
                         Case{"true ", false}, Case{"false", false}, Case{"", false},
                         Case{"1", false}}) {
        const Catalogue cat =
            read(std::string("<Building><GoldBased>") + c.text + "</GoldBased></Building>");
        CatalogueError error;
        EXPECT_EQ(requireGoldBased(cat.records.at(0), error), c.gold) << '"' << c.text << '"';
        EXPECT_FALSE(error) << error.message;
        // At 30 the answer follows the flag. At 100 it is false even for a record marked "true".
        EXPECT_EQ(paidInGold(cat.records.at(0), 30, error), c.gold);
        EXPECT_FALSE(paidInGold(cat.records.at(0), 100, error)) << "the village pays in mana";
    }
    CatalogueError error;
    EXPECT_FALSE(requireGoldBased(read("<Building/>").records.at(0), error));
    EXPECT_NE(error.message.find("no field \"GoldBased\""), std::string::npos);
}

// Two records make 0 and 1 the valid kinds, so 2 is the first one refused. The caller gets a null
// pointer and must test it before use.
TEST(Catalogue, AKindBeyondTheListIsAnError) {
    const Catalogue c = read("<R><Building/><Building/></R>");
    CatalogueError error;
    EXPECT_NE(c.at(1, error), nullptr);
    EXPECT_FALSE(error);
    EXPECT_EQ(c.at(2, error), nullptr);
    EXPECT_EQ(error.message, "building catalogue \"fixture\": no record 2, it holds 2");
}

TEST(Catalogue, AFileThatCannotBeRead) {
    // A missing file, a folder and a device are all refused with the catalogue's name and why.
    struct Case {
        const char* path;
        const char* why;
    };
    // Opening alone is not enough of a check: /dev/zero opens but never ends, so a reader that
    // went on until the end of the file would not return.
    for (Case c : {Case{"/nonexistent/buildings.xml", "No such file or directory"}, Case{"/tmp", "is a folder"},
                   Case{"/dev/zero", "is not a regular file"}}) {
        Catalogue cat;
        CatalogueError error;
        EXPECT_FALSE(readCatalogueFile(c.path, kBuildingCatalogue, cat, error)) << c.path;
        // Searching backwards from position 0 can match just at the start, so this tests that the
        // message begins with the catalogue's name.
        EXPECT_EQ(error.message.rfind(std::string("building catalogue \"") + c.path + "\": the file cannot be read", 0),
                  0u)
            << error.message;
        EXPECT_NE(error.message.find(c.why), std::string::npos) << error.message;
    }
}

// Prices, rewards, times and counts lie from 0 to 2^24: a record with any other number is
// refused where it stands, naming the field and its line, and the records around it are kept
// with their kind numbers.
TEST(Catalogue, NumbersOutsideZeroTo2Pow24RefuseTheirRecord) {
    struct Case {
        const char* field;
        const char* value;
        bool refused;
    };
    // Both limits are allowed: 16777216 and 0 are kept, 16777217 and -1 are refused. "lots" and
    // 99999999999 do not read as integers, so the range rule passes them by and their record
    // stays.
    const Case cases[] = {
        {"ResCost", "-5000", true},          {"ResCost", "16777217", true},  {"XpAward", "2147483647", true},
        {"PopBonus", "2147483647", true},    {"Time", "-1", true},           {"ResCost", "16777216", false},
        {"ResCost", "0", false},             {"XpAward", "10", false},       {"ResCost", "lots", false},
        {"Up2Cost", "99999999999", false /* not an integer: refused where it is used */},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        const std::string xml = std::string("<R>\n<Building><ResCost>1</ResCost></Building>\n<Building>\n  <Name>B</Name>\n  <") +
                                c.field + ">" + c.value + "</" + c.field +
                                ">\n</Building>\n<Building><ResCost>3</ResCost></Building>\n</R>";
        Catalogue cat;
        CatalogueError error;
        // A refused record does not fail the read. It goes into the list of problems, and asking
        // for that record later gives the same message.
        ASSERT_TRUE(readCatalogue(xml, kBuildingCatalogue, "fixture", cat, error)) << error.message;
        // The refused record keeps its place. If it were dropped, the last building would move
        // from 2 to 1 and be taken for another kind.
        ASSERT_EQ(cat.size(), 3u);
        CatalogueError at;
        const CatalogueRecord* r = cat.at(1, at);
        EXPECT_EQ(r == nullptr, c.refused) << at.message;
        if (c.refused) {
            ASSERT_EQ(cat.problems.size(), 1u);
            EXPECT_EQ(cat.problems[0], at.message);
            EXPECT_NE(at.message.find(std::string("record 1, field \"") + c.field + "\" at "), std::string::npos)
                << at.message;
            EXPECT_NE(at.message.find("(line 5,"), std::string::npos) << at.message;
            EXPECT_NE(at.message.find("outside 0 to 16777216; the record is refused"), std::string::npos)
                << at.message;
            // Nothing of it can be read by an operation that walks the records itself.
            EXPECT_TRUE(cat.records[1].fields.empty());
        } else {
            EXPECT_TRUE(cat.problems.empty());
        }
        CatalogueError around;
        // The neighbours must keep both their places and their prices: 3 at kind 2 and 1 at kind
        // 0.
        ASSERT_NE(cat.at(2, around), nullptr);
        EXPECT_EQ(requireResCost(*cat.at(2, around), around), 3);
        EXPECT_EQ(requireResCost(*cat.at(0, around), around), 1);
    }
}

// Code finds a kind by its number, so each entry's position, kind and template slot must be the
// same number. An entry put in the middle of the table would break this for those after it.
TEST(BuildingKinds, TableIsConsistent) {
    for (std::size_t i = 0; i < kBuildingKinds.size(); ++i) {
        const BuildingKind& k = kBuildingKinds[i];
        EXPECT_EQ(k.kind, static_cast<int32_t>(i));
        // Compares addresses: the lookup must return the table's own entry, not a copy with equal
        // values.
        EXPECT_EQ(findBuildingKind(k.kind), &k);
        EXPECT_EQ(k.templateSlot, k.kind);
        // Only the kinds built on a site have one, at the kind plus 15.
        EXPECT_EQ(isReadyWhenPlaced(k.tag), k.siteSlot < 0) << k.tag;
        // A negative site slot means the kind has no building site. The others must also stay
        // below the number of camp template slots, since the offset moves them up: kind 2 gives
        // slot 17.
        if (k.siteSlot >= 0) {
            EXPECT_EQ(k.siteSlot, k.kind + kConstructionSiteSlotOffset);
            EXPECT_LT(k.siteSlot, kCampTemplateSlots);
        }
        EXPECT_EQ(k.pivotCorrection, k.grassi == 4) << k.tag;
        EXPECT_LT(k.strengthRebuilt, k.strengthBought) << k.tag;
    }
    // Numbers just outside the tables, five building kinds and three house kinds, give null
    // instead of a neighbouring entry.
    EXPECT_EQ(findBuildingKind(-1), nullptr);
    EXPECT_EQ(findBuildingKind(5), nullptr);
    EXPECT_EQ(findGallicHouseKind(2)->inhabitants, 3);
    EXPECT_EQ(findGallicHouseKind(3), nullptr);
    EXPECT_EQ(findGallicHouseKind(-1), nullptr);
}

// The counter depends on the step as well as the kind. Kind 3 counts into nOnager up to step 99
// and into nOnagerPlaced from 100, while kind 2 uses one counter at both 30 and 150. Pointers are
// compared, so another counter that happens to hold the same value cannot pass. Kinds outside the
// table have no counter.
TEST(BuildingKinds, EachKindCountsIntoItsCounter) {
    using B = BuildingCreatorState;
    struct Case {
        int32_t kind, step;
        int32_t* counter;
    };
    const Case cases[] = {
        {0, 30, &B::nBuildingsLegion}, {1, 30, &B::nBuildingsCent},
        {2, 30, &B::nBuildingsCaval},  {2, 150, &B::nBuildingsCaval},
        {3, 30, &B::nOnager},          {3, 99, &B::nOnager},
        {3, 100, &B::nOnagerPlaced},   {4, 30, &B::nBallista},
        {4, 150, &B::nBallistaPlaced}, {5, 30, nullptr},
        {-1, 30, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildingKindCounter(c.kind, c.step), c.counter) << c.kind << " " << c.step;
}

// ---- The shipped game data ----

std::string contentFile(std::string_view name) {
    return std::string(CASTRA_CONTENT_DIR) + "/" + std::string(name);
}

TEST(ShippedCatalogues, BuildingsAreFiveKindsInOrderAndAffordable) {
    Catalogue c;
    CatalogueError error;
    ASSERT_TRUE(
        readCatalogueFile(contentFile(kBuildingsCatalogueFile), kBuildingCatalogue, c, error))
        << error.message;
    // Has to stop the test on a wrong count, because record 0 is indexed again after the loop.
    ASSERT_EQ(c.size(), 5u);
    int32_t campPrice = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const CatalogueRecord& r = c.records[k];
        // Kinds are looked up by position, so moving a record in the shipped file without changing
        // its ID fails here.
        EXPECT_EQ(requireInt(r, "ID", error), static_cast<int32_t>(k));
        // The values are not needed; the calls are made so that a missing or non-integer field
        // sets the error checked at the end of the loop.
        for (const char* f : {"PopBonus", "XpAward", "Time", "StoreCap"})
            requireInt(r, f, error);
        EXPECT_FALSE(requireText(r, "Name", error).empty());
        EXPECT_FALSE(requireText(r, "Description", error).empty());
        EXPECT_TRUE(requireGoldBased(r, error)) << k;
        const int32_t price = requireResCost(r, error);
        EXPECT_GT(price, 0);
        // Kinds 0 to 2 are the housing. The check after the loop lets them cost at most 30000
        // together, since 30000 + 2500 is 32500, the same as 35000 - 2500.
        if (k <= 2)
            campPrice += price;
        EXPECT_FALSE(error) << error.message;
    }
    // One of each housing building and one batch of soldiers (2500) from the start capital,
    // with the gold left above the 2500 that would start the raid at once.
    EXPECT_LE(campPrice + 2500, 35000 - 2500);
    // Kinds built on a site take time; the artillery stands at once.
    EXPECT_GT(requireInt(c.records[0], "Time", error), 0);
}

TEST(ShippedCatalogues, TwelveUnitsAndTheCompetitions) {
    Catalogue units, competitions;
    CatalogueError error;
    ASSERT_TRUE(readCatalogueFile(contentFile(kUnitsCatalogueFile), kUnitCatalogue, units, error))
        << error.message;
    // The number of units must match the menu's constant exactly, whereas the competitions below
    // may outnumber theirs.
    ASSERT_EQ(units.size(), static_cast<std::size_t>(MenuUnitBaseState::numberOfUnits));
    for (const CatalogueRecord& r : units.records) {
        EXPECT_GT(requireInt(r, "Time", error), 0);
        EXPECT_GT(requireResCost(r, error), 0);
        // Called for its error alone: either value is fine, but the field must be there.
        requireGoldBased(r, error);
        EXPECT_FALSE(requireText(r, "Description", error).empty());
    }
    // One check covers the whole loop, because the first failure is kept and its message names the
    // record and field.
    EXPECT_FALSE(error) << error.message;

    ASSERT_TRUE(readCatalogueFile(contentFile(kCompetitionsCatalogueFile),
                                  kCompetitionCatalogue, competitions, error))
        << error.message;
    ASSERT_GE(competitions.size(), static_cast<std::size_t>(MenuCompetitionState::competitionsNo));
    for (const CatalogueRecord& r : competitions.records)
        EXPECT_FALSE(requireText(r, "Description", error).empty());
    EXPECT_FALSE(error) << error.message;
}

} // namespace
} // namespace castra
