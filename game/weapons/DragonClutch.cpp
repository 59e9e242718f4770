#include "game/weapons/DragonClutch.h"

#include <limits>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/Ball.h"

void DragonClutch::update() {
    if (eggsLeft <= 0) return;
    if (wait_ < 0.0f) wait_ = firstEgg;
    wait_ -= wb::Time::deltaTime();
    if (wait_ > 0.0f) return;
    LayEgg();
    wait_ = eggInterval;
}

void DragonClutch::LayEgg() {
    if (eggsLeft <= 0 || !egg) return;
    --eggsLeft;
    // Clear of the dragon's own body, on the side of its belly.
    const wb::Transform& t = transform();
    const glm::vec3 at = t.position() - t.up() * (1.2f * t.lossyScale().y);
    wb::GameObject* laid = egg.instantiate(gameObject().scene(), at, t.rotation());
    if (!laid) return;
    ++_laid;
    if (Ball* ball = laid->getComponent<Ball>()) {
        ball->eggSpawn = hatchling;
        // A dragon's egg lies in its parent's fire unharmed and no blast cracks it: it bursts only
        // when it has grown (a neighbour's explosion may still swallow it).
        ball->_hp = std::numeric_limits<float>::infinity();
    }
    // A dragon's egg: deep green scales banded with glowing gold.
    if (auto* r = laid->getComponent<wb::MeshRenderer>())
        if (wb::Material* m = r->material()) {
            m->setColor("_colour", wb::Color(0.22f, 0.5f, 0.26f));
            m->setColor("_StripeColour", wb::Color(1.6f, 0.75f, 0.2f, 0.8f));
        }
}
