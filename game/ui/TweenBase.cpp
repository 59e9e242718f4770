/*
 * Turns designer keyframes into eased values and gives the tweens their default answers and frame
 * time. A curve sorts its keys once when built, and evaluate relies on that order for its end
 * clamps and binary search.
 */
#include "game/ui/TweenBase.h"

#include <algorithm>

#include "engine/core/Time.h"

TweenCurve::TweenCurve(std::initializer_list<Key> keys) : keys_(keys) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float TweenCurve::evaluate(float t) const {
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The clamps above leave t strictly between the first and last times, so next is never begin
    // or end and next - 1 exists.
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, hence the span factor. popIn at 0.35 has s = 0.5 and
    // gives 0.125 * 0.7 * 2.6 + 0.5 * 1.1, about 0.78.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

TweenCurve TweenCurve::linear() {
    return {{0, 0, 1, 1}, {1, 1, 1, 1}};
}

TweenCurve TweenCurve::popIn() {
    return {{0, 0, 0, 2.6f}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}};
}

TweenCurve TweenCurve::easeOut() {
    return {{0, 0, 2, 2}, {1, 1, 0, 0}};
}

void TweenBase::TriggerTransition(bool /*close*/) {}

bool TweenBase::CheckIdle() {
    return false;
}

bool TweenBase::CheckOpen() {
    return false;
}

float TweenBase::realDeltaTime() {
    // Frame time over the time scale is undefined at a time scale of 0; the real step is what it
    // means and is always finite.
    return wb::Time::unscaledDeltaTime();
}
