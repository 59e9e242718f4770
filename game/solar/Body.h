// A celestial body of the solar sandbox: its kind, gravitational mass and simulated velocity, which it
// hands to its physics body every fixed step; an optional kinematic orbit of a moon around a parent;
// what happens when bodies touch (craters, black holes merging, stars swallowing), when the beam heats
// or cools it, and when it leaves the play area. It also draws the predicted orbits of the whole system
// while the player pulls it back for a fling.
//
// Sections of Body.cpp: creation, fixed step (moon orbit, play area, scale easing), orbits, contacts
// and triggers, temperature, destruction, orbit prediction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/planet/AchievementType.h"
#include "game/solar/VirtualBody.h"

namespace wb {
class AudioClip;
class Collider;
class LineRenderer;
class MeshRenderer;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace wb

class BodyTerrain;

/// Component on every celestial object, beside its physics body and collider.
class Body : public wb::Component {
  public:
    /// Kind of body; stored as a 32-bit integer. Only stars and black holes have rules of their own.
    enum class BodyType : std::int32_t {
        Star = 0,
        Rocky = 1,
        Gas = 2,
        Debris = 3,
        Asteroid = 4,
        Blackhole = 5
    };

    /// Distance from the origin beyond which a body has left the play area, units.
    static constexpr float kPlayAreaRadius = 4000.0f;
    /// Turn of a kinematic moon about its own down axis each fixed step, degrees.
    static constexpr float kOrbitDegreesPerStep = 2.0f;
    /// Shell material parameter of the cracks, 0..1.
    static constexpr const char* kCrackAmount = "_CrackAmount";
    /// Voxel material parameter of the temperature.
    static constexpr const char* kTemperature = "_Temperature";
    /// Coldest and hottest temperatures a body keeps.
    static constexpr float kMinTemperature = -1.0f;
    static constexpr float kMaxTemperature = 5.0f;
    /// Temperature at which a heated body is destroyed.
    static constexpr float kMeltTemperature = 4.0f;
    /// Progress events of the bodies: stars destroyed, bodies that hit a star, stars that flew away.
    static inline AchievementValidationHandler onValidateAchievementE;

    // Designer data.
    BodyType _bodyType = BodyType::Rocky;  ///< kind of body
    float _planetRotation = 0.0f;          ///< spin rate, rad/s about the body's down axis; 0 for none
    std::string bodyName = "Unnamed";      ///< the object takes this name at creation (not black holes)
    glm::vec3 initialVelocity{0.0f};       ///< starting velocity, units/s
    bool _staticBody = false;              ///< not integrated (still attracts others); set while held
    wb::Template _explosion;               ///< spawned on destruction (not for black holes)
    std::shared_ptr<const wb::AudioClip> _destroySound;  ///< played on destruction (not black holes)
    wb::Ref<wb::Transform> _orbitAround;       ///< parent of a kinematic orbit (a moon); empty for none
    wb::Ref<Body> _childOrbit;                 ///< the body orbiting this one kinematically; empty for none
    wb::Ref<wb::MeshRenderer> _shellMaterial;  ///< surface shell; its material carries "_CrackAmount"
    wb::Ref<wb::MeshRenderer> _voxelMaterial;  ///< voxel interior; its material carries "_Temperature"
    int _numSteps = 100;                       ///< points of the predicted orbit line
    int _bodyLayer = 10;                       ///< body layer
    int _starLayer = 16;                       ///< star layer

    // State.
    wb::Ref<wb::Rigidbody> _rb;               ///< the physics body (found at creation)
    wb::Ref<wb::LineRenderer> _lineRenderer;  ///< the predicted orbit line (found at creation)
    std::vector<glm::vec3> _orbitPoints;      ///< _numSteps points of the predicted orbit
    glm::vec3 _targetScale{1.0f};             ///< scale the body eases toward
    glm::vec3 _velocity{0.0f};                ///< simulated velocity, units/s
    float mass = 0.0f;        ///< gravitational mass: the physics body's mass at creation, never updated
    bool _destroyed = false;  ///< Destroy has run
    int _merges = 1;          ///< black-hole merge count; divides each absorbed share
    wb::Ref<BodyTerrain> _voxelBody;    ///< crater target (found at creation; may be empty)
    glm::vec3 _orbitPreviousPos{0.0f};  ///< position before the last kinematic orbit step
    bool _leftPlayArea = false;         ///< the body has flown beyond the play area once
    float _temperature = 0.0f;          ///< interior temperature, -1..5 (mirrored in the material)
    float _crackAmount = 0.0f;          ///< shell cracks, 0..1 (mirrored in the material)

    /// The physics body, or null.
    wb::Rigidbody* Rigidbody() const;
    /// The physics body's position (the object's when there is none).
    glm::vec3 Position() const;

    /// _velocity += acceleration × timeStep.
    void UpdateVelocity(const glm::vec3& acceleration, float timeStep);
    /// Hands _velocity to the physics body, which moves the body during the physics step.
    void UpdatePosition(float timeStep);
    /// A fling: a moon breaks its orbit first; a parent releases its moon; then _velocity = newVelocity.
    void OverrideVelocity(const glm::vec3& newVelocity);
    /// A moon leaves its kinematic orbit along its orbital velocity and joins the gravity registry.
    void BreakOrbit();
    /// The temperature beam at pos: cracks the shell, heats (temp > 0) or cools the interior, carves a
    /// little, and destroys the body once its temperature reaches 4.
    void ChangeTemperature(float temp, const glm::vec3& pos);
    /// Destruction, once: leaves the registry, frees its moon, removes its label, explodes (not black
    /// holes) and destroys the object. Later calls do nothing.
    void Destroy();
    /// Redraws the predicted orbits (the player is pulling this body back).
    void OnMove();
    /// The runtime orbit prediction: integrates copies of every registered body 1 s per step and writes
    /// the paths into their orbit lines, this body's in red and the others in gray.
    void DrawOrbits();
    /// Empties this body's orbit line (0 points).
    void HideOrbit();
    /// True while the body circles its parent kinematically.
    bool Orbiting() const { return orbiting_; }
    /// Acceleration of record i from all other records (G × mass / distance², coincident ones skipped).
    static glm::vec3 CalculateAcceleration(int i, const std::vector<VirtualBody>& virtualBodies);

    /// Orbit line colour of the flung body.
    static constexpr wb::Color kFlungColour{2.4f, 0.35f, 0.22f, 1.0f};
    /// Orbit line widths of the flung body and of the others, units.
    static constexpr float kFlungWidth = 2.6f;
    static constexpr float kOtherWidth = 1.0f;
    /// Orbit line colour of the other bodies.
    static constexpr wb::Color kOtherColour{0.5f, 0.54f, 0.6f, 0.3f};

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const wb::Collision& collision) override;
    void onCollisionStay(const wb::Collision& collision) override;
    void onTriggerEnter(wb::Collider& other) override;
    void onTriggerExit(wb::Collider& other) override;

  private:
    void StepOrbit();
    void CheckPlayArea();
    void EaseScale();
    void SwallowInside();
    void Crater(const wb::Collision& collision);
    void ReleaseChild();
    void RemoveLabel();
    void Raise(AchievementType type);
    bool OwnCollider(const wb::Collider& c) const;

    bool orbiting_ = false;                      // on a kinematic orbit (outlives a vanished parent)
    std::vector<wb::Ref<wb::Collider>> inside_;  // solid colliders inside a star's trigger
};
