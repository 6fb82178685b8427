#pragma once
// The state dump (JSON) and setting class-wide fields by name, for scripts and tests.

#include <nlohmann/json.hpp>
#include <string>

namespace castra {

class Engine;

nlohmann::json classWideJson();
nlohmann::json stateDump(Engine& engine);
bool writeStateDump(Engine& engine, const std::string& path, std::string& error);

// "Class.field" or "Class.field[i]". False with a reason when the name, index or value is bad.
// With apply false only checks the name and the value.
bool setClassWide(const std::string& name, const std::string& value, std::string& error, bool apply = true);

} // namespace castra
