#pragma once
// The game's own texts in each language, read from one table per language in content/texts/
// ("en.txt", "fr.txt"). A table is UTF-8 text, one entry a line:
//
//   # a comment
//   camp.groundTaken = This ground is taken: move the building to free ground.
//
// The key runs to the first "=", the text from after it to the end of the line, both without
// the spaces around them; "\n" in a text is a line break. A key given twice keeps its last
// text. Texts quoted from the game's rules (advice, hiring and building messages) stay with
// the behaviours that show them, letter for letter; the tables hold the rest (captions,
// buttons, our own messages).

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace castra {

class TextTable {
public:
    // Reads a table. A line that is not "key = text" is passed over and the rest kept: false,
    // with a reason naming the file and every such line.
    bool read(std::string_view text, const std::string& fileName, std::string& error);
    // The same from a file (a regular file of at most kMaxBytes).
    bool readFile(const std::string& path, std::string& error);
    const std::string* find(std::string_view key) const;
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }
    // The file the table was read from ("" when read from a text alone).
    const std::string& source() const { return source_; }
    // True the first time a key is asked about, false after: a missing text is logged once.
    bool firstReport(std::string_view key) const { return reported_.emplace(key).second; }

    static constexpr std::size_t kMaxBytes = 4u << 20;

private:
    std::map<std::string, std::string, std::less<>> entries_;
    std::string source_;
    mutable std::set<std::string, std::less<>> reported_;
};

// The text of a key in the running game's language (French when the device speaks French,
// else English); the English text when the French table lacks it (one log line per key, naming
// the key and the French table); the key itself when neither has it (one log line per key,
// naming the tables).
std::string gameText(std::string_view key);
// The same in a given language: 1 French, 0 English.
std::string gameText(std::string_view key, int language);

// A text of a catalogue record ("building.0.Name", "unit.7.Description", "competition.2.Name"):
// in an English game the catalogue's own text as it holds it; in a French game the French
// table's line for the key, or the catalogue's text, with a log line, when the table lacks it.
std::string catalogueText(std::string_view record, size_t index, std::string_view field,
                          const std::string& asCatalogued);
std::string catalogueKey(std::string_view record, size_t index, std::string_view field);

} // namespace castra
