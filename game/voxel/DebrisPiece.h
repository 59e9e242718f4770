// A piece of debris thrown off by carved terrain or a planet breaking apart: a physics body whose material
// carries a temperature that cools over time. Weapons push, heat or freeze it; it breaks after enough
// punishment, and when it strikes a planet body it explodes there and carves a crater of its own. It is a
// weapon base, so it reuses the base's area damage, its layer numbers and its removal on a planet reset.
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponInterfaces.h"

struct DebrisSetup;

namespace wb {
class AudioClip;
class GameObject;
class Material;
class MeshRenderer;
class Rigidbody;
struct Collision;
}  // namespace wb

class DebrisLook;

/// A debris piece component (see the file comment). Lives until it breaks, the planet is reset, a debris
/// cap retires it, or (for clear pieces) it leaves every camera's view.
class DebrisPiece : public WeaponBase, public DebrisTarget {
  public:
    /// Name of the material parameter that holds the temperature.
    static constexpr const char* kTemperature = "_Temperature";
    /// Lowest and highest temperature SetTemperature keeps.
    static constexpr float kMinTemperature = -1.0f;
    static constexpr float kMaxTemperature = 10.0f;

    // Designer data and state, in the game's order.
    std::shared_ptr<const wb::AudioClip> _destroySound;  ///< played when the piece breaks
    wb::Ref<wb::MeshRenderer> _rend;  ///< its material carries the temperature (may be empty)
    glm::vec2 _scale{1.0f, 1.0f};     ///< random uniform scale range (min, max) applied at creation
    float _velocity = 1.0f;           ///< largest random spin per axis at creation, rad/s
    wb::Ref<wb::Rigidbody> _rb;       ///< the piece's physics body (may be empty)
    bool _clearPiece = false;         ///< removes itself once no camera sees it
    bool _star = false;               ///< belongs to the planet-scene star: freezing pushes it instead
    bool destroyed = false;           ///< DestroyObject has run
    float _random = 0.0f;             ///< cooling time factor: a whole number 6..11, set at creation
    wb::Material* _mat = nullptr;     ///< the renderer's own copy of its material, made at creation
    float _hp = 10.0f;                ///< kept for the designer; nothing reads it

    /// Uniform scale; below 0.5 (0 included) a random scale from 0.1 to 0.5 is used instead.
    void ChangeScale(float scale);
    /// Sets the temperature, clamped to -1..10; nothing without a material.
    void SetTemperature(float temp);
    /// The temperature, or 0 without a material.
    float Temperature() const;
    /// A weapon's damage sphere holds the piece: freezes it (negative amplitude, not star pieces), or heats,
    /// pushes and wears it down, breaking it when its hit points run out.
    void ApplyForce(const glm::vec3& forcePos, float intensity, float range, float amplitude) override;
    /// Breaks the piece once: impact effect, sound, removal (and full atmosphere damage for star pieces).
    void DestroyObject();
    /// The weapon base's removal.
    void RemoveOnReset();

    /// Gives a piece a creator has just made its temperature, scale and explosion push; the voxel chunks
    /// reach it through VoxelLink::setUpDebris. Objects without a piece are left alone.
    static void SetUp(wb::GameObject& piece, const DebrisSetup& setup);
    /// Points VoxelLink::setUpDebris at SetUp unless something else already fills it.
    static void InstallLinks();

    /// Pieces alive now (the `debris.alive` probe).
    static int Alive();
    /// Pieces whose bodies are awake.
    static int InFlight();

    /// Takes the piece out of physics and lets it crumble away (the debris caps use it).
    void Retire();
    /// True once Retire has run.
    bool retiring() const { return retiring_; }
    /// True while the body is awake and the piece is not retiring.
    bool inFlight() const;
    /// Frustum check for clear pieces: remembers being seen, and removes the piece when it was seen before
    /// and no camera in cameras sees it now.
    void CheckSeen(bool seenNow);
    /// World bounds of what the renderer draws (the object's position when there is no renderer).
    bool worldBounds(glm::vec3& lo, glm::vec3& hi) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    void onCollisionEnter(const wb::Collision& collision) override;

  private:
    DebrisLook* look() const;

    bool registered_ = false;
    bool retiring_ = false;
    bool cooling_ = false;
    bool seen_ = false;
    float retireLeft_ = 0.0f;
    glm::vec3 retireScale_{1.0f};
    wb::Ref<DebrisLook> look_;
};
