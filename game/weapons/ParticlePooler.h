// Missile explosion effects, pooled per frame: a frame with k blasts uses k instances, the next frame
// reuses them from the first, and all are freed 10 s after the last blast.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace wb {
class ParticleSystem;
}

/// Scene singleton reached through Control.
class ParticlePooler : public wb::Component {
  public:
    /// The live pooler (set while enabled).
    static inline wb::Ref<ParticlePooler> Control;

    wb::Template missileBlast;                               ///< explosion effect template
    std::vector<wb::Ref<wb::ParticleSystem>> missileBlasts;  ///< instances, created empty
    std::int32_t missileBlastsCount = 0;                     ///< number of instances
    std::int32_t particlesIndex = 0;                         ///< next instance to use this frame
    float wait = 0.0f;                                       ///< seconds before all instances are freed

    /// Seconds after the last blast at which every instance is freed.
    static constexpr float kFreeDelay = 10.0f;

    /// Shows one missile explosion at pos, turned by rot, scaled by damageIntensity.
    void SpawnParticles(const glm::vec3& pos, const glm::quat& rot, float damageIntensity);

    /// Becomes Control.
    void onEnable() override;
    /// Gives up Control.
    void onDisable() override;
    /// Rewinds the frame's index and frees everything once the last blast is old enough.
    void lateUpdate() override;
};
