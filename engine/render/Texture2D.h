// Flat textures: images loaded from PNG/JPEG, textures filled by code, and render-target colour buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace wb {

/// A 2D texture.
class Texture2D : public Texture {
  public:
    /// An empty texture of the given size and format (contents undefined until setPixels).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8);

    /// Loads a PNG or JPEG from an absolute file path as RGBA8; logs and returns null on failure.
    static std::shared_ptr<Texture2D> loadFile(const std::string& filePath);
    /// Loads a PNG or JPEG by asset path ("textures/moon.png" under assets/); cached; null on failure.
    static std::shared_ptr<Texture2D> load(const std::string& assetPath);
    /// A shared 1x1 white texture, bound where a material names no texture.
    static std::shared_ptr<Texture2D> white();

    /// Replaces all texels; data holds width*height texels of the texture's format, rows bottom first
    /// (GL order); RGBA16F takes 32-bit floats.
    void setPixels(const void* data);
    /// Reallocates storage at a new size (contents undefined).
    void resize(int width, int height);
};

}  // namespace wb
