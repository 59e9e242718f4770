/*
 * Registers named callbacks that turn live HUD state into JSON. The lambdas capture nothing and
 * look their objects up again on each call, so a report follows scene changes and holds no pointer
 * from an earlier HUD. Apart from "ui.buttons", which hands the whole job to HudButton, they
 * answer null when the object they read is absent, which keeps a missing object distinct from an
 * empty list or a zero.
 */
#include "game/ui/HudProbes.h"

#include "engine/app/Probes.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/ui/HudButton.h"
#include "game/ui/SaveFailureNotice.h"
#include "game/ui/UI.h"
#include "game/ui/UIPlanet.h"
#include "game/ui/UIWeaponMenu.h"
#include "game/ui/WindowTween.h"

void RegisterHudProbes() {
    using wb::Probes;
    Probes::add("ui.buttons", [] { return HudButton::Report(); });
    Probes::add("hud.layout", []() -> nlohmann::json {
        UIPlanet* hud = UIPlanet::Control.get();
        return hud ? nlohmann::json(UIPlanet::LayoutName(hud->_currentLayout)) : nlohmann::json(nullptr);
    });
    Probes::add("hud.menu", []() -> nlohmann::json {
        auto* menu = wb::SceneManager::findObjectOfType<UIWeaponMenu>();
        return menu ? nlohmann::json(menu->OpenMenuName()) : nlohmann::json(nullptr);
    });
    // The explicit return type lets the nullptr return and the PanelName return both convert to
    // JSON; type deduction would reject the two.
    Probes::add("hud.panel", []() -> nlohmann::json {
        if (!UIPlanet::Control) return nullptr;
        return UI::PanelName(UI::_panelIndex);
    });
    Probes::add("hud.windows", []() -> nlohmann::json {
        if (!UIPlanet::Control) return nullptr;
        // A HUD with no open window therefore reports [], not null.
        nlohmann::json open = nlohmann::json::array();
        for (WindowTween* w : wb::SceneManager::findObjectsOfType<WindowTween>())
            if (w->CheckOpen()) open.push_back(w->gameObject().name());
        return open;
    });
    Probes::add("hud.highlights", []() -> nlohmann::json {
        UIPlanet* hud = UIPlanet::Control.get();
        if (!hud) return nullptr;
        // The stable name of the button an image belongs to, or null.
        auto nameOf = [](const wb::Image* image) -> nlohmann::json {
            const HudButton* b = image ? image->gameObject().getComponent<HudButton>() : nullptr;
            return b ? nlohmann::json(b->hudName) : nlohmann::json(nullptr);
        };
        auto* menu = wb::SceneManager::findObjectOfType<UIWeaponMenu>();
        // The menu is looked up apart from the HUD, so a missing menu nulls only "weapon" while
        // the other two still report. Each inner pair starts with a string, which makes the JSON
        // library build an object rather than an array.
        return {{"weapon", nameOf(menu ? menu->_currentWeaponImage.get() : nullptr)},
                {"planet", nameOf(hud->_selectedPlanet.get())},
                {"speed", nameOf(hud->_currentSpeedImage.get())}};
    });
    Probes::add("hud.saveNotice", []() -> nlohmann::json {
        auto* notice = wb::SceneManager::findObjectOfType<SaveFailureNotice>();
        return notice ? nlohmann::json(notice->Shown()) : nlohmann::json(nullptr);
    });
    Probes::add("hud.scale", []() -> nlohmann::json {
        UIPlanet* hud = UIPlanet::Control.get();
        auto* canvas = hud ? hud->gameObject().getComponent<wb::Canvas>() : nullptr;
        return canvas ? nlohmann::json(canvas->scaleFactor()) : nlohmann::json(nullptr);
    });
}
