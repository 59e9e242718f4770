// A marker the designer's rich-text labels carry; localisation is done by UILocalisedText beside it.
#pragma once

#include "engine/core/Component.h"

namespace Orvane {

/// Marks a rich-text label; it has no behaviour of its own.
class UILocalisedTMP : public wb::Component {};

}  // namespace Orvane
