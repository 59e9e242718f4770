#include "game/ui/UILocalisedText.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/ui/LocalisationController.h"

namespace Orvane {

void UILocalisedText::awake() {
    if (!textComponent) textComponent = gameObject().getComponent<wb::Text>();
    findController();
    initialised = true;
}

void UILocalisedText::onEnable() {
    languageChanged_ = LocalisationController::onLanguageChangedE.add([this] { UpdateLocale(); });
    if (initialised) UpdateLocale();
}

void UILocalisedText::onDisable() {
    LocalisationController::onLanguageChangedE.remove(languageChanged_);
    languageChanged_ = 0;
}

void UILocalisedText::start() {
    UpdateLocale();
}

LocalisationController* UILocalisedText::findController() {
    // Prefer the controller of our own scene; a text on a persistent panel uses the active scene's.
    LocalisationController* found = scene().findObjectOfType<LocalisationController>();
    if (!found) found = wb::SceneManager::findObjectOfType<LocalisationController>();
    controller = found;
    return found;
}

void UILocalisedText::UpdateLocale() {
    if (!autoUpdateText || jsonKey.empty()) return;
    LocalisationController* c = controller.get();
    // The controller of a persistent text's first scene is gone after a load: take the new one.
    if (!c) c = findController();
    if (!c) return;
    // A text built before its controller asks again at start, once the table is there; asking now
    // would only report every key as missing.
    if (!c->IsLoaded()) return;
    std::optional<std::string> text = c->GetText(jsonKey);
    if (!text) return;
    if (!textComponent) textComponent = gameObject().getComponent<wb::Text>();
    if (wb::Text* widget = textComponent.get())
        widget->setText(*text);
    else
        wb::Log::error(fmt::format("{}: no Text widget to show '{}'", name(), jsonKey));
}

}  // namespace Orvane
