/*
 * Evaluates a float curve by straight lines between neighbouring keys, relying on setKeys() to
 * keep them in time order.
 */
#include "engine/effects/Curve.h"

#include <algorithm>

namespace wb {

Curve::Curve(float constant) : keys_{{0.0f, constant}} {}

Curve::Curve(std::initializer_list<CurveKey> keys) {
    setKeys(std::vector<CurveKey>(keys));
}

Curve Curve::linear(float a, float b) {
    return Curve{{0.0f, a}, {1.0f, b}};
}

void Curve::setKeys(std::vector<CurveKey> keys) {
    keys_ = std::move(keys);
    // Stable, so two keys at the same time keep their given order and form a step.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 1.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const CurveKey& b = keys_[i];
        if (t > b.time) continue;
        const CurveKey& a = keys_[i - 1];
        const float span = b.time - a.time;
        // Keys (0, 2) and (1, 4) give 2.5 at 0.25.
        return span <= 0.0f ? b.value : a.value + (b.value - a.value) * ((t - a.time) / span);
    }
    return keys_.back().value;
}

}  // namespace wb
