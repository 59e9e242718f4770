/*
 * Holds shader parameters by property id and turns them, with blend, depth and cull settings, into
 * GL state for a draw. load() looks in a path-keyed cache, and on a miss reads the file and hands
 * its text to fromJson(), which builds the material through the public setters. Those setters all
 * go through set(), and the getters and apply() read back through find(). apply() must run before
 * the draw that relies on it, since shader programs and GL state are shared between materials.
 */
#include "engine/render/Material.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace wb {
namespace {

// Entries hold shaders and textures of one GL context, so the map is emptied once the context
// generation differs from the remembered one. Materials that callers still hold outlive the
// clearing, but the next load() builds new ones.
std::map<std::string, std::shared_ptr<Material>>& materialCache() {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    static unsigned int generation = 0;
    if (generation != GraphicsDevice::contextGeneration()) {
        cache.clear();
        generation = GraphicsDevice::contextGeneration();
    }
    return cache;
}

bool parseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    unsigned long v = 0;
    try {
        size_t used = 0;
        v = std::stoul(s.substr(1), &used, 16);
        // stoul stops quietly at the first character that is not a hex digit: "#12zz56" would pass
        // as 0x12 without this check. When no digit leads, it throws instead, which the catch
        // turns into false.
        if (used != s.size() - 1) return false;
    } catch (...) {
        return false;
    }
    if (s.size() == 7) {
        out = Color::hex(static_cast<unsigned>(v));
    } else {
        // The last two digits are alpha: "#ff800080" gives colour 0xff8000 and alpha 128/255,
        // about 0.5.
        out = Color::hex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 0xff) / 255.0f);
    }
    return true;
}

// A JSON number that is finite as a float: 1e300 passes as a double but is infinite as a float.
bool finiteFloat(const nlohmann::json& value, float& out) {
    const double d = value.get<double>();
    // The range is tested before the cast, because converting a double beyond float's range is
    // undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    // The queue is copied once, here. A later setShader() leaves it as it is, and a null shader
    // leaves it Opaque.
    if (shader_) queue_ = shader_->defaultQueue();
}

std::shared_ptr<Material> Material::load(const std::string& resourcePath) {
    auto& cache = materialCache();
    auto it = cache.find(resourcePath);
    if (it != cache.end()) return it->second;
    std::string text;
    if (!Resources::readFile(Resources::path("materials/" + resourcePath + ".json"), text)) {
        Log::error(fmt::format("Material: no material file for '{}'", resourcePath));
        return nullptr;
    }
    auto material = fromJson(text, resourcePath);
    // Only successes are cached, so a failed path is read again on the next load. Callers of the
    // same path share one object, and a parameter set through one shows for all.
    if (material) {
        material->setName(resourcePath);
        cache[resourcePath] = material;
    }
    return material;
}

void Material::clearCache() {
    materialCache().clear();
}

std::shared_ptr<Material> Material::fromJson(std::string_view json, const std::string& nameForLog) {
    // Reports the reason and yields null, so every error path is a single return and no
    // half-configured material gets out.
    auto fail = [&](const std::string& why) {
        Resources::reportFailure(fmt::format("Material '{}': {}", nameForLog, why));
        return nullptr;
    };
    // The false argument turns exceptions off; malformed text comes back as a discarded value,
    // tested on the next line.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    if (!doc.contains("shader") || !doc["shader"].is_string()) return fail("no \"shader\" name");
    auto shader = Shader::find(doc["shader"].get<std::string>());
    if (!shader) return fail(fmt::format("shader '{}' is unavailable", doc["shader"].get<std::string>()));

    auto material = std::make_shared<Material>(shader);
    material->setName(nameForLog);
    if (doc.contains("queue")) {
        // A value that is not a string becomes "", which matches no choice and ends in the error
        // below.
        const std::string q = doc["queue"].is_string() ? doc["queue"].get<std::string>() : "";
        if (q == "opaque") {
            material->setQueue(RenderQueue::Opaque);
        } else if (q == "transparent") {
            material->setQueue(RenderQueue::Transparent);
        } else if (q == "additive") {
            material->setQueue(RenderQueue::Additive);
        } else {
            return fail("\"queue\" must be opaque, transparent or additive");
        }
    }
    if (doc.contains("cull")) {
        const std::string c = doc["cull"].is_string() ? doc["cull"].get<std::string>() : "";
        if (c == "back") {
            material->setCullMode(CullMode::Back);
        } else if (c == "front") {
            material->setCullMode(CullMode::Front);
        } else if (c == "off") {
            material->setCullMode(CullMode::Off);
        } else {
            return fail("\"cull\" must be back, front or off");
        }
    }
    if (doc.contains("params")) {
        if (!doc["params"].is_object()) return fail("\"params\" must be an object");
        for (const auto& [key, value] : doc["params"].items()) {
            // Integers count as numbers too, so a plain 3 is stored as a float; the {"int": 3}
            // form exists to store an int.
            if (value.is_number()) {
                float f = 0.0f;
                if (!finiteFloat(value, f))
                    return fail(fmt::format("param '{}' is not a finite number", key));
                material->setFloat(key, f);
            } else if (value.is_string()) {
                Color c;
                if (!parseHexColor(value.get<std::string>(), c)) {
                    return fail(fmt::format("param '{}': \"{}\" is not a #RRGGBB colour", key,
                                            value.get<std::string>()));
                }
                material->setColor(key, c);
            } else if (value.is_array() && (value.size() == 3 || value.size() == 4) &&
                       std::all_of(value.begin(), value.end(), [](const auto& e) { return e.is_number(); })) {
                // Starting from ones gives three-element arrays a w of 1: [1.0, 0.5, 0.2] becomes
                // (1, 0.5, 0.2, 1).
                glm::vec4 v(1.0f);
                for (size_t i = 0; i < value.size(); ++i)
                    if (!finiteFloat(value[i], v[static_cast<int>(i)]))
                        return fail(fmt::format("param '{}' holds a number that is not finite", key));
                material->setVector(key, v);
            } else if (value.is_object() && value.contains("int") && value["int"].is_number_integer()) {
                material->setInt(key, value["int"].get<int>());
            } else if (value.is_object() && value.contains("texture") && value["texture"].is_string()) {
                auto texture = Texture2D::load(value["texture"].get<std::string>());
                if (!texture) return fail(fmt::format("param '{}': texture not found", key));
                material->setTexture(key, texture);
            } else {
                return fail(fmt::format("param '{}' has an unsupported value", key));
            }
        }
    }
    return material;
}

// A linear scan. The returned pointer is valid only until values_ next changes, because set() may
// reallocate the vector.
const ShaderValue* Material::find(int propertyId) const {
    for (const auto& [id, value] : values_) {
        if (id == propertyId) return &value;
    }
    return nullptr;
}

void Material::set(std::string_view name, ShaderValue value) {
    const int id = Shader::propertyToId(name);
    // Overwriting in place keeps each id at most once in values_, which lets find() stop at its
    // first match.
    for (auto& [existing, v] : values_) {
        if (existing == id) {
            v = std::move(value);
            return;
        }
    }
    values_.emplace_back(id, std::move(value));
}

void Material::setFloat(std::string_view name, float value) {
    set(name, ShaderValue::ofFloat(value));
}
void Material::setInt(std::string_view name, int value) {
    set(name, ShaderValue::ofInt(value));
}
void Material::setColor(std::string_view name, const Color& value) {
    set(name, ShaderValue::ofVector(value.vec()));
}
void Material::setVector(std::string_view name, const glm::vec4& value) {
    set(name, ShaderValue::ofVector(value));
}
void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    set(name, ShaderValue::ofTexture(std::move(texture)));
}

float Material::getFloat(std::string_view name, float fallback) const {
    const ShaderValue* v = find(Shader::propertyToId(name));
    // Any value that is not a texture answers with its first component, so a vector (2, 5, 0, 1)
    // reads as 2. A texture gives the fallback, as an unset name does.
    return v && v->type != ShaderValueType::Texture ? v->data[0].x : fallback;
}
int Material::getInt(std::string_view name, int fallback) const {
    const ShaderValue* v = find(Shader::propertyToId(name));
    // The cast drops the fraction: a stored 2.9 reads as 2.
    return v && v->type != ShaderValueType::Texture ? static_cast<int>(v->data[0].x) : fallback;
}
Color Material::getColor(std::string_view name, const Color& fallback) const {
    const ShaderValue* v = find(Shader::propertyToId(name));
    return v && v->type != ShaderValueType::Texture ? Color(v->data[0]) : fallback;
}
glm::vec4 Material::getVector(std::string_view name, const glm::vec4& fallback) const {
    const ShaderValue* v = find(Shader::propertyToId(name));
    return v && v->type != ShaderValueType::Texture ? v->data[0] : fallback;
}
std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
    const ShaderValue* v = find(Shader::propertyToId(name));
    return v && v->type == ShaderValueType::Texture ? v->texture : nullptr;
}
bool Material::hasProperty(std::string_view name) const {
    // Tests presence, not content: a texture parameter set to null still counts, although
    // getTexture() returns null for it.
    return find(Shader::propertyToId(name)) != nullptr;
}

void Material::copyPropertiesFrom(const Material& other) {
    // Goes from id to name because set() takes names. Parameters that only this material has are
    // kept, and queue and cull mode are not copied.
    for (const auto& [id, value] : other.values_)
        set(Shader::propertyName(id), value);
}

bool Material::apply() const {
    // Returns before touching any GL state, so the caller must skip the draw on false.
    if (!shader_ || !shader_->program()) return false;
    shader_->use();
    // Every uniform of the program is visited, not just the ones this material sets. The
    // material's own value wins over a global; with neither, uniforms without a texture unit are
    // zeroed and 2D samplers get the white texture.
    for (const Shader::Uniform& u : shader_->uniforms()) {
        const ShaderValue* v = find(u.propertyId);
        if (!v) v = Shader::global(u.propertyId);
        if (v) {
            Shader::uploadUniform(u, *v);
            // A 2D sampler whose value carries no texture, for instance after setTexture() with
            // null, falls through to the white texture below.
            if (u.type != GL_SAMPLER_2D || v->texture) continue;
        } else if (u.textureUnit < 0) {
            // Programs are shared: without this, a value another material set would leak into this draw.
            static const glm::vec4 zeros[4] = {};
            static const ShaderValue zero = ShaderValue::ofVectors(zeros, 4);
            Shader::uploadUniform(u, zero);
            continue;
        }
        // An unset 2D sampler reads white, so "no texture" means "no change" rather than black garbage.
        if (u.type == GL_SAMPLER_2D) Texture2D::white()->bind(u.textureUnit);
    }
    // Each case sets blending and the depth mask outright, since GL keeps whatever the previous
    // draw left.
    switch (queue_) {
        case RenderQueue::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case RenderQueue::Transparent:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage accumulates: a 0.5 source over an opaque
            // target gives 0.5 + 1 * 0.5 = 1. Using the colour factors for alpha would give 0.75
            // and leave the target partly see-through.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Without depth writes, a transparent surface does not hide others that are drawn
            // later behind it.
            glDepthMask(GL_FALSE);
            break;
        case RenderQueue::Additive:
            glEnable(GL_BLEND);
            // Source and target are simply summed. Alpha does not scale the colour, so any fading
            // has to be in the colour the shader outputs.
            glBlendFunc(GL_ONE, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    if (cull_ == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull_ == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    return true;
}

}  // namespace wb
