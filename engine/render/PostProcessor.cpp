/*
 * Draws the scene texture into the output framebuffer through a series of full-screen passes. The
 * low profile is a single copy. The high profile runs applyLenses(), then fills levels_ with ever
 * smaller blurred images of the bright parts, using scratch_ in between, and finally combines them
 * with the scene. Targets are kept between frames and resized as needed. Uniform calls act on the
 * program in use, so each pass calls use() before setting its values.
 */
#include "engine/render/PostProcessor.h"

#include "engine/render/RenderStats.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/GraphicsDevice.h"

namespace wb {
namespace {

void setFloat(const Shader& s, const char* name, float v) {
    glUniform1f(glGetUniformLocation(s.program(), name), v);
}

void setVec4(const Shader& s, const char* name, float x, float y, float z, float w) {
    glUniform4f(glGetUniformLocation(s.program(), name), x, y, z, w);
}

// The post shaders share one vertex stage (post.vert); each has its own fragment file.
std::shared_ptr<Shader> postShader(const std::string& fragment) {
    std::string vertex, frag;
    if (!Resources::readFile(Resources::path("shaders/post.vert"), vertex) ||
        !Resources::readFile(Resources::path("shaders/" + fragment + ".frag"), frag)) {
        // A failed read gives a null shader rather than an error to the caller; process() tests
        // for null before it picks a path.
        Log::error("PostProcessor: cannot read shaders/post.vert or shaders/" + fragment + ".frag");
        return nullptr;
    }
    return Shader::fromSource(fragment, vertex, frag, "post.vert", fragment + ".frag");
}

}  // namespace

// The context generation is stored so that the destructor can tell whether emptyVao_ belongs to
// the current context.
PostProcessor::PostProcessor() : generation_(GraphicsDevice::contextGeneration()) {
    blit_ = postShader("post_blit");
    bright_ = postShader("post_bright");
    down_ = postShader("post_down");
    blur_ = postShader("post_blur");
    composite_ = postShader("post_composite");
    lens_ = postShader("post_lens");
    glGenVertexArrays(1, &emptyVao_);
}

PostProcessor::~PostProcessor() {
    // GL names are only meaningful in their own context. After a context change the same number
    // could belong to another object, so the array is then left alone.
    if (emptyVao_ && generation_ == GraphicsDevice::contextGeneration()) glDeleteVertexArrays(1, &emptyVao_);
}

const RenderTarget* PostProcessor::bloomLevel(int level) const {
    // Before the first high-profile run levels_ is empty, so every index gives null.
    if (level < 0 || level >= static_cast<int>(levels_.size())) return nullptr;
    return levels_[static_cast<size_t>(level)].get();
}

void PostProcessor::drawFullScreen(const Shader& shader) {
    shader.use();
    glBindVertexArray(emptyVao_);
    RenderStats::draw();
    // Three vertices with no buffers attached: the vertex stage has to work out the positions
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void PostProcessor::setTexture(const Shader& shader, const char* name, const Texture2D& texture, int unit) {
    texture.bind(unit);
    // The sampler uniform holds the texture unit's number, not the texture, so it must match the
    // unit bound above.
    glUniform1i(glGetUniformLocation(shader.program(), name), unit);
}

void PostProcessor::ensureTargets(int w, int h, TextureFormat format) {
    // resize() takes only a size, so a new format means building the targets again. Checking level
    // 0 is enough, as all levels are created with one format.
    if (!levels_.empty() && levels_[0]->format() != format) {
        levels_.clear();
        scratch_.clear();
    }
    for (int i = 0; i < kBloomLevels; ++i) {
        // Halves before use, so level 0 is already half the scene: 1920 x 1080 gives 960 x 540,
        // 480 x 270, 240 x 135 and 120 x 67. The floor of 1 keeps tiny scenes from reaching size
        // 0.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        if (static_cast<int>(levels_.size()) <= i) {
            levels_.push_back(std::make_unique<RenderTarget>(w, h, format, false));
            scratch_.push_back(std::make_unique<RenderTarget>(w, h, format, false));
        } else {
            levels_[static_cast<size_t>(i)]->resize(w, h);
            scratch_[static_cast<size_t>(i)]->resize(w, h);
        }
    }
}

// Returns the source itself when there is no lens or no lens shader, otherwise the colour texture
// of lensed_. The caller goes on with the result either way, but must not keep the reference once
// lensed_ may be rebuilt.
const Texture2D& PostProcessor::applyLenses(const Texture2D& source) {
    const int count = std::min(static_cast<int>(settings_.lenses.size()), PostSettings::kMaxLenses);
    if (!lens_ || count == 0) return source;
    if (!lensed_ || lensed_->format() != source.format())
        lensed_ = std::make_unique<RenderTarget>(source.width(), source.height(), source.format(), false);
    else
        lensed_->resize(source.width(), source.height());
    lensed_->bind();
    lens_->use();
    setTexture(*lens_, "_Source", source, 0);
    // Four floats per lens, with unused slots left at zero. Two lenses fill entries 0 to 7, and
    // the whole array is uploaded along with the count.
    float packed[PostSettings::kMaxLenses * 4] = {};
    for (int i = 0; i < count; ++i) {
        const PostLens& l = settings_.lenses[static_cast<size_t>(i)];
        packed[i * 4 + 0] = l.x;
        packed[i * 4 + 1] = l.y;
        packed[i * 4 + 2] = std::max(l.horizon, 0.0f);
        packed[i * 4 + 3] = std::max(l.einstein, 0.0f);
    }
    glUniform4fv(glGetUniformLocation(lens_->program(), "_Lens"), PostSettings::kMaxLenses, packed);
    glUniform1i(glGetUniformLocation(lens_->program(), "_LensCount"), count);
    // Lens sizes are fractions of the height while centres run 0..1 both ways, so the shader also
    // gets the width to height ratio, about 1.78 for 1920 x 1080.
    setFloat(*lens_, "_Aspect",
             static_cast<float>(source.width()) / static_cast<float>(std::max(1, source.height())));
    drawFullScreen(*lens_);
    return *lensed_->color();
}

void PostProcessor::process(const Texture2D& source, PostProfile profile, unsigned int outputFbo, int outputW,
                            int outputH) {
    // The passes must cover every pixel, so depth testing, blending and culling go off. They are
    // still off on return.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);

    // If one of these four shaders is missing, the frame falls back to the plain copy. lens_ is
    // not tested, because applyLenses() can do without it.
    const bool high = profile == PostProfile::High && bright_ && down_ && blur_ && composite_;
    if (!high) {
        if (!blit_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
        glViewport(0, 0, outputW, outputH);
        blit_->use();
        setTexture(*blit_, "_Source", source, 0);
        drawFullScreen(*blit_);
        return;
    }

    // The lenses bend the scene first, so bloom and tone mapping see the bent light.
    const Texture2D& scene = applyLenses(source);
    // Bloom works on the scene's own resolution; half float keeps the HDR range when the scene has it.
    ensureTargets(scene.width(), scene.height(), scene.format());
    for (int i = 0; i < kBloomLevels; ++i) {
        RenderTarget& level = *levels_[static_cast<size_t>(i)];
        RenderTarget& scratch = *scratch_[static_cast<size_t>(i)];
        // Each level after the first reads the blurred level above it, so the blur widens from
        // level to level.
        const Texture2D& input = i == 0 ? scene : *levels_[static_cast<size_t>(i) - 1]->color();
        level.bind();
        const Shader& reduce = i == 0 ? *bright_ : *down_;
        reduce.use();
        setTexture(reduce, "_Source", input, 0);
        setVec4(reduce, "_TexelSize", 1.0f / static_cast<float>(input.width()),
                1.0f / static_cast<float>(input.height()), 0, 0);
        // Only the bright pass has a threshold; the later levels just shrink what it let through.
        if (i == 0) {
            setFloat(reduce, "_Threshold", settings_.bloomThreshold);
            setFloat(reduce, "_Knee", std::max(settings_.bloomKnee, 1e-3f));
        }
        drawFullScreen(reduce);

        blur_->use();
        // The blur is split into a horizontal pass into scratch and a vertical pass back into
        // level. A texture must not be read while it is being drawn to, hence the second target.
        scratch.bind();
        setTexture(*blur_, "_Source", *level.color(), 0);
        // One texel along x: 1/960 for a level 960 wide.
        setVec4(*blur_, "_Direction", 1.0f / static_cast<float>(level.width()), 0, 0, 0);
        drawFullScreen(*blur_);
        level.bind();
        setTexture(*blur_, "_Source", *scratch.color(), 0);
        setVec4(*blur_, "_Direction", 0, 1.0f / static_cast<float>(level.height()), 0, 0);
        drawFullScreen(*blur_);
    }

    // The bloom passes left a level bound, so the output has to be bound again, with a viewport of
    // its own size.
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
    glViewport(0, 0, outputW, outputH);
    composite_->use();
    setTexture(*composite_, "_Source", scene, 0);
    // One sampler name per level: raising kBloomLevels needs more names here. The scene takes unit
    // 0 and the bloom levels units 1 to 4.
    const char* names[kBloomLevels] = {"_Bloom0", "_Bloom1", "_Bloom2", "_Bloom3"};
    for (int i = 0; i < kBloomLevels; ++i) {
        setTexture(*composite_, names[i], *levels_[static_cast<size_t>(i)]->color(), i + 1);
    }
    setFloat(*composite_, "_BloomIntensity", settings_.bloomIntensity);
    setFloat(*composite_, "_Exposure", settings_.exposure);
    setFloat(*composite_, "_Vignette", settings_.vignette);
    drawFullScreen(*composite_);
}

}  // namespace wb
