// A lightweight copy of a registered body that one orbit prediction run integrates forward.
#pragma once

#include <glm/vec3.hpp>

/// Plain value record owned by one prediction run.
struct VirtualBody {
    glm::vec3 position{0.0f};  ///< the body's position when the run starts, then its predicted one
    glm::vec3 velocity{0.0f};  ///< the body's simulated velocity, units/s
    float mass = 0.0f;         ///< the body's gravitational mass
    bool staticBody = false;   ///< copied from the body; the runtime prediction moves static ones too
};
