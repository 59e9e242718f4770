/*
 * Couples a GL framebuffer to the Texture2D it draws into, with an optional depth-stencil
 * renderbuffer. The constructor and a resize that changes the size both end in attach(), which
 * leaves the window's framebuffer bound, so call bind() before drawing.
 */
#include "engine/render/RenderTarget.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

namespace wb {

RenderTarget::RenderTarget(int width, int height, TextureFormat format, bool withDepth)
    : generation_(GraphicsDevice::contextGeneration()) {
    const GraphicsDevice* device = GraphicsDevice::current();
    // Having no device counts as no support.
    if (format == TextureFormat::RGBA16F && !(device && device->supportsHalfFloatTargets())) {
        format = TextureFormat::RGBA8;
    }
    color_ = std::make_shared<Texture2D>(width, height, format);
    glGenFramebuffers(1, &fbo_);
    if (withDepth) glGenRenderbuffers(1, &depth_);
    attach();
}

RenderTarget::~RenderTarget() {
    // In a newer context these names may belong to other objects, so they are dropped without
    // deleting.
    if (generation_ != GraphicsDevice::contextGeneration()) return;
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

void RenderTarget::attach() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_->id(), 0);
    if (depth_) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // Sized from the colour texture, which resize() must therefore change first.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, color_->width(), color_->height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The target is kept even when incomplete; only the log tells.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error(fmt::format("RenderTarget: framebuffer {}x{} incomplete (0x{:x})", color_->width(),
                               color_->height(), status));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RenderTarget::resize(int width, int height) {
    if (width == color_->width() && height == color_->height()) return false;
    color_->resize(width, height);
    attach();
    return true;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, color_->width(), color_->height());
}

void RenderTarget::bindDefault(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

}  // namespace wb
