/*
 * Eases a camera rig towards targets that other code sets. Callers write _camRot and _controlRot
 * or call the zoom methods, and those methods move only the zoom target. Once a frame lateUpdate
 * fits the band to the screen, moves and turns the rig part of the way, then nudges the target
 * back into the band. Distances are measured from the world origin, towards which the root is also
 * pulled.
 */
#include "game/control/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

void CameraController::awake() {
    // Saved before AmendZoom first overwrites the limits. It recomputes them from these values
    // each frame, so the scale factors never compound.
    _defaultZoomMax = _zoomMax;
    _defaultZoomMin = _zoomMin;
    _camera = wb::Ref<wb::Camera>(wb::Camera::main());
    SetGameTypeSpeed();
}

void CameraController::SetGameTypeSpeed() {
    GameController* gc = GameController::Control.get();
    _multiplyLerp = gc && gc->_gameType == GameController::GameType::Shoot ? 15 : 5;
}

void CameraController::lateUpdate() {
    if (_cameraType == CameraType::Fighter) return;
    // The camera may have come alive after this controller did.
    if (!_camera) _camera = wb::Ref<wb::Camera>(wb::Camera::main());
    FitToScreen();
    CameraMove();
    CameraRotate();
    AmendZoom();
}

namespace {
// Real seconds of this frame: the easing runs at one speed in slow motion and fast forward.
float realStep(float rate) {
    float scale = wb::Time::timeScale();
    // A stopped clock would divide by zero, so the rig stands still instead.
    if (scale <= 0) return 0;
    return wb::Time::deltaTime() * rate / scale;
}
}  // namespace

void CameraController::CameraMove() {
    // Capped at 1 so that a long frame lands on the target: 0.3 real seconds at rate 5 gives 1.5,
    // which would overshoot.
    float f = std::clamp(realStep(5.0f), 0.0f, 1.0f);
    transform().setPosition(transform().position() * (1.0f - f));
    wb::Camera* cam = _camera.get();
    wb::Transform* zt = _zoomTarget.get();
    if (cam && zt) {
        glm::vec3 p = cam->transform().position();
        cam->transform().setPosition(p + (zt->position() - p) * f);
    }
}

void CameraController::CameraRotate() {
    float f = std::clamp(realStep(static_cast<float>(_multiplyLerp)), 0.0f, 1.0f);
    // Pitch is eased in local space and yaw in world space. Both targets are normalised first
    // because slerp needs unit quaternions; the default _camRot, with only w = 0.0001, becomes the
    // identity.
    if (wb::Transform* rt = _rotateTarget.get())
        rt->setLocalRotation(glm::normalize(glm::slerp(rt->localRotation(), glm::normalize(_camRot), f)));
    transform().setRotation(
        glm::normalize(glm::slerp(transform().rotation(), glm::normalize(_controlRot), f)));
}

void CameraController::FitToScreen() {
    // The field of view is vertical: on a portrait screen the planet would overflow the width.
    const int w = wb::Screen::width(), h = wb::Screen::height();
    // A 1080 by 1920 screen gives about 1.78; a screen without a size counts as 1.
    const float fit = w > 0 && h > 0 ? std::max(1.0f, static_cast<float>(h) / static_cast<float>(w)) : 1.0f;
    if (screenFitted_ && fit == _screenFit) return;
    // Relative to the last fit, so turning from 1.78 back to 1 multiplies the distance by about
    // 0.56 and undoes the earlier scaling.
    const float ratio = fit / _screenFit;
    if (wb::Transform* zt = _zoomTarget.get()) zt->setPosition(zt->position() * ratio);
    // At the start the camera is placed at once; after a turn of the phone it eases there.
    if (wb::Camera* cam = _camera.get(); cam && !screenFitted_)
        cam->transform().setPosition(cam->transform().position() * ratio);
    _screenFit = fit;
    screenFitted_ = true;
}

void CameraController::AmendZoom() {
    _zoomMax = _defaultZoomMax * ZoomValue * _screenFit;
    _zoomMin = _defaultZoomMin * ZoomValue * _screenFit;
    wb::Transform* zt = _zoomTarget.get();
    if (!zt) return;
    float d = glm::length(zt->position());
    // One unit per call, so a target far outside the band comes back over several frames.
    if (d < _zoomMin)
        zt->setPosition(zt->position() - zt->forward());
    else if (d > _zoomMax)
        zt->setPosition(zt->position() + zt->forward());
}

bool CameraController::outOfBand(const glm::vec3& p) const {
    float d = glm::length(p);
    return d < _zoomMin || d > _zoomMax;
}

glm::vec3 CameraController::lastInBand(const glm::vec3& a, const glm::vec3& b) const {
    for (int i = 0; i < 10; ++i) {
        float t = static_cast<float>(i) * 0.1f;
        // Steps back one tenth: if the sample at 0.4 is the first outside, the point at 0.3 is
        // returned. If a itself is outside, a is returned.
        if (outOfBand(a + (b - a) * t)) return a + (b - a) * std::max(t - 0.1f, 0.0f);
    }
    return b;
}

void CameraController::PinchBy(float diff) {
    wb::Transform* zt = _zoomTarget.get();
    if (!zt) return;
    float d = glm::length(zt->position());
    const glm::vec3 before = zt->position();
    // At a limit only movement back inwards is accepted. A diff of 30 moves the target 2 units
    // backwards along its forward axis.
    if ((diff > 0 && d < _zoomMax) || (diff < 0 && d > _zoomMin))
        zt->setPosition(zt->position() + zt->forward() * (diff / -15.0f));
    if (outOfBand(zt->position())) {
        wb::Camera* cam = _camera.get();
        // The camera trails the zoom target; without one, search from where the target was.
        glm::vec3 from = cam ? cam->transform().position() : before;
        glm::vec3 to = zt->position();
        for (int i = 0; i < 10; ++i) {
            float t = static_cast<float>(i) * 0.1f;
            if (outOfBand(from + (to - from) * t)) {
                zt->setPosition(from + (to - from) * std::max(t - 0.1f, 0.0f));
                break;
            }
        }
    }
}

void CameraController::WheelBy(float wheel) {
    wb::Transform* zt = _zoomTarget.get();
    if (!zt || wheel == 0) return;
    float d = glm::length(zt->position());
    if (wheel < 0 && d < _zoomMax)
        zt->setPosition(zt->position() - zt->forward());
    else if (wheel > 0 && d > _zoomMin)
        zt->setPosition(zt->position() + zt->forward());
    ZoomMovement(wheel * 5.0f);
}

void CameraController::CameraZoom() {
    if (wb::Input::touchCount() == 2) {
        const wb::Touch& a = wb::Input::getTouch(0);
        const wb::Touch& b = wb::Input::getTouch(1);
        // Last frame's positions, so diff is the old spread minus the new: 200 pixels closing to
        // 170 gives 30.
        glm::vec2 pa = a.position - a.deltaPosition, pb = b.position - b.deltaPosition;
        float diff = glm::length(pa - pb) - glm::length(a.position - b.position);
        PinchBy(diff);
    }
    WheelBy(wb::Input::mouseScrollDelta());
}

void CameraController::ZoomMovement(float zoomAmt) {
    wb::Transform* zt = _zoomTarget.get();
    if (!zt) return;
    glm::vec3 p = zt->position(), fw = zt->forward();
    // The step grows with height: 0.1 at height 20 moves 2 units. A step reaching a height limit
    // is dropped whole, while one leaving the distance band is only shortened.
    glm::vec3 q = p + fw * zoomAmt * p.y;
    if (q.y >= static_cast<float>(_maximumHeight) || q.y <= static_cast<float>(_minimumHeight)) return;
    if (outOfBand(q)) q = lastInBand(p, q);
    zt->setPosition(q);
}
