/*
 * Stores a list of points and turns them into a ribbon for the effects service to draw.
 * appendGeometry() converts the points to world space, measures the distance along them and hands
 * the result to the batch. The hooks keep the line listed with the service of whichever scene it
 * is in while it is enabled.
 */
#include "engine/effects/LineRenderer.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/EffectBatch.h"
#include "engine/effects/EffectsSystem.h"

namespace wb {

void LineRenderer::setPositionCount(int count) {
    positions_.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
}

void LineRenderer::setPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<std::size_t>(index)]
                                                 : glm::vec3(0.0f);
}

void LineRenderer::setPositions(const std::vector<glm::vec3>& positions) {
    positions_ = positions;
}

void LineRenderer::appendGeometry(EffectBatch& batch, std::vector<RibbonPoint>& scratch) const {
    const int n = positionCount();
    if (n < 2) return;
    scratch.clear();
    const glm::mat4 toWorld = useWorldSpace ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    // The total length is known only after the first pass, so u holds raw distance there and is
    // scaled to 0..1 in the second.
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p =
            useWorldSpace ? positions_[static_cast<std::size_t>(i)]
                          : glm::vec3(toWorld * glm::vec4(positions_[static_cast<std::size_t>(i)], 1.0f));
        if (i > 0) total += glm::distance(p, scratch.back().position);
        scratch.push_back({p, 0.0f, Color::white(), total});
    }
    for (RibbonPoint& p : scratch) {
        // Width and colour follow the distance along the line, so uneven point spacing does not show.
        const float t = total > 0.0f ? p.u / total : 0.0f;
        // For points at distances 0, 1 and 4, t is 0, 0.25 and 1; widths from 1 to 3 then give 1.5
        // at the middle point. If the points all coincide, t stays 0 and the start values apply.
        p.width = startWidth + (endWidth - startWidth) * t;
        p.color = Color::lerpUnclamped(startColor, endColor, t);
        p.u = t;
    }
    batch.addRibbon(scratch.data(), n);
}

void LineRenderer::onEnable() {
    scene().system<EffectsSystem>().addLine(this);
}

void LineRenderer::onDisable() {
    // Looks the service up without creating one, since there is nothing to leave if it does not
    // exist.
    if (auto* fx = scene().findSystem<EffectsSystem>()) fx->removeLine(this);
}

void LineRenderer::onSceneMoved(Scene& from, Scene& to) {
    if (auto* fx = from.findSystem<EffectsSystem>()) fx->removeLine(this);
    if (isActiveAndEnabled()) to.system<EffectsSystem>().addLine(this);
}

}  // namespace wb
