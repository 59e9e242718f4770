/*
 * Registers each enabled light with its scene's RenderSystem, and carries the registration across
 * when the light's object moves to another scene.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace wb {

void Light::onEnable() {
    scene().system<RenderSystem>().addLight(this);
}

void Light::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->removeLight(this);
}

void Light::onSceneMoved(Scene& from, Scene& to) {
    if (!isActiveAndEnabled()) return;
    if (auto* rs = from.findSystem<RenderSystem>()) rs->removeLight(this);
    to.system<RenderSystem>().addLight(this);
}

}  // namespace wb
