// Draws a cube map behind everything else in the frame.
#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

#include "engine/render/CubeMap.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace wb {

/// The sky pass: a cube around the camera drawn at the far plane with the skybox shader.
class Skybox {
  public:
    /// Loads shaders/skybox; draw does nothing if it failed (logged by the loader).
    Skybox();

    /// The cube map drawn (null draws nothing).
    const std::shared_ptr<CubeMap>& cubeMap() const { return cubeMap_; }
    /// Sets the cube map.
    void setCubeMap(std::shared_ptr<CubeMap> cubeMap) { cubeMap_ = std::move(cubeMap); }
    /// Brightness multiplier.
    void setIntensity(float intensity) { intensity_ = intensity; }

    /// Draws with the camera's GL view matrix (translation ignored) and projection; depth-tests against
    /// what is drawn, writes no depth.
    void draw(const glm::mat4& view, const glm::mat4& projection);

  private:
    std::shared_ptr<Shader> shader_;
    std::shared_ptr<Mesh> cube_;
    std::shared_ptr<CubeMap> cubeMap_;
    float intensity_ = 1.0f;
};

}  // namespace wb
