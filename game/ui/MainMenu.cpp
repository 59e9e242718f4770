/*
 * Keeps a single menu panel alive across scene loads and shows or hides it according to the name
 * of the scene just loaded. The pips follow the static level in Graphics, which the panel polls,
 * so a change made elsewhere shows up without an event. MenuControl loads scenes directly, whereas
 * the panel goes through MasterController. The small widgets remember their current choice or read
 * it from the engine, and the link addresses come from a JSON resource in which a bad entry ends
 * up as an empty string.
 */
#include "game/ui/MainMenu.h"

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Shader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/UILocalisedText.h"

// ---- UIMainMenu ----

void UIMainMenu::awake() {
    // A duplicate returns before subscribing, so its sceneLoaded_ stays 0 and onDestroy has
    // nothing to remove.
    if (UIMainMenu* first = _instance.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    if (!_audioSource) _audioSource = gameObject().getComponent<wb::AudioSource>();
    // Scenes are built whole at the end of a frame here, so there is no background loading to slow.
    _instance = this;
    wb::SceneManager::dontDestroyOnLoad(gameObject());
    // The subscription lasts from awake to onDestroy and not just while enabled; a panel that
    // unsubscribed when hidden would never hear the load that should bring it back.
    sceneLoaded_ = wb::SceneManager::sceneLoaded().add(
        [this](wb::Scene& scene) { gameObject().setActive(scene.name() == kMainMenuScene); });
}

void UIMainMenu::onDestroy() {
    if (sceneLoaded_) wb::SceneManager::sceneLoaded().remove(sceneLoaded_);
    sceneLoaded_ = 0;
    // Only the owner clears the reference; a destroyed duplicate must not release the panel that
    // stays.
    if (_instance.get() == this) _instance.reset();
}

void UIMainMenu::start() {
    _graphicsLevel = Graphics::_graphicsLevel;
    DrawDots();
}

void UIMainMenu::update() {
    if (Graphics::_graphicsLevel != _graphicsLevel) DrawDots();
}

void UIMainMenu::DrawDots() {
    _graphicsLevel = Graphics::_graphicsLevel;
    // Level 1 with three pips lights pips 0 and 1 and leaves pip 2 unlit, so level 0 still shows
    // one lit pip.
    for (std::size_t i = 0; i < _graphicsPips.size(); ++i)
        if (wb::Image* pip = _graphicsPips[i].get())
            pip->color = static_cast<int>(i) <= _graphicsLevel ? _graphicsOn : _graphicsOff;
}

void UIMainMenu::GraphicsClicked() {
    // At least 1, because the fallback below divides by it and an empty pip list would mean a
    // modulo by zero. With three pips, level 2 steps to (2 + 1) % 3 = 0.
    const int pips = std::max(1, static_cast<int>(_graphicsPips.size()));
    if (auto* g = wb::SceneManager::findObjectOfType<Graphics>())
        g->StepGraphicsLevel(pips);
    else
        Graphics::_graphicsLevel = (Graphics::_graphicsLevel + 1) % pips;
}

void UIMainMenu::SetAudio() {
    if (MasterController* m = MasterController::Control.get()) m->SetAudio();
    // The click comes after the switch, so it plays under the new sound setting.
    ButtonClickAudio();
}

void UIMainMenu::ButtonClickAudio() {
    if (wb::AudioSource* s = _audioSource.get(); s && _buttonClick) s->playOneShot(_buttonClick);
}

void UIMainMenu::LoadScene(const std::string& scene) {
    if (MasterController* m = MasterController::Control.get()) m->LoadScene(scene);
}

// ---- MenuControl ----

void MenuControl::update() {
    if (const wb::Transform* light = _lightPos.get())
        wb::Shader::setGlobalVector("_LightPos", glm::vec4(light->position(), 0.0f));
}

void MenuControl::OpenPlanetScene() {
    wb::SceneManager::loadScene(_planetVorraxScene);
}

void MenuControl::OpenSolarScene() {
    wb::SceneManager::loadScene(_solarSystemVorraxScene);
}

void MenuControl::ShowAchievements() {
    // The window callback is bound from outside, and calling an empty std::function would throw.
    if (_achievementsWindow) _achievementsWindow();
}

void MenuControl::ShowStats() {
    if (_statisticsWindow) _statisticsWindow();
}

void MenuControl::OtherGames() {
    UIExternalLinks::Open(_otherGamesUrl);
}

void MenuControl::QuitGame() {
    wb::AppInfo::requestQuit();
}

// ---- Widgets ----

void GridButton::GridButtonClicked() {
    wb::GameObject* g = grid.get();
    if (!g) return;
    // The new state is worked out once and drives the grid and both colours, so they change
    // together.
    const bool show = !g->activeSelf();
    g->setActive(show);
    wb::Image* own = gameObject().getComponent<wb::Image>();
    game::ui::PaintImage(own, game::ui::ButtonColour(show));
    game::ui::PaintImage(game::ui::FirstChildImage(gameObject()), game::ui::IconColour(show));
}

void BackgroundSelect::SelectBackground(wb::GameObject* background) {
    // Picking the current backdrop again must stop here; otherwise it would be switched off and
    // straight back on.
    if (!background || background == _selectedBackground.get()) return;
    if (wb::GameObject* old = _selectedBackground.get()) old->setActive(false);
    background->setActive(true);
    _selectedBackground = wb::Ref<wb::GameObject>(background);
}

void BackgroundSelect::SetOutline(wb::Image* outline) {
    if (!outline || outline == _selectedOutline.get()) return;
    game::ui::PaintImage(_selectedOutline.get(), game::ui::ButtonColour(false));
    game::ui::PaintImage(outline, game::ui::ButtonColour(true));
    _selectedOutline = wb::Ref<wb::Image>(outline);
}

void UIAudio::onEnable() {
    SetAudioText();
}

void UIAudio::SetAudioText() {
    // Any volume other than exactly zero counts as on, however quiet.
    const bool on = wb::AudioListener::volume() != 0.0f;
    wb::Text* onText = _audioTextOn.get();
    wb::Text* offText = _audioTextOff.get();
    if (on) {
        if (offText) offText->gameObject().setActive(false);
        if (onText) onText->gameObject().setActive(true);
    } else {
        if (onText) onText->gameObject().setActive(false);
        if (offText) {
            offText->gameObject().setActive(true);
            if (auto* l = offText->gameObject().getComponent<Orvane::UILocalisedText>()) l->UpdateLocale();
        }
    }
    if (wb::Image* i = _icon.get()) wb::IconAtlas::apply(*i, on ? "hud.sound-on" : "hud.sound-off");
}

void UIExternalLinks::Open(const std::string& url) {
    // An unset address is ignored without a log line, unlike one the platform fails to open.
    if (url.empty()) return;
    if (!wb::AppInfo::openUrl(url)) wb::Log::warning("the address could not be opened: " + url);
}

void UIExternalLinks::URLPrivacyPolicy() {
    Open(privacyPolicyUrl);
}

void UIExternalLinks::URLTwitter() {
    Open(socialUrl);
}

void UIExternalLinks::URLDiscord() {
    Open(chatUrl);
}

void UIExternalLinks::URLYoutube() {
    Open(videoUrl);
}

// Both failure paths return the default-built struct, so callers get empty strings and no
// exception.
MenuLinks MenuLinks::Load() {
    MenuLinks l;
    std::string text;
    if (!wb::Resources::loadText("config/links", text)) {
        wb::Log::warning("config/links is missing: the menu's link buttons are hidden");
        return l;
    }
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        wb::Log::warning("config/links is not a JSON object: the menu's link buttons are hidden");
        return l;
    }
    // A missing key and a value that is not a string both give an empty address, so one bad entry
    // does not cost the others.
    auto get = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    l.privacyPolicy = get("privacyPolicy");
    l.otherGames = get("otherGames");
    l.social = get("social");
    l.chat = get("chat");
    l.video = get("video");
    return l;
}
