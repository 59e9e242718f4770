// A HUD button's stable name, so tests and tools can find where it is on the screen and tap it through
// the ordinary pointer path. The report lists only buttons a player could press right now: shown,
// fully grown and opaque, interactable, and on top at their centre.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

/// Names the button on the same object for the ui.buttons report.
class HudButton : public wb::Component {
  public:
    /// Stable name ("weapon.Laser", "speed.0.25", "layout.hide").
    std::string hudName;

    void onEnable() override;
    void onDisable() override;

    /// True when a press at the button's centre would reach it now.
    bool Reportable() const;
    /// The rectangle as x, y (top left, y down), width and height, in 0..1 of the screen.
    std::array<float, 4> ScreenRect() const;

    /// Every reportable button of the live HUDs: name -> [x, y, width, height].
    static nlohmann::json Report();
    /// The enabled HUD buttons, in the order they were enabled.
    static const std::vector<HudButton*>& Live();
};
