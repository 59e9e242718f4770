// Interface rectangles. Every widget object carries a RectTransform placing it inside its parent's
// rectangle by anchors, a pivot, an offset and a size, in canvas units with the origin at the bottom
// left and y up. The object's transform scale scales the rectangle about its pivot (window tweens grow
// windows that way).
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace wb {

/// An axis-aligned rectangle: position of the bottom-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    /// True when p lies inside or on the edge.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    /// Centre point.
    glm::vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// The overlap of two rectangles (zero size when apart).
    Rect intersect(const Rect& o) const;
};

/// A widget's placement inside its parent's rectangle.
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};  ///< parent-relative corner (0..1) the rectangle's min hangs on
    glm::vec2 anchorMax{0.5f, 0.5f};  ///< parent-relative corner (0..1) the rectangle's max hangs on
    glm::vec2 pivot{0.5f, 0.5f};      ///< the rectangle's own point (0..1) that anchoredPosition places
    glm::vec2 anchoredPosition{0.0f, 0.0f};  ///< pivot offset from the anchor point, canvas units
    glm::vec2 sizeDelta{100.0f, 100.0f};     ///< size beyond the anchors' span, canvas units

    /// Places the rectangle at a fixed size centred on an anchor point.
    void setAnchored(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0, 0},
                     glm::vec2 pivotPoint = {0.5f, 0.5f});
    /// Stretches the rectangle over the parent with insets (left, bottom, right, top).
    void setStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// The rectangle in the parent's unscaled space.
    Rect localRect() const;
    /// The rectangle on the canvas after every scale up the chain, canvas units.
    Rect canvasRect() const;
    /// The rectangle on the screen, pixels (bottom-left origin).
    Rect screenRect() const;
    /// Maps a point of this rectangle's local space to the canvas.
    glm::vec2 localToCanvas(glm::vec2 p) const;
    /// Maps a canvas point into this rectangle's local space.
    glm::vec2 canvasToLocal(glm::vec2 p) const;
    /// The combined scale this rectangle is drawn at (product of scales up the chain).
    float drawScale() const;
    /// The parent's rectangle transform, or null at a canvas root.
    RectTransform* parentRect() const;

  private:
    struct Mapping {
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
        glm::vec2 apply(glm::vec2 p) const { return offset + scale * p; }
    };
    Mapping mapping() const;  // this rectangle's local space to canvas space
};

/// Finds or adds the RectTransform of an object.
RectTransform& rectOf(GameObject& obj);

}  // namespace wb
