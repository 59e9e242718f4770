// The solar scene's buttons: tools, speeds, reset, sound, graphics and the way back. The speed and
// tool buttons light the one that is active in the shared highlight colours.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Button;
class Graphic;
class Transform;
}  // namespace wb

class OrbitalGameController;

/// On the solar HUD.
class UISolar : public wb::Component {
  public:
    /// The interface parent of the body labels.
    static inline wb::Ref<wb::Transform> BodyHolder;

    wb::Ref<wb::Transform> _bodyHolder;  ///< designer reference published as BodyHolder
    wb::Ref<OrbitalGameController> _gameController;
    std::vector<wb::Ref<wb::Graphic>> _graphicsPips;  ///< one per graphics level
    wb::Ref<wb::Button> _selectedSpeed;               ///< highlighted speed button (empty: none)
    wb::Ref<wb::Button> _selectedTool;                ///< highlighted tool button (empty: none)

    /// Graphics level + 1 (wrapping at the pip count), applied and stored; redraws the pips.
    void ChangeGraphics();
    /// Respawns the system.
    void ResetScene();
    /// Toggles the sound.
    void SetAudio();
    /// Loads a scene by name.
    void LoadScene(const std::string& scene);
    /// Highlights a speed button, or un-highlights it when it was the highlighted one.
    void SelectSpeed(wb::Button& button);
    /// The same for a tool button.
    void SelectTool(wb::Button& button);
    /// Draws the pips: lit up to the graphics level.
    void DrawPips();

    void awake() override;
    void onDestroy() override;

  private:
    void Select(wb::Ref<wb::Button>& current, wb::Button& button);
};
