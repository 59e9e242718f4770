/*
 * Every frame the rig turns by RotateAmount and eases toward MovePos, while the camera it carries
 * eases toward a target point placed by ZoomAmount. These three values are statics of OrbitalInput
 * and are the only link to the pointer handling. awake must run first, because it derives both
 * ends of the zoom path from the camera's starting local pose.
 */
#include "game/solar/OrbitalCamera.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/solar/OrbitalInput.h"

namespace {

// On a portrait screen the rig's camera stands back by height over width, so the system keeps its
// width on screen instead of being cut to a sliver.
float portraitFactor() {
    const float w = static_cast<float>(wb::Screen::width()), h = static_cast<float>(wb::Screen::height());
    // A 1080 by 1920 screen gives about 1.78; landscape, square or zero width gives 1.
    return w > 0.0f && h > w ? h / w : 1.0f;
}

}  // namespace

void OrbitalCamera::awake() {
    _resetPos = transform().position();
    if (!_camera)
        if (auto* cam = gameObject().getComponentInChildren<wb::Camera>(true)) _camera = &cam->transform();
    wb::Transform* cam = _camera.get();
    if (!cam) return;
    const glm::vec3 local = cam->localPosition();
    const glm::vec3 forward = cam->localRotation() * glm::vec3(0, 0, 1);
    // The zoom path runs 860 units along the camera's own z axis, so zoom 0.5 lies 270 units
    // behind the starting position.
    _zoomStart = local + forward * 160.0f;
    _zoomEnd = local - forward * 700.0f;
    const glm::vec3 zoomed =
        (_zoomStart + (_zoomEnd - _zoomStart) * std::clamp(OrbitalInput::ZoomAmount, 0.0f, 1.0f)) *
        portraitFactor();
    cam->setLocalPosition(zoomed);
    if (wb::Transform* target = _cameraTarget.get()) target->setLocalPosition(zoomed);
}

void OrbitalCamera::ResetPosition() {
    OrbitalInput::MovePos = _resetPos;
}

float OrbitalCamera::Distance() const {
    wb::Transform* cam = _camera.get();
    return cam ? glm::distance(cam->position(), transform().position()) : 0.0f;
}

void OrbitalCamera::update() {
    wb::Transform* target = _cameraTarget.get();
    if (target)
        target->setLocalPosition(
            (_zoomStart + (_zoomEnd - _zoomStart) * std::clamp(OrbitalInput::ZoomAmount, 0.0f, 1.0f)) *
            portraitFactor());
    transform().rotate(glm::vec3(0, 1, 0), OrbitalInput::RotateAmount);
    const float scale = wb::Time::timeScale();
    // Dividing by the time scale keeps the easing in real time: at scale 2, a deltaTime of 1/30
    // gives f of about 0.117, as 1/60 does at scale 1. The upper clamp prevents overshoot on a
    // long frame, and a scale of 0 freezes pan and zoom.
    const float f = scale > 0.0f ? std::clamp(wb::Time::deltaTime() * _moveLerp / scale, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 rig = transform().position();
    transform().setPosition(rig + (OrbitalInput::MovePos - rig) * f);
    if (wb::Transform* cam = _camera.get(); cam && target)
        cam->setPosition(cam->position() + (target->position() - cam->position()) * f);
}
