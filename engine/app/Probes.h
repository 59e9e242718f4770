// Named probes: small functions game code registers so the headless runner's JSON report can say
// what state the game is in ("planet.mass", "weapon.selected", ...).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wb {

/// The process-wide probe registry.
class Probes {
  public:
    using Reader = std::function<nlohmann::json()>;
    /// Registers (or replaces) a probe under a dotted name.
    static void add(const std::string& name, Reader reader);
    /// Removes a probe; unknown names are ignored.
    static void remove(const std::string& name);
    /// The registered names, sorted.
    static std::vector<std::string> names();
    /// Reads every probe into one object (a probe that throws reads as null).
    static nlohmann::json readAll();
    /// Reads one probe (null when unknown).
    static nlohmann::json read(const std::string& name);
    /// Forgets every probe.
    static void clear();
};

}  // namespace wb
