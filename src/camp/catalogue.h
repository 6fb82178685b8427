#pragma once
// The game's catalogues (buildings, units, competitions) are XML texts shipped with the game.
// Each becomes an ordered list of records: every record element at any depth, in document
// order, gives one record, a map from the names of its child elements that the catalogue keeps
// to their inner text (all the text inside the child, nested elements included, exactly as
// written). Numbers stay text and are parsed when an operation uses them.
//
// Also here: the table of the five building kinds and of the three Gallic house kinds.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace castra {

// What one sort of catalogue looks like.
struct CatalogueKind {
    std::string_view title;         // "building catalogue", used in error messages
    std::string_view recordElement; // "Building"
    std::span<const std::string_view> keptNames;
};

inline constexpr std::string_view kBuildingFields[] = {
    "ID",           "Name",         "Description",  "Type",         "BuilderPop",
    "PopBonus",     "ProdPerSec",   "StoreCap",     "MaxCap",       "Time",
    "XpAward",      "GoldBased",    "ResCost",      "StoreCategory", "ObjPrereq",
    "Cap1Prereq",   "Cap2Prereq",   "Cap3Prereq",   "Cap4Prereq",   "Cap5Prereq",
    "Up2LevelReq",  "Up2ObjReq",    "Up2Cost",      "Up2Time",      "Up2XpAward",
    "Lev2StoreCap", "Lev2Prod",     "Lev2PopBonus", "Up3LevReq",    "Up3ObjReq",
    "Up3Cost",      "Up3Time",      "Up3XpAward",   "Lev3StoreCap", "Lev3Prod",
    "Lev3PopBonus"};
inline constexpr std::string_view kUnitFields[] = {
    "ID",      "Name",    "Description", "Type",          "PopUnitWeight", "Time",
    "XpAward", "GoldBased", "ResCost",   "StoreCategory", "ObjPrereq"};
inline constexpr std::string_view kCompetitionFields[] = {
    "Name",       "Description", "Time",       "ObjPrereq",   "GoldSpent",  "ManaSpent",
    "CrystalSpent", "ObjSpent",  "ObjAmount",  "Obj2Spent",   "Obj2Amount", "Obj3Spent",
    "Obj3Amount", "XPAward",     "GoldAward",  "ManaAward",   "SuccessChance"};

inline constexpr CatalogueKind kBuildingCatalogue{"building catalogue", "Building",
                                                  kBuildingFields};
inline constexpr CatalogueKind kUnitCatalogue{"unit catalogue", "Unit", kUnitFields};
inline constexpr CatalogueKind kCompetitionCatalogue{"competitions catalogue", "Competition",
                                                     kCompetitionFields};

// The shipped catalogues, relative to the content folder.
inline constexpr std::string_view kBuildingsCatalogueFile = "catalogues/buildings.xml";
inline constexpr std::string_view kUnitsCatalogueFile = "catalogues/units.xml";
inline constexpr std::string_view kCompetitionsCatalogueFile = "catalogues/competitions.xml";

// An error of reading a catalogue or of using one of its records. Empty: no error. Once set it
// keeps its first message: an operation that uses several fields checks once at its end, or
// after each field when it must stop at the first.
struct CatalogueError {
    std::string message;
    bool failed() const { return !message.empty(); }
    explicit operator bool() const { return failed(); }
    void set(std::string text) {
        if (message.empty())
            message = std::move(text);
    }
};

// Prices, rewards, times and counts in a catalogue are whole numbers from 0 to this (2^24, the
// largest range a 32-bit float purse holds exactly). A record with a number outside it is
// refused: it keeps its place (so the kind numbers of the records after it stay), but no field
// of it can be read, and the reading says why, naming its line.
inline constexpr int32_t kCatalogueMaxNumber = 1 << 24;

struct CatalogueRecord {
    std::map<std::string, std::string, std::less<>> fields;
    std::string catalogue; // e.g. building catalogue "buildings.xml", for error messages
    std::size_t index = 0; // position in its catalogue (the kind number for buildings)
    std::string refused;   // why the record was refused ("" for a record in use)

    // The field's text, or null when the record lacks it.
    const std::string* find(std::string_view name) const;
};

struct Catalogue {
    std::string name; // set by the first reading, e.g. building catalogue "buildings.xml"
    std::vector<CatalogueRecord> records;
    // One line per refused record, as the reading found them (the game logs them).
    std::vector<std::string> problems;

    std::size_t size() const { return records.size(); }
    // The record at a position; past the end or refused: null and an error naming the
    // catalogue (and why the record was refused).
    const CatalogueRecord* at(std::size_t index, CatalogueError& error) const;
};

// Reads an XML text by the catalogue rule and appends its records (the list is not cleared).
// `source` names the text in error messages (a file or asset name). On failure returns false
// with the error set: malformed XML adds no record; a kept name found twice in one record
// stops the reading there, keeping the records completed before it.
bool readCatalogue(std::string_view xml, const CatalogueKind& kind, std::string_view source,
                   Catalogue& into, CatalogueError& error);

// Our catalogues are a few kilobytes; a file far larger is not one.
inline constexpr std::size_t kCatalogueMaxBytes = 4u << 20;
// The same from a file (a regular file of at most kCatalogueMaxBytes); the file name is the
// source. Each refused record is written to the running game's log.
bool readCatalogueFile(const std::string& path, const CatalogueKind& kind, Catalogue& into,
                       CatalogueError& error);

// Field access for the operations that use a record. On a missing field or a text that is not
// an integer (a decimal integer with an optional sign, white space around it allowed) they set
// the error, naming the catalogue, record and field, and return "" or 0.
std::string_view requireText(const CatalogueRecord& record, std::string_view field,
                             CatalogueError& error);
int32_t requireInt(const CatalogueRecord& record, std::string_view field, CatalogueError& error);

// "GoldBased": exactly "true" (case and white space count) means the price is gold. A record
// without the field is an error.
bool isGoldBasedText(std::string_view text);
bool requireGoldBased(const CatalogueRecord& record, CatalogueError& error);
// "ResCost": the price, an integer.
int32_t requireResCost(const CatalogueRecord& record, CatalogueError& error);
// A building is paid in gold when it is gold-based and the camp is the stage (step below 100);
// otherwise from the mana store.
bool paidInGold(const CatalogueRecord& record, int32_t step, CatalogueError& error);

// ---- Building kinds ----

struct BuildingKind {
    int32_t kind;
    std::string_view tag;          // the object's tag and its BuildingSelector.buildingType
    std::string_view buyHandler;   // the camp builder's handler that buys it
    int32_t templateSlot;          // slot of BuildingTemplates
    int32_t siteSlot;              // construction-site slot, -1 when ready once placed
    int32_t grassi;                // footprint: 3 for Grass3x, 4 for Grass4x
    bool pivotCorrection;          // half-cell shift of the 4-wide footprints
    int32_t strengthBought;        // starting strength when bought
    int32_t strengthRebuilt;       // starting strength when rebuilt from the saved camp
    int32_t housing;               // soldiers housed when finished (0 for artillery)
};

inline constexpr int32_t kConstructionSiteSlotOffset = 15;
inline constexpr int32_t kCampTemplateSlots = 18; // slots 0 to 4 and 15 to 17 are used

inline constexpr std::array<BuildingKind, 5> kBuildingKinds = {{
    {0, "buildRomanTent", "OnBuild0", 0, 15, 3, false, 260, 200, 10},
    {1, "buildRomanHouse", "OnBuild1", 1, 16, 4, true, 350, 280, 5},
    {2, "buildRomanStable", "OnBuild2", 2, 17, 4, true, 400, 360, 4},
    {3, "doneOnager", "OnBuild3", 3, -1, 3, false, 300, 250, 0},
    {4, "doneBallista", "OnBuild4", 4, -1, 3, false, 300, 250, 0},
}};

// The kind of that number, or null outside 0 to 4.
const BuildingKind* findBuildingKind(int32_t kind);
// A tag that begins with "done" marks a kind that stands ready the moment it is placed.
bool isReadyWhenPlaced(std::string_view tag);
// The class-wide counter a kind counts into: the housing counters for kinds 0 to 2, and for
// the artillery nOnager / nBallista while the camp is the stage (step below 100), else
// nOnagerPlaced / nBallistaPlaced. Null for a kind outside 0 to 4.
int32_t* buildingKindCounter(int32_t kind, int32_t step);

struct GallicHouseKind {
    int32_t kind;
    int32_t templateSlot;
    int32_t strength;
    int32_t inhabitants;
};

inline constexpr std::array<GallicHouseKind, 3> kGallicHouseKinds = {{
    {0, 0, 180, 5},
    {1, 1, 240, 4},
    {2, 2, 300, 3},
}};

// The Gallic house kind of that number, or null outside 0 to 2.
const GallicHouseKind* findGallicHouseKind(int32_t kind);

} // namespace castra
