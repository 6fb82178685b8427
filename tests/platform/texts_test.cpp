// The game's own texts: the table format, the language choice, and tables that hold every key
// the code and the scenes use, in both languages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "camp/catalogue.h"
#include "platform/texts.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace castra {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so line ends and accented letters reach the caller unchanged.
// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(TextTable, ReadsKeysAndTextsAndRefusesOtherLines) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"spaces around both sides", "  a.b =  Hello there \n", true, "a.b", "Hello there"},
        {"comments and blank lines", "# x = y\n\n\r\nk=v\r\n", true, "k", "v"},
        {"an equals sign in the text", "k = 1 = 2\n", true, "k", "1 = 2"},
        {"a line break", "k = one\\ntwo\n", true, "k", "one\ntwo"},
        {"the last of a repeated key", "k = a\nk = b\n", true, "k", "b"},
        {"an empty text", "k =\n", true, "k", ""},
        {"UTF-8 as it is", "k = Démolir à côté\n", true, "k", "Démolir à côté"},
        {"a line without equals", "k = a\njust words\n", false, nullptr, nullptr},
        {"a line without a key", "k = a\n = text\n", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each row: nearly all rows use the key k, and one kept from an earlier
        // row would answer for a later one.
        TextTable t;
        std::string err;
        EXPECT_EQ(t.read(c.text, "t.txt", err), c.ok);
        if (c.ok) {
            // This must stop the test, since the next line dereferences what find returned and an
            // absent key gives null.
            ASSERT_NE(t.find(c.key), nullptr);
            EXPECT_EQ(*t.find(c.key), c.value);
        } else {
            EXPECT_NE(err.find("t.txt:2"), std::string::npos) << err;
        }
    }
}

// A false from read does not mean an empty table: the good lines before, between and after the bad
// ones are kept, and the error names the bad ones together.
TEST(TextTable, ABadLineCostsOnlyItself) {
    TextTable t;
    std::string err;
    EXPECT_FALSE(t.read("a = one\njust words\nb = two\n = no key\nc = three\n", "t.txt", err));
    EXPECT_EQ(err, "t.txt:2, 4: lines that are not \"key = text\", passed over; the rest of the table is read");
    for (const char* k : {"a", "b", "c"}) EXPECT_NE(t.find(k), nullptr) << k;
    EXPECT_EQ(t.entries().size(), 3u);
    // A table of nothing but bad lines says how many it did not list.
    std::string many;
    // Fifteen bad lines against a list that stops at ten: 1 to 10 are named and the other 15 - 10
    // = 5 are only counted.
    for (int i = 0; i < 15; ++i) many += "bad\n";
    TextTable u;
    EXPECT_FALSE(u.read(many, "u.txt", err));
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // leaves its end open.
    EXPECT_EQ(err.rfind("u.txt:1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 5 more: lines that are not", 0), 0u) << err;
}

// A French table that lacks a key shows the English text, never the key, and says so once;
// a key neither table holds names both tables, once.
TEST(GameText, AMissingTextIsLoggedOnceNamingItsKeyAndTable) {
    // The process number in the name keeps test processes running at the same time out of each
    // other's tables.
    const fs::path dir = fs::path(::testing::TempDir()) / ("texts-" + std::to_string(::getpid()));
    fs::create_directories(dir / "texts");
    // The stream is a temporary, closed at the end of the statement, so the table is fully on disk
    // before the world below is made.
    std::ofstream(dir / "texts" / "en.txt") << "only.en = Hello\nboth = Both\n";
    std::ofstream(dir / "texts" / "fr.txt") << "both = Les deux\n";
    {
        // The last argument puts the world on these two small tables instead of the game's own.
        // The inner block ends the world before its directory is removed.
        test::TestWorld world(1, 1280, 720, dir.string());
        // Counts the log lines that hold the given part; each comparison adds 0 or 1.
        const auto count = [&](const std::string& part) {
            int n = 0;
            for (const std::string& l : world.e().log().lines()) n += l.find(part) != std::string::npos;
            return n;
        };
        struct Case {
            const char* key;
            int language;
            const char* shown;
        };
        // Every text is asked for three times over, so a message logged at each request would be
        // counted three times below instead of once.
        for (int round = 0; round < 3; ++round)
            for (Case c : {Case{"only.en", 1, "Hello"}, Case{"both", 1, "Les deux"}, Case{"both", 0, "Both"},
                           Case{"only.en", 0, "Hello"}, Case{"nowhere", 1, "nowhere"}})
                EXPECT_EQ(gameText(c.key, c.language), c.shown) << c.key << " in " << c.language;
        EXPECT_EQ(count("No French text for \"only.en\" in " + (dir / "texts" / "fr.txt").string() +
                        ": the English one is shown"),
                  1);
        EXPECT_EQ(count("No text for \"nowhere\" in " + (dir / "texts" / "en.txt").string() + " nor in " +
                        (dir / "texts" / "fr.txt").string()),
                  1);
        // A key found in the table of the language asked for leaves no trace in the log.
        EXPECT_EQ(count("\"both\""), 0);
    }
    fs::remove_all(dir);
}

// Without a second argument gameText follows the device's language, and a change of that language
// shows at the very next call. An explicit number overrides the device: 0 is English, 1 is French.
TEST(GameText, SpeaksTheDevicesLanguageAndFallsBackToEnglish) {
    test::TestWorld world;
    EXPECT_EQ(gameText("camp.placeFirst"), "Place or cancel the building on the pad first.");
    world.e().device().setSystemLanguage(SystemLanguage::French);
    EXPECT_EQ(gameText("camp.placeFirst"), "Placez ou annulez d'abord le bâtiment en cours.");
    EXPECT_EQ(gameText("camp.placeFirst", 0), "Place or cancel the building on the pad first.");
    // A key no table has: the key itself, and a log line to find it by.
    EXPECT_EQ(gameText("no.such.key"), "no.such.key");
    EXPECT_TRUE(world.e().log().contains("No text for \"no.such.key\""));
}

// The language is set before the scene is loaded, because the key is turned into text while the
// scene is built. The written text "x" must give way to the key's.
TEST(GameText, ALabelsKeyGivesItsTextWhenTheSceneIsBuilt) {
    test::TestWorld world;
    world.e().device().setSystemLanguage(SystemLanguage::French);
    std::string err;
    ASSERT_TRUE(world.loadText(R"(<scene><object name="L"><Label text="x" textKey="camp.placeFirst"/></object>
        <object name="B"><Button text="x" textKey="camp.groundTaken"/></object></scene>)",
                               err))
        << err;
    // The expected text comes from the table through gameText, so rewording the French line does
    // not touch this test.
    EXPECT_EQ(world.scene().FindAny("L")->GetComponent<Label>()->text, gameText("camp.placeFirst", 1));
    EXPECT_EQ(world.scene().FindAny("B")->GetComponent<Button>()->text, gameText("camp.groundTaken", 1));
}

// Every key used by the code (gameText("...")) and by the scenes and templates (textKey="...")
// is in both tables, and both tables hold the same keys.
TEST(GameText, BothTablesHoldEveryKeyInUse) {
    // The source directory is looked for beside this one through parent_path, so the path must not
    // end in a slash: parent_path would then only drop the slash.
    const fs::path content = CASTRA_CONTENT_DIR;
    TextTable en, fr;
    std::string err;
    ASSERT_TRUE(en.readFile((content / "texts/en.txt").string(), err)) << err;
    ASSERT_TRUE(fr.readFile((content / "texts/fr.txt").string(), err)) << err;
    std::set<std::string> enKeys, frKeys;
    for (auto& [k, v] : en.entries()) enKeys.insert(k);
    for (auto& [k, v] : fr.entries()) frKeys.insert(k);
    EXPECT_EQ(enKeys, frKeys) << "the English and French tables hold different keys";

    // A key used in several files keeps the last one scanned, which is enough to find it by.
    std::map<std::string, std::string> used; // key -> where
    // Every literal inside a gameText( ... ) or tell( ... ) call, and every textKey or prefixKey.
    const std::regex inCode(R"re((?:gameText|tell)\([^;]*?"([a-z]+\.[A-Za-z0-9]+)")re");
    // Finds a key that comes after another string in the same call. In gameText(won ? "a.yes" :
    // "a.no") the first pattern takes a.yes and this one a.no. Neither crosses a semicolon, so a
    // match stays within its statement.
    const std::regex inCode2(R"re((?:gameText|tell)\([^;]*?"[^"]*"[^;]*?"([a-z]+\.[A-Za-z0-9]+)")re");
    // At least one character is needed between the quotes, so an empty textKey is not taken for a
    // key.
    const std::regex inScene(R"re((?:textKey|prefixKey)="([^"]+)")re");
    auto scan = [&](const fs::path& root, const std::vector<std::regex*>& patterns) {
        for (auto& f : fs::recursive_directory_iterator(root)) {
            if (!f.is_regular_file()) continue;
            // The text needs a name of its own: the regex iterator and its matches point into it
            // for as long as the loops below run.
            const std::string text = readAll(f.path());
            for (const std::regex* re : patterns)
                for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it)
                    used[(*it)[1]] = f.path().string();
        }
    };
    // Copies that are not const, because scan takes pointers to plain std::regex.
    std::regex a = inCode, b = inScene, c = inCode2;
    scan(content.parent_path() / "src", {&a, &c});
    scan(content / "scenes", {&b});
    scan(content / "prefabs", {&b});
    // With nothing collected the loop below would pass without checking a single key, so an empty
    // scan is a failure.
    ASSERT_FALSE(used.empty());
    for (auto& [key, where] : used) {
        EXPECT_NE(en.find(key), nullptr) << key << " (used in " << where << ") is not in en.txt";
        EXPECT_NE(fr.find(key), nullptr) << key << " (used in " << where << ") is not in fr.txt";
    }
}

// The catalogues' names and descriptions: every record's are in both tables, the English lines
// are the catalogue's own text (so a changed catalogue shows here, with its French to redo), and
// the French ones are not left in English.
TEST(GameText, BothTablesHoldEveryCataloguedNameAndDescription) {
    const fs::path content = CASTRA_CONTENT_DIR;
    TextTable en, fr;
    std::string err;
    ASSERT_TRUE(en.readFile((content / "texts/en.txt").string(), err)) << err;
    ASSERT_TRUE(fr.readFile((content / "texts/fr.txt").string(), err)) << err;
    // One row for each catalogue: the word its keys are made with, its file, its kind, and the
    // fewest records it may hold. A least number lets catalogues grow without a change here, yet
    // catches one read nearly empty.
    struct Source {
        const char* record;
        std::string_view file;
        const CatalogueKind& kind;
        size_t atLeast;
    };
    const Source sources[] = {{"building", kBuildingsCatalogueFile, kBuildingCatalogue, 5},
                              {"unit", kUnitsCatalogueFile, kUnitCatalogue, 12},
                              {"competition", kCompetitionsCatalogueFile, kCompetitionCatalogue, 4}};
    for (const Source& src : sources) {
        SCOPED_TRACE(src.record);
        Catalogue cat;
        CatalogueError cerr;
        ASSERT_TRUE(readCatalogueFile((content / src.file).string(), src.kind, cat, cerr)) << cerr.message;
        ASSERT_GE(cat.size(), src.atLeast);
        for (size_t i = 0; i < cat.size(); ++i)
            for (const char* field : {"Name", "Description"}) {
                // The key is made from the record's place in the catalogue, counted from 0, so
                // moving a record means moving its lines in both tables.
                const std::string key = catalogueKey(src.record, i, field);
                const std::string* own = cat.records[i].find(field);
                ASSERT_NE(own, nullptr) << key;
                const std::string* e = en.find(key);
                const std::string* f = fr.find(key);
                ASSERT_NE(e, nullptr) << key << " is not in en.txt";
                ASSERT_NE(f, nullptr) << key << " is not in fr.txt";
                EXPECT_EQ(*e, *own) << key << ": en.txt differs from the catalogue";
                // A name may be the same word in both languages ("Centurion", "Archer").
                if (std::string_view(field) == "Description") {
                    EXPECT_NE(*f, *own) << key << " is still English";
                }
            }
    }
}

// In English the text handed in comes back even where the table says otherwise. In French the
// table's line wins, and the text handed in serves only when there is none.
TEST(CatalogueText, TheCataloguesOwnInEnglishTheTablesInFrench) {
    test::TestWorld world;
    struct Case {
        const char* name;
        bool french;
        const char* record;
        size_t index;
        const char* asCatalogued;
        const char* shown;
        bool logged;
    };
    const Case cases[] = {
        {"English: the catalogue's text, even where the table differs", false, "building", 0, "My own tent",
         "My own tent", false},
        {"French: the table's line", true, "building", 2, "Stable", "Écurie", false},
        {"French: a unit's name", true, "unit", 5, "Slinger", "Frondeur", false},
        {"French, a record the table lacks: the catalogue's text, logged", true, "competition", 40, "Games of Jove",
         "Games of Jove", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one world, so each must set the language again and not inherit it from
        // the row before.
        world.e().device().setSystemLanguage(c.french ? SystemLanguage::French : SystemLanguage::English);
        EXPECT_EQ(catalogueText(c.record, c.index, "Name", c.asCatalogued), c.shown);
        // The log also grows from row to row. This still judges each row alone, because no two
        // rows use the same key.
        EXPECT_EQ(world.e().log().contains(catalogueKey(c.record, c.index, "Name")), c.logged);
    }
}

} // namespace
} // namespace castra
