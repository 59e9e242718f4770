/*
 * Answers colliders entering a platform's trigger zone with a homing interceptor. onTriggerEnter
 * asks PlanetController for the population at the nearest surface vertex, reports achievement
 * progress, spawns the missile and hands it its target. An empty city clears _active, and
 * PlanetController::onPlanetReset sets it again through EnablePlatform.
 */
#include "game/planet/MissilePlatform.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/planet/PlanetController.h"

namespace {

struct City {
    float latitude, longitude;  // degrees, east positive
};
constexpr City kMoscow{55.75f, 37.62f};
constexpr City kWashington{38.90f, -77.04f};

}  // namespace

void MissilePlatform::ResetStatics() {
    onValidateAchievementE.clear();
    Launched = 0;
}

glm::vec3 MissilePlatform::CityPosition(MissileDefenceCity city, float radius) {
    // The Earth's geography: +Y is north, longitude 0 faces -Z and east runs towards +X.
    const City c = city == MissileDefenceCity::Moscow ? kMoscow : kWashington;
    const float lat = glm::radians(c.latitude), lon = glm::radians(c.longitude);
    // A unit direction scaled by the radius. Washington at radius 15 gives about (-11.4, 9.4,
    // -2.6): west, north and on the -Z side.
    return radius * glm::vec3(std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon));
}

void MissilePlatform::EnablePlatform() {
    _active = true;
}

void MissilePlatform::onEnable() {
    resetToken_ = PlanetController::onPlanetReset.add([this] { EnablePlatform(); }, this);
}

void MissilePlatform::onDisable() {
    if (resetToken_) PlanetController::onPlanetReset.remove(resetToken_);
    resetToken_ = 0;
}

void MissilePlatform::onTriggerEnter(wb::Collider& other) {
    if (!_active) return;
    const glm::vec3 here = transform().position();
    if (_vertIndex < 0) _vertIndex = PlanetController::GetClosestPop(here);
    // Tested before the intruder's layer, so any collider entering can silence the platform. With
    // no planet shell the count reads 0 and does the same.
    if (PlanetController::GetPopCountIndex(_vertIndex) <= 0.0f) {
        // The city is gone; the platform stays silent until the next planet reset.
        _active = false;
        return;
    }
    wb::GameObject& intruder = other.gameObject();
    if (intruder.layer() != _ufoLayer) return;
    const AchievementType type = missileDefenceCity == MissileDefenceCity::Washington
                                     ? AchievementType::DefenceWashington
                                     : AchievementType::DefenceMoscow;
    // Raised before the missile check, so progress counts even when _missile is empty.
    if (onValidateAchievementE.hasSubscribers()) onValidateAchievementE(1, type);
    if (!_missile) return;
    wb::GameObject* missile = _missile.instantiate(scene(), here, transform().rotation());
    if (!missile) return;
    ++Launched;
    if (auto* interceptor = missile->getComponent<DefenceInterceptor>()) interceptor->OnSpawn(here, intruder);
}
