/*
 * Turns an icon name into the shared atlas texture plus the texture coordinates of its cell. A
 * lookup goes through the parsed index first and loads the texture after a name is found, so an
 * unknown name never touches the graphics device. Index, texture and logged names share one
 * function-local state, which lasts until it is reset.
 */
#include "engine/ui/IconAtlas.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace wb {

// Any failure reported through fail empties the index, so entries read before a bad one do not
// survive.
bool IconIndex::parse(const std::string& json, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        icons_.clear();
        width_ = height_ = 0;
        return false;
    };
    // With exceptions off, malformed JSON gives a discarded value, which the is_object test below
    // rejects.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object() || !doc.contains("icons") || !doc["icons"].is_object())
        return fail("not an icon index");
    width_ = doc.value("width", 0);
    height_ = doc.value("height", 0);
    if (width_ <= 0 || height_ <= 0) return fail("no atlas size");
    icons_.clear();
    for (const auto& [name, v] : doc["icons"].items()) {
        if (!v.is_array() || v.size() != 4) return fail(fmt::format("'{}' has no [x, y, w, h]", name));
        IconRect r{v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v[3].get<int>()};
        if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > width_ ||
            r.y + r.height > height_)
            return fail(fmt::format("'{}' lies outside the atlas", name));
        icons_[name] = r;
    }
    return true;
}

// The pointer leads into the map, so a later parse or a reset invalidates it.
const IconRect* IconIndex::find(std::string_view name) const {
    auto it = icons_.find(name);
    return it == icons_.end() ? nullptr : &it->second;
}

std::vector<std::string> IconIndex::names() const {
    std::vector<std::string> out;
    for (const auto& [name, r] : icons_)
        out.push_back(name);
    return out;
}

// Pixel rows count down while v counts up, so the bottom edge gives v0. In a 256 x 256 atlas, the
// cell {0, 0, 64, 64} maps to (0, 0.75, 0.25, 1).
glm::vec4 IconIndex::uvRect(const IconRect& r) const {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    return {r.x / w, 1.0f - (r.y + r.height) / h, (r.x + r.width) / w, 1.0f - r.y / h};
}

namespace {

struct AtlasState {
    bool indexLoaded = false;
    IconIndex index;
    std::shared_ptr<Texture2D> texture;
    bool textureTried = false;
    unsigned int generation = 0;
    std::set<std::string, std::less<>> logged;
};

AtlasState& state() {
    static AtlasState s;
    return s;
}

}  // namespace

const IconIndex& IconAtlas::index() {
    AtlasState& s = state();
    if (!s.indexLoaded) {
        // Set before loading, so a missing or broken index is reported once and not read again on
        // each lookup.
        s.indexLoaded = true;
        std::string text, error;
        if (!Resources::loadText(kIndexPath, text))
            Log::error(fmt::format("IconAtlas: no index at {}.json", kIndexPath));
        else if (!s.index.parse(text, &error))
            Log::error(fmt::format("IconAtlas: {}.json: {}", kIndexPath, error));
    }
    return s.index;
}

Icon IconAtlas::get(std::string_view name) {
    AtlasState& s = state();
    const IconRect* r = index().find(name);
    // A new graphics context forces a reload; within one context, a failed load is not retried.
    if (r && (!s.textureTried || s.generation != GraphicsDevice::contextGeneration())) {
        s.textureTried = true;
        s.generation = GraphicsDevice::contextGeneration();
        s.texture = Texture2D::load(kImagePath);  // logs when it cannot be read
        // Icons never tile; clamping keeps the edge texels of the outer cells clean.
        if (s.texture) s.texture->setWrap(TextureWrap::Clamp);
    }
    if (!r || !s.texture) {
        // The insert succeeds only the first time, which keeps a per-frame lookup from flooding
        // the log.
        if (s.logged.insert(std::string(name)).second)
            Log::error(fmt::format("IconAtlas: no icon '{}'", name));
        return {};
    }
    return {s.texture, s.index.uvRect(*r)};
}

bool IconAtlas::apply(Image& image, std::string_view name) {
    Icon icon = get(name);
    image.sprite = icon.texture;
    image.uvRect = icon.empty() ? glm::vec4(0, 0, 1, 1) : icon.uvRect;
    // Written both ways, so a later valid name enables the image again.
    image.setEnabled(!icon.empty());
    return !icon.empty();
}

void IconAtlas::reset() {
    state() = AtlasState{};
}

}  // namespace wb
