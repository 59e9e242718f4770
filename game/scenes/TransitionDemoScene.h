// Demo scenes for the interface motion and the text tables: a menu whose window opens with the tweens
// and whose scene buttons load behind the hexagon transition, and one localised panel per language
// for screenshots of real table texts in each script.
#pragma once

#include "game/ui/Language.h"

namespace wb {
class Scene;
}

namespace game {

/// A menu with a tweened window, language buttons and a scene button that loads behind the transition.
void buildTransitionDemoScene(wb::Scene& scene);
/// A slate panel of table texts (titles, planets, weapons, statistics, an achievement) in language.
void buildLocalisedPanelScene(wb::Scene& scene, Orvane::Language language);
/// Registers "transition-demo" and one "l10n-<language name>" panel scene per interface language.
void registerLocalisationDemoScenes();

}  // namespace game
