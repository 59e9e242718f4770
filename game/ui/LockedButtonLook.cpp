/*
 * Compares the button's state with the one last drawn and touches the icon only on a change;
 * shown_ starts at -1, which matches neither state, so the first pass with both references set
 * draws.
 */
#include "game/ui/LockedButtonLook.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/Widgets.h"

void LockedButtonLook::lateUpdate() {
    wb::Button* b = button.get();
    wb::Image* i = icon.get();
    if (!b || !i) return;
    const int state = b->interactable ? 1 : 0;
    if (state == shown_) return;
    shown_ = state;
    const std::string& name = state ? unlockedIcon : lockedIcon;
    // An empty icon name keeps the current picture, and only the opacity changes.
    if (!name.empty()) wb::IconAtlas::apply(*i, name);
    i->color.a = state ? 1.0f : lockedAlpha;
}
