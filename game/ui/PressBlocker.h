// Marks an interface surface that takes presses and does nothing with them, so a tap on it neither
// reaches a button it is drawn inside (a menu's backing inside its category button) nor the world.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

/// Swallows presses on the graphic beside it.
class PressBlocker : public wb::Component, public wb::PointerHandler {};
