/*
 * Keeps a list of the enabled buttons and reports, by name, where the pressable ones lie on the
 * screen. Components join the list on enable and must leave it on disable, since it holds plain
 * pointers. Report walks it, skips nameless entries, filters with Reportable and converts with
 * ScreenRect.
 */
#include "game/ui/HudButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace {

std::vector<HudButton*>& registry() {
    static std::vector<HudButton*> live;
    return live;
}

// Climbs the parents from the hit object, so a hit on a button's icon or label counts as the
// button itself; a null hit gives false.
bool isSelfOrBelow(const wb::GameObject* hit, const wb::GameObject& self) {
    for (const wb::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &self) return true;
    return false;
}

}  // namespace

void HudButton::onEnable() {
    registry().push_back(this);
}

void HudButton::onDisable() {
    std::erase(registry(), this);
}

const std::vector<HudButton*>& HudButton::Live() {
    return registry();
}

bool HudButton::Reportable() const {
    const wb::GameObject& g = gameObject();
    if (!g.activeInHierarchy()) return false;
    auto* button = g.getComponent<wb::Selectable>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
    wb::GroupState group = wb::groupStateOf(g);
    if (!group.interactable || !group.blocksRaycasts || group.alpha < 0.99f) return false;
    const wb::RectTransform& rect = wb::rectOf(const_cast<wb::GameObject&>(g));
    // Still growing or shrinking (a menu popping in) is not yet a place to tap.
    if (rect.drawScale() < 0.99f) return false;
    wb::Rect r = rect.screenRect();
    if (r.width < 1 || r.height < 1) return false;
    // A foreign graphic over the centre rules the button out, even if its edges are uncovered.
    wb::Graphic* top = wb::EventSystem::raycast(r.centre());
    return top && isSelfOrBelow(&top->gameObject(), g);
}

std::array<float, 4> HudButton::ScreenRect() const {
    wb::Rect r = wb::rectOf(const_cast<wb::GameObject&>(gameObject())).screenRect();
    const float w = static_cast<float>(std::max(wb::Screen::width(), 1));
    const float h = static_cast<float>(std::max(wb::Screen::height(), 1));
    // The y axis is flipped to measure from the top: on a screen 1000 high, y 100 and height 50
    // give 1 - 150 / 1000 = 0.85.
    return {r.x / w, 1.0f - (r.y + r.height) / h, r.width / w, r.height / h};
}

nlohmann::json HudButton::Report() {
    nlohmann::json out = nlohmann::json::object();
    for (const HudButton* b : registry()) {
        if (b->hudName.empty() || !b->Reportable()) continue;
        auto r = b->ScreenRect();
        // Names need to be unique, as a later button replaces an earlier one of the same name.
        out[b->hudName] = nlohmann::json::array({r[0], r[1], r[2], r[3]});
    }
    return out;
}
