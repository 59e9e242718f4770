// How the creatures hear that a shield has come up. Every shield raises one scene-wide signal when it
// is activated; the worm and the tentacle creature listen to it while they are enabled and check
// whether the new dome cuts through them.
#pragma once

#include "engine/core/Event.h"

namespace CreatureShieldLink {

/// The signal raised every time any shield is activated.
wb::Event<>& ShieldActivated();

}  // namespace CreatureShieldLink
