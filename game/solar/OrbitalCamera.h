// The solar camera rig: it eases toward the pan position, turns about its own vertical axis and sets
// the zoom distance of the camera it carries. The main camera is a child of the rig.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Transform;
}

/// On the camera rig; reads OrbitalInput's MovePos, ZoomAmount and RotateAmount.
class OrbitalCamera : public wb::Component {
  public:
    float _moveLerp = 7.0f;                ///< easing rate of rig and camera, 1/s of real time
    wb::Ref<wb::Transform> _cameraTarget;  ///< the point the camera follows; a child of the rig
    wb::Ref<wb::Transform> _camera;        ///< the main camera (a child of the rig), found at creation
    glm::vec3 _zoomStart{0.0f};            ///< camera local position at zoom 0 (nearest)
    glm::vec3 _zoomEnd{0.0f};              ///< camera local position at zoom 1 (farthest)
    glm::vec3 _resetPos{0.0f};             ///< rig position at creation

    /// Sends the rig back to where it started.
    void ResetPosition();
    /// Distance from the camera to the point it looks at on the play plane (the rig), units.
    float Distance() const;

    void awake() override;
    void update() override;
};
