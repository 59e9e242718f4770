// Offscreen framebuffers: a colour texture with an optional depth-stencil buffer.
#pragma once

#include <memory>

#include "engine/render/Texture2D.h"

namespace wb {

/// A framebuffer object drawing into a Texture2D.
class RenderTarget {
  public:
    /// Creates a target; an RGBA16F request falls back to RGBA8 when the device cannot render to it.
    RenderTarget(int width, int height, TextureFormat format, bool withDepth);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Width in pixels.
    int width() const { return color_->width(); }
    /// Height in pixels.
    int height() const { return color_->height(); }
    /// The colour format actually in use (after any fallback).
    TextureFormat format() const { return color_->format(); }
    /// True when the target has a depth-stencil buffer.
    bool hasDepth() const { return depth_ != 0; }
    /// The colour texture (owned by the target).
    const std::shared_ptr<Texture2D>& color() const { return color_; }
    /// The GL framebuffer name.
    unsigned int framebuffer() const { return fbo_; }

    /// Reallocates at a new size when it differs; returns true when it changed.
    bool resize(int width, int height);
    /// Binds the framebuffer for drawing and sets the viewport to cover it.
    void bind() const;
    /// Binds the window's framebuffer with a viewport of width x height.
    static void bindDefault(int width, int height);

  private:
    void attach();

    std::shared_ptr<Texture2D> color_;
    unsigned int fbo_ = 0;
    unsigned int depth_ = 0;
    unsigned int generation_ = 0;
};

}  // namespace wb
