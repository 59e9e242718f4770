// A particle force field that works for a moment each time its effect is shown: when its object is
// switched on it pushes for aliveTime seconds, then its end range drops to 0; when its object is
// switched off the range comes back. So a pooled blast that is shown again pushes its particles again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class ParticleForceField;
}

/// On an effect beside (or above) its force field.
class ForcefieldBlast : public wb::Component {
  public:
    wb::Ref<wb::ParticleForceField> forceField;  ///< the field switched on and off (found at creation)
    float aliveTime = 0.1f;                      ///< how long it pushes after being shown, s
    float currentRange = 0.0f;                   ///< the field's end range, saved when shown

    /// Finds the field on the object (or its children) when none is given.
    void awake() override;
    /// Saves the field's end range.
    void onEnable() override;
    /// Once the time is up the field's end range goes to 0; then the time runs down.
    void update() override;
    /// Restores the range and the time for the next showing.
    void onDisable() override;
};
