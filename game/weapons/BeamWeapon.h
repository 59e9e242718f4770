// The mechanics the laser and the freeze ray share: a two-line beam (white-hot core and wide glow) from
// the emitter to the hit point, redrawn every held frame; damage ticks every 0.05 real seconds that land
// one frame behind the beam's end; the force field along the beam that carries the heat shimmer; the
// looping beam sound; and the beam's width growing in while held and fading out after release.
// The two weapons differ only in how the settings shape the beam and in what a tick does to the ground.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioSource;
class Camera;
class GameObject;
class LineRenderer;
class Material;
class ParticleForceField;
class ParticleSystem;
class Transform;
}  // namespace wb

/// Moves an in-place weapon that hangs straight under the weapon controller onto the controller's weapon
/// spawn point (keeping its own offset), so it fires from beside the camera rather than from wherever
/// the controller sits (the planet's centre). Weapons placed anywhere else are left alone.
void MoveToWeaponSpawn(WeaponBase& weapon);

/// Base of the hold-to-fire beams (Laser, FreezeRay).
class BeamWeapon : public WeaponBase {
  public:
    // Designer data and state, in the game's order.
    std::vector<wb::Ref<wb::ParticleSystem>> _colourParticles;  ///< effects tinted with the weapon colour
    wb::Ref<wb::LineRenderer> _beam;                            ///< the core: emitter to hit point
    wb::Ref<wb::LineRenderer> _beamGlow;                        ///< the glow, twice the core's width
    wb::Ref<wb::Transform> _forcefieldTransform;                ///< turned towards the hit point
    wb::Ref<wb::ParticleForceField> _forcefield;   ///< pulls particles along the beam; on only while firing
    wb::Ref<wb::AudioSource> _beamAudioSource;     ///< the looping beam sound (found on this object)
    wb::Ref<wb::ParticleSystem> _impactParticles;  ///< impact sparks (found under the impact effect)
    float _delay = 0.1f;                           ///< real seconds until the next damage tick
    float _pitch = 1.0f;                           ///< divisor of the slow-motion pitch
    float _targetWidth = 0.0f;                     ///< beam width from the intensity, units
    bool _firstFire = true;                        ///< the next Fire starts a new burst
    wb::Ref<wb::Camera> _camera;                   ///< aims the beam when nothing is under the pointer
    std::shared_ptr<wb::Material> _beamMat;        ///< the core line's material ("_Color", "_BeamSize")
    std::shared_ptr<wb::Material> _glowMat;        ///< the glow line's material
    glm::vec3 _impactPos{0.0f};                    ///< where the next tick lands (last Fire's hit point)
    float _beamWidth = 0.0f;                       ///< visual width factor 0..1, fed to "_BeamSize"

    /// One held frame of beam towards hitPos; true only on a damage tick (the controller counts it).
    bool Fire(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Switches the beam off and arms the next burst.
    void StopFiring() override;
    /// Beam on or off: the firing flag, the loop sound and the force field follow fire.
    void FireBeam(bool fire);
    /// Feeds the width factor to both materials; at 0 collapses both lines onto the emitter.
    void UpdateBeam();

    /// Finds the sound, the impact sparks, the camera and the line materials left unset.
    void awake() override;
    /// Joins slow motion at the current pitch.
    void onEnable() override;
    /// Takes its place at the weapon spawn point.
    void start() override;
    /// A beam that is switched off mid-burst falls silent and starts afresh next time.
    void onDisable() override;
    /// Grows or fades the beam's width (real time) and redraws it.
    void update() override;
    /// Keeps the beam's start on the emitter while it shows.
    void lateUpdate() override;

  protected:
    /// Steps 3 to 5 of a held frame: widths, colours and the damage fields from the settings.
    virtual void ApplySettings(const WeaponList& weaponSettings) = 0;
    /// The tick's damage on a target that is not one of the special layers (ground, gas, Earth shell).
    virtual void StrikeGround() = 0;
    /// The force a tick gives a debris piece it hits.
    virtual float DebrisIntensity() const = 0;
    /// Real seconds of this frame for the damage clock: 0 while time stands still.
    static float TickStep();
    /// Real seconds of this frame for the look: while time stands still, the real frame time, so a
    /// held beam still grows in during a pause.
    static float VisualStep();

  private:
    // The soft outer haze: a third, wider line drawn with the glow's colour (a child named "BeamHalo").
    wb::Ref<wb::LineRenderer> halo_;
    std::shared_ptr<wb::Material> haloMat_;

    void StrikeTarget(const glm::vec3& hitPos, wb::GameObject& target);
    void SetEnds(const glm::vec3& start, const glm::vec3& end);
    void StretchShimmer(float length);
};
