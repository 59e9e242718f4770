/*
 * Two components that take the main camera's position and move or turn their own object by it,
 * looking the camera up again while their reference is empty.
 */
#include "game/control/FaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void FollowCamera::awake() {
    _camera = wb::Ref<wb::Camera>(wb::Camera::main());
}

void FollowCamera::fixedUpdate() {
    if (!_camera) _camera = wb::Ref<wb::Camera>(wb::Camera::main());
    wb::Camera* cam = _camera.get();
    if (!cam) return;
    const glm::vec3 c = cam->transform().position();
    move = glm::vec3(c.x, transform().position().y, c.z);
    transform().setPosition(move);
}

void FaceCamera::awake() {
    _camera = wb::Ref<wb::Camera>(wb::Camera::main());
}

void FaceCamera::update() {
    if (!_camera) _camera = wb::Ref<wb::Camera>(wb::Camera::main());
    // Without a camera the object keeps its last rotation.
    if (wb::Camera* cam = _camera.get()) transform().lookAt(cam->transform().position());
}
