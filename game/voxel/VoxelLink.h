// Forwarding header, kept while code elsewhere moves to its new name: include game/voxel/VoxelInterfaces.h.
#pragma once
#include "game/voxel/VoxelInterfaces.h"
