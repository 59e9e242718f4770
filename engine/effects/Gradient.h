// A colour ramp over 0..1 (a particle's life, a trail's length) given by a few keys.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Color.h"

namespace wb {

/// One key of a Gradient.
struct GradientKey {
    float time = 0.0f;             ///< position on the ramp, usually 0..1
    Color color = Color::white();  ///< colour and alpha at that position
};

/// Piecewise-linear RGBA ramp; flat beyond its end keys, white when it has no keys.
class Gradient {
  public:
    /// Plain white.
    Gradient() = default;
    /// Keys in any order (sorted here).
    Gradient(std::initializer_list<GradientKey> keys);
    /// From a at 0 to b at 1.
    static Gradient linear(const Color& a, const Color& b);

    /// The colour at t.
    Color evaluate(float t) const;
    /// The keys, sorted by time.
    const std::vector<GradientKey>& keys() const { return keys_; }
    /// Replaces the keys (sorted here).
    void setKeys(std::vector<GradientKey> keys);

  private:
    std::vector<GradientKey> keys_;
};

}  // namespace wb
