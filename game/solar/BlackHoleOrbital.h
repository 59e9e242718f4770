// A black hole that drains the stars it catches: a star entering its volume gets a stream of matter
// drawn off it toward the hole by the hole's force field, and while the stream is near enough the
// star loses a million of mass a second and the stream takes the star's colour. A black hole absorbed
// by another lets its streams go and drains no more.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/solar/SolarInterfaces.h"

namespace wb {
class Collider;
class ParticleForceField;
class ParticleSystem;
}  // namespace wb

class StarOrbital;

/// On a black-hole body, with a particle force field and a trigger volume.
class BlackHoleOrbital : public BlackHoleStreams {
  public:
    /// Distance from the hole within which a stream plays and drains its star, units.
    static constexpr float kDrainRange = 150.0f;
    /// Mass a draining stream takes off its star, per second.
    static constexpr float kDrainRate = -1000000.0f;

    wb::Template ejectParticleObject;                         ///< the stream drawn from a star
    std::vector<wb::Ref<wb::ParticleSystem>> ejectParticles;  ///< one stream per captured star
    std::vector<wb::Ref<StarOrbital>> starOrbital;            ///< the captured stars, parallel to the streams
    bool merged = false;  ///< absorbed by another black hole: draining has stopped

    /// This black hole was absorbed: every stream also feels the absorber's field, and stops.
    void ReleaseEjectParticles(wb::ParticleForceField* absorberField) override;

    void onTriggerEnter(wb::Collider& other) override;
    void lateUpdate() override;
};
