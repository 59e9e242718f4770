/*
 * Drives an egg body in the fixed step: a force along the line through the world origin, then
 * uniform growth until RemoveObject is called. The trigger callbacks record the gas giant and
 * whether the egg is inside it, which later steps read to pick the force's strength and direction.
 */
#include "game/weapons/DragonEgg.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/Ball.h"

void DragonEgg::OnSpawn() {
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    if (auto* renderer = gameObject().getComponent<wb::MeshRenderer>())
        if (wb::Material* m = renderer->material()) {
            m->setFloat("_RandomTime", wb::Random::range(0.0f, 9.9f));
            _mat = renderer->sharedMaterial();
        }
}

void DragonEgg::fixedUpdate() {
    if (!_destroyed) {
        if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
        wb::Rigidbody* rb = _rb.get();
        const glm::vec3 pos = transform().position();
        const float d = glm::length(pos);
        // The origin serves as the planet's centre; an egg sitting on it gets no force, which
        // avoids dividing by zero.
        if (rb && d > 1e-5f) {
            const glm::vec3 n = pos / d;
            const float m = PlanetController::_planetMass;
            if (_gasGiantObject) {
                if (inGas_ && Ball::gasDensityAt)
                    if (wb::GameObject* gas = _gasGiantObject.get())
                        _repel = Ball::gasDensityAt(*gas, pos) < 0.5f;
                rb->addForce((_repel ? n : -n) * m / 2000.0f);
            } else {
                rb->addForce(-n * m / 200.0f);
            }
        }
    }
    // Growth continues even once _destroyed stops the force; from scale 1, passing 3 takes about
    // 20 seconds.
    const float grow = 0.1f * wb::Time::fixedDeltaTime();
    transform().setLocalScale(transform().localScale() + glm::vec3(grow));
    if (transform().localScale().x > kBurstScale) RemoveObject();
}

void DragonEgg::onTriggerEnter(wb::Collider& other) {
    if (other.gameObject().layer() != _gasGiant) return;
    _gasGiantObject = other.gameObject();
    inGas_ = true;
}

void DragonEgg::onTriggerExit(wb::Collider& other) {
    if (other.gameObject().layer() != _gasGiant) return;
    // _gasGiantObject stays set, so after leaving, the inward pull remains a tenth of the usual
    // one.
    inGas_ = false;
    _repel = false;
}
