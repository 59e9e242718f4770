// RGBA colour with float channels. Channels are usually 0..1, but game data carried in vertex colours
// may go beyond that, so nothing here clamps.
#pragma once

#include <glm/vec4.hpp>

namespace wb {

/// RGBA colour, floats; not clamped.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    /// From a glm vector (x = red).
    constexpr explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    /// As a glm vector (x = red).
    constexpr glm::vec4 vec() const { return {r, g, b, a}; }

    /// From 0xRRGGBB and an alpha 0..1.
    static constexpr Color hex(unsigned rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
    }
    /// Linear interpolation, t not clamped.
    static constexpr Color lerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    /// Linear interpolation with t clamped to 0..1.
    static constexpr Color lerp(const Color& a, const Color& b, float t) {
        return lerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

}  // namespace wb
