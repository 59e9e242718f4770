/*
 * Stores keyframe curves, one per path and property, along with timed events, and samples the
 * curves at a given time. The setters sort their keys before storing them, and the samplers rely
 * on that order to find the two keys around a time. Clip length is the latest key or event time
 * seen so far.
 */
#include "engine/effects/AnimationClip.h"

#include <algorithm>

namespace wb {
namespace {

// Index of the key that ends the segment holding time (1..n-1); keys are sorted and n >= 2.
template <class Key>
std::size_t segmentEnd(const std::vector<Key>& keys, float time) {
    // Finds the first key strictly later than time: for keys at 0, 1 and 2, time 1 gives index 2.
    // The clamp keeps both i - 1 and i valid.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const auto i = static_cast<std::size_t>(it - keys.begin());
    return std::clamp<std::size_t>(i, 1, keys.size() - 1);
}

template <class Key>
void sortKeys(std::vector<Key>& keys) {
    // Stable, so keys sharing a time keep their given order; two curve keys at one time make a
    // jump that lands on the later one.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

AnimationCurveBinding& AnimationClip::bind(const std::string& path, AnimatedProperty property) {
    // Setting a curve again replaces its keys instead of adding a second binding.
    for (auto& b : bindings_)
        if (b.path == path && b.property == property) return b;
    bindings_.push_back({path, property, {}, {}});
    return bindings_.back();
}

void AnimationClip::grow(float time) {
    length_ = std::max(length_, time);
}

void AnimationClip::setPositionCurve(const std::string& path, std::vector<VectorKey> keys) {
    sortKeys(keys);
    if (!keys.empty()) grow(keys.back().time);
    bind(path, AnimatedProperty::Position).vectors = std::move(keys);
}

void AnimationClip::setScaleCurve(const std::string& path, std::vector<VectorKey> keys) {
    sortKeys(keys);
    if (!keys.empty()) grow(keys.back().time);
    bind(path, AnimatedProperty::Scale).vectors = std::move(keys);
}

void AnimationClip::setRotationCurve(const std::string& path, std::vector<RotationKey> keys) {
    sortKeys(keys);
    if (!keys.empty()) grow(keys.back().time);
    bind(path, AnimatedProperty::Rotation).rotations = std::move(keys);
}

void AnimationClip::addEvent(float time, std::string function) {
    events_.push_back({time, std::move(function)});
    sortKeys(events_);
    grow(time);
}

float AnimationClip::ease(float t) const {
    // Smooth flattens both ends: 0.25 becomes about 0.156, while 0, 0.5 and 1 stay put.
    return interpolation == Interpolation::Smooth ? t * t * (3.0f - 2.0f * t) : t;
}

glm::vec3 AnimationClip::sampleVector(const AnimationCurveBinding& binding, float time) const {
    const auto& k = binding.vectors;
    // Without keys the result is neutral: scale one, otherwise a zero vector.
    if (k.empty()) return binding.property == AnimatedProperty::Scale ? glm::vec3(1.0f) : glm::vec3(0.0f);
    // Times outside the keys hold the nearest end value, with no extrapolation.
    if (k.size() == 1 || time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    const std::size_t i = segmentEnd(k, time);
    const float span = k[i].time - k[i - 1].time;
    // Keys at 1 and 3 sampled at 1.5 give 0.25 before easing.
    const float t = span > 0.0f ? ease((time - k[i - 1].time) / span) : 1.0f;
    return k[i - 1].value + (k[i].value - k[i - 1].value) * t;
}

glm::quat AnimationClip::sampleRotation(const AnimationCurveBinding& binding, float time) const {
    const auto& k = binding.rotations;
    if (k.empty()) return glm::quat(1, 0, 0, 0);
    if (k.size() == 1 || time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    const std::size_t i = segmentEnd(k, time);
    const float span = k[i].time - k[i - 1].time;
    const float t = span > 0.0f ? ease((time - k[i - 1].time) / span) : 1.0f;
    return glm::normalize(glm::slerp(k[i - 1].value, k[i].value, t));
}

}  // namespace wb
