// The scene list: every scene recipe the game registers, and what the runner may select.
#pragma once

#include "engine/app/Application.h"

namespace game {

/// The game as the engine's main loop needs to know it.
wb::GameDescription describeGame();

}  // namespace game
