/*
 * Packs each kind of parameter value into one ShaderValue, so numbers of any kind travel in the
 * same four vec4 slots, and type tells a reader how to take them back out. Slots a factory leaves
 * alone keep their zero default.
 */
#include "engine/render/ShaderValue.h"

#include <algorithm>

namespace wb {

ShaderValue ShaderValue::ofFloat(float v) {
    ShaderValue s;
    s.type = ShaderValueType::Float;
    s.data[0] = glm::vec4(v, 0.0f, 0.0f, 0.0f);
    return s;
}

// The int is held as a float, exact only up to 2^24: 16777217 is stored as 16777216.
ShaderValue ShaderValue::ofInt(int v) {
    ShaderValue s;
    s.type = ShaderValueType::Int;
    s.data[0] = glm::vec4(static_cast<float>(v), 0.0f, 0.0f, 0.0f);
    return s;
}

ShaderValue ShaderValue::ofVector(const glm::vec4& v) {
    ShaderValue s;
    s.type = ShaderValueType::Vector;
    s.data[0] = v;
    return s;
}

ShaderValue ShaderValue::ofMatrix(const glm::mat4& m) {
    ShaderValue s;
    s.type = ShaderValueType::Matrix;
    for (int c = 0; c < 4; ++c)
        s.data[static_cast<size_t>(c)] = m[c];
    return s;
}

ShaderValue ShaderValue::ofVectors(const glm::vec4* v, int count) {
    ShaderValue s;
    s.type = ShaderValueType::VectorArray;
    // A count of 6 becomes 4, and a negative one 0, in which case v is never read.
    s.count = std::clamp(count, 0, 4);
    for (int i = 0; i < s.count; ++i)
        s.data[static_cast<size_t>(i)] = v[i];
    return s;
}

ShaderValue ShaderValue::ofTexture(std::shared_ptr<Texture> texture) {
    ShaderValue s;
    s.type = ShaderValueType::Texture;
    s.texture = std::move(texture);
    return s;
}

}  // namespace wb
