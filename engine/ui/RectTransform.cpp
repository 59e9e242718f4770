/*
 * Computes where a widget lies, from its anchors up to screen pixels. The local rectangle comes
 * from the parent's size alone, without scale; the mapping then composes scale and offset up the
 * chain, and the canvas and screen rectangles build on both. Nothing is cached: each query walks
 * the parents again, so changed fields take effect at once.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace wb {

Rect Rect::intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void RectTransform::setAnchored(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, glm::vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
    pivot = pivotPoint;
}

void RectTransform::setStretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With left 10 and right 30 in a parent 200 wide, the width is 200 - 40 = 160 and the centre
    // 100 - 10 = 90, so the rectangle spans 10 to 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// Looks at the immediate parent only; a parent without a RectTransform ends the chain.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::localRect() const {
    Rect parent;
    if (RectTransform* pr = parentRect()) {
        parent = pr->localRect();
        parent.x = parent.y = 0;  // children live in the parent's own space, origin at its corner
    } else if (Canvas* c = gameObject().getComponent<Canvas>()) {
        // A canvas root takes the canvas size and ignores its own anchors and sizeDelta.
        glm::vec2 s = c->size();
        return {0, 0, s.x, s.y};
    }
    glm::vec2 pmin(parent.x, parent.y), psize(parent.width, parent.height);
    glm::vec2 amin = pmin + psize * anchorMin;
    glm::vec2 amax = pmin + psize * anchorMax;
    glm::vec2 size = (amax - amin) + sizeDelta;
    glm::vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
    glm::vec2 lo = pivotPos - size * pivot;
    return {lo.x, lo.y, size.x, size.y};
}

RectTransform::Mapping RectTransform::mapping() const {
    // Local space of this rectangle: origin at its own bottom-left corner.
    Rect r = localRect();
    Mapping parent;
    if (RectTransform* pr = parentRect()) parent = pr->mapping();
    glm::vec3 s3 = transform().localScale();
    glm::vec2 s(s3.x, s3.y);
    glm::vec2 pivotPos(r.x + r.width * pivot.x, r.y + r.height * pivot.y);
    // Scale about the pivot, then into the parent's mapping.
    Mapping m;
    m.scale = parent.scale * s;
    // The pivot stays put: x 150, width 100, pivot 0.5 and scale 2 put the left edge at 200 + 2 *
    // (150 - 200) = 100.
    m.offset = parent.apply(pivotPos + s * (glm::vec2(r.x, r.y) - pivotPos));
    return m;
}

glm::vec2 RectTransform::localToCanvas(glm::vec2 p) const {
    return mapping().apply(p);
}

glm::vec2 RectTransform::canvasToLocal(glm::vec2 p) const {
    Mapping m = mapping();
    // A zero scale divides by 1 instead, which keeps the result finite while a widget is scaled to
    // nothing.
    return {(p.x - m.offset.x) / (m.scale.x != 0 ? m.scale.x : 1),
            (p.y - m.offset.y) / (m.scale.y != 0 ? m.scale.y : 1)};
}

Rect RectTransform::canvasRect() const {
    Rect r = localRect();
    Mapping m = mapping();
    glm::vec2 a = m.offset, b = m.apply({r.width, r.height});
    // Negative scale swaps the corners, hence the min and abs.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    float f = 1.0f;
    // The walk continues to the root, so the outermost canvas sets the factor.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) f = c->scaleFactor();
    return {r.x * f, r.y * f, r.width * f, r.height * f};
}

float RectTransform::drawScale() const {
    return mapping().scale.y;
}

RectTransform& rectOf(GameObject& obj) {
    if (auto* r = obj.getComponent<RectTransform>()) return *r;
    return obj.addComponent<RectTransform>();
}

}  // namespace wb
