// The planet camera rig: the root carries the yaw, _rotateTarget below it the pitch, and the camera and
// the zoom target hang below both. The controller eases the rig towards the angles the input sets,
// makes the camera follow the zoom target, and keeps that target inside a distance band.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetInterfaces.h"

namespace wb {
class Camera;
class Transform;
}  // namespace wb

/// Drives the planet camera rig.
class CameraController : public wb::Component, public GameTypeSpeedListener, public PlanetSceneZoom {
  public:
    enum class CameraType : std::int32_t { Default = 0, Fighter = 1 };

    int _minimumHeight = 2;                ///< lowest zoom-target height the wheel may reach
    int _maximumHeight = 108;              ///< highest zoom-target height the wheel may reach
    wb::Ref<wb::Transform> _zoomTarget;    ///< the point the camera follows (designer)
    wb::Ref<wb::Transform> _rotateTarget;  ///< the pitch object (designer)
    float _zoomMax = 25.0f;         ///< current outer limit of the zoom target's distance from the origin
    float _zoomMin = 17.0f;         ///< current inner limit
    float _defaultZoomMax = 25.0f;  ///< the designer's _zoomMax, taken at creation
    float _defaultZoomMin = 17.0f;  ///< the designer's _zoomMin, taken at creation
    CameraType _cameraType = CameraType::Default;
    glm::quat _camRot{0.0001f, 0, 0, 0};  ///< target local rotation of the pitch object
    glm::quat _controlRot{1, 0, 0, 0};    ///< target rotation of the rig root
    wb::Ref<wb::Camera> _camera;          ///< the main camera, found at creation
    int _multiplyLerp = 5;                ///< rotation easing rate (15 in Shoot mode)
    /// Scale of the zoom band for the screen's shape: 1 on landscape and square screens, height / width on
    /// portrait ones, so the planet fits the narrower side as it fits the height of a landscape screen.
    float _screenFit = 1.0f;

    void awake() override;
    void lateUpdate() override;

    /// Picks the easing rate for the game type.
    void SetGameTypeSpeed() override;
    /// Pinch zoom (and the wheel) with the given two touch pairs; the input controller calls it.
    void CameraZoom();
    /// Wheel zoom step.
    void ZoomMovement(float zoomAmt);
    /// Per-frame steps (public for tests).
    void CameraMove();
    void CameraRotate();
    void AmendZoom();
    /// Follows the screen's shape: scales the zoom target's distance (and, the first time, the camera's)
    /// by the change of `_screenFit`.
    void FitToScreen();

    /// Moves the zoom target by a pinch's distance change (positive = fingers closing).
    void PinchBy(float diff);
    /// Applies a wheel movement the way CameraZoom's wheel step does.
    void WheelBy(float wheel);

  private:
    bool screenFitted_ = false;
    bool outOfBand(const glm::vec3& p) const;
    // Ten-step search from a towards b: the last tenth-step point inside the band.
    glm::vec3 lastInBand(const glm::vec3& a, const glm::vec3& b) const;
};
