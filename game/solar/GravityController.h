// The registry of simulated bodies of the solar sandbox and the gravity step that advances their
// velocities every fixed physics step. All state is static: one system per solar scene.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/solar/GravityKernel.h"

class Body;

/// One per solar scene; see the file comment.
class GravityController : public wb::Component {
  public:
    /// G.
    static constexpr float _gravitationalConstant = 0.0001f;
    /// Seconds per fixed physics step; installed as the engine's fixed step.
    static constexpr float _physicsTimeStep = 0.01f;
    /// Registered bodies in registration order (an entry reads empty once its body is gone).
    static inline std::vector<wb::Ref<Body>> _bodies;
    /// Number of registered bodies; always the list's size.
    static inline int _bodiesLength = 0;

    /// Installs the 0.01 s fixed step on the clock and the active scene.
    static void InitialiseSystem();
    /// Empties the registry.
    static void ClearSystem();
    /// Appends a body (a body already registered is not added twice).
    static void AddBody(Body* body);
    /// Removes a body if it is registered.
    static void RemoveBody(Body* body);
    /// Gravitational acceleration at point from every registered body except ignoreBody, units/s².
    /// Bodies closer than 1e-6 units to the point are skipped.
    static glm::vec3 CalculateAcceleration(const glm::vec3& point, const Body* ignoreBody);
    /// The gravity step: velocities of every live, non-static body from one set of positions, then
    /// each hands its velocity to the physics body. Nothing while the registry is empty.
    static void Step();

    /// Runs Step each fixed step.
    void fixedUpdate() override;
    /// Forgets the registry with the scene.
    void onDestroy() override;

  private:
    static void Gather();
    static inline gravity::Bodies soa_;
    static inline gravity::Accelerations acc_;
    static inline std::vector<Body*> live_;  // registry slots that exist, in order
};
