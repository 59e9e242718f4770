#include "game/scenes/Scenes.h"

#include "engine/app/Probes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/scenes/EmptyScene.h"
#include "game/scenes/LanguagesScene.h"
#include "game/scenes/PlanetScene.h"

namespace game {

wb::GameDescription describeGame() {
    wb::GameDescription g;
    g.registerScenes = [] {
        wb::SceneManager::registerScene("empty", buildEmptyScene);
        wb::SceneManager::registerScene("planet", buildPlanetScene);
        wb::SceneManager::registerScene("languages", buildLanguagesScene);
        registerPlanetProbes();
        wb::Probes::add("time.scale", [] { return wb::Time::timeScale(); });
        wb::Probes::add("time.frame", [] { return wb::Time::frameCount(); });
    };
    g.firstScene = "planet";
    g.selections = {{"planet", planetNames}, {"weapon", weaponNames}};
    return g;
}

}  // namespace game
