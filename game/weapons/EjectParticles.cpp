#include "game/weapons/EjectParticles.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/solar/SolarInterfaces.h"

namespace {

// The craters each body took this frame, shared by every stream (bodies are only compared, never read).
struct CraterBudget {
    long frame = -1;
    std::vector<std::pair<const BodyTerrain*, int>> taken;

    // True (and counted) when body may take one more crater this frame.
    bool take(const BodyTerrain* body) {
        const long now = wb::Time::frameCount();
        if (now != frame) {
            frame = now;
            taken.clear();
        }
        for (auto& t : taken)
            if (t.first == body) {
                if (t.second >= EjectParticles::kMaxCratersPerBodyPerFrame) return false;
                ++t.second;
                return true;
            }
        taken.emplace_back(body, 1);
        return true;
    }
};

CraterBudget& budget() {
    static CraterBudget b;
    return b;
}

}  // namespace

void EjectParticles::awake() {
    if (!part) part = gameObject().getComponent<wb::ParticleSystem>();
}

void EjectParticles::onParticleCollision(wb::GameObject& other) {
    wb::ParticleSystem* ps = part.get();
    if (!ps) return;
    BodyTerrain* body = other.getComponentInParent<BodyTerrain>();
    if (!body) return;
    collisionEvents.clear();
    ps->getCollisionEvents(other, collisionEvents);
    // Carving may take the body apart; its events are copied first, so the list stays whole.
    const wb::Ref<wb::GameObject> struck(other);
    for (const wb::ParticleCollisionEvent& e : collisionEvents) {
        if (!struck || struck->destroyPending()) break;
        if (!budget().take(body)) break;
        body->RemoveTerrain(e.intersection, kCraterRadius, kCraterStrength, &gameObject());
    }
}
