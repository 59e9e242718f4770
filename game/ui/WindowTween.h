// Grows a window's rectangle height first, then width, then lets its ScaleTween bring the contents
// in; closes contents first, then width, then height. The button that opens it is highlighted while
// it is open, and the planet input counts it as an open window.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "game/ui/TweenBase.h"

namespace wb {
class Image;
class RectTransform;
}  // namespace wb

class ScaleTween;

/// A window that opens and closes along its rectangle's size.
class WindowTween : public TweenBase {
  public:
    /// Size change in canvas units per real second.
    float _tweenSpeed = 7500.0f;
    /// The button that opens the window, highlighted while open (designer, optional).
    wb::Ref<wb::Image> _buttonImage;
    /// That button's icon (designer, optional).
    wb::Ref<wb::Image> _iconImage;
    /// Open size, canvas units (designer).
    glm::vec2 _rectSize{0.0f};
    /// The contents' tween on the same object (found at creation).
    wb::Ref<ScaleTween> _scaleTween;
    /// Where the window is in its cycle.
    CurrentState _currentState = CurrentState::Idle;
    /// Closed size: the rectangle's size at creation.
    glm::vec2 _startScale{0.0f};
    /// Current size.
    glm::vec2 _currentScale{0.0f};
    /// The window's own rectangle.
    wb::Ref<wb::RectTransform> _rect;
    /// Open.
    bool _scaleIn = false;
    /// The height is the axis animating now.
    bool _scaleY = true;

    /// Finds the contents' tween and the rectangle, and takes the closed size.
    void awake() override;
    /// Resizes the window while an animation runs.
    void update() override;

    /// Toggles (close is ignored); acts only when the window and its contents are idle.
    void TriggerTransition(bool close) override;
    /// True when the window and its contents are idle.
    bool CheckIdle() override;
    /// True when idle and open.
    bool CheckOpen() override;

  private:
    void highlight(bool selected);
    bool contentsIdle() const;
};
