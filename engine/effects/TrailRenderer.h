// A ribbon left behind by a moving object: a point is recorded whenever the object has moved
// minVertexDistance from the last one, and each point is forgotten once it is older than time.
// Width and colour run from the head (0, the object) to the tail (1, the oldest point).
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/effects/Curve.h"
#include "engine/effects/Gradient.h"
#include "engine/effects/ParticleSystem.h"

namespace wb {

class EffectBatch;
struct RibbonPoint;

/// Trail component; records after the late-update hooks while enabled and active.
class TrailRenderer : public Component {
  public:
    float time = 1.0f;               ///< seconds a point lives
    float minVertexDistance = 0.1f;  ///< distance the object moves before a new point is recorded, units
    float widthMultiplier = 1.0f;    ///< full width at curve value 1, units
    Curve widthCurve;                ///< width multiplier from head (0) to tail (1)
    Gradient colorGradient;          ///< colour from head (0) to tail (1)
    bool emitting = true;            ///< record new points (old ones still age and vanish)
    bool useUnscaledTime = false;    ///< age points in real time, ignoring the time scale
    EffectBlend blend = EffectBlend::Additive;  ///< added light or alpha blended
    std::shared_ptr<Material> material;         ///< null: the soft trail material for the blend mode

    /// Forgets every recorded point.
    void clear();
    /// Recorded points.
    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Recorded point i, oldest first, world units (zero outside the range).
    glm::vec3 getPosition(int index) const;
    /// Age of recorded point i in seconds (0 outside the range).
    float getAge(int index) const;

    /// Engine use: ages the points by dt seconds, drops the old ones and records the object's position.
    void record(float dt);
    /// Engine use: appends the ribbon to a batch, using scratch for the ribbon points.
    void appendGeometry(EffectBatch& batch, std::vector<RibbonPoint>& scratch) const;

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::vector<Point> points_;
    glm::vec3 lastRecorded_{0.0f};
    bool hasLast_ = false;
};

}  // namespace wb
