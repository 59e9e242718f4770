// The planet HUD's panels and selection feedback: the open panel (planet selection, the in-game menu),
// which the weapon controller reads to hold fire, drawn by an animator; the weapon and planet button
// tints; the fire flash on the selected weapon's button; the slow-motion icon's tint; the sound label;
// the web links and quitting.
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
#include "game/planet/PlanetObject.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class Animator;
class AudioClip;
class GameObject;
class Image;
class Text;
}  // namespace wb
class WeaponBase;

/// The panel-based part of the planet HUD. `_panelIndex` is HudPanelIndex's, the value the weapon
/// controller reads.
class UI : public wb::Component, public HudPanelIndex {
  public:
    /// The panels by index; 0 is none.
    enum Panel : std::int32_t { None = 0, Planets = 1, Menu = 2, SecretPlanets = 3 };

    wb::Ref<wb::GameObject> _missilesToSpawn;  ///< extra control shown only for weapon slot 5 (designer)
    wb::Ref<wb::Text> _populationText;         ///< plain-number counter (designer, optional)
    wb::Ref<wb::Text> _killedPopText;          ///< plain-number counter (designer, optional)
    wb::Color _selected = wb::Color::hex(0x38BDF8);          ///< tint of the selected weapon or planet button
    wb::Color _unselected = wb::Color::hex(0x1E293B);        ///< tint of the others
    wb::Color _usedFlashColour = wb::Color(1, 1, 1, 0.55f);  ///< fire-flash colour
    std::shared_ptr<const wb::AudioClip> _uiClick;           ///< interface click
    std::shared_ptr<const wb::AudioClip> _weaponClick;       ///< weapon selection click
    wb::Ref<wb::Image> _slowMo;                              ///< slow-motion icon
    std::vector<wb::Ref<wb::Image>> _planetSelection;        ///< planet buttons, in planet order
    std::vector<wb::Ref<wb::Image>> _weaponSelection;        ///< weapon buttons, by weapon record index
    wb::Ref<wb::Text> _soundText;                            ///< sound button label
    wb::Ref<wb::Image> _soundImage;                          ///< sound button icon
    std::string _soundOn = "hud.sound-on";                   ///< icon while sound plays
    std::string _soundOff = "hud.sound-off";                 ///< icon while muted
    std::string _soundOnText = "Sound On";                   ///< label while sound plays (a table key's text)
    std::string _soundOffText = "Sound Off";                 ///< label while muted
    wb::Ref<wb::Image> _usedFlash;                           ///< fire flash
    std::string _privacyUrl;                                 ///< privacy-policy page (a setting)
    std::string _otherGamesUrl;                              ///< the maker's games in the store (a setting)

    wb::Ref<wb::GameObject> _panelScrim;    ///< veil under an open panel
    std::vector<PlanetRef> _planets;        ///< the planet of each planet button
    wb::Ref<wb::Image> _currentPlanetIcon;  ///< shows the current planet's icon (optional)
    /// The icon name of a planet, for _currentPlanetIcon (designer).
    std::function<std::string(const PlanetObject&)> _planetIcon;

    wb::Ref<wb::Animator> _animator;  ///< drives the panels, found when the scene starts
    bool _mute = false;               ///< label state of the sound button
    std::int32_t _weaponIndex = -1;   ///< highlighted weapon slot

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    /// Selects a weapon through the weapon controller (pressing the selected one clears it), clicks.
    void WeaponSelected(WeaponBase* _weapon);
    /// Lights the fire flash.
    void WeaponTriggered();
    /// Tints the weapon buttons for weaponIndex and moves the fire flash into the selected one.
    void WeaponSelectedImages(int weaponIndex);
    /// Tints the planet buttons for planetIndex and closes the panel.
    void PlanetSelect(int planetIndex);
    /// Tints the planet buttons only (the selection changed elsewhere).
    void TintPlanets(int planetIndex);
    /// Opens a panel (0 closes), clicks, and returns the game to normal speed.
    void SetPanel(int panelIndex);
    /// Opens panel, or closes it when it is the one open.
    void TogglePanel(int panelIndex);
    /// Leaves slow motion or fast-forward (panels run at normal speed).
    void CheckSlowMo();
    /// Tints the slow-motion icon from the time scale.
    void SlowMo();
    /// Flips the sound label and clicks (the mute itself is the master controller's).
    void OnButtonPressAudio();
    /// Opens the privacy policy.
    void OnButtonPressPrivacy();
    /// Opens the maker's other games.
    void OnButtonPressOtherGames();
    /// Opens an address in the system browser (http, https and mailto only).
    void OpenURL(const std::string& url);
    /// Quits the application.
    void Exit();

    /// The open panel's name ("none", "planets", "menu", "secret").
    static const char* PanelName(int panelIndex);
    /// True where the platform lets an application quit itself (desktop).
    static bool CanQuit();

  private:
    void click();
    void showSoundLabel();
    void followPlanet();
    const PlanetObject* shownPlanet_ = nullptr;
    wb::EventToken firedToken_ = 0;
    float shownTimeScale_ = -1.0f;
};
