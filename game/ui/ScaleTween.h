// Scales a window's elements in one after another along a designer curve, and out all together.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/ui/TweenBase.h"

namespace wb {
class Transform;
}

/// Pops a list of elements in (staggered over _length seconds) and out (all at once).
class ScaleTween : public TweenBase {
  public:
    /// Real seconds over which the elements start one after another when opening; 0 = all at once.
    float _length = 0.0f;
    /// The elements, in order (designer).
    std::vector<wb::Ref<wb::Transform>> _objectsToTween;
    /// Scale factor against progress when opening (designer).
    TweenCurve _scaleInCurve = TweenCurve::popIn();
    /// Scale factor against progress when closing (designer).
    TweenCurve _scaleOutCurve = TweenCurve::easeOut();
    /// Where the tween is in its cycle.
    CurrentState _currentState = CurrentState::Idle;
    /// Open (true) or closed (false).
    bool _scaleIn = false;
    /// Progress of each element, 0 to 1 (made at creation).
    std::vector<float> _transition;
    /// Stagger clock: element i starts opening once it reaches i.
    float _time = 0.0f;

    /// Makes one progress entry per element.
    void awake() override;
    /// Advances the elements while an animation runs.
    void update() override;

    /// Closes an open tween when close is true; toggles otherwise. Ignored unless idle.
    void TriggerTransition(bool close) override;
    /// True when no animation runs.
    bool CheckIdle() override;
    /// True when open (or opening).
    bool CheckOpen() override;
    /// Ends the animation: buttons back on after opening, elements switched off after closing.
    void SetIdle();

  private:
    void setButtonsEnabled(bool on);
};
