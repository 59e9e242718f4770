// Clipping for scroll views: children of a Mask are drawn and hit only inside its rectangle.
#pragma once

#include "engine/core/Component.h"

namespace wb {

/// Clips its children to its own rectangle (drawing and pointer hits).
class Mask : public Component {};

}  // namespace wb
