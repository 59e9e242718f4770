/*
 * Compares the save failure count with the one stored at dismissal on every update, so the banner
 * returns only when that count changes while saves are still failing.
 */
#include "game/ui/SaveFailureNotice.h"

#include "engine/core/GameObject.h"
#include "engine/platform/SaveNotice.h"

void SaveFailureNotice::update() {
    wb::GameObject* b = banner.get();
    if (!b) return;
    const bool show = wb::SaveNotice::failing() && wb::SaveNotice::failureCount() != dismissedAt_;
    if (b->activeSelf() != show) b->setActive(show);
}

void SaveFailureNotice::Dismiss() {
    // Remembering the count keeps the next update from showing the banner again.
    dismissedAt_ = wb::SaveNotice::failureCount();
    if (wb::GameObject* b = banner.get()) b->setActive(false);
}

bool SaveFailureNotice::Shown() const {
    const wb::GameObject* b = banner.get();
    return b && b->activeInHierarchy();
}
