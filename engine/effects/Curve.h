// A float curve over 0..1 (a particle's life, a trail's length) given by a few keys.
#pragma once

#include <initializer_list>
#include <vector>

namespace wb {

/// One key of a Curve.
struct CurveKey {
    float time = 0.0f;   ///< position on the curve, usually 0..1
    float value = 1.0f;  ///< value at that position
};

/// Piecewise-linear float curve; flat beyond its end keys, 1 everywhere when it has no keys.
class Curve {
  public:
    /// The constant 1.
    Curve() = default;
    /// A constant value.
    Curve(float constant);  // NOLINT: a number reads as a flat curve
    /// Keys in any order (sorted here).
    Curve(std::initializer_list<CurveKey> keys);
    /// A straight line from a at 0 to b at 1.
    static Curve linear(float a, float b);

    /// The value at t.
    float evaluate(float t) const;
    /// The keys, sorted by time.
    const std::vector<CurveKey>& keys() const { return keys_; }
    /// Replaces the keys (sorted here).
    void setKeys(std::vector<CurveKey> keys);

  private:
    std::vector<CurveKey> keys_;
};

}  // namespace wb
