/*
 * Draws the cube map around the camera by setting the shader's uniforms directly and changing the
 * depth state for one cube draw.
 */
#include "engine/render/Skybox.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/MeshShapes.h"

namespace wb {

Skybox::Skybox() : shader_(Shader::find("skybox")), cube_(MeshShapes::cube(2.0f)) {}

void Skybox::draw(const glm::mat4& view, const glm::mat4& projection) {
    if (!shader_ || !cubeMap_) return;
    glm::mat4 rotation = view;
    // Clearing the translation keeps the cube centred on the camera however far it moves.
    rotation[3] = glm::vec4(0, 0, 0, 1);
    const glm::mat4 viewProj = projection * rotation;
    shader_->use();
    glUniformMatrix4fv(glGetUniformLocation(shader_->program(), "wb_SkyViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform1f(glGetUniformLocation(shader_->program(), "_SkyIntensity"), intensity_);
    cubeMap_->bind(0);
    glUniform1i(glGetUniformLocation(shader_->program(), "_SkyCube"), 0);
    glEnable(GL_DEPTH_TEST);
    // Sky at the far plane has depth 1.0, equal to a depth buffer cleared to 1.0; GL_LESS would
    // reject it there.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // Seen from inside the cube, so its outward faces are the ones to drop.
    glDisable(GL_CULL_FACE);
    cube_->draw();
    glDepthFunc(GL_LESS);
    // The mask also governs glClear, so leaving it off would stop later depth clears.
    glDepthMask(GL_TRUE);
}

}  // namespace wb
