// The walls of the play volume: anything that flies into one is removed.
#pragma once

#include "engine/core/Component.h"

/// On the border trigger volumes.
class Borders : public wb::Component {
  public:
    /// Destroys what entered (an object tagged "Dragon" takes its whole hierarchy with it).
    void onTriggerEnter(wb::Collider& other) override;
};
