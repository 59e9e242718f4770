// A star's soft glow where the renderer has no bloom (the low graphics levels): one disc facing the camera,
// drawn additively, brightest at the star's rim and fading to nothing at a little over twice its radius.
// Its renderer is one of the star's looks, so it takes the star's colour as the star heats and starves.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Mesh;
class MeshRenderer;
}  // namespace wb

/// On a child of the star, beside the glow's renderer.
class StarGlow : public wb::Component {
  public:
    /// The glow disc of a star of local radius `radius` (shared by every star: it never changes).
    static std::shared_ptr<wb::Mesh> Disc(float radius);
    /// True while the renderer adds bloom of its own, which makes the disc unneeded.
    static bool BloomOn();

    wb::Ref<wb::MeshRenderer> _renderer;  ///< the disc's renderer (found at start when empty)

    void start() override;
    void lateUpdate() override;
};
