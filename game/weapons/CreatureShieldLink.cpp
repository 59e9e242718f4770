/*
 * Returns Shield's own activation event by reference, so listeners subscribe to it directly.
 */
#include "game/weapons/CreatureShieldLink.h"

#include "game/planet/Shield.h"

namespace CreatureShieldLink {

wb::Event<>& ShieldActivated() {
    return Shield::onShieldActivated;
}

}  // namespace CreatureShieldLink
