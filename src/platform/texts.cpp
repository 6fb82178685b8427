#include "platform/texts.h"

#include <fstream>
#include <sstream>

#include "platform/engine.h"

namespace castra {

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
} // namespace

bool TextTable::read(std::string_view text, const std::string& fileName, std::string& error) {
    int lineNo = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        if (key.empty()) {
            error = fileName + ":" + std::to_string(lineNo) + ": not \"key = text\"";
            return false;
        }
        std::string value;
        std::string_view v = trim(line.substr(eq + 1));
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += v[i];
            }
        }
        entries_[std::string(key)] = std::move(value);
    }
    return true;
}

bool TextTable::readFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return read(ss.str(), path, error);
}

const std::string* TextTable::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string gameText(std::string_view key, int language) {
    if (!Engine::hasCurrent()) return std::string(key);
    Engine& e = Engine::current();
    if (language == 1)
        if (const std::string* t = e.texts(1).find(key)) return *t;
    if (const std::string* t = e.texts(0).find(key)) return *t;
    e.log().line("No text for \"" + std::string(key) + "\"");
    return std::string(key);
}

std::string gameText(std::string_view key) {
    if (!Engine::hasCurrent()) return std::string(key);
    return gameText(key, Engine::current().device().systemLanguage() == SystemLanguage::French ? 1 : 0);
}

std::string catalogueKey(std::string_view record, size_t index, std::string_view field) {
    return std::string(record) + "." + std::to_string(index) + "." + std::string(field);
}

std::string catalogueText(std::string_view record, size_t index, std::string_view field,
                          const std::string& asCatalogued) {
    if (!Engine::hasCurrent()) return asCatalogued;
    Engine& e = Engine::current();
    if (e.device().systemLanguage() != SystemLanguage::French) return asCatalogued;
    const std::string key = catalogueKey(record, index, field);
    if (const std::string* t = e.texts(1).find(key)) return *t;
    e.log().line("No French text for \"" + key + "\": the catalogue's is shown");
    return asCatalogued;
}

} // namespace castra
