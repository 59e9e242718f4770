// Lights: the directional sun (one is used: the brightest) and up to four point lights near the camera.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace wb {

/// Kind of light.
enum class LightType { Directional, Point };

/// A light component. A directional light shines along its transform's forward (+Z); a point light
/// falls off to nothing at its range.
class Light : public Component {
  public:
    /// A light of the given type (directional by default).
    explicit Light(LightType type = LightType::Directional) : type_(type) {}

    /// Directional or point.
    LightType type() const { return type_; }
    /// Changes the type.
    void setType(LightType type) { type_ = type; }
    /// Colour (multiplied by intensity).
    const Color& color() const { return color_; }
    /// Sets the colour.
    void setColor(const Color& c) { color_ = c; }
    /// Brightness multiplier.
    float intensity() const { return intensity_; }
    /// Sets the brightness multiplier.
    void setIntensity(float i) { intensity_ = i; }
    /// Reach of a point light in world units.
    float range() const { return range_; }
    /// Sets the reach of a point light.
    void setRange(float r) { range_ = r; }

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    LightType type_;
    Color color_ = Color(1.0f, 0.96f, 0.9f, 1.0f);
    float intensity_ = 1.0f;
    float range_ = 10.0f;
};

}  // namespace wb
