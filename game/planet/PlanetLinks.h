// Forwarding header, kept while code elsewhere moves to its new name: include game/planet/PlanetInterfaces.h.
#pragma once
#include "game/planet/PlanetInterfaces.h"
