// A review sheet of the interface icons: every icon of the atlas on slate buttons, unselected and
// selected side by side, grouped as planets, weapons, tools and settings.
#pragma once

namespace wb {
class Scene;
}

namespace game {

/// Builds the icon sheet scene.
void buildIconSheetScene(wb::Scene& scene);

}  // namespace game
