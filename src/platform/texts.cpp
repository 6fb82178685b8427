/*
 * Parses "key = text" tables and looks texts up in the game's language, with a fallback for each
 * miss. The engine holds the English table as number 0 and the French as number 1. gameText tries
 * French when asked for it, then English, then hands back the key, while catalogueText falls back
 * on the text its caller passes. Without a current engine neither reaches a table or the log.
 */
#include "platform/texts.h"

#include <fstream>
#include <sstream>

#include "platform/engine.h"
#include "platform/whole_file.h"

namespace castra {

namespace {
// The result is a view into the caller's characters, not a copy. The carriage return is dropped
// only at the end, where a CRLF file leaves one.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
} // namespace

// Entries are added to those already held, and a repeated key replaces its text. A false result
// still leaves the good lines in the table.
bool TextTable::read(std::string_view text, const std::string& fileName, std::string& error) {
    int lineNo = 0;
    std::string bad; // the lines passed over
    int badLines = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line break. Adding 1 to npos would wrap to 0 and read the same
        // text for ever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank lines and comments count too, so that reported numbers match the file.
        ++lineNo;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        size_t eq = line.find('=');
        // A line without "=" and one with nothing before it both end with an empty key, so one
        // test catches both. In "a = b = c" the key is "a" and the text "b = c".
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        if (key.empty()) {
            // One bad line costs only itself: the keys after it are still read.
            if (++badLines <= 10) bad += (bad.empty() ? "" : ", ") + std::to_string(lineNo);
            continue;
        }
        std::string value;
        std::string_view v = trim(line.substr(eq + 1));
        for (size_t i = 0; i < v.size(); ++i) {
            // Only this pair is an escape; any other backslash is kept as it stands, including one
            // that ends the line.
            if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += v[i];
            }
        }
        // "key =" stores an empty text, which counts as found and is not reported missing.
        entries_[std::string(key)] = std::move(value);
    }
    if (badLines == 0) return true;
    // Ten numbers at most are listed: with 12 bad lines the list ends in "and 2 more".
    error = fileName + ":" + bad + (badLines > 10 ? " and " + std::to_string(badLines - 10) + " more" : "") + ": " +
            (badLines == 1 ? "a line that is not" : "lines that are not") +
            " \"key = text\", passed over; the rest of the table is read";
    return false;
}

bool TextTable::readFile(const std::string& path, std::string& error) {
    // Set before reading, so log lines can name the file even when it could not be read.
    source_ = path;
    std::string text;
    if (!readWholeFile(path, kMaxBytes, "cannot read the text table", text, error)) return false;
    return read(text, path, error);
}

const std::string* TextTable::find(std::string_view key) const {
    // The map's transparent comparison takes the view directly, without building a string.
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string gameText(std::string_view key, int language) {
    if (!Engine::hasCurrent()) return std::string(key);
    Engine& e = Engine::current();
    const TextTable& en = e.texts(0);
    if (language == 1) {
        const TextTable& fr = e.texts(1);
        if (const std::string* t = fr.find(key)) return *t;
        if (const std::string* t = en.find(key)) {
            // Each table remembers its own reports, so this one does not silence a later report by
            // the English table.
            if (fr.firstReport(key))
                e.log().line("No French text for \"" + std::string(key) + "\" in " + fr.source() +
                             ": the English one is shown");
            return *t;
        }
    }
    if (const std::string* t = en.find(key)) return *t;
    if (en.firstReport(key))
        e.log().line("No text for \"" + std::string(key) + "\" in " + en.source() +
                     (language == 1 ? " nor in " + e.texts(1).source() : std::string()));
    return std::string(key);
}

std::string gameText(std::string_view key) {
    if (!Engine::hasCurrent()) return std::string(key);
    // The device is asked on each call, so the next text follows a changed language.
    return gameText(key, Engine::current().device().systemLanguage() == SystemLanguage::French ? 1 : 0);
}

std::string catalogueKey(std::string_view record, size_t index, std::string_view field) {
    return std::string(record) + "." + std::to_string(index) + "." + std::string(field);
}

std::string catalogueText(std::string_view record, size_t index, std::string_view field,
                          const std::string& asCatalogued) {
    if (!Engine::hasCurrent()) return asCatalogued;
    Engine& e = Engine::current();
    // Outside French the catalogue's text is returned at once, without looking in the English
    // table.
    if (e.device().systemLanguage() != SystemLanguage::French) return asCatalogued;
    const std::string key = catalogueKey(record, index, field);
    if (const std::string* t = e.texts(1).find(key)) return *t;
    e.log().line("No French text for \"" + key + "\": the catalogue's is shown");
    return asCatalogued;
}

} // namespace castra
