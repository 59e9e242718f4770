// Forwarding header, kept while code elsewhere moves to its new name: include game/scenes/PhysicsLinks.h.
#pragma once
#include "game/scenes/PhysicsLinks.h"
