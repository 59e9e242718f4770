// The eye the scene is drawn from: a perspective projection on the object's transform.
//
// The world is left-handed (+X right, +Y up, +Z forward) and the camera looks along its transform's +Z;
// its view matrix flips Z so GL gets the right-handed eye space it expects. Screen points are in pixels
// of the output (window drawable) with the origin at the TOP-left corner.
#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace wb {

/// What a camera clears to before drawing.
enum class CameraClear {
    Skybox,      ///< the render system's sky (the background colour when there is none)
    SolidColor,  ///< the background colour
    DepthOnly    ///< keep the colour, clear depth
};

/// A perspective camera component.
class Camera : public Component {
  public:
    /// The main camera: the first enabled one tagged "MainCamera", else the first enabled one; null if none.
    static Camera* main();

    /// Vertical field of view in degrees.
    float fieldOfView() const { return fieldOfView_; }
    /// Sets the vertical field of view in degrees (clamped to 1..179).
    void setFieldOfView(float degrees);
    /// Near clip distance in world units.
    float nearClipPlane() const { return near_; }
    /// Sets the near clip distance (> 0).
    void setNearClipPlane(float d) { near_ = d > 1e-5f ? d : 1e-5f; }
    /// Far clip distance in world units.
    float farClipPlane() const { return far_; }
    /// Sets the far clip distance.
    void setFarClipPlane(float d) { far_ = d; }
    /// How the frame is cleared.
    CameraClear clearFlags() const { return clear_; }
    /// Sets how the frame is cleared.
    void setClearFlags(CameraClear clear) { clear_ = clear; }
    /// Background colour (solid clears, and skybox clears without a sky).
    const Color& backgroundColor() const { return background_; }
    /// Sets the background colour.
    void setBackgroundColor(const Color& c) { background_ = c; }
    /// Layers drawn: bit n set draws objects on layer n (all by default).
    std::uint32_t cullingMask() const { return cullingMask_; }
    /// Sets the layers drawn.
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }

    /// Output width in pixels (set by the render system each frame, or by setPixelSize).
    int pixelWidth() const { return pixelWidth_; }
    /// Output height in pixels.
    int pixelHeight() const { return pixelHeight_; }
    /// Sets the output size the screen-point functions and the aspect use.
    void setPixelSize(int width, int height);
    /// Width over height of the output.
    float aspect() const;

    /// World-to-eye matrix for GL (Z flipped into a right-handed eye space).
    glm::mat4 viewMatrix() const;
    /// GL projection matrix (clip z -1..1).
    glm::mat4 projectionMatrix() const;
    /// projectionMatrix() * viewMatrix().
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    /// The ray from the camera through a pixel (x right, y down from the top-left corner).
    Ray screenPointToRay(float x, float y) const;
    /// A world point on screen: x, y in pixels from the top-left, z its distance in front of the camera
    /// along its forward axis (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    /// The world point at pixel (x, y) from the top-left and distance z in front of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    glm::vec2 outputSize() const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    CameraClear clear_ = CameraClear::Skybox;
    Color background_ = Color(0.0f, 0.0f, 0.0f, 1.0f);
    std::uint32_t cullingMask_ = 0xffffffffu;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

}  // namespace wb
