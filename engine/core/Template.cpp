/*
 * Passes each copy request to a scene's instantiate; the overloads differ in which scene they pick
 * and in the last flag, true for a given world placement and false to keep the recipe's local one.
 */
#include "engine/core/Template.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace wb {

const std::string& Template::name() const {
    static const std::string empty;
    return state_ ? state_->name : empty;
}

GameObject* Template::instantiate(Scene& scene, const glm::vec3& position, const glm::quat& rotation,
                                  Transform* parent) const {
    return scene.instantiate(*this, position, rotation, parent, true);
}

GameObject* Template::instantiate(const glm::vec3& position, const glm::quat& rotation,
                                  Transform* parent) const {
    // A given parent decides the scene, since setParent refuses links across scenes; the active
    // scene is used only for a copy without a parent.
    Scene* s = parent ? &parent->gameObject().scene() : SceneManager::activeScene();
    if (!s) {
        Log::error("cannot copy a template with no active scene");
        return nullptr;
    }
    return s->instantiate(*this, position, rotation, parent, true);
}

GameObject* Template::instantiateUnder(Transform& parent) const {
    return parent.gameObject().scene().instantiate(*this, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &parent,
                                                   false);
}

}  // namespace wb
