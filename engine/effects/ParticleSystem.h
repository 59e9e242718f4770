// A particle emitter and simulator: emission over time and in bursts from a shape, start values,
// colour and size over each particle's life, gravity, force fields, collisions with the physics world
// and their events, and the look it is drawn with (billboards or stretched sparks, additive or alpha).
//
// Sections of ParticleSystem.cpp: playback control, particle access, emission and shapes, the step
// (motion, forces, collisions), events, geometry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/effects/Curve.h"
#include "engine/effects/Gradient.h"
#include "engine/effects/MinMax.h"
#include "engine/physics/RaycastHit.h"

namespace wb {

class Camera;
class Collider;
class EffectBatch;
class EffectsSystem;
class Material;
class Mesh;
class ParticleForceField;

/// One live particle. Positions and velocities are in the system's simulation space.
struct Particle {
    glm::vec3 position{0.0f};           ///< units
    glm::vec3 velocity{0.0f};           ///< units/s
    float startLifetime = 1.0f;         ///< seconds it was born with
    float remainingLifetime = 1.0f;     ///< seconds left; the particle dies at 0
    float startSize = 1.0f;             ///< diameter before size over lifetime, units
    float rotation = 0.0f;              ///< billboard roll, degrees
    float angularVelocity = 0.0f;       ///< roll speed, degrees/s
    Color startColor = Color::white();  ///< colour before colour over lifetime
    std::uint32_t randomSeed = 0;       ///< per-particle random bits (stable for its life)

    /// Fraction of its life already lived, 0..1.
    float normalizedAge() const {
        return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f;
    }
};

/// Where particles live: moving with the system's transform, or left behind in the world.
enum class SimulationSpace { Local, World };
/// What happens once a stopped system has no particles left.
enum class ParticleStopAction { None, Destroy, Disable };
/// How stop() treats the particles already alive.
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
/// Emitter shapes.
enum class ParticleShapeType { Sphere, Hemisphere, Cone, Box, Edge, Mesh };
/// How each particle is drawn.
enum class ParticleRenderMode { Billboard, StretchedBillboard };
/// How effect colour meets the scene.
enum class EffectBlend { Additive, Alpha };
/// The shape swept per particle per step when colliding.
enum class ParticleCollisionQuery { Ray, Sphere };

/// Timing, start values and space of a system.
struct ParticleMainSettings {
    float duration = 5.0f;                                     ///< seconds of one emission cycle
    bool looping = true;                                       ///< start a new cycle after each one
    MinMax<float> startDelay{0.0f};                            ///< seconds from play() to the first emission
    MinMax<float> startLifetime{5.0f};                         ///< seconds
    MinMax<float> startSpeed{5.0f};                            ///< units/s along the shape's direction
    MinMax<float> startSize{1.0f};                             ///< diameter, units
    MinMax<float> startRotation{0.0f};                         ///< roll, degrees
    MinMax<Color> startColor{Color::white()};                  ///< colour (above 1 glows under bloom)
    float gravityModifier = 0.0f;                              ///< multiple of the world's gravity
    SimulationSpace simulationSpace = SimulationSpace::Local;  ///< where particles live
    float simulationSpeed = 1.0f;                              ///< multiplier on the step
    bool useUnscaledTime = false;                              ///< step in real time, ignoring the time scale
    bool playOnAwake = true;  ///< play (from a clear start) each time it is enabled
    int maxParticles = 1000;  ///< hard cap of live particles
    ParticleStopAction stopAction = ParticleStopAction::None;  ///< what to do once stopped and empty
};

/// A burst: count particles at a time into the cycle, repeated cycles times every interval.
struct ParticleBurst {
    float time = 0.0f;       ///< seconds into the cycle
    int count = 10;          ///< particles per burst
    int cycles = 1;          ///< repetitions in one cycle (0 repeats to the end of the cycle)
    float interval = 0.01f;  ///< seconds between repetitions
};

/// How many particles are born.
struct ParticleEmission {
    bool enabled = true;                ///< emit over time and in bursts
    MinMax<float> rateOverTime{10.0f};  ///< particles per second (picked at each step when random)
    std::vector<ParticleBurst> bursts;  ///< bursts of each cycle
};

/// Where particles are born and which way they first move (all in the system's local space).
struct ParticleShape {
    bool enabled = true;                               ///< off: born at the origin moving along +Z
    ParticleShapeType type = ParticleShapeType::Cone;  ///< the shape
    float radius = 1.0f;                               ///< sphere, hemisphere, cone base radius; units
    float radiusThickness = 1.0f;                      ///< 1 fills the volume, 0 only the surface
    float angle = 25.0f;                               ///< cone half-angle, degrees
    glm::vec3 boxSize{1.0f};                           ///< full size of the box, units
    float length = 1.0f;                               ///< edge length along local X, units
    std::shared_ptr<Mesh> mesh;       ///< mesh whose triangles emit (area weighted), along their normals
    glm::vec3 position{0.0f};         ///< offset of the shape, units
    glm::vec3 rotation{0.0f};         ///< turn of the shape, Euler degrees
    float randomizeDirection = 0.0f;  ///< 0..1 blend of the start direction towards a random one
};

/// Colour multiplied over each particle's life.
struct ParticleColorOverLifetime {
    bool enabled = false;  ///< apply the gradient
    Gradient color;        ///< colour at normalised age
};

/// Size multiplied over each particle's life.
struct ParticleSizeOverLifetime {
    bool enabled = false;  ///< apply the curve
    Curve size;            ///< multiplier at normalised age
};

/// Roll speed given at birth.
struct ParticleRotationOverLifetime {
    bool enabled = false;                  ///< give each particle a roll speed
    MinMax<float> angularVelocity{45.0f};  ///< degrees/s
};

/// Collisions with the physics world: one ray or sphere cast per particle per step.
struct ParticleCollision {
    bool enabled = false;                                        ///< test particles against colliders
    std::uint32_t collidesWith = kAllLayers;                     ///< layer mask of the colliders tested
    ParticleCollisionQuery query = ParticleCollisionQuery::Ray;  ///< ray from old to new position, or sphere
    float radiusScale = 1.0f;           ///< sphere radius as a multiple of the particle's radius
    float bounce = 0.5f;                ///< fraction of the normal speed kept (reflected)
    float dampen = 0.0f;                ///< fraction of the speed lost at each collision
    float lifetimeLoss = 0.0f;          ///< fraction of the start lifetime lost at each collision
    float minKillSpeed = 0.0f;          ///< particles slower than this after a collision die, units/s
    bool sendCollisionMessages = true;  ///< record events and call ParticleCollisionListener
    bool hitTriggers = false;           ///< also collide with trigger colliders
};

/// Which force fields the system feels: those on its layers, and those listed.
struct ParticleExternalForces {
    bool enabled = false;                            ///< feel force fields at all
    std::uint32_t influenceMask = kAllLayers;        ///< fields whose object is on one of these layers
    std::vector<Ref<ParticleForceField>> influence;  ///< fields felt whatever their layer
    float multiplier = 1.0f;                         ///< scales every field's effect
};

/// How the particles look.
struct ParticleRendering {
    ParticleRenderMode mode = ParticleRenderMode::Billboard;  ///< camera-facing or stretched along velocity
    EffectBlend blend = EffectBlend::Additive;                ///< added light or alpha blended
    float lengthScale = 2.0f;                                 ///< stretched: length as a multiple of the size
    float velocityScale = 0.0f;          ///< stretched: extra length per unit of speed, seconds
    std::shared_ptr<Material> material;  ///< null: the soft round sprite for the blend mode
};

/// One strike of a particle on a collider.
struct ParticleCollisionEvent {
    glm::vec3 intersection{0.0f};  ///< world point of impact
    glm::vec3 normal{0.0f};        ///< unit world surface normal there
    glm::vec3 velocity{0.0f};      ///< world velocity of the particle as it struck, units/s
    Ref<Collider> collider;        ///< the collider struck (empty once destroyed)
    Ref<GameObject> other;         ///< the collider's object
};

/// Particle emitter component. Simulated by the scene's EffectsSystem after the update hooks while
/// enabled and active; drawn in the transparent or additive pass.
class ParticleSystem : public Component {
  public:
    ParticleMainSettings main;                          ///< timing, start values, space
    ParticleEmission emission;                          ///< rate and bursts
    ParticleShape shape;                                ///< emitter shape
    ParticleColorOverLifetime colorOverLifetime;        ///< colour ramp
    ParticleSizeOverLifetime sizeOverLifetime;          ///< size curve
    ParticleRotationOverLifetime rotationOverLifetime;  ///< roll speed
    ParticleCollision collision;                        ///< world collisions
    ParticleExternalForces externalForces;              ///< force fields
    ParticleRendering rendering;                        ///< look

    /// A system with the default settings (a cone emitting 10 particles a second, playing on awake).
    ParticleSystem();
    /// Frees the particles.
    ~ParticleSystem() override;

    /// Starts (or resumes after pause) emitting, here and in child systems when withChildren.
    void play(bool withChildren = true);
    /// Stops emitting; alive particles live on unless behavior clears them.
    void stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Freezes emission and motion until play().
    void pause(bool withChildren = true);
    /// Removes every particle (playback state is kept).
    void clear(bool withChildren = true);
    /// Advances by seconds at once (in steps of at most 1/30 s), from a fresh start when restart, and
    /// leaves the system paused; play() goes on from there.
    void simulate(float seconds, bool withChildren = true, bool restart = true);
    /// Emits count particles now from the shape, whatever the playback state (within the caps).
    void emit(int count);

    /// True while emitting (play() called, not stopped, not paused, cycle not over).
    bool isPlaying() const { return playing_ && !paused_; }
    /// True while paused.
    bool isPaused() const { return paused_; }
    /// True while emitting or while particles are still alive (here or in child systems).
    bool isAlive(bool withChildren = true) const;
    /// Live particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// The cap of live particles (main.maxParticles).
    int maxParticles() const { return main.maxParticles; }
    /// Seconds into the current cycle.
    float time() const { return time_; }

    /// Copies the live particles into out (resized); returns the count.
    int getParticles(std::vector<Particle>& out) const;
    /// Copies up to capacity particles into out; returns how many were written.
    int getParticles(Particle* out, int capacity) const;
    /// Replaces the live particles (beyond maxParticles are dropped; dead ones, remaining <= 0, too).
    void setParticles(const std::vector<Particle>& particles);
    /// Replaces the live particles with count entries of in.
    void setParticles(const Particle* in, int count);

    /// The last step's collision events against other appended to out; returns how many were appended.
    int getCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const;
    /// Every collision event of the last step.
    const std::vector<ParticleCollisionEvent>& collisionEvents() const { return events_; }

    /// Engine use (EffectsSystem): one step of game seconds, before simulation speed.
    void step(float dt);
    /// Engine use: appends this system's particles to a batch as camera-facing quads.
    void appendGeometry(EffectBatch& batch, const Camera& camera) const;

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    std::vector<ParticleSystem*> family(bool withChildren);
    void restartCycle();
    void emitInternal(int count, const glm::mat4& toWorld, bool world, float age0 = 0.0f,
                      float ageStep = 0.0f);
    void spawnOne(Particle& p, const glm::mat4& toWorld, bool world);
    void emitForInterval(float t0, float t1, float tail);
    void advance(float dt);
    void dispatchEvents();
    void finishIfDone();
    glm::vec3 worldGravity() const;
    EffectsSystem* effects() const;

    std::vector<Particle> particles_;
    std::vector<ParticleCollisionEvent> events_;
    std::vector<GameObject*> struck_;
    std::vector<ParticleForceField*> fields_;
    std::vector<float> meshAreas_;
    const Mesh* areasFor_ = nullptr;
    int areasVertexCount_ = -1;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float rateCarry_ = 0.0f;
    bool playing_ = false;
    bool paused_ = false;
    bool finished_ = true;  // stop action taken (or nothing played yet)
};

}  // namespace wb
