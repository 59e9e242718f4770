// Textures the renderer can sample: the shared base of 2D, volume and cube-map textures.
#pragma once

namespace wb {

/// Pixel storage of a texture.
enum class TextureFormat {
    RGBA8,   ///< four 8-bit channels
    R8,      ///< one 8-bit channel (sampled as red)
    RGBA16F  ///< four half floats (render targets for HDR; needs float colour-buffer support to render into)
};

/// How texels are filtered when sampled.
enum class TextureFilter { Nearest, Linear, Trilinear };

/// What happens outside 0..1 texture coordinates.
enum class TextureWrap { Repeat, Clamp };

/// A GL texture object; derived types give it a shape. Not copyable; share through std::shared_ptr.
class Texture {
  public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// The GL texture name.
    unsigned int id() const { return id_; }
    /// The GL binding target (GL_TEXTURE_2D, GL_TEXTURE_3D or GL_TEXTURE_CUBE_MAP).
    unsigned int target() const { return target_; }
    /// Width in texels.
    int width() const { return width_; }
    /// Height in texels.
    int height() const { return height_; }
    /// Depth in texels (1 for flat textures).
    int depth() const { return depth_; }
    /// Storage format.
    TextureFormat format() const { return format_; }

    /// Sets the sampling filter; Trilinear needs mipmaps (see generateMipmaps).
    void setFilter(TextureFilter filter);
    /// Sets the wrap mode on every axis.
    void setWrap(TextureWrap wrap);
    /// Builds the mip chain from level 0.
    void generateMipmaps();
    /// Binds to a texture unit (0-based).
    void bind(int unit) const;

  protected:
    explicit Texture(unsigned int target);

    unsigned int id_ = 0;
    unsigned int target_ = 0;
    unsigned int generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 1;
    TextureFormat format_ = TextureFormat::RGBA8;
};

/// GL internal format, pixel format and component type of a texture format.
struct GlTextureFormat {
    unsigned int internalFormat;  ///< e.g. GL_RGBA8
    unsigned int format;          ///< e.g. GL_RGBA
    unsigned int type;            ///< e.g. GL_UNSIGNED_BYTE
    int bytesPerTexel;            ///< size of one texel as uploaded
};

/// The GL triple for a texture format (RGBA16F uploads from 32-bit floats).
GlTextureFormat glTextureFormat(TextureFormat format);

}  // namespace wb
