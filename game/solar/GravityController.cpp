/*
 * Advances the registered bodies by mutual gravity once per fixed step, and answers what pull acts
 * at a single point. Both go through Gather, which copies position and G × mass of the live bodies
 * into packed arrays for the gravity kernel. Index i means the same body in live_, soa_ and acc_,
 * so Gather has to run before they are used.
 */
#include "game/solar/GravityController.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/solar/Body.h"

void GravityController::InitialiseSystem() {
    wb::Time::setFixedDeltaTime(_physicsTimeStep);
    if (wb::Scene* s = wb::SceneManager::activeScene()) s->setFixedDeltaTime(_physicsTimeStep);
}

void GravityController::ClearSystem() {
    _bodies.clear();
    _bodiesLength = 0;
    live_.clear();
}

void GravityController::AddBody(Body* body) {
    if (!body) return;
    for (const auto& b : _bodies)
        if (b.get() == body) return;
    _bodies.emplace_back(body);
    _bodiesLength = static_cast<int>(_bodies.size());
}

void GravityController::RemoveBody(Body* body) {
    if (!body) return;
    const wb::ObjectId id = static_cast<const wb::Object*>(body)->id();
    auto it =
        std::find_if(_bodies.begin(), _bodies.end(), [&](const wb::Ref<Body>& b) { return b.id() == id; });
    if (it != _bodies.end()) _bodies.erase(it);
    _bodiesLength = static_cast<int>(_bodies.size());
}

void GravityController::Gather() {
    live_.clear();
    live_.reserve(_bodies.size());
    // An entry whose body is gone is left out here but stays in the registry, so n can be smaller
    // than _bodiesLength.
    for (const auto& ref : _bodies)
        if (Body* b = ref.get()) live_.push_back(b);
    const int n = static_cast<int>(live_.size());
    soa_.resize(n);
    for (int i = 0; i < n; ++i) {
        Body* b = live_[static_cast<std::size_t>(i)];
        soa_.set(i, b->Position(), _gravitationalConstant * b->mass);
    }
}

glm::vec3 GravityController::CalculateAcceleration(const glm::vec3& point, const Body* ignoreBody) {
    Gather();
    // Stays -1 when ignoreBody is null or not registered; no index matches then and all live
    // bodies pull.
    int ignore = -1;
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (live_[i] == ignoreBody) ignore = static_cast<int>(i);
    return gravity::accelerationAt(soa_, point, ignore);
}

void GravityController::Step() {
    if (_bodiesLength == 0) return;
    Gather();
    // Every acceleration comes from the same positions: the positions change only in the physics step.
    gravity::accumulateAll(soa_, acc_);
    const int n = static_cast<int>(live_.size());
    // A static body gets no new velocity but still pulls on the others, because Gather put it in
    // soa_.
    for (int i = 0; i < n; ++i) {
        Body* b = live_[static_cast<std::size_t>(i)];
        if (!b->_staticBody) b->UpdateVelocity(acc_.at(i), _physicsTimeStep);
    }
    for (Body* b : live_)
        if (!b->_staticBody) b->UpdatePosition(_physicsTimeStep);
}

void GravityController::fixedUpdate() {
    Step();
}

void GravityController::onDestroy() {
    ClearSystem();
}
