/*
 * Keeps colour keys sorted by time and blends linearly between the two keys around the requested
 * position.
 */
#include "engine/effects/Gradient.h"

#include <algorithm>

namespace wb {

Gradient::Gradient(std::initializer_list<GradientKey> keys) {
    setKeys(std::vector<GradientKey>(keys));
}

Gradient Gradient::linear(const Color& a, const Color& b) {
    return Gradient{{0.0f, a}, {1.0f, b}};
}

void Gradient::setKeys(std::vector<GradientKey> keys) {
    keys_ = std::move(keys);
    // The sort is stable, so keys with equal times keep the order they were given in, which makes
    // a hard colour step possible.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::evaluate(float t) const {
    if (keys_.empty()) return Color::white();
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const GradientKey& b = keys_[i];
        if (t > b.time) continue;
        const GradientKey& a = keys_[i - 1];
        const float span = b.time - a.time;
        // With keys at 0.2 and 0.6, t = 0.3 gives a quarter of the way from a to b.
        return span <= 0.0f ? b.color : Color::lerpUnclamped(a.color, b.color, (t - a.time) / span);
    }
    return keys_.back().color;
}

}  // namespace wb
