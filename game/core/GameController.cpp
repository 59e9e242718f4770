/*
 * Ties the global time scale to sound pitch and passes game-type changes on to the camera.
 * SetSpeed derives pitch from the time scale, and PlaySound later varies its random pitch around
 * that value. Both sound paths and SetGameType use references that awake fills, and skip the
 * source or camera when its reference is empty.
 */
#include "game/core/GameController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"

void GameController::awake() {
    wb::Shader::setGlobalFloat("_AtmosphereDamage", 0.0f);
    Control = this;
    // The cast finds whichever component implements the camera side; the scene has at most one.
    if (auto* cam = scene().findObjectOfType<GameTypeSpeedListener>(true))
        _camController = dynamic_cast<wb::Component*>(cam);
    _audioSource = gameObject().getComponent<wb::AudioSource>();
}

void GameController::SetGameType(int type) {
    if (type >= 0 && type <= static_cast<int>(GameType::Shoot)) _gameType = static_cast<GameType>(type);
    if (auto* cam = dynamic_cast<GameTypeSpeedListener*>(_camController.get())) cam->SetGameTypeSpeed();
}

void GameController::PlaySound(std::shared_ptr<const wb::AudioClip> _sound, bool defaultPitch) {
    wb::AudioSource* source = _audioSource.get();
    if (!source) return;
    // Interface sounds take the raw time scale, so at scale 3 they play at 3 while pitch is 2;
    // other sounds then get 1.8 to 2.2.
    if (defaultPitch)
        source->setPitch(wb::Time::timeScale());
    else
        source->setPitch(wb::Random::range(pitch - pitch / 10.0f, pitch + pitch / 10.0f));
    source->playOneShot(std::move(_sound));
}

float GameController::PitchForTimeScale(float t, float previous) {
    if (t > 1.0f) return 2.0f;
    if (t > 0.1f && t < 1.0f) return 0.5f;
    if (t < 0.1f) return t;
    if (t == 1.0f) return 1.0f;
    return previous;  // exactly 0.1: the designer's "keep" value
}

void GameController::SetSpeed(float speedChange) {
    const float current = wb::Time::timeScale();
    float requested = speedChange;
    // Makes a repeated request a toggle: at scale 0.5, asking for 0.5 again restores 1.
    if (speedChange == current && current != 1.0f) requested = 1.0f;
    wb::Time::setTimeScale(requested);
    // Reads the scale back so pitch follows the value actually in force; it is stored before the
    // event, so handlers already see the new field.
    pitch = PitchForTimeScale(wb::Time::timeScale(), pitch);
    if (onSlowMoClick.hasSubscribers()) onSlowMoClick(pitch);
    if (wb::AudioSource* source = _audioSource.get()) source->setPitch(pitch);
}
