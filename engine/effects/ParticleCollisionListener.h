// The hook a component implements to hear that its object's particles struck something.
#pragma once

namespace wb {

class GameObject;

/// Mix into a Component on a particle system's object to be told, once per step and struck object,
/// that particles hit it; read the details with ParticleSystem::getCollisionEvents.
class ParticleCollisionListener {
  public:
    /// Listeners are destroyed through their component.
    virtual ~ParticleCollisionListener() = default;
    /// Particles of a system on this object struck other during the last simulation step.
    virtual void onParticleCollision(GameObject& other) = 0;
};

}  // namespace wb
