// Interactive widgets: buttons, toggles, sliders, scroll views, list layouts and the on-screen
// joystick. Each is a component beside (or above) the Graphic that shows it.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace wb {

/// Common press feedback: tints a target graphic for normal, hovered, pressed and disabled states.
class Selectable : public Component, public PointerHandler {
  public:
    bool interactable = true;    ///< refuses presses when false
    Ref<Graphic> targetGraphic;  ///< tinted with the state colour (defaults to a Graphic on the object)
    Color normalTint = Color::white();
    Color highlightedTint = Color(1.08f, 1.08f, 1.08f, 1);
    Color pressedTint = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledTint = Color(0.6f, 0.6f, 0.6f, 0.5f);

    /// The colour the widget shows when untinted (what the game sets, e.g. a highlight colour).
    Color baseColor() const { return base_; }
    /// Sets the untinted colour of the target graphic.
    void setBaseColor(const Color& c);
    /// True while a pointer holds it down.
    bool isPressed() const { return pressed_; }

    void awake() override;
    void lateUpdate() override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerEnter(const PointerEvent&) override { hovered_ = true; }
    void onPointerExit(const PointerEvent&) override { hovered_ = false; }

  protected:
    bool usable() const;

  private:
    Color base_ = Color::white();
    bool baseKnown_ = false;
    bool pressed_ = false;
    bool hovered_ = false;
};

/// A push button with click listeners.
class Button : public Selectable {
  public:
    Event<> onClick;  ///< raised on a release over the button that started on it
    void onPointerClick(const PointerEvent&) override;
    /// Clicks it from code (tests, keyboard shortcuts); ignored when not interactable.
    void click();
};

/// An on/off switch; shows its graphic when on.
class Toggle : public Selectable {
  public:
    Ref<Graphic> graphic;        ///< shown while on
    Event<bool> onValueChanged;  ///< raised with the new value
    bool isOn() const { return on_; }
    /// Sets the value; raises onValueChanged when it changes unless silent.
    void setIsOn(bool on, bool silent = false);
    void onPointerClick(const PointerEvent&) override;
    void lateUpdate() override;

  private:
    bool on_ = false;
};

/// A value between minValue and maxValue picked by dragging along the slider.
class Slider : public Selectable {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;      ///< round to integers
    bool vertical = false;          ///< bottom to top instead of left to right
    Ref<RectTransform> fillRect;    ///< stretched from the start to the value
    Ref<RectTransform> handleRect;  ///< placed at the value
    Event<float> onValueChanged;    ///< raised with the new value

    /// The current value.
    float value() const { return value_; }
    /// Sets the value, clamped (and rounded); raises onValueChanged when it changes unless silent.
    void setValue(float v, bool silent = false);
    /// The value as 0..1 of the range.
    float normalizedValue() const;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    bool handlesDrag() const override { return true; }
    void lateUpdate() override;

  private:
    void setFromPointer(glm::vec2 canvasPoint);
    float value_ = 0.0f;
};

/// A draggable view onto a larger content rectangle, with inertia and clamping at the edges.
class ScrollRect : public Component, public PointerHandler {
  public:
    Ref<RectTransform> content;   ///< the moving child (its anchoredPosition is scrolled)
    Ref<RectTransform> viewport;  ///< the visible window (defaults to this object's rectangle)
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< velocity kept after one second of coasting
    float elasticity = 0.1f;          ///< seconds to spring back when dragged past an edge

    /// The scroll position, 0..1 on each axis (1 = top for vertical lists).
    glm::vec2 normalizedPosition() const;
    /// Scrolls to a normalised position.
    void setNormalizedPosition(glm::vec2 p);
    /// Current coasting velocity, canvas units per second.
    glm::vec2 velocity() const { return velocity_; }

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    bool handlesDrag() const override { return true; }
    bool handlesPress() const override { return false; }
    void lateUpdate() override;

  private:
    glm::vec2 overshoot() const;  // how far the content sits past its allowed range
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
};

/// Lays out its active children in a row or a column.
class LayoutGroup : public Component {
  public:
    bool vertical = true;            ///< column (top to bottom) or row (left to right)
    float spacing = 8.0f;            ///< canvas units between children
    glm::vec4 padding{0, 0, 0, 0};   ///< left, bottom, right, top
    bool controlChildWidth = false;  ///< stretch children across (column) / keep sizes (row)
    bool fitContent = false;         ///< grow this rectangle to hold every child along the axis

    /// Places the children now (it also runs before every draw).
    void layout();
    void lateUpdate() override { layout(); }
};

/// The on-screen joystick: a knob in a ring giving a direction and a magnitude.
class Joystick : public Component, public PointerHandler {
  public:
    Ref<RectTransform> knob;  ///< moved inside the ring
    float range = 1.0f;       ///< knob travel as a fraction of the ring's half size

    /// Direction and magnitude (length 0..1).
    glm::vec2 value() const { return value_; }
    /// True while a pointer holds it.
    bool held() const { return held_; }
    /// The pointer's position minus the press position, in screen pixels (zero when not held).
    glm::vec2 pixelOffset() const;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    bool handlesDrag() const override { return true; }

  private:
    void follow(glm::vec2 canvasPoint);
    glm::vec2 value_{0.0f};
    glm::vec2 press_{0.0f};
    glm::vec2 pointer_{0.0f};
    bool held_ = false;
};

}  // namespace wb
