/*
 * Turns a piece's temperature into vertex colours and a smoke rate. Show is the way in: it drops
 * changes too small to see, sets the smoke, then takes each vertex's colour from ColourAt and
 * hands the mesh the whole new array.
 */
#include "game/voxel/DebrisLook.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>

#include "engine/effects/ParticleSystem.h"
#include "engine/render/Mesh.h"

glm::vec4 DebrisLook::ColourAt(std::size_t i, float temp) const {
    const float glow = _shape && i < _shape->glow.size() ? _shape->glow[i] : 0.0f;
    switch (_kind) {
        case DebrisKind::Machine:
            // Panels stay lit whatever the heat; the metal itself heats and frosts like rock.
            return glm::vec4(glow * 1.4f, 0.0f, temp, 1.0f);
        case DebrisKind::Ghost: {
            const float heat = std::clamp(temp / 4.0f, 0.0f, 1.0f);
            const float frost = std::clamp(-temp, 0.0f, 1.0f);
            // Heat needs a temp above zero and frost one below, so at most one of the two mixes
            // changes the tint.
            glm::vec3 c = glm::mix(glm::vec3(_tint), glm::vec3(1.0f, 0.45f, 0.15f), heat);
            c = glm::mix(c, glm::vec3(0.9f, 0.97f, 1.0f), frost);
            const float brightness = 0.55f + 0.45f * glow + 1.5f * heat;
            return glm::vec4(c * brightness, _tint.a);
        }
        case DebrisKind::Rock:
        default: {
            // Hot rock glows in its cracks first and all over once it is very hot.
            const float heat = std::clamp(temp / 3.0f, 0.0f, 1.0f);
            // At temp 1.5 heat is 0.5, so a vertex of glow 1 gets 0.8 and one of glow 0 only 0.2;
            // from temp 3 on both get 1.6.
            const float red = heat * (glow + (1.0f - glow) * heat * heat) * 1.6f;
            return glm::vec4(red, 0.0f, temp, 1.0f);
        }
    }
}

float DebrisLook::SmokeRate(float temp) {
    return temp > 0.3f ? std::min(temp, 5.0f) * 1.6f : 0.0f;
}

void DebrisLook::Show(float temp) {
    if (!_mesh || !_shape) return;
    // A step across zero is written even when it is below kStep, so cooling from 0.02 to 0 leaves
    // no trace of warmth in the colours.
    if (!std::isnan(shown_) && std::abs(temp - shown_) < kStep && (temp > 0.0f) == (shown_ > 0.0f)) return;
    shown_ = temp;
    if (wb::ParticleSystem* smoke = _smoke.get()) smoke->emission.rateOverTime = SmokeRate(temp);
    std::vector<glm::vec4> colours(_shape->vertices.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = ColourAt(i, temp);
    _mesh->setColors(std::move(colours));
}
