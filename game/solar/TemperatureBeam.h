// The heat and freeze beam of the Beam tool: two lines (a core and a wide glow) from the emitter to
// the hit point, opening at 6 per second and closing at 12, with the heat or freeze look and sound.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class AudioClip;
class AudioSource;
class LineRenderer;
class ParticleSystem;
}  // namespace wb

/// On the Beam tool's emitter, with a sound source; the glow line sits on its first child.
class TemperatureBeam : public wb::Component {
  public:
    wb::Color heatBeam{1.0f, 0.42f, 0.1f, 1.0f};           ///< beam colour for temperatures of 1 or more
    wb::Color freezeBeam{0.35f, 0.8f, 1.0f, 1.0f};         ///< beam colour for 0 or less
    wb::Ref<wb::ParticleSystem> heatImpact, freezeImpact;  ///< impact effects at the hit point
    std::shared_ptr<const wb::AudioClip> heatAudio, freezeAudio;
    wb::Ref<wb::LineRenderer> lineRenderer, lineRendererGlow;
    wb::Ref<wb::AudioSource> audioSource;
    float coreWidth = 0.8f;      ///< core width at full size, units
    float glowWidth = 4.0f;      ///< glow width at full size, units
    bool activateBeam = false;   ///< the beam is on
    float _beamSize = 0.0f;      ///< "_BeamSize" of the core: 0 closed, 1.5 open
    float _beamSizeGlow = 0.0f;  ///< "_BeamSize" of the glow

    /// Turns the beam on toward hitPos: heat look for temp >= 1, freeze look otherwise.
    void FireBeam(const glm::vec3& hitPos, int temp);
    /// Turns the beam off; it closes over an eighth of a second.
    void StopBeam();

    void awake() override;
    void lateUpdate() override;
};
