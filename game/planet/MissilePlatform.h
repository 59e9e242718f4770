// The Earth's missile defence: a launch platform beside each of two cities fires a homing interceptor
// at every saucer that enters its defence zone, as long as the city beside it still has people. A city
// that is gone leaves its platform silent until the planet is reset.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "game/planet/AchievementType.h"

namespace wb {
class Collider;
class GameObject;
}  // namespace wb

/// The interceptor a platform launches (the weapons room's defence missile implements it).
class DefenceInterceptor {
  public:
    virtual ~DefenceInterceptor() = default;
    /// Launches from pos towards target.
    virtual void OnSpawn(const glm::vec3& pos, wb::GameObject& target) = 0;
};

/// The city a platform defends.
enum class MissileDefenceCity : std::int32_t { Moscow = 0, Washington = 1 };

/// One launch platform on the Earth; its trigger volume is its defence zone.
class MissilePlatform : public wb::Component {
  public:
    wb::Template _missile;                                               ///< the interceptor
    MissileDefenceCity missileDefenceCity = MissileDefenceCity::Moscow;  ///< the city beside it
    /// Progress events of the platforms (DefenceWashington, DefenceMoscow).
    static inline AchievementValidationHandler onValidateAchievementE;
    std::int32_t _ufoLayer = 21;   ///< layer of attacking saucers
    std::int32_t _vertIndex = -1;  ///< the Earth surface vertex nearest to the platform, found on first use
    bool _active = true;           ///< the platform can fire

    /// Interceptors launched since the scene started (every platform together).
    static inline std::int32_t Launched = 0;

    /// The platform can fire again (planet reset).
    void EnablePlatform();
    /// Fires at a saucer entering the zone while the city lives.
    void onTriggerEnter(wb::Collider& other) override;
    /// Follows the planet reset.
    void onEnable() override;
    /// Stops following the planet reset.
    void onDisable() override;

    /// Where a platform stands for a city: on the Earth's surface at the city's latitude and longitude.
    static glm::vec3 CityPosition(MissileDefenceCity city, float radius);
    /// Clears the static event and the launch count (tests and scene teardown).
    static void ResetStatics();

  private:
    wb::EventToken resetToken_ = 0;
};
