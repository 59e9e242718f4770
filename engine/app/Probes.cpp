/*
 * Maps probe names to reader functions for the whole process and runs those functions on demand to
 * get JSON. readAll() goes through read() for each name, so a reader that fails with a standard
 * exception costs only its own entry.
 */
#include "engine/app/Probes.h"

#include <map>

#include "engine/core/Log.h"

namespace wb {
namespace {
// Probes are added while scenes register, after main() starts, so a namespace-scope table is ready.
std::map<std::string, Probes::Reader> g_table;
std::map<std::string, Probes::Reader>& table() {
    return g_table;
}
}  // namespace

void Probes::add(const std::string& name, Reader reader) {
    table()[name] = std::move(reader);
}
void Probes::remove(const std::string& name) {
    table().erase(name);
}

std::vector<std::string> Probes::names() {
    std::vector<std::string> out;
    for (auto& [k, v] : table())
        out.push_back(k);
    return out;
}

nlohmann::json Probes::read(const std::string& name) {
    auto it = table().find(name);
    // An unknown name and a failed reader both give JSON null; the log line is what tells them
    // apart.
    if (it == table().end()) return nullptr;
    try {
        return it->second();
    } catch (const std::exception& e) {
        Log::warning("probe " + name + " failed: " + e.what());
        return nullptr;
    }
}

nlohmann::json Probes::readAll() {
    // Starting from an object makes an empty table give {} and not null.
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, v] : table())
        out[k] = read(k);
    return out;
}

void Probes::clear() {
    table().clear();
}

}  // namespace wb
