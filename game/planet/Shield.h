// Energy shields and the power sources that feed them. A shield is a dome with an integrity pool: every
// weapon that meets it calls ShieldImpact, which drains the pool, flashes the dome where it was struck
// and sends a hexagon ripple across it. An empty pool switches the dome off; while its power source
// lives the dome comes back after a fixed delay at full strength, and once the source is knocked out
// the dome fades away for good. The machine world's planet-wide shield, the shield ship's own shield
// and the custom planet's shield are all this component.
//
// The dome's look lives in its material (assets/shaders/shield.*): "_ShieldColour" grades with the
// integrity, "_Activation" dissolves the dome in and out, the vertex colours carry the flash (red) and
// the ripple glow (green), and the latest hits ("_Hit0".."_Hit3") drive the spreading hexagon rings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/planet/AchievementType.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class AudioClip;
class Collider;
class Material;
class Mesh;
class MeshRenderer;
struct Collision;
}  // namespace wb

class ShieldPowerSource;

/// An energy dome with an integrity pool (component on the dome's mesh, collider on layer 17).
class Shield : public WorldShield, public ShieldTarget {
  public:
    /// Who carries the shield.
    enum class ShieldType : std::int32_t { Ship = 0, World = 1, Segmented = 2 };

    /// Raised every time any shield is activated.
    static inline wb::Event<> onShieldActivated;
    /// Progress events of the shields (ShieldDisabled when a world shield is gone for good).
    static inline AchievementValidationHandler onValidateAchievementE;

    // Designer data and state, in the game's order.
    bool _shieldEnabled = false;         ///< the shield is up; set in the scene, it activates at creation
    bool _shieldDestroyed = false;       ///< gone for good (its source is dead); the frame update stops
    float _activationSpeed = 1.0f;       ///< rate per second of the dissolve parameter
    float _shieldIntegrityMax = 500.0f;  ///< full integrity
    wb::Color _shieldMax{0.35f, 0.85f, 1.0f, 1.0f};        ///< dome colour at full integrity
    wb::Color _shieldMid{0.75f, 0.45f, 1.0f, 1.0f};        ///< dome colour at half integrity
    wb::Color _shieldMin{1.0f, 0.25f, 0.2f, 1.0f};         ///< dome colour at no integrity
    wb::Ref<ShieldPowerSource> _powerSource;               ///< the source that feeds this shield
    std::shared_ptr<const wb::AudioClip> _activateShield;  ///< played on activation (optional)
    std::shared_ptr<const wb::AudioClip> _collapseSound;   ///< played when a hit empties the pool (optional)
    std::shared_ptr<const wb::AudioClip> _hitSound;  ///< played on absorbed hits, at most every kHitSoundGap
    ShieldType shieldType = ShieldType::World;       ///< who carries it
    wb::Ref<wb::Collider> _collider;                 ///< the dome's collider
    wb::Ref<wb::MeshRenderer> _renderer;             ///< draws the dome with its own material copy
    std::shared_ptr<wb::Mesh> _meshFilter;           ///< the dome's mesh (this shield's own)
    std::vector<glm::vec4> _colours;  ///< working vertex colours: red = flash 0..2, green = ripple 0..1.5
    std::vector<glm::vec3> _verts;    ///< the mesh's vertices (local space), read once at creation
    float _shieldIntegrity = 0.0f;    ///< current integrity, 0.._shieldIntegrityMax
    float _wait = 0.0f;               ///< countdown to the next vertex-colour fade step
    float _recharge = 10.0f;          ///< seconds until a switched-off shield may come back
    bool _updateColours = false;      ///< the vertex colours are still fading

    /// Seconds a switched-off shield waits before it may come back.
    static constexpr float kRechargeDelay = 10.0f;
    /// Game seconds between two hit sounds of one shield (a held beam strikes twenty times a second).
    static constexpr float kHitSoundGap = 0.3f;
    /// Hits the ripple rings remember.
    static constexpr int kRipples = 4;

    /// The one damage entry point of the weapons: size is both the integrity lost and the splash size.
    void ShieldImpact(const glm::vec3& hitPos, float impactSize) override;
    /// Raises the shield at full integrity and heals its power source.
    void ActivateShield() override;
    /// Hides the dome at once and switches the shield off.
    void DeactivateShield() override;
    /// Switches the shield off (it recharges while its source lives).
    void DisableShield() override;

    /// Finds the collider, mesh and material, switches the collider off, activates if enabled.
    void awake() override;
    /// Dissolve, recharge, the fade for good and the vertex-colour fade.
    void update() override;
    /// A weapon body takes its own range off the pool; anything else costs 1.
    void onCollisionEnter(const wb::Collision& c) override;

    /// The dissolve value the material was last given (0 shown, 1 gone).
    float activation() const { return activation_; }
    /// True while the dome stands and stops weapons.
    bool blocking() const { return _shieldEnabled && !_shieldDestroyed; }
    /// Integrity as a fraction 0..1 of the full pool.
    float integrityFraction() const;
    /// The dome colour for an integrity (full at max, mid at half, tending to min near zero).
    wb::Color ColourFor(float integrity) const;

    /// Live shields of the scene (for the probes and the HUD).
    static const std::vector<Shield*>& All() { return all_; }
    /// Clears the static events (tests and scene teardown).
    static void ResetStatics();

    Shield();
    ~Shield() override;

  private:
    void writeColours();
    void setActivation(float value);
    void setColour(const wb::Color& colour);
    void rememberHit(const glm::vec3& hitPos, float size);
    void pushRipples();
    wb::Material* material();
    static void raise(AchievementType type, std::int32_t value = 1);

    float activation_ = 1.0f;
    struct Ripple {
        glm::vec3 local{0.0f};
        float size = 0.0f;
        float born = -1000.0f;
    };
    std::array<Ripple, kRipples> ripples_{};
    int nextRipple_ = 0;
    float clock_ = 0.0f;
    float lastHitSound_ = -1000.0f;
    inline static std::vector<Shield*> all_;
};

/// What feeds a shield (the machine world's generators, the shield ship itself); layer 19.
class ShieldPowerSource : public wb::Component, public PowerSourceTarget {
  public:
    float _startHp = 100.0f;                             ///< hit points after (re)activation
    wb::Template _destroyedEffect;                       ///< shown when the source is knocked out
    std::shared_ptr<const wb::AudioClip> _destroySound;  ///< played when the source is knocked out
    wb::Ref<wb::Transform> _gyroOuter;                   ///< decorative ring turning about the right axis
    wb::Ref<wb::Transform> _gyroInner;                   ///< decorative ring turning about the up axis
    wb::Ref<Shield> _shield;                             ///< the shield it feeds
    bool _destroyed = false;                             ///< knocked out
    float _currentHp = 100.0f;                           ///< remaining hit points

    /// Takes hit-point damage; at or below 0 the source is knocked out.
    void Damage(float damage) override;
    /// Knocks the source out (once): counted as a ship destroyed, effect and sound, then removed (ship
    /// and segmented shields) or switched off (a world shield's next activation brings it back).
    void DisablePower();
    /// Full hit points again.
    void EnablePowerSource();

    /// Spins the gyro rings.
    void update() override;
    /// A weapon body costs its hit-point damage.
    void onCollisionEnter(const wb::Collision& c) override;
    /// The star costs 100.
    void onTriggerEnter(wb::Collider& other) override;

    /// Live sources of the scene (for the probes).
    static const std::vector<ShieldPowerSource*>& All() { return all_; }
    /// Sources of the scene not knocked out.
    static int AliveCount();

    ShieldPowerSource();
    ~ShieldPowerSource() override;

  private:
    inline static std::vector<ShieldPowerSource*> all_;
};
