#include "engine/effects/TrailRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/EffectBatch.h"
#include "engine/effects/EffectsSystem.h"

namespace wb {

glm::vec3 TrailRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)].position
                                                 : glm::vec3(0.0f);
}

float TrailRenderer::getAge(int index) const {
    return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)].age : 0.0f;
}

void TrailRenderer::clear() {
    points_.clear();
    hasLast_ = false;
}

void TrailRenderer::record(float dt) {
    for (Point& p : points_)
        p.age += dt;
    // Points are kept oldest first, so the expired ones form a prefix.
    const auto firstAlive =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age < time; });
    points_.erase(points_.begin(), firstAlive);
    if (!emitting) return;
    const glm::vec3 here = transform().position();
    // Measured from the last recorded point even once it has expired, so an object at rest leaves no trail.
    if (!hasLast_ || glm::distance(lastRecorded_, here) >= minVertexDistance) {
        points_.push_back({here, 0.0f});
        lastRecorded_ = here;
        hasLast_ = true;
    }
}

void TrailRenderer::appendGeometry(EffectBatch& batch, std::vector<RibbonPoint>& scratch) const {
    scratch.clear();
    const float life = time > 0.0f ? time : 1.0f;
    for (const Point& p : points_)
        scratch.push_back({p.position, 0.0f, Color::white(), p.age / life});
    // The head follows the object between recorded points, so the trail never lags behind it.
    if (emitting) {
        const glm::vec3 here = transform().position();
        if (scratch.empty() || glm::distance(scratch.back().position, here) > 1e-4f)
            scratch.push_back({here, 0.0f, Color::white(), 0.0f});
    }
    for (RibbonPoint& p : scratch) {
        const float t = std::clamp(p.u, 0.0f, 1.0f);
        p.width = widthMultiplier * widthCurve.evaluate(t);
        p.color = colorGradient.evaluate(t);
    }
    batch.addRibbon(scratch.data(), static_cast<int>(scratch.size()));
}

void TrailRenderer::onEnable() {
    // A pooled object reappears somewhere else; a trail across the jump would be wrong.
    clear();
    scene().system<EffectsSystem>().addTrail(this);
}

void TrailRenderer::onDisable() {
    if (auto* fx = scene().findSystem<EffectsSystem>()) fx->removeTrail(this);
}

void TrailRenderer::onSceneMoved(Scene& from, Scene& to) {
    if (auto* fx = from.findSystem<EffectsSystem>()) fx->removeTrail(this);
    if (isActiveAndEnabled()) to.system<EffectsSystem>().addTrail(this);
}

}  // namespace wb
