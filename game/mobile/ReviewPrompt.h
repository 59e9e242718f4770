// The in-game question before the desktop opens the store page: a small slate window with a line of
// text and two buttons, on its own canvas above the HUD.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Scene;
class Button;
}  // namespace wb

/// The ask-for-review window; hidden until Ask().
class ReviewPrompt : public wb::Component {
  public:
    std::string question = "Enjoying Worldbreaker? A store review helps a lot.";  ///< the line shown
    std::string yesLabel = "Rate it";                                             ///< the agreeing button
    std::string noLabel = "Not now";                                              ///< the declining button
    wb::Ref<wb::Button> yesButton;                                                ///< set by Build
    wb::Ref<wb::Button> noButton;                                                 ///< set by Build

    /// Builds the window under a new canvas object in scene and returns its prompt component.
    static ReviewPrompt& Build(wb::Scene& scene);
    /// Shows the window; answer is called once with the player's choice.
    void Ask(std::function<void(bool agreed)> answer);
    /// True while the window is shown.
    bool Showing() const { return pending_ != nullptr; }
    /// Closes the window with the player's choice (what the buttons call).
    void Answer(bool agreed);

    void onDestroy() override;

  private:
    std::function<void(bool)> pending_;
    wb::GameObject* window_ = nullptr;
};
