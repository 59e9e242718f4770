/*
 * Builds the review question's window and carries one answer at a time back to whoever asked. Ask
 * stores the callback and shows the window; a button press or the component's destruction goes
 * through Answer, which hides the window and calls the callback. The stored callback doubles as
 * the "question open" state, so it has to be set and cleared together with the window.
 */
#include "game/mobile/ReviewPrompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/HudButton.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UiStyle.h"

namespace {

// Makes one answer button with its label as a child object. The label starts with the given text
// and also carries a localisation key; the click handler is left to the caller.
wb::Button& makeButton(wb::Scene& scene, wb::GameObject& parent, const char* name, const char* hudName,
                       const std::string& label, const char* key, glm::vec2 offset, wb::Color colour,
                       wb::Color textColour) {
    namespace ui = game::ui;
    wb::GameObject& b = scene.createObject(name, &parent.transform());
    wb::rectOf(b).setAnchored({0.5f, 0.0f}, {260, ui::kMinTouchTarget}, offset);
    auto& img = b.addComponent<wb::Image>();
    img.color = colour;
    img.cornerRadius = ui::kCornerRadius;
    auto& button = b.addComponent<wb::Button>();
    // Reported in ui.buttons while the question shows, so a test taps it like a player.
    b.addComponent<HudButton>().hudName = hudName;
    wb::GameObject& t = scene.createObject(std::string(name) + "Label", &b.transform());
    wb::rectOf(t).setAnchored({0.5f, 0.5f}, {260, ui::kMinTouchTarget});
    auto& text = t.addComponent<wb::Text>();
    text.fontSize = ui::kTitleSize;
    text.color = textColour;
    text.setText(label);
    t.addComponent<Orvane::UILocalisedText>().jsonKey = key;
    return button;
}

}  // namespace

ReviewPrompt& ReviewPrompt::Build(wb::Scene& scene) {
    namespace ui = game::ui;
    wb::GameObject& root = scene.createObject("ReviewPrompt");
    root.setLayer(5);
    auto& canvas = root.addComponent<wb::Canvas>();
    canvas.sortingOrder = 50;
    auto& prompt = root.addComponent<ReviewPrompt>();

    wb::GameObject& window = scene.createObject("ReviewWindow", &root.transform());
    wb::rectOf(window).setAnchored({0.5f, 0.5f}, {640, 300});
    ui::makePanel(window);
    wb::GameObject& q = scene.createObject("ReviewQuestion", &window.transform());
    wb::rectOf(q).setAnchored({0.5f, 1.0f}, {580, 140}, {0, -90});
    auto& text = q.addComponent<wb::Text>();
    text.fontSize = ui::kBodySize * 1.3f;
    text.color = ui::kTextColour;
    text.setText(prompt.question);
    q.addComponent<Orvane::UILocalisedText>().jsonKey = "REVIEW_QUESTION";

    // Both buttons share an anchor and a width of 260, and their offsets lie 300 apart, which
    // leaves a gap of 40 between them.
    auto& yes = makeButton(scene, window, "ReviewYes", "review.yes", prompt.yesLabel, "REVIEW_RATE",
                           {150, 80}, ui::kSelectedButtonColour, ui::kSelectedIconColour);
    auto& no = makeButton(scene, window, "ReviewNo", "review.no", prompt.noLabel, "REVIEW_NOT_NOW",
                          {-150, 80}, ui::kButtonColour, ui::kTextColour);
    prompt.yesButton = wb::Ref<wb::Button>(&yes);
    prompt.noButton = wb::Ref<wb::Button>(&no);
    ReviewPrompt* p = &prompt;
    yes.onClick.add([p] { p->Answer(true); }, p);
    no.onClick.add([p] { p->Answer(false); }, p);
    prompt.window_ = &window;
    // Hidden last, once everything is built; only Ask shows it again.
    window.setActive(false);
    return prompt;
}

void ReviewPrompt::Ask(std::function<void(bool)> answer) {
    // A second question while one is open is answered "no": the player is asked one thing at a time.
    if (pending_) {
        if (answer) answer(false);
        return;
    }
    // A null callback is replaced by one that does nothing. If it were stored as null, the window
    // would open with no question pending, and Answer would return early without ever closing it.
    pending_ = answer ? std::move(answer) : [](bool) {};
    if (window_) window_->setActive(true);
}

void ReviewPrompt::Answer(bool agreed) {
    // Makes a repeated answer harmless: a second click, or destruction after the player has
    // chosen, finds nothing pending.
    if (!pending_) return;
    // The callback is moved out and the member cleared before the call, so the callback may itself
    // call Ask and open a new question. The explicit null is needed because a moved-from
    // std::function is not guaranteed to be empty.
    auto f = std::move(pending_);
    pending_ = nullptr;
    if (window_) window_->setActive(false);
    f(agreed);
}

void ReviewPrompt::onDestroy() {
    // Leaving the scene with the window open counts as "not now".
    Answer(false);
}
