/*
 * Passes a component's requests on to its owning object and that object's scene, which handles
 * enabling, disabling and routines. The accessors use owner_ unchecked, so they need an attached
 * component, while the enabled checks also work without one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace wb {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}
const std::string& Component::name() const {
    return owner_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Until the component is attached and constructed, or once its destruction is pending, only
    // the flag changes and the scene is not told.
    if (!owner_ || awaitingConstruction_ || destroyPending_) return;
    if (!owner_->activeInHierarchy()) return;
    if (on)
        owner_->scene().enableComponent(*this);
    else
        owner_->scene().disableComponent(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!routine.valid()) return 0;
    return owner_->scene().addRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    owner_->scene().stopRoutine(id);
}
void Component::stopAllRoutines() {
    owner_->scene().stopRoutinesOf(*this);
}

}  // namespace wb
