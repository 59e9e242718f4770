// The planet scene's main HUD: the living and killed population counters, the three layouts (normal,
// hidden HUD, and the shoot-mode crosshair layout, which also sets the game type) with their half-second
// fades, the create panel, and the speed, graphics, sound, planet, achievements, scene-change and
// weapon-customisation buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "game/planet/PlanetInterfaces.h"

namespace wb {
class AudioClip;
class AudioSource;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace wb
class SpeedControl;
class TweenBase;

/// The main HUD of the planet scene; the planet controller tells it when the create panel applies.
class UIPlanet : public CreateUiLink {
  public:
    /// The HUD's layouts.
    enum class UILayout : std::int32_t { Default = 0, Hide = 1, Crosshair = 2 };

    /// The live HUD of the planet scene (empty when none).
    static inline wb::Ref<UIPlanet> Control;

    // Designer data.
    std::vector<wb::Ref<wb::CanvasGroup>> _objectsToFade;  ///< hidden in the Hide and Crosshair layouts
    wb::Ref<wb::CanvasGroup> _uiHideButton;                ///< the hide-HUD button
    wb::Ref<wb::CanvasGroup> _uiShootButton;               ///< the shoot-mode button
    wb::Ref<wb::CanvasGroup> _createUI;                    ///< the create-panel button
    wb::Ref<wb::CanvasGroup> _shootUI;                     ///< crosshair, joystick and fire button
    wb::Ref<wb::Text> _populationText;                     ///< living population counter
    wb::Ref<wb::Text> _killedPopText;                      ///< killed population counter
    wb::Ref<wb::Image> _selectedPlanet;                    ///< the highlighted planet button
    /// Customisation windows for beam, projectile, cluster and creature weapons, in that order.
    std::vector<wb::Ref<TweenBase>> _weaponCustomisationWindow;
    std::vector<wb::Ref<wb::Image>> _graphicsPips;       ///< quality pips
    wb::Color _graphicsOn = wb::Color::white();          ///< a lit pip
    wb::Color _graphicsOff = wb::Color(1, 1, 1, 0.25f);  ///< an unlit pip
    std::shared_ptr<const wb::AudioClip> _buttonClick;   ///< click sound
    wb::Ref<wb::GameObject> _createPlanetUI;             ///< the planet creator's panel
    wb::Ref<wb::GameObject> _populationObject;           ///< the counters, hidden while creating
    /// The speed buttons and the time scale each stands for (designer).
    std::vector<std::pair<float, wb::Ref<wb::Image>>> _speedButtons;
    /// The fast-forward widget whose arrows light up to the chosen speed.
    wb::Ref<SpeedControl> _speedControl;
    /// Opens or closes the achievements window (the progress screens bind it).
    std::function<void()> _achievementsWindow;

    // State.
    wb::Ref<wb::AudioSource> _audioSource;        ///< on the same object
    UILayout _currentLayout = UILayout::Default;  ///< the layout shown
    UILayout _targetLayout = UILayout::Default;   ///< the layout a transition runs to
    wb::Ref<wb::Image> _currentSpeedImage;        ///< the highlighted speed button, or none
    float _transition = 0.0f;                     ///< layout transition progress, 0..1
    /// Last counts shown; they start out of range so the first frame always writes the texts.
    std::int32_t _currentPopCount = std::numeric_limits<std::int32_t>::min();
    std::int32_t _killedPopCount = std::numeric_limits<std::int32_t>::min();
    bool _createPlanetUIEnabled = false;  ///< the create panel is open

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// Writes the counters when the planet controller's counts have changed.
    void SetPopulationText();
    /// The counter text of a population in millions (see PopulationText.h).
    static std::string PopulationText(std::int32_t population);
    /// Index 0 (hide button) toggles Hide, any other (shoot button) toggles Crosshair; ignored while a
    /// transition runs.
    void SetLayout(int _layoutIndex);
    /// One frame of the layout transition (real time: 0.5 s at any game speed).
    void TransitionLayout();
    /// Opens or closes the create panel.
    void SetCreateUI();
    /// The planet controller's call when a planet is set: true hides the create button and panel,
    /// false (the custom planet) shows the button and opens the panel.
    void ForceSetCreateUIState(bool state) override;
    /// Moves the speed highlight to speedImage; pressing the highlighted one again clears it.
    void UISelectSpeed(wb::Image* speedImage);
    /// Moves the planet highlight to currentPlanet.
    void SetSelectedPlanet(wb::Image* currentPlanet);
    /// Toggles the customisation window that fits the selected weapon (none for Disabled).
    void SelectWeaponCustomisationWindow();
    /// Closes every open customisation window but the one at keep (-1 closes all).
    void CloseCustomisationWindows(int keep);
    /// Toggles the achievements window.
    void ShowAchievements();
    /// Loads a scene behind the screen transition.
    void LoadScene(const std::string& scene);
    /// Steps the graphics quality (wrapping at the pip count), applies and stores it, redraws the pips.
    void GraphicsClicked();
    /// Lights pip i when i <= the quality level.
    void DrawDots();
    /// Flips the global mute, then clicks.
    void SetAudio();
    /// Plays the click sound.
    void ButtonClickAudio();

    /// The layout's name ("Default", "Hide", "Crosshair").
    static const char* LayoutName(UILayout layout);

  private:
    void fadeTowardsCrosshair(float t);
    void fadeTowardsHide(float t);
    void fadeTowardsDefault(float t);
    void finish(UILayout layout);
    void followSpeed();
    float shownScale_ = -1.0f;
    const wb::Image* shownSpeedImage_ = nullptr;
    int drawnLevel_ = -1000;
};
