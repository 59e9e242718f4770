// A designer value that is either a constant or drawn at random between two bounds each time it is
// used, as particle start values are.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Random.h"

namespace wb {

/// A constant, or a uniform random pick between min and max (float, colour or 3-vector).
template <class T>
struct MinMax {
    T min{};              ///< the constant, or the lower bound
    T max{};              ///< the upper bound when random
    bool random = false;  ///< pick between min and max each time

    /// A zero constant.
    MinMax() = default;
    /// A constant value.
    MinMax(const T& constant) : min(constant), max(constant) {}  // NOLINT: designer values read as constants
    /// A random pick between a and b.
    MinMax(const T& a, const T& b) : min(a), max(b), random(true) {}

    /// The value at t in 0..1 between the bounds (min for a constant).
    T at(float t) const { return random ? mixValue(min, max, t) : min; }
    /// A fresh pick (the constant itself when not random).
    T pick() const { return random ? at(Random::value()) : min; }
    /// The middle of the range (the constant itself when not random).
    T mid() const { return at(0.5f); }

  private:
    static float mixValue(float a, float b, float t) { return a + (b - a) * t; }
    static glm::vec3 mixValue(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
    static Color mixValue(const Color& a, const Color& b, float t) { return Color::lerpUnclamped(a, b, t); }
};

}  // namespace wb
