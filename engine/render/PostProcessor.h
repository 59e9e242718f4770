// The frame's last step: the low profile copies the scene to the screen; the high profile first bends
// the image round any gravitational lenses (black holes) on screen, then adds bloom (bright pass, a
// chain of downsampled blurs, additive composite), filmic tone mapping and a vignette.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"

namespace wb {

/// Post-processing profiles.
enum class PostProfile {
    Low,  ///< no post-processing: a plain (upscaling) copy
    High  ///< bloom, filmic tone mapping, vignette
};

/// A gravitational lens in screen space: light passing near it bends in, so the scene behind shows as a
/// ring round a black disc. Sizes are fractions of the image height; the centre is in 0..1 of the image
/// from the bottom left (texture coordinates).
struct PostLens {
    float x = 0.5f;         ///< centre, across
    float y = 0.5f;         ///< centre, up
    float horizon = 0.0f;   ///< radius of the black disc nothing comes back from
    float einstein = 0.0f;  ///< radius of the ring the bent light forms; 0 bends nothing
};

/// Tunables of the high profile.
struct PostSettings {
    float bloomThreshold = 1.0f;  ///< brightness where bloom starts (scene units; 1 = white)
    float bloomKnee = 0.5f;       ///< softness of the threshold
    float bloomIntensity = 0.8f;  ///< strength of the composite
    float exposure = 1.15f;       ///< scale before tone mapping
    float vignette = 0.22f;       ///< darkening of the corners, 0..1
    /// Lenses drawn this frame (the first kMaxLenses; the high profile only).
    std::vector<PostLens> lenses;
    /// Most lenses one frame bends round.
    static constexpr int kMaxLenses = 4;
};

/// Runs the post-processing chain from a scene texture into the bound output framebuffer.
class PostProcessor {
  public:
    PostProcessor();
    ~PostProcessor();
    PostProcessor(const PostProcessor&) = delete;
    PostProcessor& operator=(const PostProcessor&) = delete;

    /// Settings of the high profile.
    PostSettings& settings() { return settings_; }
    /// Draws source into the framebuffer outputFbo (0 = window) of outputW x outputH with the profile.
    void process(const Texture2D& source, PostProfile profile, unsigned int outputFbo, int outputW,
                 int outputH);
    /// Number of bloom levels (each half the size of the last).
    static constexpr int kBloomLevels = 4;
    /// The bloom target of a level after the last process call (tests look at sizes), or null.
    const RenderTarget* bloomLevel(int level) const;
    /// The lensed scene of the last process call that had lenses (tests look at it), or null.
    const RenderTarget* lensTarget() const { return lensed_.get(); }

  private:
    void drawFullScreen(const Shader& shader);
    void ensureTargets(int w, int h, TextureFormat format);
    void setTexture(const Shader& shader, const char* name, const Texture2D& texture, int unit);

    PostSettings settings_;
    const Texture2D& applyLenses(const Texture2D& source);

    std::shared_ptr<Shader> blit_, bright_, down_, blur_, composite_, lens_;
    std::unique_ptr<RenderTarget> lensed_;                // the scene bent round the lenses
    std::vector<std::unique_ptr<RenderTarget>> levels_;   // blurred result per level
    std::vector<std::unique_ptr<RenderTarget>> scratch_;  // horizontal pass per level
    unsigned int emptyVao_ = 0;
    unsigned int generation_ = 0;
};

}  // namespace wb
