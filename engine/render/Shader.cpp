/*
 * Turns GLSL sources into programs and carries values to their uniforms. find() loads and caches
 * by name, and fromSource() keeps the sources so that program() can compile late or again after a
 * context change. Compiling goes through expand(), which pastes includes and tracks lines for
 * error messages, and then lists the active uniforms. Process-wide tables give each property name
 * a small integer id, under which global values are stored and uniforms are matched.
 */
#include "engine/render/Shader.h"

#include "engine/render/RenderStats.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace wb {
namespace {

// The two members mirror each other: names[ids[n]] is n. Entries are not removed, so ids run from
// 0 without gaps and can index the table of globals.
struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

// A function-local static exists from its first use, so ids can be taken even while other statics
// are being constructed.
PropertyTable& properties() {
    static PropertyTable t;
    return t;
}

// Indexed by property id. An empty slot means not set, which is different from a value of zero.
std::vector<std::optional<ShaderValue>>& globals() {
    static std::vector<std::optional<ShaderValue>> g;
    return g;
}

// Returns a view into the caller's text, valid only as long as that text. The carriage return is
// cut for files with Windows line ends.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// For a preprocessor line "#  word rest", the rest after the directive word; nothing otherwise.
std::optional<std::string_view> directive(std::string_view line, std::string_view word) {
    line = trimmed(line);
    if (line.empty() || line.front() != '#') return std::nullopt;
    line = trimmed(line.substr(1));
    if (line.substr(0, word.size()) != word) return std::nullopt;
    std::string_view rest = line.substr(word.size());
    // The word must end here, so "#includes" is not taken for "include", while a quote straight
    // after the word is accepted.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t' && rest.front() != '"')
        return std::nullopt;
    return trimmed(rest);
}

// The file name of an include line ("#include \"common.glsl\""), or nothing.
std::optional<std::string> includeTarget(std::string_view line) {
    auto rest = directive(line, "include");
    // The size check matters for a lone quote, which is both front and back and would make the
    // length below wrap round.
    if (!rest || rest->size() < 2 || rest->front() != '"' || rest->back() != '"') return std::nullopt;
    return std::string(rest->substr(1, rest->size() - 2));
}

// Reads a decimal number at the start of s and moves past it.
bool readNumber(std::string_view& s, unsigned long& out) {
    // "12(5)" gives 12 and leaves "(5)". Without a digit it returns false, sets out to 0 and
    // leaves s where it was.
    size_t n = 0;
    out = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9')
        out = out * 10 + static_cast<unsigned long>(s[n++] - '0');
    s.remove_prefix(n);
    return n > 0;
}

// The source of one stage after includes are expanded, with the file behind each GLSL source-string
// number so compiler messages can name the file.
struct Assembled {
    std::string text;
    std::vector<std::string> files;
    // Turns false at the first include that fails, but expansion goes on, so one run reports all
    // of them.
    bool ok = true;
};

// Appends a file to out and calls itself for each include. All levels share seen, so an included
// file is pasted once per stage; this stands in for include guards and ends circular includes.
void expand(const std::string& fileName, std::string_view source, Assembled& out, std::set<std::string>& seen,
            int depth) {
    // The position in files doubles as the source-string number that the compiler reports back.
    const int fileIndex = static_cast<int>(out.files.size());
    out.files.push_back(fileName);
    std::istringstream in{std::string(source)};
    std::string line;
    int lineNumber = 0;
    // GLSL ES 3.00: "#line L S" makes the next line L of source string S.
    out.text += fmt::format("#line 1 {}\n", fileIndex);
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto target = includeTarget(line)) {
            const std::string& included = *target;
            // The root is depth 0, so files down to depth 8 may include others; a file at depth 9
            // is still pasted, but its own includes are errors.
            if (depth > 8) {
                Log::error(fmt::format("Shader: {}:{}: includes nested too deeply", fileName, lineNumber));
                out.ok = false;
            } else if (seen.insert(included).second) {
                std::string text;
                if (!Resources::readFile(Resources::path("shaders/" + included), text)) {
                    Log::error(
                        fmt::format("Shader: {}:{}: cannot include '{}'", fileName, lineNumber, included));
                    out.ok = false;
                } else {
                    expand(included, text, out, seen, depth + 1);
                }
            }
            out.text += fmt::format("#line {} {}\n", lineNumber + 1, fileIndex);
            continue;
        }
        // compileStage() writes the only version line. The one in the file is blanked, not
        // dropped, to keep the line count right.
        if (directive(line, "version")) line.clear();
        out.text += line;
        out.text += '\n';
    }
}

// Rewrites "0:12(5): error: ..." (Mesa) or "ERROR: 0:12: ..." (most others) as "<file>:12: ...".
void logCompileErrors(const std::string& shaderName, const std::string& stage, const std::string& log,
                      const std::vector<std::string>& files) {
    std::istringstream in(log);
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        any = true;
        std::string_view s = line;
        for (std::string_view prefix : {"ERROR: ", "WARNING: "}) {
            if (s.substr(0, prefix.size()) == prefix) s.remove_prefix(prefix.size());
        }
        unsigned long file = 0, lineNo = 0;
        bool located = readNumber(s, file) && !s.empty() && s.front() == ':';
        if (located) {
            s.remove_prefix(1);
            located = readNumber(s, lineNo);
        }
        if (located && !s.empty() && s.front() == '(') {
            const size_t close = s.find(')');
            if (close != std::string_view::npos) s.remove_prefix(close + 1);
        }
        if (located && !s.empty() && s.front() == ':') {
            s = trimmed(s.substr(1));
            // A source-string number beyond the list falls back to the stage name.
            const std::string fileName = file < files.size() ? files[file] : stage;
            Log::error(fmt::format("Shader '{}': {}:{}: {}", shaderName, fileName, lineNo, s));
        } else {
            // A line that does not fit either pattern is logged whole, with its prefix.
            Log::error(fmt::format("Shader '{}' ({}): {}", shaderName, stage, line));
        }
    }
    // Some drivers may give an empty log; the failure must still be reported.
    if (!any) Log::error(fmt::format("Shader '{}': {} stage failed to compile", shaderName, stage));
}

// Returns a shader object the caller must delete, or 0 after logging the reason.
GLuint compileStage(const std::string& shaderName, GLenum stage, const std::string& fileName,
                    std::string_view source) {
    Assembled a;
    std::set<std::string> seen;
    // The version must come before everything else in the text, so it is written ahead of any file
    // content.
    a.text = "#version 300 es\n";
    // Lets one included file hold code for both stages and choose by macro.
    a.text += stage == GL_VERTEX_SHADER ? "#define WB_VERTEX 1\n" : "#define WB_FRAGMENT 1\n";
    // GLSL ES 3.00 has no default precision for floats in fragment shaders, nor for sampler3D in
    // either stage.
    a.text += "precision highp float;\nprecision highp int;\nprecision mediump sampler3D;\n";
    expand(fileName, source, a, seen, 0);
    if (!a.ok) return 0;

    const GLuint shader = glCreateShader(stage);
    const char* text = a.text.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero and can be 0, so at least one byte is
        // kept.
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        // Cuts at the first zero; if there is none, find() returns the largest size and min()
        // keeps the whole log.
        log.resize(std::min(log.size(), log.find('\0')));
        logCompileErrors(shaderName, stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log, a.files);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Keep in step with the sampler cases of uploadUniform(): only types named here are given a
// texture unit.
bool isSampler(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE;
}

// Emptied when the context generation changes. Shaders still held elsewhere live on and rebuild
// themselves through program(), but find() then returns a new object for the same name.
std::map<std::string, std::shared_ptr<Shader>>& shaderCache() {
    static std::map<std::string, std::shared_ptr<Shader>> cache;
    static unsigned int generation = 0;
    if (generation != GraphicsDevice::contextGeneration()) {
        cache.clear();
        generation = GraphicsDevice::contextGeneration();
    }
    return cache;
}

}  // namespace

std::shared_ptr<Shader> Shader::find(const std::string& name) {
    auto& cache = shaderCache();
    auto it = cache.find(name);
    // May be null, for a shader that failed to compile before.
    if (it != cache.end()) return it->second;
    std::string vertex, fragment;
    const std::string vertexFile = name + ".vert", fragmentFile = name + ".frag";
    // A failed read is not cached, so the next call tries the files again.
    if (!Resources::readFile(Resources::path("shaders/" + vertexFile), vertex) ||
        !Resources::readFile(Resources::path("shaders/" + fragmentFile), fragment)) {
        Log::error(fmt::format("Shader '{}': cannot read shaders/{} and shaders/{}", name, vertexFile,
                               fragmentFile));
        return nullptr;
    }
    // A failure is cached too, so a broken shader is reported once rather than every frame.
    auto shader = fromSource(name, vertex, fragment);
    cache[name] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::fromSource(const std::string& name, std::string_view vertexSource,
                                           std::string_view fragmentSource, const std::string& vertexFile,
                                           const std::string& fragmentFile) {
    std::shared_ptr<Shader> shader(new Shader());
    shader->name_ = name;
    shader->vertexSource_ = vertexSource;
    shader->fragmentSource_ = fragmentSource;
    // Names used in messages; they need not exist on disk when the source is passed in.
    shader->vertexFile_ = vertexFile.empty() ? name + ".vert" : vertexFile;
    shader->fragmentFile_ = fragmentFile.empty() ? name + ".frag" : fragmentFile;
    // The queue pragma must be known before any material takes its default from it.
    for (std::string_view source :
         {std::string_view(shader->vertexSource_), std::string_view(shader->fragmentSource_)}) {
        std::istringstream in{std::string(source)};
        std::string line;
        while (std::getline(in, line)) {
            auto rest = directive(line, "pragma");
            if (!rest || rest->substr(0, 8) != "wb_queue") continue;
            const std::string_view queue = trimmed(rest->substr(8));
            if (queue == "transparent") shader->defaultQueue_ = RenderQueue::Transparent;
            if (queue == "additive") shader->defaultQueue_ = RenderQueue::Additive;
            if (queue == "opaque") shader->defaultQueue_ = RenderQueue::Opaque;
        }
    }
    shader->pending_ = true;
    // Without a device the shader is returned uncompiled and program() finishes the work later.
    // With one, a compile failure shows at once as null.
    if (GraphicsDevice::current() && !shader->compile()) return nullptr;
    return shader;
}

// Compiles on demand, hence the const method that changes state. After a failed build it returns 0
// and does not try again.
unsigned int Shader::program() const {
    // A program from a context that has closed is rebuilt from the kept sources in the current one.
    if (program_ && generation_ != GraphicsDevice::contextGeneration()) {
        // Forgotten rather than deleted, since the name belonged to the closed context.
        program_ = 0;
        pending_ = true;
    }
    if (pending_ && GraphicsDevice::current()) compile();
    return program_;
}

const std::vector<Shader::Uniform>& Shader::uniforms() const {
    // Called for its side effect: it brings the list up to date before it is handed out.
    program();
    return uniforms_;
}

bool Shader::compile() const {
    // Cleared first, so a failure is not repeated on every call of program().
    pending_ = false;
    const GLuint vs = compileStage(name_, GL_VERTEX_SHADER, vertexFile_, vertexSource_);
    // Compiled even if the vertex stage failed, so errors of both are logged together.
    const GLuint fs = compileStage(name_, GL_FRAGMENT_SHADER, fragmentFile_, fragmentSource_);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; GL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        log.resize(std::min(log.size(), log.find('\0')));
        Log::error(fmt::format("Shader '{}': link failed: {}", name_, log));
        glDeleteProgram(program);
        return false;
    }

    program_ = program;
    generation_ = GraphicsDevice::contextGeneration();
    uniforms_.clear();
    // glUniform1i below writes to the program in use, so this one must be current.
    glUseProgram(program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(buffer), &length, &size, &type, buffer);
        std::string uniformName(buffer, static_cast<size_t>(length));
        const int location = glGetUniformLocation(program, uniformName.c_str());
        if (location < 0) continue;  // members of uniform blocks
        // GL lists an array as "wb_PointLightPos[0]". The bracket is cut so the id equals the one
        // setGlobal() uses, but only after the location was looked up by the full name.
        const size_t bracket = uniformName.find('[');
        if (bracket != std::string::npos) uniformName.resize(bracket);
        Uniform u{location, type, size, propertyToId(uniformName), -1};
        if (isSampler(type)) {
            // Units are handed out in listing order and stay fixed for this program: two samplers
            // get 0 and 1. Later uploads only bind a texture to the unit.
            u.textureUnit = nextUnit++;
            glUniform1i(location, u.textureUnit);
        }
        uniforms_.push_back(u);
    }
    glUseProgram(0);
    return true;
}

Shader::~Shader() {
    // Deletes only in the context that made the program; elsewhere the same number could name
    // another object.
    if (program_ && generation_ == GraphicsDevice::contextGeneration()) glDeleteProgram(program_);
}

// Looks at the list as the last successful compile left it and does not start a compile, unlike
// uniforms().
bool Shader::hasUniform(std::string_view name) const {
    const int id = propertyToId(name);
    return std::any_of(uniforms_.begin(), uniforms_.end(),
                       [id](const Uniform& u) { return u.propertyId == id; });
}

void Shader::use() const {
    glUseProgram(program());
    // Counted on each call, even if the program was already bound.
    RenderStats::stateChange();
}

int Shader::propertyToId(std::string_view name) {
    PropertyTable& t = properties();
    std::string key(name);
    auto it = t.ids.find(key);
    if (it != t.ids.end()) return it->second;
    // The next free index: the first name gets 0, the second 1. Asking about an unknown name, even
    // through a getter, adds it.
    const int id = static_cast<int>(t.names.size());
    t.names.push_back(key);
    t.ids.emplace(std::move(key), id);
    return id;
}

// Returns an empty name for unknown ids. The reference points into the table and may dangle once a
// new name is added, so copy it to keep it.
const std::string& Shader::propertyName(int id) {
    static const std::string none;
    const PropertyTable& t = properties();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(id)] : none;
}

void Shader::setGlobal(int propertyId, const ShaderValue& value) {
    auto& g = globals();
    if (propertyId < 0) return;
    // Grows to fit the id: id 7 in a table of 3 makes it 8 long, with slots 3 to 6 unset.
    if (static_cast<size_t>(propertyId) >= g.size()) g.resize(static_cast<size_t>(propertyId) + 1);
    g[static_cast<size_t>(propertyId)] = value;
}

// Null when unset. The pointer holds only until the table grows or clearGlobals() runs.
const ShaderValue* Shader::global(int propertyId) {
    const auto& g = globals();
    if (propertyId < 0 || static_cast<size_t>(propertyId) >= g.size()) return nullptr;
    const auto& v = g[static_cast<size_t>(propertyId)];
    return v ? &*v : nullptr;
}

// The named setters look the name up on every call; code that sets a value per draw should keep
// the id and call setGlobal().
void Shader::setGlobalFloat(std::string_view name, float value) {
    setGlobal(propertyToId(name), ShaderValue::ofFloat(value));
}
void Shader::setGlobalInt(std::string_view name, int value) {
    setGlobal(propertyToId(name), ShaderValue::ofInt(value));
}
void Shader::setGlobalColor(std::string_view name, const Color& value) {
    setGlobal(propertyToId(name), ShaderValue::ofVector(value.vec()));
}
void Shader::setGlobalVector(std::string_view name, const glm::vec4& value) {
    setGlobal(propertyToId(name), ShaderValue::ofVector(value));
}
void Shader::setGlobalMatrix(std::string_view name, const glm::mat4& value) {
    setGlobal(propertyToId(name), ShaderValue::ofMatrix(value));
}
void Shader::setGlobalVectorArray(std::string_view name, const glm::vec4* values, int count) {
    setGlobal(propertyToId(name), ShaderValue::ofVectors(values, count));
}
void Shader::setGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    setGlobal(propertyToId(name), ShaderValue::ofTexture(std::move(texture)));
}

float Shader::getGlobalFloat(std::string_view name) {
    const ShaderValue* v = global(propertyToId(name));
    // Unset values and textures read as zero, here and in the getters below.
    return v && v->type != ShaderValueType::Texture ? v->data[0].x : 0.0f;
}
int Shader::getGlobalInt(std::string_view name) {
    const ShaderValue* v = global(propertyToId(name));
    // Truncates, so a stored 2.7 reads as 2, while uploadUniform() rounds it to 3.
    return v && v->type != ShaderValueType::Texture ? static_cast<int>(v->data[0].x) : 0;
}
Color Shader::getGlobalColor(std::string_view name) {
    const ShaderValue* v = global(propertyToId(name));
    return v && v->type != ShaderValueType::Texture ? Color(v->data[0]) : Color(0, 0, 0, 0);
}
glm::vec4 Shader::getGlobalVector(std::string_view name) {
    const ShaderValue* v = global(propertyToId(name));
    return v && v->type != ShaderValueType::Texture ? v->data[0] : glm::vec4(0.0f);
}
bool Shader::hasGlobal(std::string_view name) {
    return global(propertyToId(name)) != nullptr;
}
// Drops the values only; ids already handed out stay valid.
void Shader::clearGlobals() {
    globals().clear();
}

// Writes to the program in use, so the uniform's own shader must be bound. The type declared in
// the shader decides the call, not the type of the value: a vector given to a float uniform sends
// its x.
void Shader::uploadUniform(const Uniform& u, const ShaderValue& value) {
    const glm::vec4& v = value.data[0];
    switch (u.type) {
        case GL_FLOAT:
            glUniform1f(u.location, v.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.location, v.x, v.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.location, v.x, v.y, v.z);
            break;
        case GL_FLOAT_VEC4:
            if (value.type == ShaderValueType::VectorArray || u.size > 1) {
                // Takes the smaller count: two values for an array of four fill the first two
                // elements and leave the others as they were. A single vector fills element 0.
                const int n = std::min(u.size, value.type == ShaderValueType::VectorArray ? value.count : 1);
                if (n > 0) glUniform4fv(u.location, n, glm::value_ptr(value.data[0]));
            } else {
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
            }
            break;
        case GL_INT:
        case GL_BOOL:
            // Numbers are kept as floats, so rounding keeps 0.9999 from turning into 0.
            glUniform1i(u.location, static_cast<int>(std::lround(v.x)));
            break;
        case GL_FLOAT_MAT4:
            // The first four vectors are the matrix columns, already in GL's order, so no
            // transpose is asked for.
            glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(value.data[0]));
            break;
        case GL_FLOAT_MAT3: {
            // Keeps the upper-left 3 x 3 part by dropping w from the first three columns.
            const float m[9] = {value.data[0].x, value.data[0].y, value.data[0].z,
                                value.data[1].x, value.data[1].y, value.data[1].z,
                                value.data[2].x, value.data[2].y, value.data[2].z};
            glUniformMatrix3fv(u.location, 1, GL_FALSE, m);
            break;
        }
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
            // A missing texture or one of another kind is skipped, which leaves the unit's binding
            // unchanged.
            if (value.texture &&
                value.texture->target() == (u.type == GL_SAMPLER_2D   ? GL_TEXTURE_2D
                                            : u.type == GL_SAMPLER_3D ? GL_TEXTURE_3D
                                                                      : GL_TEXTURE_CUBE_MAP)) {
                value.texture->bind(u.textureUnit);
            }
            break;
        // Uniform types not listed above are ignored without a message.
        default:
            break;
    }
}

}  // namespace wb
