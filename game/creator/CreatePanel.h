// The HUD's create panel for the custom planet. A bar of 96-unit tools (brush, colours, climate, ring,
// shield, save, load, reset) with the tool panels that open beneath it one at a time: the brushes
// (raise, lower, people, and the brush size and strength sliders), the colours (ground, desert, water,
// city lights, atmosphere: each opens the colour picker) and the climate (temperature and cloud
// sliders). The colour picker and the save/load window are windows of their own. Every control is
// named "create.<tool>", "picker.<part>" or "slots.<part>" in the ui.buttons report.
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

/// A colour tool of the panel.
struct CreateColourTool {
    const char* tool;       ///< "ground", "desert", "water", "light", "atmosphere"
    const char* button;     ///< the button's object name ("Ground", ...)
    const char* parameter;  ///< the global it edits ("_GroundColour", ...)
    const char* key;        ///< its label's localisation key
};

/// The five colour tools in panel order.
const std::array<CreateColourTool, 5>& CreateColourTools();
/// The colour picker's preset swatches.
const std::array<glm::vec4, 12>& CreatePresetColours();
/// Number of custom planet slots in the save/load window (numbered from 1).
inline constexpr int kCreatorSlots = 4;

/// Builds the panel, the picker and the save/load window, and registers the panel with the HUD.
void BuildCreatePanel(wb::Scene& scene, UIPlanet& hud, PlanetCreator& creator, PlanetController* planets);
