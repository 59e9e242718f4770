// A pop-up slider of the planet creator, opened and closed by its button. With a shader parameter
// ("_Temperature", "_CloudEdge") it writes that global float as it moves and can return to its default;
// without one (the brush size and strength) it only shows, hides and reports its value to whoever
// listens on the slider.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class GameObject;
class Image;
class Slider;
}  // namespace wb

/// The slider, its button and the global it drives.
class SliderUpdate : public wb::Component {
  public:
    // Designer data.
    wb::Ref<wb::Image> _sliderButton;       ///< the button that opens it (optional)
    std::string _shaderValue;               ///< the global float it drives ("" for none)
    float _defaultValue = 0.0f;             ///< its value at start and after a reset
    wb::Ref<wb::Slider> _slider;            ///< the slider
    wb::Ref<wb::GameObject> _sliderObject;  ///< the slider's strip, shown and hidden

    /// The global float it drives ("" for none).
    const std::string& ShaderValue() const { return _shaderValue; }

    /// A slider with a shader parameter starts at its default (and writes it).
    void start() override;
    /// Keeps the planet input off the planet while the slider is held.
    void update() override;
    /// The slider takes value (and writes the global when it has one).
    void SetSliderValue(float value);
    /// The slider's value change: the global takes the slider's value when it has one.
    void UpdateSliderVal();
    /// Tells the planet input the pointer is over (true) or off (false) the slider.
    void OverUIElement(bool isOver);
    /// Shows or hides the slider; the button is lit while it shows.
    void ElementDisplay();
    /// forceClose false toggles; true hides it and unlights the button, and with forceValue a slider
    /// with a shader parameter goes back to its default.
    void ElementDisplay(bool forceClose, bool forceValue);
    /// Lights (true) or unlights the button and its icon.
    void SetButtonColour(bool state);
    /// True while the slider shows.
    bool Shown() const;
    /// The slider's value (0 without a slider).
    float Value() const;
};
