// A polyline drawn as a camera-facing ribbon: beams, bolts and predicted orbits. Width and colour run
// from the start point to the end point; the default look is a glowing beam (white-hot core, soft
// edge in the line's colour).
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/effects/ParticleSystem.h"

namespace wb {

class EffectBatch;
struct RibbonPoint;

/// Line component; drawn while enabled and active with at least two points.
class LineRenderer : public Component {
  public:
    bool useWorldSpace = true;                  ///< positions are world points (else local to the transform)
    float startWidth = 1.0f;                    ///< full width at the first point, units
    float endWidth = 1.0f;                      ///< full width at the last point, units
    Color startColor = Color::white();          ///< colour at the first point
    Color endColor = Color::white();            ///< colour at the last point
    EffectBlend blend = EffectBlend::Additive;  ///< added light or alpha blended
    std::shared_ptr<Material> material;         ///< null: the glowing beam material for the blend mode

    /// Number of points.
    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Sets the number of points; new ones start at the origin.
    void setPositionCount(int count);
    /// Moves point i (ignored outside 0..positionCount()-1).
    void setPosition(int index, const glm::vec3& position);
    /// Point i (zero outside the range).
    glm::vec3 getPosition(int index) const;
    /// Replaces every point (the count follows).
    void setPositions(const std::vector<glm::vec3>& positions);
    /// The points.
    const std::vector<glm::vec3>& positions() const { return positions_; }

    /// Engine use: appends the ribbon to a batch, using scratch for the ribbon points.
    void appendGeometry(EffectBatch& batch, std::vector<RibbonPoint>& scratch) const;

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    std::vector<glm::vec3> positions_;
};

}  // namespace wb
