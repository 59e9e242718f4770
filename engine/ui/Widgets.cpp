/*
 * Implements the behaviour of the interactive widgets, the scroll view, the layout group and the
 * joystick. Pointer events change state such as pressed flags, values and velocities, and
 * lateUpdate turns that state into tints, anchors and positions, overwriting what was set on those
 * properties. Toggle and Slider run Selectable's lateUpdate first and then update their own
 * visuals. Geometry is read as canvas rectangles with y growing upwards, and is divided by the
 * draw scale where a canvas distance has to become an anchored position.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace wb {

// ---- Selectable -------------------------------------------------------------------------------

void Selectable::awake() {
    // Falls back to a graphic on the same object. Its colour is stored before any tint is applied,
    // since tinting the already tinted colour would compound frame after frame.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(gameObject().getComponent<Graphic>());
    if (Graphic* g = targetGraphic.get()) {
        base_ = g->color;
        baseKnown_ = true;
    }
}

// Changes the untinted colour. A colour written straight to the graphic is lost, because
// lateUpdate recomputes it from base_.
void Selectable::setBaseColor(const Color& c) {
    base_ = c;
    baseKnown_ = true;
    if (Graphic* g = targetGraphic.get()) g->color = c;
}

// Needs both the widget's own flag and the state of the groups around it.
bool Selectable::usable() const {
    return interactable && groupStateOf(gameObject()).interactable;
}

void Selectable::lateUpdate() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Covers a target graphic assigned after awake.
    if (!baseKnown_) {
        base_ = g->color;
        baseKnown_ = true;
    }
    // Disabled wins over pressed, and pressed over hovered.
    Color tint = !usable() ? disabledTint : pressed_ ? pressedTint : hovered_ ? highlightedTint : normalTint;
    // Tints above 1 can brighten, so the colour channels are capped: 0.8 * 1.5 = 1.2 becomes 1.
    g->color = Color(std::min(1.0f, base_.r * tint.r), std::min(1.0f, base_.g * tint.g),
                     std::min(1.0f, base_.b * tint.b), base_.a * tint.a);
}

void Selectable::onPointerDown(const PointerEvent&) {
    // A press that starts while the widget is unusable doesn't count as pressed, even if it
    // becomes usable before release.
    pressed_ = usable();
}
void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
}

// ---- Button -----------------------------------------------------------------------------------

void Button::onPointerClick(const PointerEvent&) {
    click();
}

void Button::click() {
    // The check sits here and not in the pointer handler, so calls from code obey it too.
    if (!usable()) return;
    onClick.invoke();
}

// ---- Toggle -----------------------------------------------------------------------------------

void Toggle::setIsOn(bool on, bool silent) {
    // Setting the current state again notifies nobody, and on_ changes before the event, so a
    // listener that writes the same value back does not start a loop. Code may set a toggle that
    // is not usable; the usable check applies to clicks.
    if (on_ == on) return;
    on_ = on;
    if (!silent) onValueChanged.invoke(on_);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (usable()) setIsOn(!on_);
}

void Toggle::lateUpdate() {
    // The tint goes first; the check graphic is then shown or hidden to follow on_.
    Selectable::lateUpdate();
    if (Graphic* g = graphic.get()) g->setEnabled(on_);
}

// ---- Slider -----------------------------------------------------------------------------------

void Slider::setValue(float v, bool silent) {
    // The ends may be given in reverse order, but std::clamp requires low before high.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through clamp and never compare equal to the stored value, so it becomes the
    // lower end.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so dragging within one whole step raises no event: 3.1
    // and 3.4 both become 3.
    if (v == value_) return;
    value_ = v;
    if (!silent) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. Reversed ends work as they are: from 10 to 0, the value 7.5
    // gives -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setFromPointer(glm::vec2 p) {
    if (!usable()) return;
    Rect r = rectOf(gameObject()).canvasRect();
    // Position along the rectangle as a fraction, 0 if the rectangle has no size. With left edge
    // 100 and width 200, a pointer at 150 gives 0.25, which is 2 on a range of 0 to 8. The clamp
    // holds the value at an end when a drag leaves the rectangle.
    float t =
        vertical ? (r.height > 0 ? (p.y - r.y) / r.height : 0) : (r.width > 0 ? (p.x - r.x) / r.width : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    setFromPointer(e.position);
}

void Slider::lateUpdate() {
    Selectable::lateUpdate();
    float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        // The fill is sized through its anchors, so it follows its parent's size: at 0.25 a
        // horizontal fill covers the left quarter. Zero sizeDelta and offset keep it exactly on
        // the anchors.
        f->anchorMin = {0, 0};
        f->anchorMax = vertical ? glm::vec2(1, t) : glm::vec2(t, 1);
        f->sizeDelta = {0, 0};
        f->anchoredPosition = {0, 0};
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin = h->anchorMax = vertical ? glm::vec2(0.5f, t) : glm::vec2(t, 0.5f);
        h->anchoredPosition = {0, 0};
    }
}

// ---- ScrollRect -------------------------------------------------------------------------------

namespace {

// Without a viewport, the scroll view's own rectangle is the window.
Rect viewOf(const ScrollRect& s, const Ref<RectTransform>& viewport) {
    if (RectTransform* v = viewport.get()) return v->canvasRect();
    return rectOf(s.gameObject()).canvasRect();
}

}  // namespace

// Signed distance by which the content is out of range; subtracting it from the position brings
// the content back. For a view from 0 to 100 and content 300 wide, a left edge at 20 gives 20, and
// one at -250 puts the right edge at 50 and gives -50.
glm::vec2 ScrollRect::overshoot() const {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    Rect v = viewOf(*this, viewport), r = c->canvasRect();
    glm::vec2 o(0.0f);
    // The content may not leave a gap inside the view; when smaller than the view it stays at the top/left.
    if (horizontal) {
        if (r.width <= v.width)
            o.x = r.x - v.x;
        else if (r.x > v.x)
            o.x = r.x - v.x;
        else if (r.x + r.width < v.x + v.width)
            o.x = (r.x + r.width) - (v.x + v.width);
    }
    if (vertical) {
        // The top edge is y plus height, as y grows upwards; short content is aligned by its top.
        float top = r.y + r.height, vtop = v.y + v.height;
        if (r.height <= v.height)
            o.y = top - vtop;
        else if (top < vtop)
            o.y = top - vtop;
        else if (r.y > v.y)
            o.y = r.y - v.y;
    }
    return o;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    Rect v = viewOf(*this, viewport), r = c->canvasRect();
    glm::vec2 n(0.0f);
    // 0 aligns the left or bottom edges and 1 the right or top ones. A 300 wide content at -50 in
    // a 100 wide view at 0 gives 50 / 200 = 0.25. An axis with nothing to scroll reports 0.
    if (r.width > v.width) n.x = std::clamp((v.x - r.x) / (r.width - v.width), 0.0f, 1.0f);
    if (r.height > v.height) n.y = std::clamp((v.y - r.y) / (r.height - v.height), 0.0f, 1.0f);
    return n;
}

// Inverse of normalizedPosition: finds where the content's edge should be and moves by the
// difference. With the 300 wide content at -50, n.x = 0.5 targets -100, a move of -50 at scale 1.
// Axes that are off or have nothing to scroll stay put.
void ScrollRect::setNormalizedPosition(glm::vec2 n) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect v = viewOf(*this, viewport), r = c->canvasRect();
    float s = c->drawScale();
    if (s == 0) s = 1;
    if (horizontal && r.width > v.width)
        c->anchoredPosition.x += ((v.x - n.x * (r.width - v.width)) - r.x) / s;
    if (vertical && r.height > v.height)
        c->anchoredPosition.y += ((v.y - n.y * (r.height - v.height)) - r.y) / s;
    // Stops a running fling from carrying the content away from the requested position.
    velocity_ = {0, 0};
}

void ScrollRect::onBeginDrag(const PointerEvent&) {
    // While this is set, lateUpdate leaves the content alone, so inertia and spring don't fight
    // the finger.
    dragging_ = true;
    velocity_ = {0, 0};
}

void ScrollRect::onDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    glm::vec2 d(horizontal ? e.delta.x : 0.0f, vertical ? e.delta.y : 0.0f);
    // Past an edge the content follows the finger at half speed, so the edge is felt.
    glm::vec2 o = overshoot();
    if (o.x != 0 && (o.x > 0) == (d.x > 0)) d.x *= 0.5f;
    if (o.y != 0 && (o.y > 0) == (d.y < 0)) d.y *= 0.5f;
    c->anchoredPosition += d;
    // The floor keeps the division finite when no time has passed; unscaled time lets scrolling
    // work while the game's time is stopped.
    float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
    // Averages with the previous estimate to smooth uneven events: from rest, 10 units in 0.02 s
    // is 500 per second and stores 250.
    velocity_ = glm::mix(velocity_, d / dt, 0.5f);
}

void ScrollRect::onEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content.get();
    if (!c || dragging_) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    if (inertia && glm::length(velocity_) > 1.0f) {
        c->anchoredPosition += velocity_ * dt;
        // decelerationRate is the share of speed left after one second, so the slowdown doesn't
        // depend on frame rate: at 0.25, half a second leaves 0.5.
        velocity_ *= std::pow(decelerationRate, dt);
    } else {
        velocity_ = {0, 0};
    }
    // Measured after the inertia step, so the spring acts on this frame's position.
    glm::vec2 o = overshoot();
    if (o.x != 0 || o.y != 0) {
        // Spring back into range; snap when close so it settles exactly.
        float k = std::min(1.0f, dt / std::max(elasticity, 1e-3f));
        glm::vec2 step = o * k;
        if (std::abs(o.x) < 0.5f) step.x = o.x;
        if (std::abs(o.y) < 0.5f) step.y = o.y;
        c->anchoredPosition -= step;
        if (o.x != 0) velocity_.x = 0;
        if (o.y != 0) velocity_.y = 0;
    }
}

// ---- LayoutGroup ------------------------------------------------------------------------------

void LayoutGroup::layout() {
    RectTransform& self = rectOf(gameObject());
    Rect me = self.localRect();
    // Padding holds left, bottom, right and top in x, y, z and w. pos is the running edge for the
    // next child, starting at the top and falling when vertical; total is the length used so far.
    float pos = vertical ? me.height - padding.w : padding.x;
    float total = vertical ? padding.w : padding.x;
    int placed = 0;
    for (Transform* t : transform().children()) {
        GameObject& g = t->gameObject();
        // Inactive children take neither room nor spacing.
        if (!g.activeSelf()) continue;
        RectTransform& r = rectOf(g);
        glm::vec2 size = r.sizeDelta;
        // Spacing goes between children, so the first placed one gets none.
        if (placed++) {
            pos += vertical ? -spacing : spacing;
            total += spacing;
        }
        if (vertical) {
            r.pivot = {0.5f, 1.0f};
            if (controlChildWidth) {
                r.anchorMin = {0, 1};
                r.anchorMax = {1, 1};
                // With stretched anchors, sizeDelta is relative to the parent's width. A parent
                // 100 wide with left 10 and right 20 gives a child 70 wide, shifted by -5,
                // spanning 10 to 80.
                r.sizeDelta = {-(padding.x + padding.z), size.y};
                r.anchoredPosition = {(padding.x - padding.z) * 0.5f, pos - me.height};
            } else {
                r.anchorMin = r.anchorMax = {0.5f, 1};
                r.anchoredPosition = {(padding.x - padding.z) * 0.5f, pos - me.height};
            }
            // In a height of 200 with top padding 10 and spacing 5, a 40 high child sits at -10
            // from the top and the next at -55.
            pos -= size.y;
            total += size.y;
        } else {
            r.pivot = {0.0f, 0.5f};
            r.anchorMin = r.anchorMax = {0, 0.5f};
            r.anchoredPosition = {pos, (padding.y - padding.w) * 0.5f};
            pos += size.x;
            total += size.x;
        }
    }
    if (fitContent) {
        total += vertical ? padding.y : padding.z;
        // Sets the size only where the anchors coincide; on a stretched axis sizeDelta is a
        // difference from the parent's size, not a length.
        if (vertical && self.anchorMin.y == self.anchorMax.y) self.sizeDelta.y = total;
        if (!vertical && self.anchorMin.x == self.anchorMax.x) self.sizeDelta.x = total;
    }
}

// ---- Joystick ---------------------------------------------------------------------------------

void Joystick::follow(glm::vec2 p) {
    Rect r = rectOf(gameObject()).canvasRect();
    // Each axis is divided by its own reach, so the limit on a non-square area is an ellipse.
    glm::vec2 half(r.width * 0.5f * range, r.height * 0.5f * range);
    if (half.x <= 0 || half.y <= 0) return;
    glm::vec2 v = (p - r.centre()) / half;
    float len = glm::length(v);
    // Beyond the limit the direction is kept and the length becomes 1: 150 to the right of the
    // centre with a reach of 100 gives (1, 0), not (1.5, 0).
    if (len > 1.0f) v /= len;
    value_ = v;
    if (RectTransform* k = knob.get()) {
        float s = rectOf(gameObject()).drawScale();
        k->anchoredPosition = v * half / (s != 0 ? s : 1.0f);
    }
}

void Joystick::onPointerDown(const PointerEvent& e) {
    held_ = true;
    // Both points start equal, so pixelOffset is zero until the pointer moves.
    press_ = pointer_ = e.position;
    follow(e.position);
}

void Joystick::onDrag(const PointerEvent& e) {
    pointer_ = e.position;
    follow(e.position);
}

// Travel since the press in pixels, not limited by range as value_ is. The scale comes from the
// nearest canvas on this object or above it, or is 1 if there is none.
glm::vec2 Joystick::pixelOffset() const {
    if (!held_) return {0.0f, 0.0f};
    float scale = 1.0f;
    for (Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) {
            scale = c->scaleFactor();
            break;
        }
    return (pointer_ - press_) * scale;
}

void Joystick::onPointerUp(const PointerEvent&) {
    held_ = false;
    // Clears the value and recentres the knob at once, so a released stick reads as neutral.
    press_ = pointer_ = {0, 0};
    value_ = {0, 0};
    if (RectTransform* k = knob.get()) k->anchoredPosition = {0, 0};
}

}  // namespace wb
