// The celestial: a giant translucent figure that fades in beyond the tapped point, punches the planet
// at the points its animation calls (each blow 2 units wider than the last), and fades out with a last
// blow at all of them.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class ParticleSystem;
class SkinnedMeshRenderer;
class Transform;
}  // namespace wb

/// Spawned copy: fades in, punches (called by its animation), fades out and removes itself.
class Celestial : public WeaponBase {
  public:
    wb::Ref<wb::SkinnedMeshRenderer> _meshRenderer;    ///< its material takes "_Transparency"
    wb::Ref<wb::ParticleSystem> _particles;            ///< the aura
    wb::Ref<wb::Transform> _hand;                      ///< the punching fist (kept for the designer)
    std::vector<glm::vec3> _punchPos;                  ///< punch points in the figure's own space
    std::shared_ptr<const wb::AudioClip> _blastSound;  ///< played by a punch that removed terrain
    std::int32_t _punchIndex = 0;                      ///< the next punch
    bool _fadeIn = true;                               ///< fading in (until FadeOut)
    float _transparency = 0.0f;                        ///< 0 invisible .. 1 fully shown
    float _timeToDie = 2.0f;                           ///< seconds from fully faded out to removal
    /// Punches that removed terrain since the game started, every figure together (the scene reports it).
    static inline int _punchesLanded = 0;

    /// Names of the animation events that call PunchDamage and FadeOut.
    static constexpr const char* kPunchEvent = "PunchDamage";
    static constexpr const char* kFadeOutEvent = "FadeOut";

    /// Enabled figures (the scene reports it).
    static inline int _live = 0;

    /// Counts itself in _live (and the base's subscriptions).
    void onEnable() override;
    /// Counts itself out.
    void onDisable() override;
    /// Binds the animation's events to PunchDamage and FadeOut.
    void awake() override;
    /// Stands 20 units beyond hitPos, away from the planet, facing the planet centre.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Fades in or out, and removes itself 2 s after it has faded out.
    void update() override;
    /// The next punch: carves at the next punch point, a little wider each time.
    void PunchDamage();
    /// Starts the fade-out with a last blow at every punch point.
    void FadeOut();
};
