#include "game/solar/BodySensor.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/solar/Body.h"
#include "game/solar/UISolar.h"

namespace {

// Canvas units per screen pixel of the label holder's canvas (1 without one).
float pixelsToCanvas(const wb::Transform& holder) {
    const wb::RectTransform& r = wb::rectOf(holder.gameObject());
    const wb::Rect screen = r.screenRect(), canvas = r.canvasRect();
    return screen.width > 0.0f ? canvas.width / screen.width : 1.0f;
}

// Tints every image and text of a label with the trail's colour, keeping each one's own opacity.
void tint(wb::GameObject& ui, const wb::Color& c) {
    for (wb::Graphic* g : ui.getComponentsInChildren<wb::Graphic>(true))
        g->color = wb::Color(c.r, c.g, c.b, g->color.a);
}

void setKey(wb::GameObject& ui, const std::string& key) {
    for (LocalisedKey* t : ui.getComponentsInChildren<LocalisedKey>(true))
        t->SetKey(key);
}

// The labels already placed this frame, by their sensors: a moon's label stacks clear of its planet's
// whatever order the sensors run in (the order is stable, so no label hops between frames).
struct PlacedLabel {
    const BodySensor* owner;
    wb::Rect rect;
};
long placedFrame = -1;
std::vector<PlacedLabel>& placedLabels() {
    static std::vector<PlacedLabel> placed;
    if (placedFrame != wb::Time::frameCount()) {
        placedFrame = wb::Time::frameCount();
        placed.clear();
    }
    return placed;
}

void forget(const BodySensor* owner) {
    auto& placed = placedLabels();
    for (std::size_t i = placed.size(); i-- > 0;)
        if (placed[i].owner == owner) placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(i));
}

bool overlaps(const wb::Rect& a, const wb::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void BodySensor::start() {
    screenCentre = glm::vec3(static_cast<float>(wb::Screen::width()) * 0.5f,
                             static_cast<float>(wb::Screen::height()) * 0.5f, 0.0f);
    _camera = wb::Camera::main();
    wb::Transform* holder = UISolar::BodyHolder.get();
    if (!holder) return;
    wb::Color colour = wb::Color::white();
    if (auto* trail = gameObject().getComponent<wb::TrailRenderer>()) {
        const wb::Color c = trail->colorGradient.evaluate(0.0f);
        colour = wb::Color(c.r, c.g, c.b, 1.0f);
    }
    auto make = [&](const wb::Template& t) -> wb::GameObject* {
        if (!t) return nullptr;
        wb::GameObject* ui = scene().instantiate(t, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), holder);
        if (!ui) return nullptr;
        wb::RectTransform& r = wb::rectOf(*ui);
        r.anchorMin = r.anchorMax = glm::vec2(0.0f);
        tint(*ui, colour);
        if (!localisedJsonKey.empty()) setKey(*ui, localisedJsonKey);
        return ui;
    };
    _bodyIcon = make(_bodyIconTemplate);
    _bodyIndicator = make(_bodyIndicatorTemplate);
    lateUpdate();
}

glm::vec2 BodySensor::ArrowOffset(glm::vec3 p, const glm::vec3& centre, float* angleDegrees) {
    // Behind the camera the projection comes out mirrored through the centre: turn it back.
    if (p.z < 0.0f) p = glm::vec3(2.0f * glm::vec2(centre) - glm::vec2(p), -p.z);
    const glm::vec2 d = glm::vec2(p) - glm::vec2(centre);
    if (angleDegrees) *angleDegrees = glm::degrees(std::atan2(d.y, d.x)) - 90.0f;
    const float hx = kEdgeInset * centre.x, hy = kEdgeInset * centre.y;
    if (d.x == 0.0f && d.y == 0.0f) return {0.0f, -hy};     // dead ahead or behind: the bottom edge
    if (d.y == 0.0f) return {d.x > 0.0f ? hx : -hx, 0.0f};  // level with the centre: a side edge
    float y = d.y > 0.0f ? hy : -hy;
    float x = y * d.x / d.y;
    if (x > hx || x < -hx) {
        x = x > 0.0f ? hx : -hx;
        y = x * d.y / d.x;
    }
    return {x, y};
}

glm::vec2 BodySensor::LabelSlot(glm::vec2 want, const glm::vec2& size, const glm::vec2& pivot,
                                const std::vector<wb::Rect>& taken, const wb::Rect& bounds,
                                wb::Rect* placed) {
    // The rectangle with its pivot at p, moved inside the bounds (the bounds' bottom left wins when the
    // label is larger than they are).
    auto inside = [&](wb::Rect r) {
        r.x = std::max(std::min(r.x, bounds.x + bounds.width - r.width), bounds.x);
        r.y = std::max(std::min(r.y, bounds.y + bounds.height - r.height), bounds.y);
        return r;
    };
    const wb::Rect home = inside({want.x - pivot.x * size.x, want.y - pivot.y * size.y, size.x, size.y});
    const float row = size.y + 4.0f;
    wb::Rect best = home;
    for (int k = 0; k < 13; ++k) {
        const int step = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);  // 0, +1, -1, +2, -2, ...
        wb::Rect r = home;
        r.y += row * static_cast<float>(step);
        r = inside(r);
        bool free = true;
        for (const wb::Rect& t : taken)
            if (overlaps(r, t)) {
                free = false;
                break;
            }
        if (free) {
            best = r;
            break;
        }
    }
    if (placed) *placed = best;
    return {best.x + pivot.x * size.x, best.y + pivot.y * size.y};
}

bool BodySensor::OnScreen(const glm::vec3& v) {
    return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

void BodySensor::Place(wb::GameObject* ui, const glm::vec2& pixels) {
    wb::Transform* holder = UISolar::BodyHolder.get();
    if (!ui || !holder) return;
    wb::rectOf(*ui).anchoredPosition = pixels * pixelsToCanvas(*holder);
}

void BodySensor::lateUpdate() {
    wb::Camera* cam = _camera.get();
    if (!cam) cam = wb::Camera::main();
    if (!cam) return;
    const float w = static_cast<float>(wb::Screen::width()), h = static_cast<float>(wb::Screen::height());
    screenCentre = glm::vec3(w * 0.5f, h * 0.5f, 0.0f);
    const Body* body = gameObject().getComponent<Body>();
    const glm::vec3 raw = cam->worldToScreenPoint(body ? body->Position() : transform().position());
    screenPos = glm::vec3(raw.x, h - raw.y, raw.z);  // origin bottom left, as the canvas counts
    // The arrow, then which of the two shows, then the label over the body.
    const glm::vec2 edge = ArrowOffset(screenPos, screenCentre, &arrowAngle);
    if (wb::GameObject* arrow = _bodyIndicator.get()) {
        Place(arrow, glm::vec2(screenCentre) + edge);
        arrow->transform().setLocalRotation(glm::angleAxis(glm::radians(arrowAngle), glm::vec3(0, 0, 1)));
    }
    const bool shown = OnScreen(glm::vec3(screenPos.x / w, screenPos.y / h, screenPos.z));
    if (wb::GameObject* label = _bodyIcon.get()) {
        label->setActive(shown);
        if (shown) {
            // Over the body's disc as drawn, not its centre: a big body (the star) would hide its name.
            float lift = 0.0f;
            if (const auto* look = gameObject().getComponent<wb::MeshRenderer>(); look && look->mesh()) {
                const glm::vec3 centre = body ? body->Position() : transform().position();
                const float radius = look->mesh()->bounds().extents.y * transform().lossyScale().y;
                const glm::vec3 top = cam->worldToScreenPoint(centre + cam->transform().up() * radius);
                if (top.z > 0.0f && std::isfinite(top.y)) lift = std::max(0.0f, raw.y - top.y);
            }
            PlaceLabel(*label, glm::vec2(screenPos) + glm::vec2(0.0f, lift));
        } else {
            forget(this);
            Place(label, glm::vec2(screenPos));
        }
    }
    if (wb::GameObject* arrow = _bodyIndicator.get()) arrow->setActive(!shown);
}

void BodySensor::PlaceLabel(wb::GameObject& label, const glm::vec2& pixels) {
    wb::Transform* holder = UISolar::BodyHolder.get();
    if (!holder) return;
    const float k = pixelsToCanvas(*holder);
    wb::RectTransform& r = wb::rectOf(label);
    // The label's box is wider than most names: what overlaps is the text itself, measured when it
    // changes (a new language, a renamed body).
    glm::vec2 size = r.sizeDelta;
    if (wb::Text* t = label.getComponentInChildren<wb::Text>()) {
        if (t->text != measuredText_) {
            measuredText_ = t->text;
            measuredWidth_ = t->text.empty() ? 0.0f : t->measure().width * k;
        }
        if (measuredWidth_ > 0.0f) size.x = std::min(size.x, measuredWidth_ + 12.0f);
    }
    forget(this);
    auto& placed = placedLabels();
    std::vector<wb::Rect> taken;
    taken.reserve(placed.size());
    for (const PlacedLabel& p : placed)
        taken.push_back(p.rect);
    const wb::Rect canvas = wb::rectOf(holder->gameObject()).canvasRect();
    const wb::Rect bounds{0.0f, 0.0f, canvas.width, canvas.height};
    wb::Rect at;
    r.anchoredPosition = LabelSlot(pixels * k, size, r.pivot, taken, bounds, &at);
    placed.push_back({this, at});
}

void BodySensor::RemoveUIElements() {
    forget(this);
    if (wb::GameObject* g = _bodyIcon.get()) g->destroy();
    if (wb::GameObject* g = _bodyIndicator.get()) g->destroy();
    _bodyIcon.reset();
    _bodyIndicator.reset();
}

void BodySensor::onDestroy() {
    RemoveUIElements();
}
