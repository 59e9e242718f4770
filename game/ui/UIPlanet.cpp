// Sections: creation and frames; counters; layouts; create panel; buttons.
#include "game/ui/UIPlanet.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/core/SpeedControl.h"
#include "game/planet/PlanetController.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/PopulationText.h"
#include "game/ui/TweenBase.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// Changes only how visible a group is; whether it takes presses is set apart by takeInput, so a
// fading group can still be live. Missing groups are skipped, which lets callers pass unset
// references.
void fade(wb::CanvasGroup* g, float alpha) {
    if (g) g->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void takeInput(wb::CanvasGroup* g, bool on) {
    if (!g) return;
    g->interactable = on;
    g->blocksRaycasts = on;
}

wb::Image* imageOf(wb::CanvasGroup* g) {
    return g ? g->gameObject().getComponent<wb::Image>() : nullptr;
}

const char* typeName(WeaponCustomisationType type) {
    switch (type) {
        case WeaponCustomisationType::Beam:
            return "Beam";
        case WeaponCustomisationType::Projectile:
            return "Projectile";
        case WeaponCustomisationType::Cluster:
            return "Cluster";
        case WeaponCustomisationType::NPC:
            return "NPC";
        case WeaponCustomisationType::Disabled:
            return "Disabled";
    }
    // Reached only by a value outside the enumeration, since each listed case returns.
    return "Disabled";
}

void setScale(wb::GameObject& obj, float s) {
    obj.transform().setLocalScale(glm::vec3(s));
}

}  // namespace

// ---- Creation and frames ----

void UIPlanet::awake() {
    Control = wb::Ref<UIPlanet>(this);
    _audioSource = gameObject().getComponent<wb::AudioSource>();
    // Equal layouts mean no transition is running, so update leaves the designer's alphas alone
    // until SetLayout is called.
    _currentLayout = UILayout::Default;
    _targetLayout = UILayout::Default;
}

void UIPlanet::start() {
    DrawDots();
}

void UIPlanet::onDestroy() {
    // Clears the shared reference only while it still points here, so a newer HUD that has already
    // registered itself keeps its place.
    if (Control.get() == this) Control.reset();
}

void UIPlanet::update() {
    if (_currentLayout != _targetLayout) TransitionLayout();
    SetPopulationText();
    // The quality can also change from the keyboard; the pips follow it.
    if (drawnLevel_ != Graphics::_graphicsLevel) DrawDots();
    followSpeed();
}

void UIPlanet::followSpeed() {
    // The time scale also changes without these buttons (a panel returns to normal speed, the same
    // slow-motion press twice); the highlight and the fast-forward arrows follow it.
    const float scale = wb::Time::timeScale();
    // The factor the highlighted button stands for, or 1 when none is highlighted or it is not in
    // _speedButtons.
    float shown = 1.0f;
    for (auto& [factor, image] : _speedButtons)
        if (image && image.get() == _currentSpeedImage.get()) shown = factor;
    // If the 10x button is lit and a panel resets the speed, shown is 10 and scale is 1: no match
    // is sought at normal speed, so the highlight is removed and the reference emptied. A speed
    // that has no button ends the same way.
    if (shown != scale) {
        wb::Image* match = nullptr;
        for (auto& [factor, image] : _speedButtons)
            if (factor == scale && scale != 1.0f) match = image.get();
        game::ui::HighlightButton(_currentSpeedImage.get(), false);
        _currentSpeedImage = wb::Ref<wb::Image>(match);
    }
    // Both are compared because the highlighted image can change while the scale stays put, and
    // the reverse. The arrows are repainted only when one of them has moved.
    if (scale == shownScale_ && _currentSpeedImage.get() == shownSpeedImage_) return;
    shownScale_ = scale;
    shownSpeedImage_ = _currentSpeedImage.get();
    if (SpeedControl* sc = _speedControl.get()) {
        // Thresholds choose how many arrows light: 25 and up gives three, 10 gives two, and
        // anything lower, slow motion and pause included, gives one.
        const int setting = scale >= 25.0f ? 3 : scale >= 10.0f ? 2 : 1;
        for (std::size_t i = 0; i < sc->_speedArrows.size(); ++i)
            if (sc->_speedArrows[i])
                sc->_speedArrows[i](static_cast<int>(i) < setting ? sc->_speedOn : sc->_speedOff);
    }
    game::ui::HighlightButton(_currentSpeedImage.get(), true);
}

// ---- Counters ----

std::string UIPlanet::PopulationText(std::int32_t population) {
    // The leading :: picks the free function; without it the call would find this member and
    // recurse without end.
    return ::PopulationText(population);
}

void UIPlanet::SetPopulationText() {
    const std::int32_t pop = PlanetController::_popCount, killed = PlanetController::_killedPopCount;
    // Skips rebuilding the strings on frames where neither count moved; a change in one rewrites
    // both.
    if (pop == _currentPopCount && killed == _killedPopCount) return;
    _currentPopCount = pop;
    _killedPopCount = killed;
    if (wb::Text* t = _populationText.get()) t->text = PopulationText(pop);
    if (wb::Text* t = _killedPopText.get()) t->text = PopulationText(killed);
}

// ---- Layouts ----

const char* UIPlanet::LayoutName(UILayout layout) {
    switch (layout) {
        case UILayout::Default:
            return "Default";
        case UILayout::Hide:
            return "Hide";
        case UILayout::Crosshair:
            return "Crosshair";
    }
    return "Default";
}

void UIPlanet::SetLayout(int _layoutIndex) {
    // Presses during a fade are ignored. Accepting one would restart _transition at 0 halfway and
    // make the alphas jump.
    if (_currentLayout != _targetLayout) return;
    _transition = 0.0f;
    wb::CanvasGroup* pressed = nullptr;
    if (_layoutIndex == 0) {
        // Index 0 toggles Hide and any other value toggles Crosshair; a second press of the same
        // index returns to Default.
        _targetLayout = _currentLayout == UILayout::Hide ? UILayout::Default : UILayout::Hide;
        pressed = _uiHideButton.get();
    } else {
        _targetLayout = _currentLayout == UILayout::Crosshair ? UILayout::Default : UILayout::Crosshair;
        pressed = _uiShootButton.get();
    }
    game::ui::HighlightButton(imageOf(pressed), _targetLayout != UILayout::Default);
}

// Runs once a frame while the current and target layouts differ. The progress goes to the fade
// method for the target, which calls finish at 1 to end the transition. Going back to Default
// destroys the player's fighter on the first step, while progress is still 0.
void UIPlanet::TransitionLayout() {
    // Real time, so the fade takes half a second in slow motion, fast-forward and pause alike (the
    // frame time over the time scale has no value at a time scale of 0).
    if (_targetLayout == UILayout::Default && _transition == 0.0f)
        if (wb::GameObject* fighter = PlayerFighterSlot::fighter.get()) wb::destroy(*fighter);
    // A 1/60 s frame adds about 0.033, so the fade takes some 30 frames. The cap makes the last
    // step land on exactly 1, the value the fade methods wait for.
    _transition = std::min(1.0f, _transition + 2.0f * wb::Time::unscaledDeltaTime());
    switch (_targetLayout) {
        case UILayout::Crosshair:
            fadeTowardsCrosshair(_transition);
            break;
        case UILayout::Hide:
            fadeTowardsHide(_transition);
            break;
        case UILayout::Default:
            fadeTowardsDefault(_transition);
            break;
    }
}

void UIPlanet::fadeTowardsCrosshair(float t) {
    for (auto& g : _objectsToFade)
        fade(g.get(), 1.0f - t);
    fade(_uiHideButton.get(), 1.0f - t);
    fade(_shootUI.get(), t);
    // The hide button goes dead from the first step, whereas the faded groups keep their input
    // until the fade is complete.
    takeInput(_uiHideButton.get(), false);
    if (t < 1.0f) return;
    for (auto& g : _objectsToFade)
        takeInput(g.get(), false);
    takeInput(_shootUI.get(), true);
    fade(_shootUI.get(), 1.0f);
    // Ends the transition before SetGameType, so the layout is already settled when the game type
    // changes.
    finish(UILayout::Crosshair);
    if (GameController* gc = GameController::Control.get())
        gc->SetGameType(static_cast<int>(GameController::GameType::Shoot));
}

void UIPlanet::fadeTowardsHide(float t) {
    for (auto& g : _objectsToFade)
        fade(g.get(), 1.0f - t);
    // Only the shoot button fades with the groups. This method leaves _uiHideButton alone, and
    // pressing that again leads back to Default. The game type is not changed here.
    fade(_uiShootButton.get(), 1.0f - t);
    takeInput(_uiShootButton.get(), false);
    if (t < 1.0f) return;
    for (auto& g : _objectsToFade)
        takeInput(g.get(), false);
    takeInput(_shootUI.get(), false);
    finish(UILayout::Hide);
}

void UIPlanet::fadeTowardsDefault(float t) {
    for (auto& g : _objectsToFade)
        fade(g.get(), t);
    // Coming from Hide, the hide button is still at alpha 1; without the test it would drop to
    // about 0.03 and fade in again. The shoot controls below are tested for the same reason: at
    // alpha 0 they would flash up to nearly 1.
    for (wb::CanvasGroup* b : {_uiHideButton.get(), _uiShootButton.get()})
        if (b && b->alpha < 1.0f) fade(b, t);
    if (wb::CanvasGroup* s = _shootUI.get(); s && s->alpha > 0.0f) fade(s, 1.0f - t);
    if (t < 1.0f) return;
    for (auto& g : _objectsToFade)
        takeInput(g.get(), true);
    // Either button may have lost its input, depending on the layout being left, so both get it
    // back.
    takeInput(_uiHideButton.get(), true);
    takeInput(_uiShootButton.get(), true);
    takeInput(_shootUI.get(), false);
    finish(UILayout::Default);
    if (GameController* gc = GameController::Control.get())
        gc->SetGameType(static_cast<int>(GameController::GameType::Planet));
}

// Matching the target layout stops update from stepping the fade and lets SetLayout accept presses
// again. The zeroed progress is what TransitionLayout takes as a first step.
void UIPlanet::finish(UILayout layout) {
    _currentLayout = layout;
    _transition = 0.0f;
}

// ---- Create panel ----

void UIPlanet::SetCreateUI() {
    // Flips the state rather than setting it, so two calls in a row leave the panel as it was.
    _createPlanetUIEnabled = !_createPlanetUIEnabled;
    game::ui::HighlightButton(imageOf(_createUI.get()), _createPlanetUIEnabled);
    // The counters make room for the creator's panel; with no panel to show they stay.
    wb::GameObject* panel = _createPlanetUI.get();
    if (panel) panel->setActive(_createPlanetUIEnabled);
    if (wb::GameObject* counters = _populationObject.get())
        counters->setActive(!(_createPlanetUIEnabled && panel));
}

void UIPlanet::ForceSetCreateUIState(bool state) {
    if (wb::CanvasGroup* g = _createUI.get()) setScale(g->gameObject(), state ? 0.0f : 1.0f);
    _createPlanetUIEnabled = state;
    SetCreateUI();
}

// ---- Buttons ----

void UIPlanet::UISelectSpeed(wb::Image* speedImage) {
    // Moves only the highlight and never touches the time scale; followSpeed later corrects it to
    // the real speed. Pressing the lit button, or passing null, leaves nothing selected.
    wb::Image* previous = _currentSpeedImage.get();
    game::ui::HighlightButton(previous, false);
    if (!speedImage || speedImage == previous) {
        _currentSpeedImage.reset();
        return;
    }
    game::ui::HighlightButton(speedImage, true);
    _currentSpeedImage = wb::Ref<wb::Image>(speedImage);
}

void UIPlanet::SetSelectedPlanet(wb::Image* currentPlanet) {
    // The old image is unpainted through _selectedPlanet, so that must name the button now lit;
    // UI::followPlanet writes it directly when the planet changes elsewhere.
    if (currentPlanet == _selectedPlanet.get()) return;
    if (wb::Image* old = _selectedPlanet.get()) game::ui::PaintImage(old, game::ui::ButtonColour(false));
    if (currentPlanet) game::ui::PaintImage(currentPlanet, game::ui::ButtonColour(true));
    _selectedPlanet = wb::Ref<wb::Image>(currentPlanet);
}

void UIPlanet::SelectWeaponCustomisationWindow() {
    WeaponBase* weapon = WeaponController::_selectedWeapon.get();
    if (!weapon) return;
    const auto type = weapon->_weaponCustomisationType;
    wb::Log::info(std::string("weapon customisation: ") + typeName(type));
    const int index = static_cast<int>(type);
    // The type doubles as the index into the window list, so the list must follow the
    // enumeration's order. Disabled opens nothing, even if the list has an entry at that position.
    if (type == WeaponCustomisationType::Disabled || index < 0 ||
        index >= static_cast<int>(_weaponCustomisationWindow.size()))
        return;
    if (TweenBase* window = _weaponCustomisationWindow[static_cast<std::size_t>(index)].get())
        window->TriggerTransition(false);
}

void UIPlanet::CloseCustomisationWindows(int keep) {
    // Pass -1 to keep none. A window that is not open and at rest is skipped, so one still
    // animating is not told to close.
    for (std::size_t i = 0; i < _weaponCustomisationWindow.size(); ++i)
        if (TweenBase* w = _weaponCustomisationWindow[i].get();
            w && static_cast<int>(i) != keep && w->CheckOpen())
            w->TriggerTransition(true);
}

void UIPlanet::ShowAchievements() {
    if (_achievementsWindow) _achievementsWindow();
}

void UIPlanet::LoadScene(const std::string& scene) {
    if (MasterController* m = MasterController::Control.get()) m->LoadScene(scene);
}

void UIPlanet::GraphicsClicked() {
    // At least 1, so that a HUD without pips does not divide by zero in the fallback below. With
    // three pips that fallback steps 0, 1, 2 and back to 0.
    const int pips = std::max(1, static_cast<int>(_graphicsPips.size()));
    if (auto* g = wb::SceneManager::findObjectOfType<Graphics>())
        g->StepGraphicsLevel(pips);
    else
        Graphics::_graphicsLevel = (Graphics::_graphicsLevel + 1) % pips;
    DrawDots();
}

void UIPlanet::DrawDots() {
    // Remembered so that update redraws only when the level changes again. Level 1 lights pips 0
    // and 1, so the first pip is lit even at level 0.
    drawnLevel_ = Graphics::_graphicsLevel;
    for (std::size_t i = 0; i < _graphicsPips.size(); ++i)
        if (wb::Image* pip = _graphicsPips[i].get())
            pip->color = static_cast<int>(i) <= Graphics::_graphicsLevel ? _graphicsOn : _graphicsOff;
}

void UIPlanet::SetAudio() {
    // The audio setting changes before the click is requested, so the click comes under the new
    // setting.
    if (MasterController* m = MasterController::Control.get()) m->SetAudio();
    ButtonClickAudio();
}

void UIPlanet::ButtonClickAudio() {
    wb::AudioSource* source = _audioSource.get();
    if (source && _buttonClick) source->playOneShot(_buttonClick);
}
