// Draws a scene's canvases over the 3D frame: one pass over each canvas's hierarchy in draw order,
// batching quads by texture and clip rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/ui/Graphic.h"

namespace wb {

class Canvas;

/// Per-scene interface drawing. Made on demand by the first canvas; draws after the 3D systems.
class UiRenderer : public SceneSystem {
  public:
    explicit UiRenderer(Scene& scene);
    ~UiRenderer() override;

    void render() override;
    int order() const override { return 2000; }

    /// Number of draw calls in the last frame (tests and benchmarks).
    int lastDrawCalls() const { return drawCalls_; }
    /// Number of quads in the last frame.
    int lastQuads() const { return quads_; }

    /// Builds the draw list of one canvas without drawing (tests).
    struct Command {
        UiTextureRef texture;
        Rect clip;      // pixels; zero width = no clip
        int first = 0;  // first vertex
        int count = 0;  // vertices
    };
    void collect(Canvas& canvas, std::vector<UiVertex>& vertices, std::vector<Command>& commands) const;

  private:
    void ensureGl();
    void uploadGlyphPages();
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int locScale_ = -1, locTex_ = -1;
    std::size_t iboQuads_ = 0;
    unsigned glGeneration_ = 0;
    struct GlyphTexture {
        unsigned id = 0;
        std::uint64_t version = 0;
        int rows = 0;
    };
    std::vector<GlyphTexture> glyphTextures_;
    int drawCalls_ = 0, quads_ = 0;
};

}  // namespace wb
