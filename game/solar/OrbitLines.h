// The orbit preview of the star system as the designer laid it out. There is no scene editor in this
// game, so all that remains at play time is its start-of-play duty: every orbit line starts empty.
#pragma once

#include "engine/core/Component.h"

/// One per solar scene.
class OrbitLines : public wb::Component {
  public:
    /// Empties the orbit line of every body in the scene.
    void HideOrbits();
    /// Hides the orbits when play starts.
    void start() override;
};
