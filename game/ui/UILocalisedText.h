// A text widget's localisation: fills the Text on the same object from a table key and follows every
// language change while enabled.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace wb {
class Text;
}

namespace Orvane {

class LocalisationController;

/// Keeps the Text beside it in the current language.
class UILocalisedText : public wb::Component {
  public:
    /// The table key (designer; other screens set it at run time and call UpdateLocale).
    std::string jsonKey;
    /// When false the text is never touched, so it keeps its designer wording.
    bool autoUpdateText = true;
    /// The text widget on the same object (found at creation).
    wb::Ref<wb::Text> textComponent;
    /// The localisation controller in use (found at creation, and again if it has gone).
    wb::Ref<LocalisationController> controller;
    /// Creation has found the widget and the controller.
    bool initialised = false;

    /// Finds the text widget and the controller.
    void awake() override;
    /// Follows language changes, and catches up with the current language when shown again.
    void onEnable() override;
    /// Stops following language changes.
    void onDisable() override;
    /// Shows the current language once the scene runs.
    void start() override;

    /// Writes the key's text into the widget; a missing key leaves the widget as it was.
    void UpdateLocale();

  private:
    LocalisationController* findController();
    wb::EventToken languageChanged_ = 0;
};

}  // namespace Orvane
