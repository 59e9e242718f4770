// A body's name on screen: a label that rides over the body while it is in view, and an arrow at the
// screen's edge pointing toward it while it is out of view. Both take the colour of the body's trail
// and the body's localised name.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/solar/SolarInterfaces.h"

namespace wb {
class Camera;
class GameObject;
}  // namespace wb

/// On every body.
class BodySensor : public BodyLabel {
  public:
    /// Where the arrow sits: this fraction of the half-screen from the centre.
    static constexpr float kEdgeInset = 0.9f;

    wb::Template _bodyIconTemplate;          ///< label shown over the body while on screen (empty: none)
    wb::Template _bodyIndicatorTemplate;     ///< arrow at the screen edge while off screen (empty: none)
    wb::Ref<wb::GameObject> _bodyIcon;       ///< the label made from its template
    wb::Ref<wb::GameObject> _bodyIndicator;  ///< the arrow made from its template
    std::string localisedJsonKey;            ///< localisation key of the body's name
    wb::Ref<wb::Camera> _camera;             ///< the main camera (found at start)
    glm::vec3 screenPos{0.0f};               ///< working position, pixels, origin bottom left
    glm::vec3 screenCentre{0.0f};            ///< half the screen size, pixels
    float arrowAngle = 0.0f;                 ///< the arrow's turn about the screen normal, degrees

    /// The arrow's offset from the screen centre, pixels (y up), for a body at screen point p (pixels,
    /// origin bottom left, z = depth; behind the camera when z < 0), on a screen of half-size centre.
    /// Also gives the arrow's turn in degrees.
    static glm::vec2 ArrowOffset(glm::vec3 p, const glm::vec3& centre, float* angleDegrees = nullptr);
    /// True when the viewport point (0..1 on x and y, z = depth) shows the label rather than the arrow.
    static bool OnScreen(const glm::vec3& viewport);
    /// Where a label of `size` (canvas units, pivot `pivot`) goes when it wants to sit at `want`: there
    /// if it overlaps none of `taken`, else stacked a row at a time above or below (nearest first),
    /// always kept inside `bounds`. Returns the pivot's position; `placed` gets the rectangle.
    static glm::vec2 LabelSlot(glm::vec2 want, const glm::vec2& size, const glm::vec2& pivot,
                               const std::vector<wb::Rect>& taken, const wb::Rect& bounds,
                               wb::Rect* placed = nullptr);
    /// Destroys the label and the arrow.
    void RemoveUIElements() override;

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

  private:
    void Place(wb::GameObject* ui, const glm::vec2& pixels);
    void PlaceLabel(wb::GameObject& label, const glm::vec2& pixels);
    std::string measuredText_;  // the label's text when its width was last measured
    float measuredWidth_ = 0.0f;
};
