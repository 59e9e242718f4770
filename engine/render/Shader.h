// GLSL ES 3.00 programs and the global shader parameters every program can read.
//
// Shaders live in assets/shaders as <name>.vert and <name>.frag. The loader writes the "#version 300 es"
// line itself (a #version line in the file is dropped), defines WB_VERTEX or WB_FRAGMENT, and expands
// `#include "file.glsl"` lines (relative to assets/shaders, each file once per stage). Compile errors
// are logged as "Shader '<name>': <file>:<line>: <message>". A line `#pragma wb_queue transparent` (or
// additive) sets the queue a material of this shader starts in.
//
// Parameters are matched by uniform name: at each draw a uniform takes the material's value when the
// material has one, else the global of that name (Shader::setGlobal*), else it keeps its last value
// (zero at first). The renderer's own per-frame and per-object values are globals named "wb_*".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/render/ShaderValue.h"

namespace wb {

/// Which pass a material draws in, and with which blending.
enum class RenderQueue {
    Opaque,       ///< no blending, writes depth, drawn first
    Transparent,  ///< alpha blending, no depth writes, sorted back to front
    Additive      ///< added to what is there, no depth writes, drawn last
};

/// A linked GL program with its uniform table.
class Shader {
  public:
    /// One active uniform of the program.
    struct Uniform {
        int location;       ///< GL location
        unsigned int type;  ///< GL type (GL_FLOAT_VEC4, GL_SAMPLER_2D, ...)
        int size;           ///< array length (1 for plain uniforms)
        int propertyId;     ///< interned name (see propertyToId), without any "[0]"
        int textureUnit;    ///< unit for samplers, -1 otherwise
    };

    /// The shader "name" from assets/shaders/<name>.vert and .frag, loaded once and shared; logs and
    /// returns null when a file is missing or does not compile.
    static std::shared_ptr<Shader> find(const std::string& name);
    /// A program from source text (includes resolve under assets/shaders); logs and returns null on error.
    /// Messages name the stages' files as given, or <name>.vert and <name>.frag. Without a current device
    /// the shader keeps its sources and compiles at first use (so headless game logic can load materials).
    static std::shared_ptr<Shader> fromSource(const std::string& name, std::string_view vertexSource,
                                              std::string_view fragmentSource,
                                              const std::string& vertexFile = "",
                                              const std::string& fragmentFile = "");

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// The name it was loaded under.
    const std::string& name() const { return name_; }
    /// The GL program name (compiling first if it is pending); 0 when it failed.
    unsigned int program() const;
    /// The queue materials of this shader start in.
    RenderQueue defaultQueue() const { return defaultQueue_; }
    /// The program's active uniforms (compiling first if pending).
    const std::vector<Uniform>& uniforms() const;
    /// True when the program reads the named uniform.
    bool hasUniform(std::string_view name) const;
    /// Makes this the current program.
    void use() const;

    /// A small stable integer for a parameter name (the same name always gives the same id).
    static int propertyToId(std::string_view name);
    /// The name of an interned id ("" for an unknown id).
    static const std::string& propertyName(int id);

    /// Sets a global float parameter.
    static void setGlobalFloat(std::string_view name, float value);
    /// Sets a global int parameter.
    static void setGlobalInt(std::string_view name, int value);
    /// Sets a global colour parameter (read as a vec4).
    static void setGlobalColor(std::string_view name, const Color& value);
    /// Sets a global vector parameter.
    static void setGlobalVector(std::string_view name, const glm::vec4& value);
    /// Sets a global matrix parameter.
    static void setGlobalMatrix(std::string_view name, const glm::mat4& value);
    /// Sets a global array of up to four vectors.
    static void setGlobalVectorArray(std::string_view name, const glm::vec4* values, int count);
    /// Sets a global texture parameter.
    static void setGlobalTexture(std::string_view name, std::shared_ptr<class Texture> texture);
    /// A global float (0 when unset or not a number).
    static float getGlobalFloat(std::string_view name);
    /// A global int (0 when unset).
    static int getGlobalInt(std::string_view name);
    /// A global colour (black, alpha 0, when unset).
    static Color getGlobalColor(std::string_view name);
    /// A global vector (zero when unset).
    static glm::vec4 getGlobalVector(std::string_view name);
    /// True when a global of this name has been set.
    static bool hasGlobal(std::string_view name);
    /// Forgets every global (between tests, or when a scene wants a clean slate).
    static void clearGlobals();
    /// Engine use: the global with this id, or null.
    static const ShaderValue* global(int propertyId);
    /// Engine use: sets a global by id (the renderer's per-object values go through here each draw).
    static void setGlobal(int propertyId, const ShaderValue& value);

    /// Engine use: uploads one value to a uniform of the currently bound program.
    static void uploadUniform(const Uniform& uniform, const ShaderValue& value);

  private:
    Shader() = default;
    bool compile() const;

    std::string name_;
    std::string vertexSource_, fragmentSource_, vertexFile_, fragmentFile_;
    mutable bool pending_ = false;
    mutable unsigned int program_ = 0;
    mutable RenderQueue defaultQueue_ = RenderQueue::Opaque;
    mutable std::vector<Uniform> uniforms_;
    mutable unsigned int generation_ = 0;
};

}  // namespace wb
