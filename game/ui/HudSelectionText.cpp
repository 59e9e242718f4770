/*
 * Rebuilds the caption only when a compact state string differs from the last one written, so an
 * unchanged frame costs one format and one comparison instead of table look-ups and a text update.
 */
#include "game/ui/HudSelectionText.h"

#include <fmt/format.h>

#include "engine/ui/Graphic.h"
#include "game/planet/PlanetController.h"
#include "game/ui/HudText.h"
#include "game/weapons/WeaponController.h"

void HudSelectionText::update() {
    wb::Text* t = text.get();
    if (!t) return;
    const PlanetRef& planet = PlanetController::_currentPlanetStatic;
    // The planet counts by address, the weapon by index with -1 for none, and the language version
    // makes a language switch alone force a rewrite.
    const std::string state =
        fmt::format("{}/{}/{}", static_cast<const void*>(planet.get()),
                    WeaponController::_selectedWeapon ? WeaponController::_weaponIndex : -1,
                    wb::UiText::languageVersion());
    if (state == shown_) return;
    shown_ = state;
    std::string line =
        planet ? game::ui::Localised(game::ui::PlanetKey(planet->planetName), planet->planetName) : "";
    WeaponController* wc = weaponController.get();
    if (const WeaponList* rec = wc ? wc->selectedRecord() : nullptr) {
        const std::string weapon = game::ui::Localised(game::ui::KeyFor("WEAPON_", rec->name), rec->name);
        line = line.empty() ? weapon : line + "  \u00B7  " + weapon;
    }
    t->setText(line.empty() ? " " : line);
}
