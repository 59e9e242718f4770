// The dradpole: a small hatchling of the dragon that swims straight away from the planet, wiggling its
// tail, and vanishes after 20 to 22.5 s.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Rigidbody;
class Transform;
}  // namespace wb

/// A small creature that swims straight away from the planet, wiggling, and vanishes after 20..22.5 s.
class Dradpole : public wb::Component {
  public:
    wb::Ref<wb::Transform> body;                                                        ///< the wiggling node
    std::vector<wb::Ref<wb::Transform>> rots = std::vector<wb::Ref<wb::Transform>>(2);  ///< the two poses
    float aliveTime = 20.0f;                                                            ///< seconds left
    bool rotDir = true;         ///< wiggling towards rots[1]
    float wait = 1.0f;          ///< seconds to the next flip
    wb::Ref<wb::Rigidbody> rb;  ///< found at creation

    /// Lives a little longer at random, finds its body and turns away from the planet.
    void awake() override;
    /// Swims on, wiggles, and destroys itself when its time is up.
    void update() override;
};
