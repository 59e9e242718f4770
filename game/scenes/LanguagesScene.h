// A test panel with one label in each interface language, on the starfield: it shows at a glance
// that every script is shaped, joined and ordered right.
#pragma once

namespace wb {
class Scene;
}

namespace game {

/// Builds the language panel scene.
void buildLanguagesScene(wb::Scene& scene);

}  // namespace game
