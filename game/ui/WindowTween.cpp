/*
 * Animates a window's size one axis at a time, keeping its button colours and the shared count of
 * open windows in step. TriggerTransition only picks the direction; update does the moving and
 * holds still while the contents' ScaleTween is busy. _currentState says which way the size is
 * moving, _scaleIn which end it is at or heading for, and _scaleY which axis moves next.
 */
#include "game/ui/WindowTween.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/control/InputController.h"
#include "game/core/MasterController.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UiStyle.h"

namespace {

constexpr float kArrived = 1e-10f;

// Moves value toward target by at most step, so a window designed to close larger than it opens
// still arrives instead of sticking at a clamp.
float moveTowards(float value, float target, float step) {
    // Lands on the target exactly, which the equality tests in update rely on: 0 to 300 in steps
    // of 120 gives 120, 240, 300.
    if (value < target) return value + step >= target ? target : value + step;
    return value - step <= target ? target : value - step;
}

void paint(wb::Image* image, const wb::Color& colour) {
    if (!image) return;
    // A button tints its graphic every frame from its base colour, so the base is what must change.
    if (auto* selectable = image->gameObject().getComponent<wb::Selectable>();
        selectable && selectable->targetGraphic.get() == image)
        selectable->setBaseColor(colour);
    else
        image->color = colour;
}

}  // namespace

void WindowTween::awake() {
    _scaleTween = gameObject().getComponent<ScaleTween>();
    wb::RectTransform& rect = wb::rectOf(gameObject());
    _rect = rect;
    // Whatever size the rectangle has here becomes the closed size, so it must start closed.
    _startScale = rect.sizeDelta;
    _currentScale = _startScale;
}

bool WindowTween::contentsIdle() const {
    ScaleTween* contents = _scaleTween.get();
    return !contents || contents->CheckIdle();
}

void WindowTween::highlight(bool selected) {
    const MasterController* master = MasterController::Control.get();
    const wb::Color button = master ? (selected ? master->_selectedColour : master->_defaultColour)
                                    : (selected ? game::ui::kSelectedButtonColour : game::ui::kButtonColour);
    const wb::Color icon = master ? (selected ? master->_selectedIconColour : master->_defaultIconColour)
                                  : (selected ? game::ui::kSelectedIconColour : game::ui::kIconColour);
    paint(_buttonImage.get(), button);
    paint(_iconImage.get(), icon);
}

void WindowTween::TriggerTransition(bool /*close*/) {
    // Refusing a trigger in mid-animation keeps _openUIs balanced: each opening adds one and the
    // next close takes it away.
    if (_currentState != CurrentState::Idle || !contentsIdle()) return;
    if (_scaleIn) {
        if (ScaleTween* contents = _scaleTween.get()) contents->TriggerTransition(true);
        _currentState = CurrentState::Shrink;
        highlight(false);
        InputController::_openUIs -= 1;
    } else {
        _currentState = CurrentState::Expand;
        highlight(true);
        InputController::_openUIs += 1;
    }
    // Flipped at the start, so during the animation it already names the end being approached;
    // CheckOpen therefore tests for Idle too.
    _scaleIn = !_scaleIn;
}

bool WindowTween::CheckIdle() {
    return _currentState == CurrentState::Idle && contentsIdle();
}

bool WindowTween::CheckOpen() {
    // Ignores the contents, so the window already counts as open while they scale in and CheckIdle
    // is still false.
    return _currentState == CurrentState::Idle && _scaleIn;
}

void WindowTween::update() {
    if (_currentState == CurrentState::Idle || !contentsIdle()) return;
    const float step = realDeltaTime() * _tweenSpeed;
    if (_currentState == CurrentState::Expand) {
        if (_scaleY) {
            _currentScale.y = moveTowards(_currentScale.y, _rectSize.y, step);
            // The width starts on the next frame. At 120 units a frame, 0 x 0 to 400 x 300 takes
            // three frames of height, then four of width.
            if (_currentScale.y == _rectSize.y) _scaleY = false;
        } else {
            _currentScale.x = moveTowards(_currentScale.x, _rectSize.x, step);
        }
        const glm::vec2 gap = _currentScale - _rectSize;
        if (glm::dot(gap, gap) < kArrived) {
            _currentState = CurrentState::Idle;
            if (ScaleTween* contents = _scaleTween.get()) contents->TriggerTransition(false);
        }
    } else {
        if (!_scaleY) {
            _currentScale.x = moveTowards(_currentScale.x, _startScale.x, step);
            // Besides starting the height, this leaves the flag ready for the next opening.
            if (_currentScale.x == _startScale.x) _scaleY = true;
        } else {
            _currentScale.y = moveTowards(_currentScale.y, _startScale.y, step);
        }
        const glm::vec2 gap = _currentScale - _startScale;
        if (glm::dot(gap, gap) < kArrived) _currentState = CurrentState::Idle;
    }
    if (wb::RectTransform* rect = _rect.get()) rect->sizeDelta = _currentScale;
}
