/*
 * Turns the static population, weapon and planet state into three lines of text. Each update
 * builds a key from that state and stops if it matches the last one; otherwise the counts go
 * through FormatPeople, and the names go through KeyFor and the localisation table, with the plain
 * name as fallback.
 */
#include "game/ui/StatusHud.h"

#include <cctype>

#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/planet/PlanetController.h"
#include "game/ui/LocalisationController.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponController.h"

std::string StatusHud::FormatPeople(long long millions) {
    std::string digits = std::to_string(millions < 0 ? -millions : millions);
    // Zero stays a single "0" instead of becoming a row of zeros.
    if (millions != 0) digits += "000000";
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 7900 becomes
        // 7900000000, split before indices 1, 4 and 7.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202F";  // a narrow no-break space
        out += digits[i];
    }
    return millions < 0 ? "-" + out : out;
}

std::string StatusHud::KeyFor(const std::string& prefix, const std::string& name) {
    std::string key = prefix;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == ' ' || c == '-') {
            // In "Missile Salvo" the space gives the only underscore, because the S after it does
            // not follow a lowercase letter.
            key += '_';
            continue;
        }
        // CamelCase names split at their capitals: "MissileSalvo" -> MISSILE_SALVO.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            key += '_';
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

std::string StatusHud::localised(const std::string& key, const std::string& fallback) const {
    auto* lc = wb::SceneManager::findObjectOfType<Orvane::LocalisationController>();
    // The count check comes first because at() throws on a missing key.
    if (!lc || !lc->localisedTexts.count(key)) return fallback;
    return lc->localisedTexts.at(key);
}

void StatusHud::update() {
    refresh();
}

void StatusHud::refresh() {
    // Rebuild the texts only when something they show has changed.
    const std::string key =
        std::to_string(PlanetController::_popCount) + "/" +
        std::to_string(PlanetController::_killedPopCount) + "/" +
        std::to_string(WeaponController::_weaponIndex) + "/" +
        std::to_string(reinterpret_cast<std::uintptr_t>(PlanetController::_currentPlanetStatic.get())) + "/" +
        std::to_string(wb::UiText::languageVersion());
    // The language version is part of the key, so switching language rebuilds the texts even when
    // no count changed. The first call always gets past, as state_ starts empty.
    if (key == state_) return;
    state_ = key;
    if (wb::Text* t = populationText.get())
        t->text =
            localised("HUD_POPULATION", "Population") + "  " + FormatPeople(PlanetController::_popCount);
    if (wb::Text* t = killedText.get())
        t->text = localised("HUD_KILLED", "Killed") + "  " + FormatPeople(PlanetController::_killedPopCount);
    if (wb::Text* t = selectionText.get()) {
        // The dash remains when no weapon is selected or the index falls outside the controller's
        // list.
        std::string weapon = "–";
        if (WeaponController* wc = weaponController.get();
            wc && WeaponController::_selectedWeapon && WeaponController::_weaponIndex >= 0 &&
            WeaponController::_weaponIndex < static_cast<int>(wc->_weapons.size())) {
            const std::string& name =
                wc->_weapons[static_cast<std::size_t>(WeaponController::_weaponIndex)].name;
            weapon = localised(KeyFor("WEAPON_", name), name);
        }
        std::string planet;
        if (const PlanetRef& p = PlanetController::_currentPlanetStatic) {
            // KeyFor would turn this name into PLANET_CUSTOM_PLANET, so its shorter key is given
            // directly.
            std::string planetKey =
                p->planetName == "Custom Planet" ? "PLANET_CUSTOM" : KeyFor("PLANET_", p->planetName);
            planet = localised(planetKey, p->planetName);
        }
        std::string line = planet + "   ·   " + weapon;
        // A population change alone leaves this line the same, so the text is not assigned again.
        if (line != shown_) {
            shown_ = line;
            t->text = line;
        }
    }
}
