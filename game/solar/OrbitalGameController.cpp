/*
 * Builds the star system when the scene is created and rebuilds it on each later SpawnSolarSystem
 * call. The sound source, current system and effect pitch are static, so other classes use them
 * without holding this component. SetSpeed changes the shared pitch, and PlaySound applies it to
 * each later effect.
 */
#include "game/solar/OrbitalGameController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/solar/GravityController.h"
#include "game/solar/OrbitalCamera.h"
#include "game/solar/UISolar.h"

void OrbitalGameController::PlaySound(std::shared_ptr<const wb::AudioClip> sound, bool defaultPitch) {
    wb::AudioSource* source = _staticAudioSource.get();
    if (!source || !sound) return;
    // The random range is 0.9 to 1.1 at pitch 1, and 1.35 to 1.65 at pitch 1.5.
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
    // This also replaces any random pitch that the last PlaySound left on the source.
    if (source) source->setPitch(pitch);
}

void OrbitalGameController::SpawnSolarSystem() {
    if (wb::AudioSource* source = _staticAudioSource.get()) source->stop();
    // With spawning disabled the sound still stops, but the registry, the camera and the time step
    // stay as they are.
    if (_dontSpawn) return;
    GravityController::ClearSystem();
    if (wb::GameObject* old = _currentSystem.get()) {
        old->destroy();
        if (wb::Transform* labels = UISolar::BodyHolder.get())
            for (wb::Transform* child : labels->children())
                child->gameObject().destroy();
    }
    _currentSystem = scene().instantiate(_solarSystem, glm::vec3(0.0f));
    // ResetPosition only changes the pan target, so the rig glides home over the next frames
    // instead of jumping.
    if (wb::Camera* cam = wb::Camera::main())
        if (wb::Transform* rig = cam->transform().parent())
            if (auto* orbital = rig->gameObject().getComponent<OrbitalCamera>()) orbital->ResetPosition();
    GravityController::InitialiseSystem();
    scene().setFixedDeltaTime(GravityController::_physicsTimeStep);
}

void OrbitalGameController::awake() {
    wb::Time::setTargetFrameRate(60);
    _gravityController = gameObject().getComponent<GravityController>();
    // The source must be found before SpawnSolarSystem, which stops it.
    _staticAudioSource = gameObject().getComponent<wb::AudioSource>();
    SpawnSolarSystem();
}

void OrbitalGameController::onDestroy() {
    // Static references outlive the component, so they are emptied by hand.
    _staticAudioSource.reset();
    _currentSystem.reset();
}
