#include "game/planet/DayNight.h"

#include <glm/vec4.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "game/planet/PlanetController.h"

void DayNight::PublishLight() const {
    if (const wb::Transform* light = _lightPos.get())
        wb::Shader::setGlobalVector("_LightPos", glm::vec4(light->position(), 0.0f));
}

void DayNight::start() {
    _rotateScene = _rotate;
    PublishLight();
}

void DayNight::update() {
    const PlanetRef& current = PlanetController::_currentPlanetStatic;
    if (current && current->planetType == PlanetObject::PlanetType::Flat) return;
    PublishLight();
    if (_rotateScene) {
        // The Euler angles are the object's own up direction: about a degree per second of game time.
        transform().rotate(transform().up() * wb::Time::deltaTime());
    } else if (wb::Transform* earth = _earthRotate.get()) {
        // Deliberately per frame, not per second: the Earth's own spin does not follow slow motion.
        earth->rotate(transform().up() / 200.0f);
    }
}
