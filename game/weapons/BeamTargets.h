// Forwarding header, kept while code elsewhere moves to its new name: include
// game/weapons/WeaponInterfaces.h.
#pragma once
#include "game/weapons/WeaponInterfaces.h"
