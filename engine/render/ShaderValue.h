// One value a shader parameter can hold: float, int, vector, matrix, a short vector array or a texture.
#pragma once

#include <array>
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace wb {

class Texture;

/// Kind of a shader parameter value.
enum class ShaderValueType { Float, Int, Vector, Matrix, VectorArray, Texture };

/// A shader parameter value. Numbers live in data: a float in data[0].x, a vector in data[0], a matrix in
/// its four columns, an array in its first count entries.
struct ShaderValue {
    ShaderValueType type = ShaderValueType::Float;  ///< what the value is
    std::array<glm::vec4, 4> data{};                ///< the numbers
    int count = 1;                                  ///< entries used by a vector array (1..4)
    std::shared_ptr<Texture> texture;               ///< the texture of a Texture value (may be null)

    /// A float value.
    static ShaderValue ofFloat(float v);
    /// An int value.
    static ShaderValue ofInt(int v);
    /// A vector (or colour) value.
    static ShaderValue ofVector(const glm::vec4& v);
    /// A matrix value.
    static ShaderValue ofMatrix(const glm::mat4& m);
    /// Up to four vectors (more are dropped).
    static ShaderValue ofVectors(const glm::vec4* v, int count);
    /// A texture value.
    static ShaderValue ofTexture(std::shared_ptr<Texture> texture);
};

}  // namespace wb
