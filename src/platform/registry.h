#pragma once
// Component classes by name, for scene files and scripts.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace castra {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static bool add(const std::string& name, Factory f);
    static std::unique_ptr<Component> create(const std::string& name);
    static bool has(const std::string& name);
    static std::vector<std::string> names();

private:
    static std::map<std::string, Factory>& table();
};

} // namespace castra

// Put once in the class's .cpp file: makes the class known to scene files and scripts.
#define CASTRA_REGISTER_COMPONENT(T)                                                                \
    namespace {                                                                                     \
    [[maybe_unused]] const bool castra_registered_##T =                                             \
        ::castra::ComponentRegistry::add(T::kTypeName, [] { return std::make_unique<T>(); });      \
    }
