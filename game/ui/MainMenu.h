// The main menu: the persistent panel (graphics pips, sound, the scene buttons), shown only in the
// scene named "MainMenu"; the menu scene's controller (the light the menu planet's shaders read, the
// scene loads, the progress windows); and the small widgets (the grid overlay switch, the backdrop
// choice, the sound label and the maker's links).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace wb {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace wb

/// The name of the main menu's scene.
inline constexpr const char* kMainMenuScene = "MainMenu";

/// The persistent main-menu panel; the first one built stays for the whole run.
class UIMainMenu : public wb::Component {
  public:
    static inline wb::Ref<UIMainMenu> _instance;
    std::vector<wb::Ref<wb::Image>> _graphicsPips;       ///< quality pips (designer)
    wb::Color _graphicsOn = wb::Color::hex(0x38BDF8);    ///< a lit pip
    wb::Color _graphicsOff = wb::Color(1, 1, 1, 0.22f);  ///< an unlit pip
    std::shared_ptr<const wb::AudioClip> _buttonClick;   ///< click sound (designer)
    wb::Ref<wb::Text> _audioTextOn, _audioTextOff;       ///< the sound label's two texts (designer)
    wb::Ref<wb::AudioSource> _audioSource;               ///< on the same object
    int _graphicsLevel = -1;                             ///< the level last drawn

    /// Takes _instance, survives loads and follows scene loads; a later copy destroys its object.
    void awake() override;
    /// Draws the pips.
    void start() override;
    /// Redraws the pips when the quality changed elsewhere.
    void update() override;
    /// Stops following scene loads; releases _instance.
    void onDestroy() override;

    /// Lights pip i when i <= the quality level.
    void DrawDots();
    /// Next quality level (0 after the last pip), applied and stored as the player's choice.
    void GraphicsClicked();
    /// Flips the global mute, then clicks.
    void SetAudio();
    /// Plays the click sound.
    void ButtonClickAudio();
    /// Loads a scene behind the screen transition.
    void LoadScene(const std::string& scene);

  private:
    wb::EventToken sceneLoaded_ = 0;
};

/// The main-menu scene's controller.
class MenuControl : public wb::Component {
  public:
    std::string _planetVorraxScene = "planet";      ///< (designer)
    std::string _solarSystemVorraxScene = "solar";  ///< (designer)
    wb::Ref<wb::Transform> _lightPos;               ///< the menu light (designer)
    std::string _otherGamesUrl;                     ///< setting
    /// Opens or closes the achievements window (the progress screens bind it).
    std::function<void()> _achievementsWindow;
    /// Opens or closes the statistics window (the progress screens bind it).
    std::function<void()> _statisticsWindow;

    /// Feeds "_LightPos" (the light's world position, w 0) to the shaders.
    void update() override;
    /// Loads the planet scene at once, without the transition.
    void OpenPlanetScene();
    /// Loads the solar scene at once, without the transition.
    void OpenSolarScene();
    /// Opens or closes the achievements window.
    void ShowAchievements();
    /// Opens or closes the statistics window.
    void ShowStats();
    /// Opens the maker's list of games.
    void OtherGames();
    /// Quits the application.
    void QuitGame();
};

/// Switches a grid overlay on and off.
class GridButton : public wb::Component {
  public:
    wb::Ref<wb::GameObject> grid;  ///< (designer)
    /// Toggles the grid; the button and its icon take the selected colours while it shows.
    void GridButtonClicked();
};

/// The backdrop choice.
class BackgroundSelect : public wb::Component {
  public:
    wb::Ref<wb::GameObject> _selectedBackground;
    wb::Ref<wb::Image> _selectedOutline;
    /// Shows background and hides the one before.
    void SelectBackground(wb::GameObject* background);
    /// Highlights outline and returns the one before to the default colour.
    void SetOutline(wb::Image* outline);
};

/// The sound label: the "on" text while sound plays, the "off" text while muted.
class UIAudio : public wb::Component {
  public:
    wb::Ref<wb::Text> _audioTextOn, _audioTextOff;  ///< (designer)
    wb::Ref<wb::Image> _icon;                       ///< swapped between the on and off icons (optional)
    void onEnable() override;
    /// Shows the text that matches the listener volume.
    void SetAudioText();
};

/// The maker's web pages; the addresses are settings (assets/config/links.json).
class UIExternalLinks : public wb::Component {
  public:
    std::string privacyPolicyUrl, socialUrl, chatUrl, videoUrl;
    /// Opens the privacy policy.
    void URLPrivacyPolicy();
    /// Opens the maker's page on the social network.
    void URLTwitter();
    /// Opens the invitation to the maker's chat server.
    void URLDiscord();
    /// Opens the maker's video channel.
    void URLYoutube();
    /// Opens an address in the browser; a refused or failed one is logged.
    static void Open(const std::string& url);
};

/// The link settings: every address the menus open.
struct MenuLinks {
    std::string privacyPolicy, otherGames, social, chat, video;
    /// Reads config/links.json; missing entries stay empty (their buttons are left out).
    static MenuLinks Load();
};
