// The HUD's create panel for the custom planet: raise, lower and population brushes, the colour
// swatches (ground, desert, water, city lights, atmosphere), temperature, clouds, ring, shield and
// reset. Each button is a 96-unit touch target named "create.<tool>" in the ui.buttons report.
#pragma once

#include <array>
#include <string>

#include <glm/vec4.hpp>

namespace wb {
class Scene;
}
class PlanetController;
class PlanetCreator;
class UIPlanet;

/// A colour tool's fixed swatches, cycled by tapping its button; the first is the reset colour.
struct CreateSwatches {
    const char* tool;       ///< "ground", "desert", "water", "light", "atmosphere"
    const char* parameter;  ///< the global it writes ("_GroundColour", ...)
    const char* key;        ///< its label's localisation key
    std::array<glm::vec4, 4> colours;
};

/// The five colour tools in panel order.
const std::array<CreateSwatches, 5>& CreateColourTools();
/// Temperatures the temperature button steps through (the first is the reset value).
const std::array<float, 4>& CreateTemperatures();
/// Cloud edges the clouds button steps through (the first is the reset value).
const std::array<float, 4>& CreateCloudEdges();

/// Builds the panel beside the HUD's counters and registers it as the HUD's creator panel.
void BuildCreatePanel(wb::Scene& scene, UIPlanet& hud, PlanetCreator& creator, PlanetController* planets);
