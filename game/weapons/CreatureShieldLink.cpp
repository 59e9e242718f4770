#include "game/weapons/CreatureShieldLink.h"

namespace CreatureShieldLink {

wb::Event<>& ShieldActivated() {
    static wb::Event<> event;
    return event;
}

}  // namespace CreatureShieldLink
