/*
 * Works out whether an object is active or being destroyed by walking up its parents, and carries
 * changes of activity down through components and children. The object decides who is affected,
 * while the scene runs the hooks, the routines and the destruction. A change is compared with the
 * activity before it, so nothing runs when an inactive ancestor hides the switch.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace wb {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first so their destructors can still reach the transform.
    while (!components_.empty())
        components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

bool GameObject::destroyPending() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().destroyPending_) return true;
    return false;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be taken before the switch changes, or the comparison would see no difference.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    hierarchyActivationChanged(was);
}

void GameObject::hierarchyActivationChanged(bool wasActiveInHierarchy) {
    bool now = activeInHierarchy();
    if (now == wasActiveInHierarchy) return;
    applyActivation(now);
}

void GameObject::applyActivation(bool active) {
    // Walk a copy: an awake hook may add components or children.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_)
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->destroyPending_ || c->awaitingConstruction_) continue;
        if (active) {
            if (!c->awoken_) scene_->awaken(*c);
            // Activity is tested again because the awake hook just run may have switched this
            // object off.
            if (c->enabled_ && !c->live_ && activeInHierarchy()) scene_->enableComponent(*c);
        } else {
            if (c->live_) scene_->disableComponent(*c);
            scene_->stopRoutinesOf(*c);
        }
    }
    std::vector<Transform*> kids = transform_.children();
    for (Transform* ch : kids) {
        GameObject& g = ch->gameObject();
        // A child whose own switch is off was inactive before and stays so, hence its whole
        // subtree is skipped.
        if (g.activeSelf_) g.applyActivation(active);
    }
}

void GameObject::attach(std::unique_ptr<Component> c, unsigned hooks) {
    Component& ref = *c;
    // Owner and hooks are filled in before registration, so the scene receives a complete
    // component.
    ref.owner_ = this;
    ref.hooks_ = hooks;
    components_.push_back(std::move(c));
    scene_->registerComponent(ref);
}

void GameObject::destroy() {
    scene_->destroy(*this);
}

}  // namespace wb
