/*
 * Creates one object named Main Camera and adds no component itself.
 */
#include "game/scenes/EmptyScene.h"

#include "engine/core/Scene.h"

namespace game {

void buildEmptyScene(wb::Scene& scene) {
    scene.createObject("Main Camera");
}

}  // namespace game
