// A shader with named parameter values and the render state of its queue.
//
// Material files live at assets/materials/<resource path>.json:
//   {
//     "shader": "terrain",                 // assets/shaders/terrain.vert + .frag
//     "queue": "opaque",                   // optional: opaque | transparent | additive (else the shader's)
//     "cull": "back",                      // optional: back | front | off
//     "params": {
//       "_Roughness": 0.4,                 // number -> float
//       "_RockA": "#4a4038",               // "#RRGGBB" or "#RRGGBBAA" -> colour
//       "_Tint": [1.0, 0.5, 0.2, 1.0],     // 3 or 4 numbers -> colour / vector (alpha 1 when 3)
//       "_Octaves": {"int": 3},            // int
//       "_MainTex": {"texture": "textures/rock.png"}  // 2D texture under assets/
//     }
//   }
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValue.h"

namespace wb {

class Texture;

/// Which faces are culled.
enum class CullMode { Back, Front, Off };

/// Shader plus parameters. Copyable: a copy shares the shader and textures but owns its values, which is
/// how a renderer gets its own instance when game code changes one object's look.
class Material {
  public:
    /// A material of the shader with no parameters set, in the shader's default queue.
    explicit Material(std::shared_ptr<Shader> shader);

    /// The shared material at a resource path ("PlanetMaterials/Core/Rock"), loaded once; logs and
    /// returns null when the file is missing or malformed or its shader fails.
    static std::shared_ptr<Material> load(const std::string& resourcePath);
    /// A material from the JSON text of a material file; logs (naming nameForLog) and returns null on error.
    static std::shared_ptr<Material> fromJson(std::string_view json, const std::string& nameForLog);
    /// Forgets every loaded material (the next load reads the files again).
    static void clearCache();

    /// Name (the resource path for loaded materials).
    const std::string& name() const { return name_; }
    /// Renames.
    void setName(std::string name) { name_ = std::move(name); }
    /// The shader (never null for a constructed material).
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    /// Swaps the shader, keeping parameter values.
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
    /// The pass this material draws in.
    RenderQueue queue() const { return queue_; }
    /// Moves the material to another pass.
    void setQueue(RenderQueue queue) { queue_ = queue; }
    /// Face culling.
    CullMode cullMode() const { return cull_; }
    /// Sets face culling.
    void setCullMode(CullMode cull) { cull_ = cull; }

    /// Sets a float parameter.
    void setFloat(std::string_view name, float value);
    /// Sets an int parameter.
    void setInt(std::string_view name, int value);
    /// Sets a colour parameter.
    void setColor(std::string_view name, const Color& value);
    /// Sets a vector parameter.
    void setVector(std::string_view name, const glm::vec4& value);
    /// Sets a texture parameter (2D, 3D or cube map; null unbinds).
    void setTexture(std::string_view name, std::shared_ptr<Texture> texture);
    /// A float parameter, or fallback when unset.
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    /// An int parameter, or fallback when unset.
    int getInt(std::string_view name, int fallback = 0) const;
    /// A colour parameter, or fallback when unset.
    Color getColor(std::string_view name, const Color& fallback = Color::white()) const;
    /// A vector parameter, or fallback when unset.
    glm::vec4 getVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    /// A texture parameter, or null.
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    /// True when the material sets this parameter itself.
    bool hasProperty(std::string_view name) const;
    /// Copies every parameter of another material into this one (keeping this one's shader).
    void copyPropertiesFrom(const Material& other);

    /// Engine use: binds the program, uploads parameters (own, then globals) and sets blend, depth and cull
    /// state for the queue. Returns false when there is nothing to draw with.
    bool apply() const;

  private:
    const ShaderValue* find(int propertyId) const;
    void set(std::string_view name, ShaderValue value);

    std::string name_;
    std::shared_ptr<Shader> shader_;
    RenderQueue queue_ = RenderQueue::Opaque;
    CullMode cull_ = CullMode::Back;
    std::vector<std::pair<int, ShaderValue>> values_;
};

}  // namespace wb
