#include "game/core/MasterController.h"

#include <fmt/format.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/core/ScreenTransitionFlags.h"

void MasterController::awake() {
    if (MasterController* first = Control.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    Control = this;
    wb::SceneManager::dontDestroyOnLoad(gameObject());
}

void MasterController::SetAudio() {
    _mute = !_mute;
    wb::AudioListener::setVolume(_mute ? 0.0f : 1.0f);
}

void MasterController::LoadScene(const std::string& scene) {
    wb::Time::setTimeScale(1.0f);
    if (_sceneLoading || ScreenTransitionFlags::_transition) return;
    // An unknown name would close the cover with no new scene to lift it again, leaving the screen
    // covered and every press swallowed: refuse it before anything moves.
    if (!wb::SceneManager::hasScene(scene)) {
        wb::Log::error(fmt::format("scene '{}' is not in the scene list", scene));
        return;
    }
    if (wb::Scene* active = wb::SceneManager::activeScene()) _previousScene = active->name();
    ScreenTransitionFlags::_sceneTransition = true;
    startRoutine(LoadSceneRoutine(scene));
}

wb::Routine MasterController::LoadSceneRoutine(std::string scene) {
    _sceneLoading = true;
    co_await wb::WaitFrame{};
    std::shared_ptr<wb::SceneLoad> load = wb::SceneManager::loadSceneAsync(scene);
    if (!load) {
        // An unknown name is already logged by the scene manager; without this the loader would stay
        // busy for good and drop every later request.
        _sceneLoading = false;
        if (!ScreenTransitionFlags::_present) ScreenTransitionFlags::_sceneTransition = false;
        co_return;
    }
    load->allowSceneActivation = false;
    while (!load->isDone) {
        // With no transition alive nobody would ever clear the flag, so the cover counts as done.
        if (!ScreenTransitionFlags::_present) ScreenTransitionFlags::_sceneTransition = false;
        if (!ScreenTransitionFlags::_sceneTransition) {
            load->allowSceneActivation = true;
            _sceneLoading = false;
        }
        co_await wb::WaitFrame{};
    }
}

void MasterController::ResetScene() {
    wb::Time::setTimeScale(1.0f);
    if (wb::Scene* active = wb::SceneManager::activeScene()) {
        if (active->buildIndex() >= 0)
            wb::SceneManager::loadScene(active->buildIndex());
        else
            wb::Log::error(
                fmt::format("scene '{}' has no build index and cannot be reloaded", active->name()));
    }
}
