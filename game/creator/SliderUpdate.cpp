/*
 * Drives a creator pop-up slider and, when a shader parameter is named, mirrors its value into
 * that global float. Opening and closing go through ElementDisplay, which keeps the strip's active
 * state and the button highlight in step. The strip's own active flag is the only record of
 * whether the slider is open.
 */
#include "game/creator/SliderUpdate.h"

#include "engine/core/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/ui/Widgets.h"
#include "game/control/InputController.h"
#include "game/ui/HudHighlight.h"

void SliderUpdate::start() {
    if (_shaderValue.empty()) return;
    SetSliderValue(_defaultValue);
}

void SliderUpdate::update() {
    // A drag along the slider must not turn the planet or paint it.
    if (wb::Slider* s = _slider.get(); s && s->isPressed()) OverUIElement(true);
}

void SliderUpdate::SetSliderValue(float value) {
    if (wb::Slider* s = _slider.get()) s->setValue(value, true);
    // Reads the value back from the slider, so the global gets what the slider holds rather than
    // the argument.
    UpdateSliderVal();
}

void SliderUpdate::UpdateSliderVal() {
    wb::Slider* s = _slider.get();
    if (_shaderValue.empty() || !s) return;
    wb::Shader::setGlobalFloat(_shaderValue, s->value());
}

void SliderUpdate::OverUIElement(bool isOver) {
    InputController::_overUI = isOver;
}

void SliderUpdate::ElementDisplay() {
    ElementDisplay(false, false);
}

void SliderUpdate::ElementDisplay(bool forceClose, bool forceValue) {
    wb::GameObject* strip = _sliderObject.get();
    if (!forceClose) {
        // A missing strip counts as hidden, so each toggle without one lights the button again.
        const bool show = !(strip && strip->activeSelf());
        if (strip) strip->setActive(show);
        SetButtonColour(show);
        return;
    }
    if (strip) strip->setActive(false);
    SetButtonColour(false);
    // The reset works on a hidden strip too, because it goes through the slider and not the strip.
    if (forceValue && !_shaderValue.empty()) SetSliderValue(_defaultValue);
}

void SliderUpdate::SetButtonColour(bool state) {
    game::ui::HighlightButton(_sliderButton.get(), state);
}

bool SliderUpdate::Shown() const {
    const wb::GameObject* strip = _sliderObject.get();
    return strip && strip->activeSelf();
}

float SliderUpdate::Value() const {
    const wb::Slider* s = _slider.get();
    return s ? s->value() : 0.0f;
}
