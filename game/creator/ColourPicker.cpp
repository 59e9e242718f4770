/*
 * Converts pointer positions over a square and a bar into hue, saturation and value, and writes
 * the resulting colour out. ColourPickerArea passes presses and drags to ColourSelect or SetHue,
 * which change HSV and then call placeMarkers to redraw and apply to write. HSV is the shared
 * state, and ColourOf and HsvOf convert it to and from RGB. SetHSV and SetColourImage load a
 * colour and move the markers without writing it to the global or calling the listener.
 */
#include "game/creator/ColourPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/HudHighlight.h"

namespace {

glm::vec2 centreOf(const wb::Image* image) {
    if (!image) return glm::vec2(0.0f);
    const wb::Rect r = image->rect().canvasRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Interface units per canvas unit of a widget: the square is laid out at 480 units, and the canvas
// may show it smaller or larger.
float unitsPerCanvas(const wb::Image* image) {
    if (!image) return 1.0f;
    const float w = image->rect().canvasRect().width;
    // A square shown 240 wide gives 480 / 240 = 2. A zero width falls back to 1 instead of
    // dividing by it.
    return w > 0.0f ? ColourPicker::kSize / w : 1.0f;
}

}  // namespace

glm::vec4 ColourPicker::ColourOf(const glm::vec3& hsv) {
    // Hue wraps, so 1 and 0 are the same red. For (0.5, 1, 1) the sector is 3 and f is 0, which
    // gives (0, 1, 1), cyan.
    const float h = hsv.x - std::floor(hsv.x);
    const float s = std::clamp(hsv.y, 0.0f, 1.0f), v = std::clamp(hsv.z, 0.0f, 1.0f);
    const float sector = h * 6.0f;
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

glm::vec3 ColourPicker::HsvOf(const glm::vec3& rgbIn) {
    const glm::vec3 rgb = glm::clamp(rgbIn, glm::vec3(0.0f), glm::vec3(1.0f));
    const float mx = std::max({rgb.r, rgb.g, rgb.b}), mn = std::min({rgb.r, rgb.g, rgb.b});
    const float d = mx - mn;
    float h = 0.0f;
    if (d > 0.0f) {
        if (mx == rgb.r)
            h = (rgb.g - rgb.b) / d;
        else if (mx == rgb.g)
            h = 2.0f + (rgb.b - rgb.r) / d;
        else
            h = 4.0f + (rgb.r - rgb.g) / d;
        h /= 6.0f;
        // Magenta (1, 0, 1) arrives here as -1 / 6 and becomes 0.833. A tiny negative hue can
        // round up to exactly 1, which the next line brings back to 0.
        if (h < 0.0f) h += 1.0f;
        if (h >= 1.0f) h -= 1.0f;
    }
    return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

void ColourPicker::SetColourImage(wb::Image* image) {
    _colour = wb::Ref<wb::Image>(image);
    if (image) SetHSV(image->color);
}

void ColourPicker::ColourSelect(glm::vec2 p) {
    const wb::Image* square = _colourGradient.get();
    // On a square shown 240 wide, 60 canvas units right of centre is 60 * 2 / 480 = 0.25, so
    // saturation 0.75. The clamp holds the edge value when a drag leaves the square.
    const glm::vec2 offset = (p - centreOf(square)) * unitsPerCanvas(square) / kSize;
    const float s = std::clamp(offset.x, -0.5f, 0.5f), v = std::clamp(offset.y, -0.5f, 0.5f);
    HSV.y = s + 0.5f;
    HSV.z = v + 0.5f;
    placeMarkers();
    apply();
}

void ColourPicker::SetHue(glm::vec2 p) {
    if (wb::Image* marker = _huePickerPos.get()) marker->gameObject().setActive(true);
    const wb::Image* bar = _hueGradient.get();
    const float h = std::clamp((p.x - centreOf(bar).x) * unitsPerCanvas(bar) / kSize, -0.5f, 0.5f);
    HSV.x = h + 0.5f;
    placeMarkers();
    apply();
}

void ColourPicker::ColourSelectButton(wb::Image* preset) {
    if (!preset) return;
    const wb::Color c = preset->color;
    const glm::vec4 colour(c.r, c.g, c.b, 1.0f);
    if (!_shaderColour.empty()) wb::Shader::setGlobalVector(_shaderColour, colour);
    if (wb::Image* swatch = _colour.get()) swatch->color = wb::Color(c.r, c.g, c.b, 1.0f);
    // This moves the picker without writing, so the preset's exact RGB goes out above with no
    // round trip through HSV.
    SetHSV(c);
    if (onColourChanged) onColourChanged(_shaderColour, colour);
}

void ColourPicker::SetHSV(const wb::Color& colour) {
    HSV = HsvOf({colour.r, colour.g, colour.b});
    placeMarkers();
}

void ColourPicker::placeMarkers() {
    if (wb::Image* square = _colourGradient.get()) {
        const glm::vec4 hue = ColourOf({HSV.x, 1.0f, 1.0f});
        square->color = wb::Color(hue.r, hue.g, hue.b, 1.0f);
    }
    if (wb::Image* marker = _colourPickerPos.get())
        marker->rect().anchoredPosition = {(HSV.y - 0.5f) * kSize, (HSV.z - 0.5f) * kSize};
    if (wb::Image* marker = _huePickerPos.get()) {
        wb::RectTransform& r = marker->rect();
        // The marker slides sideways and keeps its own y.
        r.anchoredPosition = {(HSV.x - 0.5f) * kSize, r.anchoredPosition.y};
    }
}

void ColourPicker::apply() {
    const glm::vec4 colour = ColourOf(HSV);
    if (wb::Image* swatch = _colour.get()) swatch->color = wb::Color(colour.r, colour.g, colour.b, 1.0f);
    if (!_shaderColour.empty()) wb::Shader::setGlobalVector(_shaderColour, colour);
    // Called last, so the listener finds the swatch and the global already updated. With no name
    // set the global is skipped, but the listener still runs.
    if (onColourChanged) onColourChanged(_shaderColour, colour);
}

void ColourPickerArea::onPointerDown(const wb::PointerEvent& e) {
    ColourPicker* p = picker.get();
    if (!p) return;
    if (hueBar) {
        p->SetHue(e.position);
    } else {
        // Drags on the square are followed from here until onPointerUp; the hue bar needs no flag.
        p->SetSelect(true);
        p->ColourSelect(e.position);
    }
}

void ColourPickerArea::onPointerUp(const wb::PointerEvent&) {
    if (ColourPicker* p = picker.get(); p && !hueBar) p->SetSelect(false);
}

void ColourPickerArea::onDrag(const wb::PointerEvent& e) {
    ColourPicker* p = picker.get();
    if (!p) return;
    if (hueBar)
        p->SetHue(e.position);
    else if (p->_selectColour)
        p->ColourSelect(e.position);
}
