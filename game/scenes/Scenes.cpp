/*
 * Builds the description that the engine's main loop runs the game from. describeGame() mostly
 * fills in callbacks: registerScenes ties each scene name to its builder and adds the report
 * probes, and beforeFrame gives the soak driver and the golden run their turn before a frame. The
 * main menu is the first scene, so its name has to stay among the registered ones.
 */
#include "game/scenes/Scenes.h"

#include "engine/app/Probes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/progress/ProgressWindows.h"
#include "game/scenes/EmptyScene.h"
#include "game/scenes/GoldenRun.h"
#include "game/scenes/IconSheetScene.h"
#include "game/scenes/LanguagesScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/PlanetScene.h"
#include "game/scenes/SoakDriver.h"
#include "game/scenes/SolarScene.h"
#include "game/scenes/TransitionDemoScene.h"
#include "game/ui/MainMenu.h"

namespace game {

wb::GameDescription describeGame() {
    wb::GameDescription g;
    g.title = "Worldbreaker";
    g.summary = "a planet-destruction sandbox";
    g.command = "worldbreaker";
    g.registerScenes = [] {
        wb::SceneManager::registerScene(kMainMenuScene, buildMainMenuScene);
        wb::SceneManager::registerScene("empty", buildEmptyScene);
        wb::SceneManager::registerScene("planet", buildPlanetScene);
        wb::SceneManager::registerScene("solar", buildSolarScene);
        wb::SceneManager::registerScene("languages", buildLanguagesScene);
        wb::SceneManager::registerScene("icons", buildIconSheetScene);
        wb::SceneManager::registerScene("golden", GoldenRun::build);
        registerLocalisationDemoScenes();
        registerPlanetProbes();
        registerSolarProbes();
        registerMainMenuProbes();
        RegisterProgressWindowProbes();
        // Null marks a run without soaking, so a reader can tell it from a soak that counted
        // nothing.
        wb::Probes::add("soak", []() -> nlohmann::json {
            return wb::LaunchOptions::soak() ? SoakDriver::report() : nlohmann::json(nullptr);
        });
        wb::Probes::add("time.scale", [] { return wb::Time::timeScale(); });
        wb::Probes::add("time.frame", [] { return wb::Time::frameCount(); });
    };
    // The soak driver goes first, so its input and actions are in before the golden run handles
    // the same frame.
    g.beforeFrame = [](int frame) {
        if (wb::LaunchOptions::soak()) SoakDriver::frame(frame);
        GoldenRun::frame(frame);
    };
    g.firstScene = kMainMenuScene;
    g.selections = {{"planet", planetNames}, {"weapon", weaponNames}};
    return g;
}

}  // namespace game
