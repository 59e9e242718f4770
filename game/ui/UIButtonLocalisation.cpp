/*
 * Passes clicks on the button beside it to the static language event; the token taken in awake is
 * what onDestroy uses to detach the handler that captures this.
 */
#include "game/ui/UIButtonLocalisation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace Orvane {

void UIButtonLocalisation::awake() {
    button_ = gameObject().getComponent<wb::Button>();
    if (wb::Button* b = button_.get()) click_ = b->onClick.add([this] { OnButtonPressed(); });
}

void UIButtonLocalisation::onDestroy() {
    if (wb::Button* b = button_.get()) b->onClick.remove(click_);
    click_ = 0;
}

void UIButtonLocalisation::OnButtonPressed() {
    onLanguageSelectedE.invoke(selectedLanguage);
}

}  // namespace Orvane
