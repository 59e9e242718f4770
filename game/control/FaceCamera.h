// Two small scene helpers of shoot mode: one follows the camera across (x and z, keeping its height),
// the other always turns to face the camera.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Camera;
}

/// Moves its object to the camera's x and z each fixed step, keeping its own height.
class FollowCamera : public wb::Component {
  public:
    wb::Ref<wb::Camera> _camera;  ///< the main camera, found at creation
    glm::vec3 move{0.0f};         ///< scratch

    void awake() override;
    void fixedUpdate() override;
};

/// Turns its object to look at the camera every frame.
class FaceCamera : public wb::Component {
  public:
    wb::Ref<wb::Camera> _camera;  ///< the main camera, found at creation

    void awake() override;
    void update() override;
};
