/*
 * Allocates, fills and loads flat textures. An image goes from file bytes through stb_image to
 * RGBA pixels, which are uploaded and then mipmapped. Asset textures and the shared white one are
 * kept in static caches tied to the GL context generation, so a new context makes them load again.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/RenderStats.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <stb_image.h>

#include <climits>
#include <map>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/GraphicsDevice.h"

namespace wb {

Texture2D::Texture2D(int width, int height, TextureFormat format) : Texture(GL_TEXTURE_2D) {
    // Must be set before resize(), which derives the GL storage format from it.
    format_ = format;
    setWrap(TextureWrap::Clamp);
    resize(width, height);
}

void Texture2D::resize(int width, int height) {
    width_ = width;
    height_ = height;
    const GlTextureFormat f = glTextureFormat(format_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Allocates level 0 only, so smaller levels have to be built again after a resize.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internalFormat), width, height, 0, f.format, f.type,
                 nullptr);
}

void Texture2D::setPixels(const void* data) {
    const GlTextureFormat f = glTextureFormat(format_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are tightly packed. At GL's default alignment of 4, an R8 row 3 texels wide would be
    // read as 4 bytes and the rows below would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, f.format, f.type, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const int channels = f.format == GL_RED ? 1 : f.format == GL_RG ? 2 : f.format == GL_RGB ? 3 : 4;
    const int size = f.type == GL_FLOAT ? 4 : f.type == GL_HALF_FLOAT ? 2 : 1;
    // Counts the bytes as uploaded, not as stored: a 2x2 RGBA16F texture counts 2 * 2 * 4 * 4 =
    // 64. The cast comes first so that the product is computed in 64 bits.
    RenderStats::uploaded(static_cast<std::int64_t>(width_) * height_ * channels * size);
}

std::shared_ptr<Texture2D> Texture2D::loadFile(const std::string& filePath) {
    // Through the one file reader, so a folder or a pipe named as an image is refused by name.
    const FileContents file = readWholeFile(filePath);
    if (!file.ok()) {
        Resources::reportFailure(fmt::format("Texture2D: {}", file.error));
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // GL wants the bottom row first; images are stored top row first.
    stbi_set_flip_vertically_on_load(1);
    // stb_image takes the length as an int, so a larger file is not decoded. The final 4 asks for
    // RGBA whatever the file holds, which matches the 4 bytes per texel setPixels() reads.
    unsigned char* pixels =
        file.data.size() > static_cast<std::size_t>(INT_MAX)
            ? nullptr
            : stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data.data()),
                                    static_cast<int>(file.data.size()), &w, &h, &channels, 4);
    // The flip setting is global to stb_image and would otherwise carry over to later decodes.
    stbi_set_flip_vertically_on_load(0);
    if (!pixels) {
        Log::error(fmt::format("Texture2D: cannot load '{}': {}", filePath, stbi_failure_reason()));
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA8);
    texture->setPixels(pixels);
    stbi_image_free(pixels);
    texture->setWrap(TextureWrap::Repeat);
    // Needs level 0 filled, so it follows setPixels().
    texture->generateMipmaps();
    texture->setFilter(TextureFilter::Trilinear);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::load(const std::string& assetPath) {
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    static unsigned int generation = 0;
    // Names from an earlier context mean nothing in the new one. Dropping them is enough, as
    // ~Texture() skips the GL delete for an old generation.
    if (generation != GraphicsDevice::contextGeneration()) {
        cache.clear();
        generation = GraphicsDevice::contextGeneration();
    }
    // The lookup adds a null entry for a new path. Null does not count as a hit, so a failed load
    // is tried again on the next call.
    if (auto hit = cache[assetPath]) return hit;
    auto texture = loadFile(Resources::path(assetPath));
    if (texture) cache[assetPath] = texture;
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::white() {
    static std::shared_ptr<Texture2D> cached;
    static unsigned int generation = 0;
    if (cached && generation == GraphicsDevice::contextGeneration()) return cached;
    generation = GraphicsDevice::contextGeneration();
    auto texture = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA8);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    texture->setPixels(white);
    cached = texture;
    return texture;
}

}  // namespace wb
