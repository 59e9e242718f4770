/*
 * Chooses the atmosphere's material once at start, then publishes its colour and zero damage as
 * shader globals, so the last atmosphere to start sets them.
 */
#include "game/planet/Atmosphere.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/core/Graphics.h"

void Atmosphere::start() {
    if (Graphics::GLES3 && highQuality) {
        if (auto* renderer = gameObject().getComponent<wb::MeshRenderer>())
            renderer->setSharedMaterial(highQuality);
    }
    wb::Shader::setGlobalColor("_AtmosphereColour", colour);
    wb::Shader::setGlobalFloat("_AtmosphereDamage", 0.0f);
}
