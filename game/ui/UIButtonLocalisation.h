// A language button: pressing it announces its language to every localisation controller.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/Language.h"

namespace wb {
class Button;
}

namespace Orvane {

/// Sits beside a Button; a click raises onLanguageSelectedE with selectedLanguage.
class UIButtonLocalisation : public wb::Component {
  public:
    /// Handler type of onLanguageSelectedE.
    using LanguageSelectedHandler = wb::Event<Language>::Handler;

    /// Raised with the pressed button's language.
    static inline wb::Event<Language> onLanguageSelectedE;

    /// The language this button picks (designer).
    Language selectedLanguage = Language::English;

    /// Listens to the button on the same object.
    void awake() override;
    /// Stops listening, so a button that outlives this component cannot call into it.
    void onDestroy() override;

    /// Raises onLanguageSelectedE with selectedLanguage.
    void OnButtonPressed();

  private:
    wb::Ref<wb::Button> button_;
    wb::EventToken click_ = 0;
};

}  // namespace Orvane
