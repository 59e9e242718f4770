// The planet creator's colour picker: a saturation/value square tinted with the pure hue, a hue bar,
// and preset swatches. It edits one named global colour ("_GroundColour", ...) and the swatch of the
// creator's button for that colour. The square and the bar are 480 interface units across; positions
// are canvas units, which are interface units already scaled by the canvas.
#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

namespace wb {
class Image;
}

/// The hue/saturation/value picker.
class ColourPicker : public wb::Component {
  public:
    /// Side of the square and length of the hue bar, interface units.
    static constexpr float kSize = 480.0f;

    // Designer data.
    wb::Ref<wb::Image> _colourGradient;   ///< the square (its colour is the pure hue)
    wb::Ref<wb::Image> _colourPickerPos;  ///< the square's marker (a child of the square)
    wb::Ref<wb::Image> _hueGradient;      ///< the hue bar
    wb::Ref<wb::Image> _huePickerPos;     ///< the bar's marker (a child of the bar)

    // State.
    wb::Ref<wb::Image> _colour;       ///< the swatch being edited
    bool _selectColour = false;       ///< the pointer is down in the square
    std::string _shaderColour;        ///< the global colour being edited
    glm::vec3 HSV{0.0f, 0.0f, 1.0f};  ///< hue, saturation, value, each 0..1
    /// Told of every colour the picker writes (the creator's swatch bookkeeping).
    std::function<void(const std::string& parameter, const glm::vec4& colour)> onColourChanged;

    /// Chooses the global colour to edit.
    void SetColourString(const std::string& shaderColour) { _shaderColour = shaderColour; }
    /// Chooses the swatch to edit and reads its colour into the picker.
    void SetColourImage(wb::Image* image);
    /// The pointer went down (true) or up in the square.
    void SetSelect(bool flag) { _selectColour = flag; }
    /// Has no effect.
    void SetMouseOver(bool) {}
    /// Saturation and value from a pointer at canvas point p over the square.
    void ColourSelect(glm::vec2 p);
    /// Hue from a pointer at canvas point p over the hue bar.
    void SetHue(glm::vec2 p);
    /// Applies a preset swatch: the global and the edited swatch take its colour; the markers follow.
    void ColourSelectButton(wb::Image* preset);
    /// Moves the picker to a colour: the square's tint and both markers.
    void SetHSV(const wb::Color& colour);

    /// The colour of (hue, saturation, value), opaque.
    static glm::vec4 ColourOf(const glm::vec3& hsv);
    /// Hue (0..1, 0 for greys), saturation and value of a colour's RGB (hexcone model).
    static glm::vec3 HsvOf(const glm::vec3& rgb);

  private:
    void apply();
    void placeMarkers();
};

/// Feeds a press and drag over the square or the hue bar to the picker (on the square's or bar's object).
class ColourPickerArea : public wb::Component, public wb::PointerHandler {
  public:
    wb::Ref<ColourPicker> picker;  ///< the picker fed
    bool hueBar = false;           ///< the hue bar rather than the square

    void onPointerDown(const wb::PointerEvent& e) override;
    void onPointerUp(const wb::PointerEvent& e) override;
    void onDrag(const wb::PointerEvent& e) override;
    bool handlesDrag() const override { return true; }
};
