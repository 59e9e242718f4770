/*
 * Converts between screen pixels and canvas units, keeps the list of enabled canvases and combines
 * group settings up the hierarchy. Canvases enter the list when enabled and leave it when
 * disabled, and pointer routing reads it to find what can be hit. A canvas also requests the event
 * and drawing systems of the scene it is in.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace wb {

float Canvas::scaleFactor() const {
    // Blend the width and height ratios in log space, so a screen twice as wide and half as tall as
    // the reference scales by 1 at an even match.
    float w = static_cast<float>(Screen::width()) / referenceResolution.x;
    float h = static_cast<float>(Screen::height()) / referenceResolution.y;
    float lw = std::log2(w), lh = std::log2(h);
    // With a 1920x1080 reference and a match of 0.5, a 3840x1080 screen gives ratios 2 and 1, logs
    // 1 and 0, and a scale of 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

glm::vec2 Canvas::size() const {
    float f = scaleFactor();
    return {static_cast<float>(Screen::width()) / f, static_cast<float>(Screen::height()) / f};
}

void Canvas::awake() {
    rectOf(gameObject());
    // A canvas needs pointer routing and drawing in its scene.
    scene().system<EventSystem>();
    scene().system<UiRenderer>();
}

namespace {
std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> v;
    return v;
}
}  // namespace

const std::vector<Canvas*>& Canvas::live() {
    return liveCanvases();
}
void Canvas::onEnable() {
    liveCanvases().push_back(this);
}
void Canvas::onDisable() {
    // The list holds plain pointers it does not own, so a disabled canvas has to be taken out.
    std::erase(liveCanvases(), this);
}

void Canvas::onSceneMoved(Scene&, Scene& to) {
    // awake() requested these for the scene the canvas was in then; the destination may have
    // neither.
    to.system<EventSystem>();
    to.system<UiRenderer>();
}

void SafeArea::apply() {
    RectTransform& r = rectOf(gameObject());
    PixelRect s = Screen::safeArea();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Anchors are fractions of the screen: on a 2000 pixel width, a safe area from 100 to 1900
    // gives 0.05 and 0.95.
    r.anchorMin = {s.x / w, s.y / h};
    r.anchorMax = {(s.x + s.width) / w, (s.y + s.height) / h};
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
}

GroupState groupStateOf(const GameObject& obj) {
    GroupState g;
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        // Inactive objects and disabled groups are passed over without ending the climb.
        if (!t->gameObject().activeInHierarchy()) continue;
        auto* cg = t->gameObject().getComponent<CanvasGroup>();
        if (!cg || !cg->enabled()) continue;
        g.alpha *= cg->alpha;
        g.interactable = g.interactable && cg->interactable;
        g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
        // Tested after this group's own values are applied, so it cuts off only the groups above.
        if (cg->ignoreParentGroups) break;
    }
    return g;
}

}  // namespace wb
