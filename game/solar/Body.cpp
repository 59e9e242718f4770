/*
 * Moves celestial bodies through the fixed step and decides how they end. A body is either free,
 * listed in the gravity registry and driven by its simulated velocity, or a moon turned around its
 * parent by hand; BreakOrbit is the passage from the second state to the first. Contacts,
 * triggers, heat and star swallowing end in Destroy, while leaving the play area takes a quieter
 * path of its own. Both paths share the _destroyed flag, which the handlers test before acting.
 * The prediction at the end integrates copies of the registered bodies, so drawing it leaves their
 * velocities and positions alone.
 */
#include "game/solar/Body.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/solar/GravityController.h"
#include "game/solar/GravityKernel.h"
#include "game/solar/OrbitalGameController.h"
#include "game/solar/SolarInterfaces.h"

namespace {

// A strict order between two objects for the black-hole tie-break: the later-made object wins.
bool IdentityAbove(const wb::Object& a, const wb::Object& b) {
    // The generation decides and the slot only breaks a tie: generation 3, slot 1 ranks above
    // generation 2, slot 9. For two different ids exactly one of the two argument orders gives
    // true, which the merge rule relies on.
    const wb::ObjectId x = a.id(), y = b.id();
    return x.gen != y.gen ? x.gen > y.gen : x.slot > y.slot;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------------

void Body::awake() {
    if (_bodyType != BodyType::Blackhole) {
        _rb = gameObject().getComponent<wb::Rigidbody>();
        gameObject().setName(bodyName);
    }
    _voxelBody = gameObject().getComponent<BodyTerrain>();
    _lineRenderer = gameObject().getComponentInChildren<wb::LineRenderer>(true);
    _rb = gameObject().getComponent<wb::Rigidbody>();
    _targetScale = transform().localScale();
    // Without a physics body the mass is 0, so the body exerts no pull in the predictions.
    mass = _rb ? _rb->mass() : 0.0f;
    _velocity = initialVelocity;
    _orbitPoints.assign(static_cast<std::size_t>(std::max(_numSteps, 0)), glm::vec3(0.0f));
    // Starting from the current position means an orbit broken before its first step yields zero
    // velocity, not a jump from the origin.
    _orbitPreviousPos = transform().position();
    if (_planetRotation > 0.0f && _rb) _rb->setAngularVelocity(-transform().up() * _planetRotation);
    // Only a free body registers here. A moon stays out, so that gravity and the hand-made orbit
    // do not both drive it, and is added when its orbit breaks.
    if (!_orbitAround) {
        GravityController::AddBody(this);
    } else {
        orbiting_ = true;
        transform().lookAt(_orbitAround->position());
    }
}

wb::Rigidbody* Body::Rigidbody() const {
    return _rb.get();
}

glm::vec3 Body::Position() const {
    if (wb::Rigidbody* rb = _rb.get()) return rb->position();
    return transform().position();
}

// ---------------------------------------------------------------------------------------------------
// Fixed step
// ---------------------------------------------------------------------------------------------------

void Body::fixedUpdate() {
    if (_destroyed) return;
    if (orbiting_) StepOrbit();
    CheckPlayArea();
    // The play area check may just have set the flag, and a departed body must not go on to ease
    // its scale or swallow others.
    if (_destroyed) return;
    EaseScale();
    if (_bodyType == BodyType::Star) SwallowInside();
}

void Body::StepOrbit() {
    wb::Transform* parent = _orbitAround.get();
    if (!parent) {
        // The parent vanished without telling its moon: the moon flies on as if released.
        BreakOrbit();
        return;
    }
    const glm::vec3 centre = parent->position();
    // At 2 degrees a step a full circle takes 180 fixed steps, whatever the radius. The same turn
    // is applied to the position and to the rotation, so the moon keeps the same side toward its
    // parent.
    const glm::quat q = glm::angleAxis(glm::radians(kOrbitDegreesPerStep), -transform().up());
    const glm::vec3 pos = Position();
    // Saved before the move, because BreakOrbit derives the release velocity from the distance
    // covered since this point.
    _orbitPreviousPos = pos;
    const glm::vec3 next = centre + q * (pos - centre);
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setPosition(next);
        rb->setRotation(q * rb->rotation());
    } else {
        transform().setPositionAndRotation(next, q * transform().rotation());
    }
}

void Body::CheckPlayArea() {
    if (_leftPlayArea || glm::length(Position()) <= kPlayAreaRadius) return;
    _leftPlayArea = true;
    _destroyed = true;  // gone without an explosion: nothing may destroy it a second time
    // The moon is set free before its parent goes, so it leaves with its own orbital velocity and
    // enters the registry.
    ReleaseChild();
    RemoveLabel();
    GravityController::RemoveBody(this);
    gameObject().destroy();
    if (_bodyType == BodyType::Star) Raise(AchievementType::SystemVorraxSunDisappeared);
}

void Body::EaseScale() {
    glm::vec3 s = transform().localScale();
    if (s == _targetScale) return;
    // Each step closes a fraction of the gap equal to the step time: a gap of 10 at 0.02 s shrinks
    // by 0.2. The clamp prevents overshooting on a long step.
    const float t = std::clamp(wb::Time::deltaTime(), 0.0f, 1.0f);
    s += (_targetScale - s) * t;
    // The easing alone would approach the target without arriving, so a remaining gap shorter than
    // 1 unit is closed at once. Changes smaller than that therefore happen in a single step.
    if (glm::length(_targetScale - s) < 1.0f) s = _targetScale;
    transform().setLocalScale(s);
}

// ---------------------------------------------------------------------------------------------------
// Velocity and orbits
// ---------------------------------------------------------------------------------------------------

void Body::UpdateVelocity(const glm::vec3& acceleration, float timeStep) {
    _velocity += acceleration * timeStep;
}

void Body::UpdatePosition(float /*timeStep*/) {
    // This replaces whatever velocity the physics body had, so a push from a contact does not last
    // past the next call unless _velocity is changed too.
    if (wb::Rigidbody* rb = _rb.get()) rb->setVelocity(_velocity);
}

void Body::OverrideVelocity(const glm::vec3& newVelocity) {
    if (orbiting_) {
        BreakOrbit();
    } else {
        ReleaseChild();
    }
    // Assigned last, because BreakOrbit writes the orbital velocity into the same field.
    _velocity = newVelocity;
}

void Body::BreakOrbit() {
    // The guard keeps a free body from being registered a second time and from having its velocity
    // overwritten.
    if (!orbiting_) return;
    GravityController::AddBody(this);
    // One orbit step divided by the physics step time. At a radius of 100 a 2 degree turn covers
    // about 3.49 units, which at a step of 0.02 s would give about 175 units/s.
    _velocity = (Position() - _orbitPreviousPos) / GravityController::_physicsTimeStep;
    _orbitAround.reset();
    orbiting_ = false;
}

void Body::ReleaseChild() {
    // The child's own guard makes this harmless if it has already left its orbit.
    if (Body* child = _childOrbit.get()) child->BreakOrbit();
    _childOrbit.reset();
}

// ---------------------------------------------------------------------------------------------------
// Contacts and triggers
// ---------------------------------------------------------------------------------------------------

bool Body::OwnCollider(const wb::Collider& c) const {
    // Two tests are needed: a collider may share the physics body, or merely sit below this object
    // in the hierarchy.
    if (wb::Rigidbody* rb = _rb.get(); rb && c.attachedRigidbody() == rb) return true;
    return c.gameObject().transform().isChildOf(transform());
}

void Body::onCollisionEnter(const wb::Collision& collision) {
    if (_destroyed || !collision.gameObject) return;
    Body* other = collision.gameObject->getComponentInParent<Body>();
    if (other == this) return;
    if (other && _bodyType == BodyType::Blackhole && other->_bodyType == BodyType::Blackhole &&
        !other->_destroyed) {
        // Each hole judges the contact from its own side, and the strict tie-break lets just one
        // of them absorb. The masses compared are those from creation, so earlier merges do not
        // count here.
        const bool absorbs = mass > other->mass || (mass == other->mass && IdentityAbove(*this, *other));
        if (absorbs) {
            if (auto* streams = other->gameObject().getComponent<BlackHoleStreams>())
                streams->ReleaseEjectParticles(gameObject().getComponent<wb::ParticleForceField>());
            // The count starts at 1 and is raised first, so the first absorbed hole adds half its
            // mass and scale and the second a third: two holes of mass 600 add 300, then 200.
            _merges += 1;
            if (wb::Rigidbody* rb = _rb.get())
                rb->setMass(rb->mass() + other->mass / static_cast<float>(_merges));
            _targetScale =
                transform().localScale() + other->transform().localScale() / static_cast<float>(_merges);
            other->Destroy();
        }
    }
    if (other && other->_bodyType == BodyType::Star) {
        // Anything but a black hole dies on touching a star, another star included. A black hole
        // survives, and both simulated velocities are zeroed instead.
        if (_bodyType != BodyType::Blackhole) {
            Raise(AchievementType::SystemVorraxPlanetDestroyed);
            Destroy();
            return;
        }
        _velocity = glm::vec3(0.0f);
        other->_velocity = glm::vec3(0.0f);
    }
    Crater(collision);
    // A contact that gets this far ends a moon's orbit, even when the thing it hit is not a Body.
    if (orbiting_) BreakOrbit();
}

void Body::onCollisionStay(const wb::Collision& collision) {
    if (_destroyed || !collision.gameObject) return;
    if (collision.gameObject->getComponentInParent<Body>() == this) return;
    // Lasting contact keeps carving, but the merge, star and orbit rules apply only when the
    // contact begins.
    Crater(collision);
}

void Body::Crater(const wb::Collision& collision) {
    if (_bodyType == BodyType::Star || _bodyType == BodyType::Blackhole) return;
    BodyTerrain* terrain = _voxelBody.get();
    if (!terrain || collision.contacts.empty()) return;
    Body* other = collision.gameObject->getComponentInParent<Body>();
    // Prefers the whole body over the child object that was touched, so the crater follows the
    // body's own scale: a cause of scale 3 passes 12. Only the first contact point is carved.
    wb::GameObject& cause = other ? other->gameObject() : *collision.gameObject;
    terrain->RemoveTerrain(collision.contacts.front().point, cause.transform().localScale().x * 4.0f, 10.0f,
                           &cause);
}

void Body::onTriggerEnter(wb::Collider& other) {
    if (_destroyed || OwnCollider(other)) return;
    if (other.isTrigger()) {
        // This body entered someone's trigger: a star's volume or a star's blast swallows it.
        if (_bodyType != BodyType::Blackhole && other.layer() == _starLayer) Destroy();
        return;
    }
    // A solid collider entered one of this body's triggers; a star swallows it on its next step.
    if (_bodyType == BodyType::Star) inside_.emplace_back(&other);
}

void Body::onTriggerExit(wb::Collider& other) {
    // Matching by id removes every entry for this collider without resolving the stored
    // references.
    const wb::ObjectId id = static_cast<const wb::Object&>(other).id();
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                 [&](const wb::Ref<wb::Collider>& c) { return c.id() == id; }),
                  inside_.end());
}

void Body::SwallowInside() {
    // The index advances only when nothing was erased, since erasing moves the next entry into the
    // same place. A swallowed body may stay listed for a while; Destroy ignores the repeated
    // calls.
    for (std::size_t i = 0; i < inside_.size();) {
        wb::Collider* c = inside_[i].get();
        if (!c) {
            inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Body* b = c->gameObject().getComponentInParent<Body>();
        if (b && b != this && b->_bodyType != BodyType::Blackhole && b->gameObject().layer() == _bodyLayer)
            b->Destroy();
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------------
// Temperature
// ---------------------------------------------------------------------------------------------------

void Body::ChangeTemperature(float temp, const glm::vec3& pos) {
    if (_destroyed) return;
    const float dt = wb::Time::deltaTime();
    if (wb::MeshRenderer* shell = _shellMaterial.get())
        if (wb::Material* m = shell->material())
            m->setFloat(kCrackAmount, std::clamp(m->getFloat(kCrackAmount) + dt, 0.0f, 1.0f));
    // Cracks grow with time under the beam whether it heats or cools, reaching 1 after one second
    // in total.
    _crackAmount = std::clamp(_crackAmount + dt, 0.0f, 1.0f);
    // The change is temp per second: at temp 2 a body starting from 0 reaches the melting point of
    // 4 after two seconds. The upper clamp lies above that point, so it cannot block melting, and
    // cooling stops at -1 without destroying anything.
    _temperature = std::clamp(_temperature + dt * temp, kMinTemperature, kMaxTemperature);
    if (wb::MeshRenderer* voxels = _voxelMaterial.get())
        if (wb::Material* m = voxels->material()) m->setFloat(kTemperature, _temperature);
    if (BodyTerrain* terrain = _voxelBody.get())
        terrain->RemoveTerrain(pos, transform().localScale().x * 0.25f, 0.05f, &gameObject());
    if (_temperature >= kMeltTemperature) Destroy();
}

// ---------------------------------------------------------------------------------------------------
// Destruction
// ---------------------------------------------------------------------------------------------------

void Body::RemoveLabel() {
    if (auto* label = gameObject().getComponent<BodyLabel>()) label->RemoveUIElements();
}

void Body::Raise(AchievementType type) {
    onValidateAchievementE.invoke(1, type);
}

void Body::Destroy() {
    if (_destroyed) return;
    // Set before the steps below, so a call that arrives while they run returns at once.
    _destroyed = true;
    GravityController::RemoveBody(this);
    ReleaseChild();
    RemoveLabel();
    if (_bodyType != BodyType::Blackhole) {
        OrbitalGameController::PlaySound(_destroySound, false);
        if (_explosion) {
            const float s = transform().localScale().x;
            // The blast is placed under the body's parent, not under the body, so it does not go
            // away with this object. Only non-star blasts are multiplied by the body's scale; a
            // star's keeps the size of its template.
            wb::GameObject* blast =
                scene().instantiate(_explosion, Position(), glm::quat(1, 0, 0, 0), transform().parent());
            if (blast && _bodyType != BodyType::Star)
                blast->transform().setLocalScale(blast->transform().localScale() * s);
        }
        if (_bodyType == BodyType::Star) {
            Raise(AchievementType::StarDestroyed);
            // Has to run while the object still exists, ahead of the destroy call below.
            if (auto* particles = gameObject().getComponent<StarParticles>()) particles->UnparentParticles();
        }
    }
    gameObject().destroy();
}

// ---------------------------------------------------------------------------------------------------
// Orbit prediction
// ---------------------------------------------------------------------------------------------------

void Body::OnMove() {
    DrawOrbits();
}

glm::vec3 Body::CalculateAcceleration(int i, const std::vector<VirtualBody>& virtualBodies) {
    gravity::Bodies soa;
    soa.resize(static_cast<int>(virtualBodies.size()));
    for (std::size_t k = 0; k < virtualBodies.size(); ++k)
        soa.set(static_cast<int>(k), virtualBodies[k].position,
                GravityController::_gravitationalConstant * virtualBodies[k].mass);
    // An index outside the records gives zero acceleration. Passing i on to the kernel as well
    // names the record whose own pull is left out.
    if (i < 0 || i >= soa.count) return glm::vec3(0.0f);
    return gravity::accelerationAt(soa, virtualBodies[static_cast<std::size_t>(i)].position, i);
}

void Body::DrawOrbits() {
    // This body's step count sets the length of every line drawn, with at least one point so that
    // index 0 exists.
    const int steps = std::max(_numSteps, 1);
    // One record per registry slot whose body still exists, in registry order.
    std::vector<VirtualBody> records;
    std::vector<Body*> owners;
    records.reserve(GravityController::_bodies.size());
    owners.reserve(GravityController::_bodies.size());
    for (const auto& ref : GravityController::_bodies) {
        Body* b = ref.get();
        if (!b) continue;
        records.push_back(VirtualBody{b->Position(), b->_velocity, b->mass, b->_staticBody});
        owners.push_back(b);
        // Buffers only grow here: one of 50 points becomes 100 when this body asks for 100, and a
        // longer one keeps its tail.
        if (static_cast<int>(b->_orbitPoints.size()) < steps)
            b->_orbitPoints.resize(static_cast<std::size_t>(steps), glm::vec3(0.0f));
    }
    const int n = static_cast<int>(records.size());
    gravity::Bodies soa;
    gravity::Accelerations acc;
    soa.resize(n);
    // Point 0 is the present position, filled in further down, so 100 points look 99 seconds
    // ahead.
    for (int s = 1; s < steps; ++s) {
        // Every acceleration of a step sees the positions of the previous one; a step is one second.
        for (int j = 0; j < n; ++j) {
            const VirtualBody& r = records[static_cast<std::size_t>(j)];
            soa.set(j, r.position, GravityController::_gravitationalConstant * r.mass);
        }
        // Run after all positions are loaded and before any record moves, so the result does not
        // depend on registry order.
        gravity::accumulateAll(soa, acc);
        for (int j = 0; j < n; ++j)
            records[static_cast<std::size_t>(j)].velocity += acc.at(j);
        for (int j = 0; j < n; ++j) {
            VirtualBody& r = records[static_cast<std::size_t>(j)];
            // The velocity has already been updated, so a body at 10 units/s with an acceleration
            // of 2 moves 12 units in this step. No time factor appears because the step is one
            // second.
            r.position += r.velocity;
            owners[static_cast<std::size_t>(j)]->_orbitPoints[static_cast<std::size_t>(s)] = r.position;
        }
    }
    for (Body* b : owners) {
        b->_orbitPoints[0] = b->Position();
        wb::LineRenderer* line = b->_lineRenderer.get();
        if (!line) continue;
        line->setEnabled(true);
        const wb::Color c = b == this ? kFlungColour : kOtherColour;
        line->startColor = c;
        line->endColor = c;
        line->startWidth = line->endWidth = b == this ? kFlungWidth : kOtherWidth;
        // Copies just the first steps points, since a buffer may be longer and hold old points
        // beyond them.
        line->setPositions(std::vector<glm::vec3>(b->_orbitPoints.begin(), b->_orbitPoints.begin() + steps));
    }
}

void Body::HideOrbit() {
    // Leaves the renderer enabled and only drops its points; the next DrawOrbits supplies new
    // ones.
    if (wb::LineRenderer* line = _lineRenderer.get()) line->setPositionCount(0);
}
