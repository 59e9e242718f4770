// The shared base of the window and element tweens, and the keyframe curves their designer data uses.
// Menus hold windows as TweenBase references and only toggle them and ask whether they are idle.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Component.h"

/// A designer curve: keyframes with tangents, evaluated by cubic Hermite segments; flat outside.
class TweenCurve {
  public:
    /// One keyframe: where, what value, and the slopes entering and leaving it.
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    TweenCurve() = default;
    /// A curve through keys (sorted by time here).
    TweenCurve(std::initializer_list<Key> keys);

    /// The curve's value at t; an empty curve gives t itself.
    float evaluate(float t) const;
    /// The keyframes in time order.
    const std::vector<Key>& keys() const { return keys_; }

    /// 0 to 1 in a straight line.
    static TweenCurve linear();
    /// 0 to 1 overshooting to about 1.1 before settling: elements pop in.
    static TweenCurve popIn();
    /// 0 to 1 starting steep and easing into 1: elements shrink away quickly at the end.
    static TweenCurve easeOut();

  private:
    std::vector<Key> keys_;
};

/// Base of ScaleTween and WindowTween; on its own it never moves.
class TweenBase : public wb::Component {
  public:
    /// States shared by the tweens.
    enum class CurrentState { Expand = 0, Idle = 1, Shrink = 2 };

    /// Real seconds to wait before the first animation starts; used once (designer).
    float _delayTransition = 0.0f;

    /// Opens or closes (see the derived tweens); nothing here.
    virtual void TriggerTransition(bool close);
    /// True when no animation runs; false here.
    virtual bool CheckIdle();
    /// True when open and at rest; false here.
    virtual bool CheckOpen();

  protected:
    /// Real seconds this frame, the same in slow motion, fast-forward and pause.
    static float realDeltaTime();
};

/// Marks an interface element the tweens animate; it has no behaviour of its own.
class UITween : public wb::Component {};
