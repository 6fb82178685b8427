/*
 * Turns catalogue XML into records of named text fields, gives checked access to those fields, and
 * looks up the fixed tables of building and Gallic house kinds. A text is parsed, checked for a
 * single top-level element and walked in document order, and its records are appended to whatever
 * the catalogue already holds. Number ranges are checked during reading, but callers get an
 * integer only when they ask for a field. Failures go into a CatalogueError that keeps its first
 * message, so it has to be checked before a returned 0 or empty text is used.
 */
#include "camp/catalogue.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "state/classwide.h"
#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/whole_file.h"

namespace castra {
namespace {

std::string catalogueName(const CatalogueKind& kind, std::string_view source) {
    return std::string(kind.title) + " \"" + std::string(source) + "\"";
}

std::string recordName(const CatalogueRecord& record) {
    return record.catalogue + ", record " + std::to_string(record.index);
}

// Line and column of a byte offset, both from 1.
std::string position(std::string_view text, std::ptrdiff_t offset) {
    const auto end = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size())));
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return "offset " + std::to_string(offset) + " (line " + std::to_string(line) + ", column " +
           std::to_string(column) + ")";
}

// The next node after `n` in document order within `root`'s subtree, or null at its end.
// Walked without recursion, so that deep nesting cannot exhaust the stack.
pugi::xml_node nextInside(pugi::xml_node n, pugi::xml_node root, bool enterChildren = true) {
    if (enterChildren && n.first_child())
        return n.first_child();
    // Climbs until an ancestor has a next sibling. Stopping at root keeps the walk from running on
    // into root's own siblings.
    while (n && n != root) {
        if (n.next_sibling())
            return n.next_sibling();
        n = n.parent();
    }
    return {};
}

// All the text inside a node, of its descendants too, in document order.
std::string innerText(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node n = node.first_child(); n; n = nextInside(n, node)) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
    }
    return text;
}

bool isKept(const CatalogueKind& kind, const char* name) {
    return std::any_of(kind.keptNames.begin(), kind.keptNames.end(),
                       [name](std::string_view kept) { return kept == name; });
}

} // namespace

const std::string* CatalogueRecord::find(std::string_view name) const {
    const auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
}

// A refused record sits in the list like the others, so its reason has to be tested before the
// pointer is handed out.
const CatalogueRecord* Catalogue::at(std::size_t index, CatalogueError& error) const {
    if (index < records.size() && records[index].refused.empty())
        return &records[index];
    if (index < records.size()) {
        error.set(records[index].refused);
        return nullptr;
    }
    error.set((name.empty() ? std::string("catalogue") : name) + ": no record " +
              std::to_string(index) + ", it holds " + std::to_string(records.size()));
    return nullptr;
}

bool readCatalogue(std::string_view xml, const CatalogueKind& kind, std::string_view source,
                   Catalogue& into, CatalogueError& error) {
    const std::string name = catalogueName(kind, source);
    // Several texts can be read into one catalogue: the first names it, while each record and
    // message carries the name of its own source.
    if (into.name.empty())
        into.name = name;

    pugi::xml_document doc;
    // White-space-only text is kept: it is part of a field's text when it sits between two
    // nested elements.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        error.set(name + ": malformed XML at " + position(xml, parsed.offset) + ": " +
                  parsed.description());
        return false;
    }
    // pugixml takes a document of several top-level elements, or with text after its element
    // (which it drops); neither is well-formed XML. Read as a fragment, the text keeps every
    // top-level node, so the structure can be checked.
    pugi::xml_document whole;
    whole.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_fragment);
    // Exactly one top-level element must remain at the end. Stray text sets the count to 2, and
    // later elements only raise it, so text before or after the element fails alike.
    int elements = 0;
    for (pugi::xml_node n = whole.first_child(); n; n = n.next_sibling()) {
        const bool blank = (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) &&
                           std::string_view(n.value()).find_first_not_of(" \t\r\n") == std::string_view::npos;
        if (n.type() == pugi::node_element)
            ++elements;
        else if ((n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) && !blank)
            elements = 2;
    }
    if (elements != 1) {
        error.set(name + ": malformed XML: not well-formed (" +
                  (elements == 0 ? std::string("no element") : std::string("more than one top-level element, or text outside it")) +
                  ")");
        return false;
    }

    std::vector<pugi::xml_node> recordElements;
    // The walk also enters record elements, so one nested in another becomes a record of its own,
    // after the outer one.
    for (pugi::xml_node n = doc.first_child(); n; n = nextInside(n, doc)) {
        if (n.type() == pugi::node_element && kind.recordElement == n.name())
            recordElements.push_back(n);
    }

    for (const pugi::xml_node element : recordElements) {
        CatalogueRecord record;
        record.catalogue = name;
        // Counts from the start of the catalogue, not of this text: with 5 records already held,
        // the first one here gets index 5.
        record.index = into.records.size();
        for (const pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element || !isKept(kind, child.name()))
                continue;
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // name shows. The unfinished record is then dropped, as it has not been appended yet.
            const bool added = record.fields.emplace(child.name(), innerText(child)).second;
            if (!added) {
                error.set(recordName(record) + " has the field \"" + child.name() +
                          "\" twice (the second at " + position(xml, child.offset_debug()) +
                          "); reading stopped there");
                return false;
            }
        }
        // A second pass, so a repeated field is reported before any range is judged. Each name
        // looked up here was stored by the first pass.
        for (const pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element || !isKept(kind, child.name()))
                continue;
            const auto value = parseIntText(record.fields[child.name()]);
            // Text that yields no integer passes, since names and descriptions are fields too;
            // requireInt reports it if a number is wanted. 16777216 is accepted, 16777217 and -1
            // are not.
            if (!value || (*value >= 0 && *value <= kCatalogueMaxNumber))
                continue;
            record.refused = recordName(record) + ", field \"" + child.name() + "\" at " +
                             position(xml, child.offset_debug()) + ": " + std::to_string(*value) +
                             " is outside 0 to " + std::to_string(kCatalogueMaxNumber) + "; the record is refused";
            break;
        }
        // The emptied record is still appended below, because later records would otherwise move
        // down one index and change their kind numbers.
        if (!record.refused.empty()) {
            into.problems.push_back(record.refused);
            record.fields.clear();
        }
        into.records.push_back(std::move(record));
    }
    return true;
}

bool readCatalogueFile(const std::string& path, const CatalogueKind& kind, Catalogue& into,
                       CatalogueError& error) {
    std::string text, why;
    if (!readWholeFile(path, kCatalogueMaxBytes, "cannot read", text, why)) {
        if (into.name.empty())
            into.name = catalogueName(kind, path);
        error.set(catalogueName(kind, path) + ": the file cannot be read (" + why + ")");
        return false;
    }
    // Marks where this reading's problems begin, so those of earlier files are not logged again.
    // The new ones are logged even when the reading fails partway.
    const std::size_t known = into.problems.size();
    const bool ok = readCatalogue(text, kind, path, into, error);
    // Each refused record is told once, when its file is read.
    if (Engine::hasCurrent())
        for (std::size_t i = known; i < into.problems.size(); ++i)
            Engine::current().log().line(into.problems[i]);
    return ok;
}

// The returned view points into the record's own string, so it must not outlive the record or a
// change to that field. A field that is present but empty also returns "", and only the error
// tells the two apart.
std::string_view requireText(const CatalogueRecord& record, std::string_view field,
                             CatalogueError& error) {
    if (const std::string* text = record.find(field))
        return *text;
    error.set(recordName(record) + " has no field \"" + std::string(field) + "\"");
    return {};
}

// A stored 0 and a failure both return 0; the error alone distinguishes them.
int32_t requireInt(const CatalogueRecord& record, std::string_view field,
                   CatalogueError& error) {
    const std::string* text = record.find(field);
    if (!text) {
        error.set(recordName(record) + " has no field \"" + std::string(field) + "\"");
        return 0;
    }
    if (const auto value = parseIntText(*text))
        return *value;
    error.set(recordName(record) + ", field \"" + std::string(field) + "\": \"" +
              quoteForLog(*text) + "\" is not an integer");
    return 0;
}

bool isGoldBasedText(std::string_view text) {
    return text == "true";
}

bool requireGoldBased(const CatalogueRecord& record, CatalogueError& error) {
    // The caller's error may already hold an earlier message, so a separate one shows whether this
    // particular read failed.
    CatalogueError own;
    const std::string_view text = requireText(record, "GoldBased", own);
    if (own) {
        error.set(own.message);
        return false;
    }
    return isGoldBasedText(text);
}

int32_t requireResCost(const CatalogueRecord& record, CatalogueError& error) {
    return requireInt(record, "ResCost", error);
}

bool paidInGold(const CatalogueRecord& record, int32_t step, CatalogueError& error) {
    // The field is read before the step is compared, so a record lacking GoldBased sets the error
    // even at step 100 or above, where the answer is false anyway.
    return requireGoldBased(record, error) && step < 100;
}

const BuildingKind* findBuildingKind(int32_t kind) {
    // Negative numbers are rejected before the cast, which would turn them into huge indexes.
    if (kind < 0 || kind >= static_cast<int32_t>(kBuildingKinds.size()))
        return nullptr;
    return &kBuildingKinds[static_cast<std::size_t>(kind)];
}

bool isReadyWhenPlaced(std::string_view tag) {
    return tag.starts_with("done");
}

// Returns the address of the shared counter itself, so a write through it changes the class-wide
// state. The step matters only for kinds 3 and 4: at step 99 kind 3 gives nOnager, at step 100
// nOnagerPlaced.
int32_t* buildingKindCounter(int32_t kind, int32_t step) {
    using B = BuildingCreatorState;
    const bool camp = step < 100;
    switch (kind) {
    case 0:
        return &B::nBuildingsLegion;
    case 1:
        return &B::nBuildingsCent;
    case 2:
        return &B::nBuildingsCaval;
    case 3:
        return camp ? &B::nOnager : &B::nOnagerPlaced;
    case 4:
        return camp ? &B::nBallista : &B::nBallistaPlaced;
    default:
        return nullptr;
    }
}

// Bounded like findBuildingKind; the pointer refers to a constant table and stays valid for the
// whole run.
const GallicHouseKind* findGallicHouseKind(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(kGallicHouseKinds.size()))
        return nullptr;
    return &kGallicHouseKinds[static_cast<std::size_t>(kind)];
}

} // namespace castra
