/*
 * Builds ready-made interface objects in a scene: each helper creates a child object, adds the
 * engine components it needs and returns the part its caller goes on to change. Creation goes
 * through node(), while placement that depends on the canvas is queued as rows, icon and label
 * pairs and alignments in the shared HudLayout. Windows start closed, and closeContents() hands
 * their elements to the tween that reveals them. WindowScrim watches the windows' tweens each
 * frame and shows or hides a veil to match, so a veil has to be made before the windows that lie
 * over it.
 */
#include "game/ui/MenuKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/HudButton.h"
#include "game/ui/HudLayout.h"
#include "game/ui/HudText.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UiStyle.h"
#include "game/ui/WindowTween.h"

namespace game::ui {

// The size is written as sizeDelta, so {0, 0} suits an object whose rectangle is stretched,
// tweened or laid out later. The other helpers create through here, which keeps their objects on
// one layer.
wb::GameObject& MenuKit::node(const std::string& name, wb::GameObject& parent, glm::vec2 size) {
    wb::GameObject& g = scene.createObject(name, &parent.transform());
    g.setLayer(5);
    wb::rectOf(g).sizeDelta = size;
    return g;
}

// With both anchors on one point the rectangle does not stretch with its parent and sizeDelta is
// its real size. A later call replaces the anchor, pivot and offset of an earlier one.
void MenuKit::at(wb::GameObject& g, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot) {
    wb::RectTransform& r = wb::rectOf(g);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = pos;
}

wb::GameObject& MenuKit::panel(const std::string& name, wb::GameObject& parent, glm::vec2 size) {
    wb::GameObject& g = node(name, parent, size);
    makePanel(g);
    return g;
}

wb::Image& MenuKit::icon(wb::GameObject& parent, const std::string& iconName, float inset) {
    wb::GameObject& g = node("Icon", parent, {0, 0});
    wb::rectOf(g).setStretch(inset, inset, inset, inset);
    auto& img = g.addComponent<wb::Image>();
    img.raycastTarget = false;
    img.color = kIconColour;
    wb::IconAtlas::apply(img, iconName);
    return img;
}

// The target graphic and the base colour are both taken from the new Image, so the background has
// to be added and coloured before the button is set up.
wb::Button& slateButton(wb::GameObject& g, const std::string& hudName) {
    auto& bg = g.addComponent<wb::Image>();
    bg.color = kButtonColour;
    bg.cornerRadius = kCornerRadius;
    bg.borderWidth = 1.0f;
    bg.borderColor = kHairline;
    auto& b = g.addComponent<wb::Button>();
    b.targetGraphic = wb::Ref<wb::Graphic>(&bg);
    b.setBaseColor(bg.color);
    g.addComponent<HudButton>().hudName = hudName;
    return b;
}

wb::Button& MenuKit::buttonBase(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                                const std::string& hudName) {
    return slateButton(node(name, parent, size), hudName);
}

wb::Button& MenuKit::iconButton(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                                const std::string& iconName, const std::string& hudName,
                                std::function<void()> onClick) {
    wb::Button& b = buttonBase(name, parent, size, hudName);
    // The inset follows the shorter side, so the margin stays in proportion on wide buttons: {96,
    // 96} gives 17.28 on each side and an icon 61.44 across. An empty onClick adds no listener, so
    // a caller may pass nullptr and add its own later.
    icon(b.gameObject(), iconName, std::min(size.x, size.y) * 0.18f);
    if (onClick) b.onClick.add(std::move(onClick));
    return b;
}

wb::Text& MenuKit::text(const std::string& name, wb::GameObject& parent, glm::vec2 size, float fontSize,
                        const wb::Color& colour, const std::string& key, const std::string& fallback) {
    wb::GameObject& g = node(name, parent, size);
    auto& t = g.addComponent<wb::Text>();
    t.fontSize = fontSize;
    t.color = colour;
    t.autoSize = true;
    // Automatic sizing may shrink the text to 60% of its size but not below 10: a size of 30 stops
    // at 18, and 15 stops at 10 instead of 9.
    t.minSize = std::max(10.0f, fontSize * 0.6f);
    t.text = fallback.empty() ? Localised(key, key) : fallback;
    if (!key.empty()) g.addComponent<Orvane::UILocalisedText>().jsonKey = key;
    return t;
}

wb::Button& MenuKit::labelButton(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                                 const std::string& iconName, const std::string& key,
                                 const std::string& hudName, std::function<void()> onClick) {
    wb::Button& b = buttonBase(name, parent, size, hudName);
    wb::Image& ic = icon(b.gameObject(), iconName, 0);
    wb::Text& t = text("Label", b.gameObject(), {0, 0}, kBodySize, kTextColour, key);
    // The icon starts stretched over the whole button and the label starts with zero size. This
    // entry lets HudLayout set the two side by side and mirror them.
    layout.iconLabels.push_back({wb::Ref<wb::RectTransform>(ic.rect()), wb::Ref<wb::RectTransform>(t.rect()),
                                 wb::Ref<wb::Text>(&t), 56.0f, 20.0f});
    if (onClick) b.onClick.add(std::move(onClick));
    return b;
}

wb::Slider& MenuKit::bar(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                         const wb::Color& fill) {
    wb::GameObject& g = node(name, parent, size);
    wb::GameObject& track = node("Track", g, {0, 0});
    wb::rectOf(track).setStretch();
    auto& trackImage = track.addComponent<wb::Image>();
    trackImage.color = wb::Color(1, 1, 1, 0.12f);
    // Half the height as radius rounds the ends fully: a bar 20 high gets 10.
    trackImage.cornerRadius = size.y * 0.5f;
    trackImage.raycastTarget = false;
    wb::GameObject& fillObj = node("Fill", g, {0, 0});
    auto& fillImage = fillObj.addComponent<wb::Image>();
    fillImage.color = fill;
    fillImage.cornerRadius = size.y * 0.5f;
    fillImage.raycastTarget = false;
    auto& s = g.addComponent<wb::Slider>();
    // The bar only shows a value: nothing on it can be hit, so a press passes to what lies behind.
    s.targetGraphic = wb::Ref<wb::Graphic>(&trackImage);
    s.setBaseColor(trackImage.color);
    s.fillRect = wb::Ref<wb::RectTransform>(wb::rectOf(fillObj));
    s.wholeNumbers = true;
    return s;
}

void MenuKit::row(std::vector<wb::GameObject*> items, float y, float spacing) {
    HudLayout::Row r;
    r.spacing = spacing;
    r.y = y;
    for (wb::GameObject* g : items)
        r.items.emplace_back(wb::rectOf(*g));
    layout.rows.push_back(std::move(r));
}

void MenuKit::alignStart(wb::Text& t) {
    layout.alignments.emplace_back(wb::Ref<wb::Text>(&t), static_cast<int>(wb::TextAlign::Left));
}

void MenuKit::alignEnd(wb::Text& t) {
    layout.alignments.emplace_back(wb::Ref<wb::Text>(&t), static_cast<int>(wb::TextAlign::Right));
}

MenuWindow MenuKit::window(const std::string& name, wb::GameObject& parent, glm::vec2 size) {
    MenuWindow w;
    // The panel starts at zero size and its tween holds the open size. The body has the full size
    // from the start, so contents placed in it keep their positions while the panel grows.
    wb::GameObject& root = node(name, parent, {0, 0});
    at(root, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    makePanel(root);
    w.contents = &root.addComponent<ScaleTween>();
    w.tween = &root.addComponent<WindowTween>();
    w.tween->_rectSize = size;
    wb::GameObject& body = node("Body", root, size);
    at(body, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    w.root = &root;
    w.body = &body;
    w.size = size;
    return w;
}

wb::GameObject& MenuKit::veil(wb::GameObject& parent, std::function<void()> onTap) {
    wb::GameObject& g = node("Veil", parent, {0, 0});
    // Past the safe area's insets to the screen's edges, and no further: the shape's coordinates stay
    // small enough for the interface shader's precision.
    wb::rectOf(g).setStretch(-400, -400, -400, -400);
    auto& image = g.addComponent<wb::Image>();
    image.color = wb::Color(0, 0, 0, 0.45f);
    auto& b = g.addComponent<wb::Button>();
    b.targetGraphic = wb::Ref<wb::Graphic>(&image);
    b.setBaseColor(image.color);
    b.normalTint = b.highlightedTint = b.pressedTint = wb::Color::white();
    if (onTap) b.onClick.add(std::move(onTap));
    g.setActive(false);
    return g;
}

// The list is appended to, so passing the same element twice would register it twice with the
// contents tween.
void MenuKit::closeContents(MenuWindow& w, const std::vector<wb::GameObject*>& elements) {
    for (wb::GameObject* g : elements) {
        w.contents->_objectsToTween.emplace_back(g->transform());
        g->transform().setLocalScale(glm::vec3(0.0f));
        g->setActive(false);
    }
}

}  // namespace game::ui

namespace game::ui {

void WindowScrim::lateUpdate() {
    bool open = false;
    // A window whose tween has gone is skipped, so a destroyed window cannot hold the veil open.
    for (auto& w : windows)
        if (WindowTween* t = w.get(); t && t->_scaleIn) open = true;
    // Acting on a change of state keeps onVeil to one call for each showing or hiding, not one for
    // each frame.
    if (wb::GameObject* v = veil.get(); v && v->activeSelf() != open) {
        v->setActive(open);
        if (onVeil) onVeil(open);
    }
}

void WindowScrim::onDestroy() {
    if (wb::GameObject* v = veil.get(); v && v->activeSelf() && onVeil) onVeil(false);
}

void WindowScrim::CloseAll() {
    for (auto& w : windows)
        if (WindowTween* t = w.get(); t && t->CheckOpen()) t->TriggerTransition(true);
}

}  // namespace game::ui
