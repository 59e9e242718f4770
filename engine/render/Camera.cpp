/*
 * Keeps a process-wide list of the enabled cameras and turns a transform and lens settings into
 * matrices and pixel-to-world conversions. Enabling enters the camera in both that list and its
 * scene's RenderSystem, and disabling takes it out of both. A scene move touches only the
 * RenderSystem entries, because the list spans scenes. The conversions share outputSize() and one
 * view-projection matrix, so they stay inverses of each other.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"

namespace wb {
namespace {

// Non-owning pointers in the order the cameras were enabled; main() depends on that order for both
// of its choices.
std::vector<Camera*>& liveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera* Camera::main() {
    const auto& cameras = liveCameras();
    for (Camera* c : cameras) {
        if (c->gameObject().compareTag("MainCamera")) return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::onEnable() {
    liveCameras().push_back(this);
    scene().system<RenderSystem>().addCamera(this);
}

void Camera::onDisable() {
    auto& cameras = liveCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->removeCamera(this);
}

void Camera::onSceneMoved(Scene& from, Scene& to) {
    // A disabled camera is in no render system, so there is nothing to move.
    if (!isActiveAndEnabled()) return;
    if (auto* rs = from.findSystem<RenderSystem>()) rs->removeCamera(this);
    to.system<RenderSystem>().addCamera(this);
}

void Camera::setFieldOfView(float degrees) {
    // At 0 or 180 degrees the tangent behind the projection becomes zero or unbounded.
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::setPixelSize(int width, int height) {
    pixelWidth_ = width;
    pixelHeight_ = height;
}

glm::vec2 Camera::outputSize() const {
    int w = pixelWidth_, h = pixelHeight_;
    // Before the first frame the window's drawable is the best guess of the output.
    if ((w <= 0 || h <= 0) && GraphicsDevice::current()) {
        w = GraphicsDevice::current()->drawableWidth();
        h = GraphicsDevice::current()->drawableHeight();
    }
    // The 1x1 fallback keeps aspect() and the pixel conversions from dividing by zero.
    if (w <= 0 || h <= 0) return {1.0f, 1.0f};
    return {static_cast<float>(w), static_cast<float>(h)};
}

float Camera::aspect() const {
    const glm::vec2 size = outputSize();
    return size.x / size.y;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The conjugate inverts the rotation only while the quaternion has unit length.
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    const glm::mat4 worldToCamera = rotation * glm::translate(glm::mat4(1.0f), -t.position());
    // The camera looks down +Z in the left-handed world; GL's eye looks down -Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * worldToCamera;
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView_), aspect(), near_, far_);
}

Ray Camera::screenPointToRay(float x, float y) const {
    const glm::vec2 size = outputSize();
    // On an 800x600 output, pixel (200, 150) becomes (-0.5, 0.5); y is negated because pixels
    // count downwards.
    const glm::vec2 ndc(x / size.x * 2.0f - 1.0f, 1.0f - y / size.y * 2.0f);
    const glm::mat4 inv = glm::inverse(viewProjectionMatrix());
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - transform().position(), transform().forward());
    // clip.w is zero in the plane through the eye, where no pixel exists. Behind the camera it is
    // negative and mirrors x and y, so callers should check z first.
    if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, depth};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const glm::vec2 size = outputSize();
    return {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y, depth};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const Ray ray = screenPointToRay(screen.x, screen.y);
    // The ray starts on the near plane; step along it until the depth along forward equals screen.z.
    const glm::vec3 forward = transform().forward();
    const glm::vec3 eye = transform().position();
    const float along = glm::dot(ray.direction, forward);
    if (std::abs(along) < 1e-8f) return eye;
    // With the near plane at 0.3 and screen.z 10, the centre ray needs t = 9.7. Slanted rays have
    // a smaller along and go further, reaching the same flat plane.
    const float t = (screen.z - glm::dot(ray.origin - eye, forward)) / along;
    return ray.point(t);
}

}  // namespace wb
