/*
 * Keeps one factory per component name, so that components can be built from text; an unknown name
 * gives null.
 */
#include "platform/registry.h"

namespace castra {

// A local static is built on first use, so registrations that run during static initialisation
// find it ready.
std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::table() {
    static std::map<std::string, Factory> t;
    return t;
}

bool ComponentRegistry::add(const std::string& name, Factory f) {
    table()[name] = std::move(f);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::has(const std::string& name) { return table().count(name) != 0; }

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [n, f] : table()) out.push_back(n);
    return out;
}

} // namespace castra
