// A stand-in for the planet's surface shell, shared by the game tests: it implements the planet
// controller's side (PlanetShell) and the weapons' side (EarthShellTarget), counts the controller's calls,
// keeps the damage it is given, and can also write each damage call into a test's call log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wbtest {

/// "%g" of a float, as the call logs print numbers.
inline std::string num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}

/// "(x,y,z)" with "%g" numbers.
inline std::string v3(const glm::vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g,%g,%g)", v.x, v.y, v.z);
    return buf;
}

/// The fake shell (see the file comment).
struct FakeShell : PlanetShell, EarthShellTarget {
    /// One damage call, with its arguments as given.
    struct Hit {
        bool shockwave = false;  ///< NewShockwave (else ApplyDamage)
        float first = 0.0f;      ///< shockwave: damageSpeed; direct: intensity
        float second = 0.0f;     ///< shockwave: damageRange; direct: range
        glm::vec3 pos{0.0f};
        bool holdToFire = false;  ///< direct only
        /// The intensity WeaponBase::DamageArea was given (it passes 0.75 x intensity as a shockwave's
        /// range).
        float intensity() const { return shockwave ? second / 0.75f : first; }
        /// The range DamageArea was given (0.75 x range as a shockwave's speed; range + 0.2 when direct).
        float range() const { return shockwave ? first / 0.75f : second - 0.2f; }
    };

    std::vector<Hit> hits;  ///< every damage call, in order
    /// When set, each damage call is also written here as "shockwave SPEED RANGE POS" or
    /// "earth INTENSITY RANGE POS HOLD".
    std::vector<std::string>* log = nullptr;
    int setChunks = 0, customResets = 0, wipes = 0, apocalypseFades = 0;
    bool clouds = false;
    /// GetClosestPop's and GetPopValue's answers; 0 when empty.
    std::function<std::int32_t(const glm::vec3&)> closestPop;
    std::function<float(std::int32_t)> popValue;

    void SetChunk(std::shared_ptr<wb::Mesh>, std::shared_ptr<wb::Material>, const PlanetObject&) override {
        ++setChunks;
    }
    void SetChunkCustomReset() override { ++customResets; }
    void ResetKilledPopCount() override { _killedPopulation = 0; }
    void SetClouds(bool state) override { clouds = state; }
    /// Everyone left dies at once.
    void ApolcaypseEvent() override {
        ++apocalypseFades;
        _killedPopulation += _population;
        _population = 0;
    }
    void WipePopulation() override { ++wipes; }
    std::int32_t GetClosestPop(const glm::vec3& p) override { return closestPop ? closestPop(p) : 0; }
    float GetPopValue(std::int32_t i) override { return popValue ? popValue(i) : 0.0f; }

    void NewShockwave(float damageSpeed, float damageRange, const glm::vec3& pos) override {
        hits.push_back({true, damageSpeed, damageRange, pos, false});
        if (log) log->push_back("shockwave " + num(damageSpeed) + " " + num(damageRange) + " " + v3(pos));
    }
    void ApplyDamage(float intensity, float range, const glm::vec3& pos, bool holdToFire) override {
        hits.push_back({false, intensity, range, pos, holdToFire});
        if (log)
            log->push_back("earth " + num(intensity) + " " + num(range) + " " + v3(pos) + " " +
                           std::to_string(holdToFire));
    }
};

}  // namespace wbtest
