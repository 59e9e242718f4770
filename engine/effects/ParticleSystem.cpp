/*
 * Simulates a pool of particles and writes them out as camera-facing quads. step() is the way in
 * for time: advance() ages, moves and collides the existing particles and then emits new ones,
 * dispatchEvents() tells listeners what was struck, and finishIfDone() runs the stop action.
 * Births go through emitInternal(), which respects both the system's own maximum and the
 * scene-wide budget, and spawnOne(), which fills in the start values. The playing_ flag governs
 * emission only, so particles outlive a stop, while paused_ freezes everything.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/effects/EffectBatch.h"
#include "engine/effects/EffectsSystem.h"
#include "engine/effects/ParticleCollisionListener.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

namespace wb {
namespace {

constexpr float kMinDuration = 0.01f;
constexpr float kMaxSimulateStep = 1.0f / 30.0f;

// Reduces a non-uniform scale to one factor for sizes, ignoring mirroring: a scale of (1, -3, 2)
// gives 3.
float maxScale(const Transform& t) {
    const glm::vec3 s = glm::abs(t.lossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// ---- playback control ---------------------------------------------------------------------------

EffectsSystem* ParticleSystem::effects() const {
    return &scene().system<EffectsSystem>();
}

std::vector<ParticleSystem*> ParticleSystem::family(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleSystem*> all = gameObject().getComponentsInChildren<ParticleSystem>(true);
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

// Called when playback starts, not when a looping cycle wraps, so the start delay is served once
// per start.
void ParticleSystem::restartCycle() {
    time_ = 0.0f;
    rateCarry_ = 0.0f;
    delayLeft_ = std::max(0.0f, main.startDelay.pick());
}

void ParticleSystem::play(bool withChildren) {
    for (ParticleSystem* s : family(withChildren)) {
        // A system paused while playing resumes where it was; one paused after it had stopped
        // falls through and starts a new cycle.
        if (s->paused_) {
            s->paused_ = false;
            if (s->playing_) continue;
        }
        if (s->playing_) continue;
        s->restartCycle();
        s->playing_ = true;
        s->finished_ = false;
    }
}

void ParticleSystem::stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* s : family(withChildren)) {
        s->playing_ = false;
        // Unpausing lets the particles left behind age and die; step() would otherwise return
        // early and keep them frozen.
        s->paused_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) s->particles_.clear();
    }
}

void ParticleSystem::pause(bool withChildren) {
    for (ParticleSystem* s : family(withChildren))
        s->paused_ = true;
}

void ParticleSystem::clear(bool withChildren) {
    for (ParticleSystem* s : family(withChildren)) {
        s->particles_.clear();
        s->events_.clear();
    }
}

void ParticleSystem::simulate(float seconds, bool withChildren, bool restart) {
    for (ParticleSystem* s : family(withChildren)) {
        if (restart) {
            s->particles_.clear();
            s->events_.clear();
            s->restartCycle();
            s->playing_ = true;
            s->finished_ = false;
        }
        s->paused_ = false;
        // Time is cut into steps of at most 1/30 s, so 0.05 s runs as about 0.033 and 0.017. Each
        // goes through step(), which means simulation speed, collision messages and the stop
        // action apply here too.
        for (float left = std::max(0.0f, seconds); left > 0.0f;) {
            const float d = std::min(left, kMaxSimulateStep);
            s->step(d);
            left -= d;
        }
        // Left paused so that normal frames do not move the result on; play() continues from this
        // point.
        s->paused_ = true;
    }
}

void ParticleSystem::emit(int count) {
    const bool world = main.simulationSpace == SimulationSpace::World;
    emitInternal(count, transform().localToWorldMatrix(), world);
}

bool ParticleSystem::isAlive(bool withChildren) const {
    if (playing_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (ParticleSystem* s : gameObject().getComponentsInChildren<ParticleSystem>(true))
        if (s != this && (s->playing_ || !s->particles_.empty())) return true;
    return false;
}

// ---- particle access ----------------------------------------------------------------------------

int ParticleSystem::getParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return static_cast<int>(out.size());
}

int ParticleSystem::getParticles(Particle* out, int capacity) const {
    const int n = std::min(capacity, particleCount());
    if (n <= 0) return 0;
    std::copy(particles_.begin(), particles_.begin() + n, out);
    return n;
}

void ParticleSystem::setParticles(const std::vector<Particle>& particles) {
    setParticles(particles.data(), static_cast<int>(particles.size()));
}

// Replaces the pool, dropping entries with no life left and stopping at maxParticles. The scene
// budget is not asked; the service counts these particles at its next frame.
void ParticleSystem::setParticles(const Particle* in, int count) {
    particles_.clear();
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i)
        if (in[i].remainingLifetime > 0.0f) particles_.push_back(in[i]);
}

// Appends to out without clearing it, and returns only the number added. The events are those of
// the latest step that advanced time.
int ParticleSystem::getCollisionEvents(const GameObject& other,
                                       std::vector<ParticleCollisionEvent>& out) const {
    int n = 0;
    for (const ParticleCollisionEvent& e : events_) {
        if (e.other.get() != &other) continue;
        out.push_back(e);
        ++n;
    }
    return n;
}

// ---- emission and shapes ------------------------------------------------------------------------

void ParticleSystem::emitInternal(int count, const glm::mat4& toWorld, bool world, float age0,
                                  float ageStep) {
    // The system's own limit is applied first, so the shared budget is not charged for particles
    // this system could not hold.
    int n = std::min(count, main.maxParticles - particleCount());
    if (n <= 0) return;
    n = effects()->grantParticles(n);
    if (particles_.capacity() < static_cast<std::size_t>(main.maxParticles))
        particles_.reserve(static_cast<std::size_t>(main.maxParticles));
    for (int i = 0; i < n; ++i) {
        Particle p;
        spawnOne(p, toWorld, world);
        // Born part way through the step: live out the rest of it in a straight line.
        const float age = age0 + ageStep * static_cast<float>(i);
        if (age > 0.0f) {
            p.remainingLifetime -= age;
            // A particle whose whole life fits inside the rest of the step is never added, though
            // the budget was charged for it; the service's next count corrects that.
            if (p.remainingLifetime <= 0.0f) continue;
            p.position += p.velocity * age;
        }
        particles_.push_back(p);
    }
}

// Works out position and direction in the emitter's local space, applies the shape's own rotation
// and offset, and only then converts to world space if needed. Without a shape, particles start at
// the origin heading along +z.
void ParticleSystem::spawnOne(Particle& p, const glm::mat4& toWorld, bool world) {
    glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    if (shape.enabled) {
        const float thick = clamp01(shape.radiusThickness);
        switch (shape.type) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere: {
                dir = Random::onUnitSphere();
                if (shape.type == ParticleShapeType::Hemisphere) dir.z = std::abs(dir.z);
                // The cube root spreads particles evenly through the volume when thickness is 1;
                // thickness 0 puts them on the surface. With radius 2, thickness 0.5 and a random
                // value of 0.125, r is 2 * (0.5 + 0.5 * 0.5) = 1.5.
                const float r = shape.radius * (1.0f - thick + thick * std::cbrt(Random::value()));
                pos = dir * r;
                break;
            }
            case ParticleShapeType::Cone: {
                // One disc sample places the particle on the base and tilts its direction by the same
                // fraction of the angle, so the spray widens like a cone from any base radius.
                glm::vec2 c = Random::insideUnitCircle();
                // Pushes the sample out towards the rim: with thickness 0.5, a sample at 0.5 moves
                // to 0.75. The tiny-length test avoids dividing by zero at the centre.
                if (thick < 1.0f) {
                    const float len = glm::length(c);
                    const glm::vec2 rim = len > 1e-6f ? c / len : glm::vec2(1.0f, 0.0f);
                    c = rim * (1.0f - thick + thick * len);
                }
                pos = glm::vec3(c * shape.radius, 0.0f);
                // Clamped to 89 degrees because the tangent grows without bound towards 90. The
                // tangent is what scales with the sample: at 45 degrees, a sample half way out
                // tilts about 26.6 degrees.
                const float spread = std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.0f)));
                dir = glm::normalize(glm::vec3(c * spread, 1.0f));
                break;
            }
            case ParticleShapeType::Box:
                pos = (glm::vec3(Random::value(), Random::value(), Random::value()) - 0.5f) * shape.boxSize;
                break;
            case ParticleShapeType::Edge:
                pos = glm::vec3((Random::value() - 0.5f) * shape.length, 0.0f, 0.0f);
                break;
            case ParticleShapeType::Mesh: {
                const Mesh* m = shape.mesh.get();
                const auto& v = m ? m->vertices() : std::vector<glm::vec3>{};
                const auto tris = m ? m->allTriangles() : std::vector<std::uint32_t>{};
                if (tris.size() < 3) break;
                // The table of running area totals is reused until the mesh pointer, vertex count
                // or triangle count differs.
                if (areasFor_ != m || areasVertexCount_ != m->vertexCount() ||
                    meshAreas_.size() != tris.size() / 3) {
                    meshAreas_.clear();
                    float total = 0.0f;
                    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                        total += 0.5f * glm::length(glm::cross(v[tris[t + 1]] - v[tris[t]],
                                                               v[tris[t + 2]] - v[tris[t]]));
                        meshAreas_.push_back(total);
                    }
                    areasFor_ = m;
                    areasVertexCount_ = m->vertexCount();
                }
                // Picks a triangle in proportion to its area. Areas 1 and 3 give totals 1 and 4; a
                // random value of 0.5 looks for 2 and finds the second triangle. The clamp keeps
                // the index inside the table.
                const float pick = Random::value() * meshAreas_.back();
                const auto tri = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
                    std::lower_bound(meshAreas_.begin(), meshAreas_.end(), pick) - meshAreas_.begin(),
                    static_cast<std::ptrdiff_t>(meshAreas_.size()) - 1));
                const std::uint32_t i0 = tris[tri * 3], i1 = tris[tri * 3 + 1], i2 = tris[tri * 3 + 2];
                float a = Random::value(), b = Random::value();
                // Folds the far half of the parallelogram back into the triangle, keeping the
                // spread even: (0.8, 0.6) becomes (0.2, 0.4).
                if (a + b > 1.0f) {
                    a = 1.0f - a;
                    b = 1.0f - b;
                }
                pos = v[i0] + (v[i1] - v[i0]) * a + (v[i2] - v[i0]) * b;
                const auto& normals = m->normals();
                // Blends vertex normals when there is one per vertex, otherwise uses the face
                // normal; the order of the cross product decides which side faces out.
                glm::vec3 n = normals.size() == v.size()
                                  ? normals[i0] * (1.0f - a - b) + normals[i1] * a + normals[i2] * b
                                  : glm::cross(v[i2] - v[i0], v[i1] - v[i0]);
                const float len = glm::length(n);
                dir = len > 1e-8f ? n / len : glm::vec3(0.0f, 0.0f, 1.0f);
                break;
            }
        }
        if (shape.rotation != glm::vec3(0.0f)) {
            const glm::quat q = quatFromEuler(shape.rotation);
            pos = q * pos;
            dir = q * dir;
        }
        pos += shape.position;
        if (shape.randomizeDirection > 0.0f) {
            const glm::vec3 mixed = glm::mix(dir, Random::onUnitSphere(), clamp01(shape.randomizeDirection));
            // The mix can cancel to almost nothing when the random direction is opposite, in which
            // case the original direction is kept.
            const float len = glm::length(mixed);
            if (len > 1e-6f) dir = mixed / len;
        }
    }
    const float speed = main.startSpeed.pick();
    p.startLifetime = std::max(1e-4f, main.startLifetime.pick());
    p.remainingLifetime = p.startLifetime;
    p.startSize = main.startSize.pick();
    p.rotation = main.startRotation.pick();
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.pick() : 0.0f;
    p.startColor = main.startColor.pick();
    p.randomSeed = static_cast<std::uint32_t>(Random::bits());
    if (world) {
        // World particles take the emitter's scale at birth, so a scaled-up effect is bigger throughout.
        p.position = glm::vec3(toWorld * glm::vec4(pos, 1.0f));
        // The matrix keeps its scale here, so a larger emitter also throws its particles faster.
        p.velocity = glm::mat3(toWorld) * dir * speed;
        p.startSize *= maxScale(transform());
    } else {
        // Local particles stay unscaled; advance() and appendGeometry() apply the emitter's
        // current transform each time they read them.
        p.position = pos;
        p.velocity = dir * speed;
    }
}

// Emits what falls between cycle times t0 and t1. tail is the time left in the step after t1, so
// every particle is aged by how long ago it was born within the step.
void ParticleSystem::emitForInterval(float t0, float t1, float tail) {
    if (!emission.enabled) return;
    const float scale = effects()->emissionScale();
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const bool world = main.simulationSpace == SimulationSpace::World;
    const float span = t1 - t0;
    // The fraction is carried over: at 10 per second and a span of 0.25, the first call yields 2
    // and keeps 0.5, and the next yields 3.
    rateCarry_ += std::max(0.0f, emission.rateOverTime.pick()) * scale * span;
    const int fromRate = static_cast<int>(std::floor(rateCarry_));
    rateCarry_ -= static_cast<float>(fromRate);
    if (fromRate > 0) {
        // Spread over the interval, oldest first, so a steady stream has no gaps at low frame rates.
        const float gap = span / static_cast<float>(fromRate);
        // Births sit at the middle of equal gaps. Four over 0.5 s have a gap of 0.125 and ages of
        // 0.4375, 0.3125, 0.1875 and 0.0625, plus tail.
        emitInternal(fromRate, toWorld, world, tail + span - gap * 0.5f, -gap);
    }
    const float duration = std::max(kMinDuration, main.duration);
    for (const ParticleBurst& b : emission.bursts) {
        const float interval = std::max(b.interval, 1e-3f);
        const int cycles = b.cycles > 0 ? b.cycles : 1 << 20;
        for (int c = 0; c < cycles; ++c) {
            const float at = b.time + static_cast<float>(c) * interval;
            // The interval includes t0 but not t1, so a burst on the boundary fires once, in the
            // next call. A burst at or past the duration does not fire, and this break also ends
            // bursts with a cycle count of 0 or less.
            if (at >= t1 || at >= duration) break;
            if (at < t0) continue;
            // Rounded to the nearest whole number, so at scale 0.4 a burst of 10 gives 4 and a
            // burst of 1 gives none.
            const int count =
                scale >= 1.0f ? b.count : static_cast<int>(std::lround(static_cast<float>(b.count) * scale));
            emitInternal(count, toWorld, world, tail + (t1 - at), 0.0f);
        }
    }
}

// ---- the step -----------------------------------------------------------------------------------

glm::vec3 ParticleSystem::worldGravity() const {
    if (const PhysicsWorld* pw = scene().findSystem<PhysicsWorld>()) return pw->gravity();
    return {0.0f, -9.81f, 0.0f};
}

// Messages and the stop action come after advance() because they can run outside code or switch
// the object off, which must not happen during the walk over the particles. A paused or
// zero-length step returns early and leaves the last events readable.
void ParticleSystem::step(float dt) {
    if (paused_) return;
    dt *= main.simulationSpeed;
    if (dt <= 0.0f) return;
    advance(dt);
    dispatchEvents();
    finishIfDone();
}

// Motion is worked out in world space in both simulation modes: local particles are converted on
// the way in and back on the way out, so gravity, fields and casts share one frame.
void ParticleSystem::advance(float dt) {
    events_.clear();
    const bool world = main.simulationSpace == SimulationSpace::World;
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const glm::mat4 toLocal = world ? glm::mat4(1.0f) : glm::inverse(toWorld);
    const glm::mat3 dirToWorld(toWorld), dirToLocal(toLocal);
    // World particles took the emitter's scale into startSize at birth, so applying it again would
    // count it twice.
    const float sizeScale = world ? 1.0f : maxScale(transform());
    const glm::vec3 gravity =
        main.gravityModifier != 0.0f ? worldGravity() * main.gravityModifier : glm::vec3(0.0f);

    fields_.clear();
    if (externalForces.enabled) {
        for (ParticleForceField* f : effects()->forceFields()) {
            // A field is felt if its layer's bit is set, for example bit 3 for layer 3, or if it
            // is listed by name.
            const bool byLayer = (externalForces.influenceMask >> f->gameObject().layer()) & 1u;
            const bool listed = std::any_of(externalForces.influence.begin(), externalForces.influence.end(),
                                            [f](const Ref<ParticleForceField>& r) { return r.get() == f; });
            if (byLayer || listed) {
                f->prepare();
                fields_.push_back(f);
            }
        }
    }
    PhysicsWorld* physics = collision.enabled ? scene().findSystem<PhysicsWorld>() : nullptr;
    const QueryTriggerInteraction triggers =
        collision.hitTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        bool dead = p.remainingLifetime <= 0.0f;
        if (!dead) {
            glm::vec3 wp = world ? p.position : glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
            glm::vec3 wv = world ? p.velocity : dirToWorld * p.velocity;
            wv += gravity * dt;
            for (const ParticleForceField* f : fields_)
                wv = f->applyPrepared(wp, wv, dt, externalForces.multiplier);
            p.rotation += p.angularVelocity * dt;
            glm::vec3 next = wp + wv * dt;
            if (physics) {
                const glm::vec3 delta = next - wp;
                const float dist = glm::length(delta);
                if (dist > 1e-6f) {
                    RaycastHit hit;
                    const glm::vec3 dir = delta / dist;
                    // Uses the start size, not the size-over-lifetime curve. A zero radius falls
                    // back to a ray.
                    const float radius = 0.5f * p.startSize * sizeScale * collision.radiusScale;
                    const bool sphere = collision.query == ParticleCollisionQuery::Sphere && radius > 0.0f;
                    const bool struck =
                        sphere ? physics->sphereCast(wp, radius, dir, hit, dist, collision.collidesWith,
                                                     triggers)
                               : physics->raycast(wp, dir, hit, dist, collision.collidesWith, triggers);
                    if (struck) {
                        if (collision.sendCollisionMessages && hit.collider)
                            events_.push_back({hit.point, hit.normal, wv, Ref<Collider>(hit.collider),
                                               Ref<GameObject>(hit.collider->gameObject())});
                        // Splits off the velocity into the surface and reverses it scaled by
                        // bounce. Velocity (3, -4, 0) on a floor with bounce 0.5 becomes (3, 2,
                        // 0); a dampen of 0.5 then halves that to (1.5, 1, 0).
                        const glm::vec3 normalPart = hit.normal * glm::dot(wv, hit.normal);
                        wv = (wv - normalPart - normalPart * collision.bounce) *
                             (1.0f - clamp01(collision.dampen));
                        // Rest just off the surface so the next step's cast starts outside it.
                        next = (sphere ? wp + dir * hit.distance : hit.point) + hit.normal * 1e-3f;
                        // The loss is a fraction of the full start lifetime, not of what remains:
                        // 0.25 of a 4 s life costs 1 s per hit.
                        p.remainingLifetime -= p.startLifetime * collision.lifetimeLoss;
                        if (p.remainingLifetime <= 0.0f || glm::length(wv) < collision.minKillSpeed)
                            dead = true;
                    }
                }
            }
            p.position = world ? next : glm::vec3(toLocal * glm::vec4(next, 1.0f));
            p.velocity = world ? wv : dirToLocal * wv;
        }
        if (dead) {
            // The last particle fills the gap, so removal is cheap but order is not kept. i stays
            // put because the particle moved in has not been stepped yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }

    // Emission after motion: particles born this step start where the shape puts them.
    if (!playing_) return;
    float d = dt;
    // The delay can end inside a step: with 0.2 s left and a step of 0.5 s, the remaining 0.3 s
    // emits.
    if (delayLeft_ > 0.0f) {
        const float used = std::min(d, delayLeft_);
        delayLeft_ -= used;
        d -= used;
    }
    const float duration = std::max(kMinDuration, main.duration);
    // Splits the step at cycle ends. With duration 2, time 1.75 and a step of 0.5, the first pass
    // covers 1.75 to 2 with a tail of 0.25, then time wraps and the second covers 0 to 0.25 with
    // no tail.
    while (d > 0.0f && playing_) {
        const float t0 = time_;
        const float span = std::min(d, duration - t0);
        emitForInterval(t0, t0 + span, d - span);
        time_ = t0 + span;
        d -= span;
        if (time_ >= duration) {
            if (main.looping) {
                time_ = 0.0f;
            } else {
                time_ = duration;
                // Ends emission and this loop; particles already alive are still stepped until
                // they die.
                playing_ = false;
            }
        }
    }
}

// ---- events -------------------------------------------------------------------------------------

void ParticleSystem::dispatchEvents() {
    if (events_.empty()) return;
    struck_.clear();
    for (const ParticleCollisionEvent& e : events_) {
        GameObject* g = e.other.get();
        if (g && std::find(struck_.begin(), struck_.end(), g) == struck_.end()) struck_.push_back(g);
    }
    std::vector<Ref<Component>> listeners;
    for (const auto& c : gameObject().components())
        if (dynamic_cast<ParticleCollisionListener*>(c.get())) listeners.emplace_back(c.get());
    // The walk uses a local copy because a listener may call simulate() on this system, which
    // would refill struck_ underneath it.
    const std::vector<GameObject*> struck = struck_;
    for (GameObject* g : struck) {
        Ref<GameObject> other(g);
        for (const Ref<Component>& r : listeners) {
            Component* c = r.get();
            if (!c || !c->isActiveAndEnabled() || c->destroyPending() || !other) continue;
            dynamic_cast<ParticleCollisionListener*>(c)->onParticleCollision(*g);
        }
    }
}

// Runs the stop action once per start, and only when neither this system nor any child system is
// playing or holds particles. finished_ blocks a repeat on later steps until playback starts anew.
void ParticleSystem::finishIfDone() {
    if (finished_ || playing_ || paused_ || !particles_.empty()) return;
    if (isAlive(true)) return;
    finished_ = true;
    switch (main.stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Destroy:
            gameObject().destroy();
            break;
        case ParticleStopAction::Disable:
            gameObject().setActive(false);
            break;
    }
}

// ---- geometry -----------------------------------------------------------------------------------

void ParticleSystem::appendGeometry(EffectBatch& batch, const Camera& camera) const {
    const bool world = main.simulationSpace == SimulationSpace::World;
    const glm::mat4 toWorld = world ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    const glm::mat3 dirToWorld(toWorld);
    const float sizeScale = world ? 1.0f : maxScale(transform());
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 right = camera.transform().right();
    const glm::vec3 up = camera.transform().up();
    const bool stretched = rendering.mode == ParticleRenderMode::StretchedBillboard;
    for (const Particle& p : particles_) {
        const float t = p.normalizedAge();
        Color c = p.startColor;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.evaluate(t);
        float size = p.startSize * sizeScale;
        if (sizeOverLifetime.enabled) size *= sizeOverLifetime.size.evaluate(t);
        if (size <= 0.0f || c.a <= 0.0f) continue;
        const float half = size * 0.5f;
        const glm::vec3 pos = world ? p.position : glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        if (stretched) {
            const glm::vec3 v = world ? p.velocity : dirToWorld * p.velocity;
            const float speed = glm::length(v);
            if (speed > 1e-5f) {
                const glm::vec3 along = v / speed;
                // Perpendicular to both the motion and the view, so the quad turns its face to the
                // eye. The cross product vanishes when looking straight along the motion; such a
                // particle, like one at rest, is drawn as a plain billboard below.
                glm::vec3 side = glm::cross(along, eye - pos);
                const float sideLength = glm::length(side);
                if (sideLength > 1e-6f) {
                    side *= half / sideLength;
                    // Never shorter than the particle is wide. Size 1, length scale 2, speed 4 and
                    // velocity scale 0.25 give a length of 3: the head lies 0.5 ahead of the
                    // position and the tail 2.5 behind.
                    const float length =
                        std::max(size, size * rendering.lengthScale + speed * rendering.velocityScale);
                    const glm::vec3 head = pos + along * half;
                    const glm::vec3 tail = pos - along * (length - half);
                    batch.addQuad(tail - side, tail + side, head + side, head - side, c);
                    continue;
                }
            }
        }
        glm::vec3 r = right, u = up;
        // Turns the quad's axes within the camera plane; at 90 degrees r becomes up and u becomes
        // minus right.
        if (p.rotation != 0.0f) {
            const float a = glm::radians(p.rotation);
            const float cs = std::cos(a), sn = std::sin(a);
            r = right * cs + up * sn;
            u = up * cs - right * sn;
        }
        r *= half;
        u *= half;
        batch.addQuad(pos - r - u, pos + r - u, pos + r + u, pos - r + u, c);
    }
}

// ---- hooks --------------------------------------------------------------------------------------

void ParticleSystem::onEnable() {
    effects()->addParticleSystem(this);
    // Starts from scratch at every enable, not just the first. playing_ must be cleared before
    // play(), which skips a system that is already playing.
    if (main.playOnAwake) {
        particles_.clear();
        events_.clear();
        playing_ = false;
        paused_ = false;
        play(false);
    }
}

// Only leaves the service's list; particles and playback state remain, so without playOnAwake the
// system carries on from here when enabled again.
void ParticleSystem::onDisable() {
    if (auto* fx = scene().findSystem<EffectsSystem>()) fx->removeParticleSystem(this);
}

void ParticleSystem::onSceneMoved(Scene& from, Scene& to) {
    if (auto* fx = from.findSystem<EffectsSystem>()) fx->removeParticleSystem(this);
    if (isActiveAndEnabled()) to.system<EffectsSystem>().addParticleSystem(this);
}

}  // namespace wb
