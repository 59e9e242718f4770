/*
 * Keeps the planet HUD in step with game state that is largely held elsewhere. On each frame
 * update copies the population, mute, time scale and current planet into widgets, comparing the
 * last three with remembered values so that labels and tints are redone only after a change.
 * Button handlers go the other way: they play a click and act on the panel, the weapon or the
 * application, and panel changes made here pass through SetPanel, which also restores normal
 * speed. Shots arrive as an event while the component is enabled and light a flash that update
 * then fades.
 */
#include "game/ui/UI.h"

#include <SDL_scancode.h>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/Animator.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/MasterController.h"
#include "game/planet/PlanetController.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/UIPlanet.h"
#include "game/weapons/WeaponController.h"

namespace {

// The slow-motion icon: warm while the game runs at any speed but normal, cool at normal speed.
constexpr wb::Color kSlowTint = wb::Color(255 / 255.0f, 155 / 255.0f, 112 / 255.0f, 1.0f);
constexpr wb::Color kNormalTint = wb::Color(227 / 255.0f, 244 / 255.0f, 255 / 255.0f, 1.0f);

// Writes thousands separators and a trailing m: 1234567 becomes 1,234,567m and -1234 becomes
// -1,234m. The 64-bit negation matters for the lowest int32 value, whose positive counterpart does
// not fit in 32 bits.
std::string grouped(std::int32_t value) {
    std::string digits = std::to_string(value < 0 ? -static_cast<std::int64_t>(value) : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to write are a multiple of three; i > 0 stops 123
        // from becoming ,123.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (value < 0 ? "-" : "") + out + "m";
}

}  // namespace

void UI::onEnable() {
    // The handler captures this, so the token is kept for onDisable to remove it.
    firedToken_ = WeaponController::onValidateAchievementE.add([this](std::int32_t, AchievementType type) {
        if (type == AchievementType::WeaponsFired) WeaponTriggered();
    });
}

void UI::onDisable() {
    WeaponController::onValidateAchievementE.remove(firedToken_);
    firedToken_ = 0;
}

void UI::start() {
    _animator = gameObject().getComponent<wb::Animator>();
    if (wb::Animator* a = _animator.get()) a->setInteger("Panel", _panelIndex);
    // Copied before showSoundLabel, which reads _mute rather than the master controller.
    _mute = MasterController::_mute;
    showSoundLabel();
    SlowMo();
}

void UI::update() {
    if (wb::Text* t = _populationText.get()) t->text = grouped(PlanetController::_popCount);
    if (wb::Text* t = _killedPopText.get()) t->text = grouped(PlanetController::_killedPopCount);
    if (wb::Image* flash = _usedFlash.get()) {
        // Game time, so the flash lingers in slow motion.
        const float k = glm::clamp(2.0f * wb::Time::deltaTime(), 0.0f, 1.0f);
        // Each frame removes the share k of the colour, about 0.033 at 60 frames a second. The
        // clamp keeps a frame longer than half a second from driving the colour negative.
        const wb::Color c = flash->color;
        flash->color = wb::Color(c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a * (1 - k));
    }
    // The mute and the speed can change from elsewhere (the keyboard, the other sound button); the
    // label and the icon follow them.
    if (_mute != MasterController::_mute) {
        _mute = MasterController::_mute;
        showSoundLabel();
    }
    if (shownTimeScale_ != wb::Time::timeScale()) SlowMo();
    if (wb::GameObject* scrim = _panelScrim.get(); scrim && scrim->activeSelf() != (_panelIndex != 0))
        scrim->setActive(_panelIndex != 0);
    // Escape opens the in-game menu, or closes whatever panel is open.
    if (wb::Input::getKeyDown(SDL_SCANCODE_ESCAPE)) SetPanel(_panelIndex != 0 ? None : Menu);
    followPlanet();
}

void UI::followPlanet() {
    // The planet also changes from the keyboard and on start; the buttons follow it.
    const PlanetObject* current = PlanetController::_currentPlanetStatic.get();
    if (current == shownPlanet_) return;
    shownPlanet_ = current;
    // Stays -1 when the planet is not in _planets; then no button is lit and the HUD's selected
    // planet is cleared.
    int index = -1;
    for (std::size_t i = 0; i < _planets.size(); ++i)
        if (_planets[i].get() == current) index = static_cast<int>(i);
    TintPlanets(index);
    for (std::size_t i = 0; i < _planetSelection.size(); ++i)
        game::ui::HighlightButton(_planetSelection[i].get(), static_cast<int>(i) == index);
    if (wb::Image* icon = _currentPlanetIcon.get(); icon && current && _planetIcon)
        wb::IconAtlas::apply(*icon, _planetIcon(*current));
    if (UIPlanet* hud = UIPlanet::Control.get())
        hud->_selectedPlanet = wb::Ref<wb::Image>(
            index >= 0 ? _planetSelection[static_cast<std::size_t>(index)].get() : nullptr);
}

void UI::click() {
    if (GameController* gc = GameController::Control.get()) gc->PlaySound(_uiClick, true);
}

void UI::WeaponSelected(WeaponBase* _weapon) {
    WeaponController* wc = scene().findObjectOfType<WeaponController>(true);
    if (wc) wc->SetSelectedWeapon(_weapon);
    if (GameController* gc = GameController::Control.get()) gc->PlaySound(_weaponClick, true);
}

void UI::WeaponTriggered() {
    // Sets the full colour again on each shot, so rapid fire restarts the fade instead of adding
    // to it.
    if (wb::Image* flash = _usedFlash.get()) flash->color = _usedFlashColour;
}

void UI::WeaponSelectedImages(int weaponIndex) {
    _weaponIndex = weaponIndex;
    if (wb::GameObject* extra = _missilesToSpawn.get()) extra->setActive(weaponIndex == 5);
    for (std::size_t i = 0; i < _weaponSelection.size(); ++i)
        game::ui::PaintImage(_weaponSelection[i].get(),
                             static_cast<int>(i) == weaponIndex ? _selected : _unselected);
    wb::Image* flash = _usedFlash.get();
    if (!flash) return;
    wb::Image* button = weaponIndex >= 0 && weaponIndex < static_cast<int>(_weaponSelection.size())
                            ? _weaponSelection[static_cast<std::size_t>(weaponIndex)].get()
                            : nullptr;
    // The buttons share one flash image, so with nothing selected, such as index -1, it is hidden
    // instead of staying on the old button.
    if (!button) {
        flash->gameObject().setActive(false);
        return;
    }
    flash->gameObject().setActive(true);
    flash->gameObject().transform().setParent(&button->gameObject().transform(), false);
    wb::rectOf(flash->gameObject()).setStretch(0, 0, 0, 0);
}

void UI::TintPlanets(int planetIndex) {
    for (std::size_t i = 0; i < _planetSelection.size(); ++i)
        game::ui::PaintImage(_planetSelection[i].get(),
                             static_cast<int>(i) == planetIndex ? _selected : _unselected);
}

void UI::PlanetSelect(int planetIndex) {
    TintPlanets(planetIndex);
    SetPanel(0);
}

void UI::SetPanel(int panelIndex) {
    click();
    _panelIndex = panelIndex;
    if (wb::Animator* a = _animator.get()) a->setInteger("Panel", panelIndex);
    // Runs on closing too, so PlanetSelect and Escape also return the game to normal speed.
    CheckSlowMo();
}

void UI::TogglePanel(int panelIndex) {
    // With panel 2 open, 2 closes it and 1 switches straight to panel 1.
    SetPanel(_panelIndex == panelIndex ? 0 : panelIndex);
}

void UI::CheckSlowMo() {
    // Any scale but exactly 1 is reset, a pause at 0 included.
    if (wb::Time::timeScale() == 1.0f) return;
    if (GameController* gc = GameController::Control.get()) gc->SetSpeed(1.0f);
    SlowMo();
}

void UI::SlowMo() {
    // Remembered so that update calls this once per change of speed.
    shownTimeScale_ = wb::Time::timeScale();
    if (wb::Image* icon = _slowMo.get()) icon->color = shownTimeScale_ != 1.0f ? kSlowTint : kNormalTint;
}

void UI::showSoundLabel() {
    if (wb::Text* t = _soundText.get()) t->text = _mute ? _soundOffText : _soundOnText;
    if (wb::Image* i = _soundImage.get()) wb::IconAtlas::apply(*i, _mute ? _soundOff : _soundOn);
}

void UI::OnButtonPressAudio() {
    // Flips only the displayed state; update puts it back to MasterController::_mute whenever the
    // two differ.
    _mute = !_mute;
    showSoundLabel();
    click();
}

void UI::OnButtonPressPrivacy() {
    click();
    OpenURL(_privacyUrl);
}

void UI::OnButtonPressOtherGames() {
    click();
    OpenURL(_otherGamesUrl);
}

void UI::OpenURL(const std::string& url) {
    if (!wb::AppInfo::openUrl(url)) wb::Log::warning("the address could not be opened: " + url);
}

void UI::Exit() {
    wb::AppInfo::requestQuit();
}

const char* UI::PanelName(int panelIndex) {
    switch (panelIndex) {
        case Planets:
            return "planets";
        case Menu:
            return "menu";
        case SecretPlanets:
            return "secret";
        default:
            return "none";
    }
}

bool UI::CanQuit() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__) || defined(__APPLE__)
    return false;
#else
    return true;
#endif
}
