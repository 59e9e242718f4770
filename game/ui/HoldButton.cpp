#include "game/ui/HoldButton.h"

void HoldButton::onPointerDown(const wb::PointerEvent& e) {
    wb::Selectable::onPointerDown(e);
    if (!usable() || held_) return;
    held_ = true;
    onHold.invoke(true);
}

void HoldButton::onPointerUp(const wb::PointerEvent& e) {
    wb::Selectable::onPointerUp(e);
    if (!held_) return;
    held_ = false;
    onHold.invoke(false);
}

void HoldButton::onDisable() {
    // A button that goes away mid-press must not leave the weapon firing.
    if (!held_) return;
    held_ = false;
    onHold.invoke(false);
}
