// A scene with a camera and nothing else: it proves the loop, the runner and the screenshot path.
#pragma once

namespace wb {
class Scene;
}

namespace game {

/// Builds the empty scene.
void buildEmptyScene(wb::Scene& scene);

}  // namespace game
