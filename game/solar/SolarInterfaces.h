// The seams between a solar body and the components that sit beside it on special objects: the
// destructible interior that takes craters, the on-screen label and arrow, a star's matter streams and
// a black hole's streams. Each of those components derives from the matching base here, so a body
// finds it with getComponent and calls it directly; a body without one simply skips the call.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace wb {
class GameObject;
class ParticleForceField;
}  // namespace wb

/// The destructible interior of a rocky, gaseous, debris or asteroid body.
class BodyTerrain : public wb::Component {
  public:
    /// Carves a crater at a world position: radius in grid units, intensity (lerp strength), and the
    /// object that caused it (the body itself for heating; null when unknown).
    virtual void RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude,
                               wb::GameObject* cause) = 0;
};

/// A body's on-screen label and off-screen arrow.
class BodyLabel : public wb::Component {
  public:
    /// Destroys the label and the arrow.
    virtual void RemoveUIElements() = 0;
};

/// A star's particle effects that must outlive it.
class StarParticles : public wb::Component {
  public:
    /// Stops the matter streams and moves them out from under the star.
    virtual void UnparentParticles() = 0;
};

/// A black hole's streams drawn off captured stars.
class BlackHoleStreams : public wb::Component {
  public:
    /// This black hole was absorbed: its streams take the absorber's force field and stop.
    virtual void ReleaseEjectParticles(wb::ParticleForceField* absorberField) = 0;
};

/// A text of a body's label whose words come from the localisation tables (the interface room
/// implements it on the label templates it makes).
class LocalisedKey : public wb::Component {
  public:
    /// Sets the localisation key and shows its text now (an empty key keeps the text as it is).
    virtual void SetKey(const std::string& key) = 0;
};
