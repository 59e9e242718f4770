#include "game/solar/OrbitalGameController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

void OrbitalGameController::PlaySound(std::shared_ptr<const wb::AudioClip> sound, bool defaultPitch) {
    wb::AudioSource* source = _staticAudioSource.get();
    if (!source || !sound) return;
    source->setPitch(defaultPitch ? pitch : wb::Random::range(pitch - pitch / 10.0f, pitch + pitch / 10.0f));
    source->playOneShot(std::move(sound));
}

void OrbitalGameController::SetSpeed(float speedChange) {
    const float current = wb::Time::timeScale();
    if (speedChange == current && current != 1.0f) speedChange = 1.0f;
    wb::Time::setTimeScale(speedChange);
    onSlowMoClick.invoke();
    wb::AudioSource* source = _staticAudioSource.get();
    if (wb::Time::timeScale() > 1.0f) {
        pitch = 1.5f;
        if (source) source->setVolume(0.75f);
    } else {
        pitch = 1.0f;
        if (source) source->setVolume(1.0f);
    }
    if (source) source->setPitch(pitch);
}

void OrbitalGameController::awake() {
    _staticAudioSource = gameObject().getComponent<wb::AudioSource>();
}

void OrbitalGameController::onDestroy() {
    _staticAudioSource.reset();
}
