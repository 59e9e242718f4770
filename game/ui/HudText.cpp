/*
 * Turns designer names into table keys and looks them up in the scene's localisation controller,
 * which is searched for on each call rather than cached.
 */
#include "game/ui/HudText.h"

#include <cctype>

#include "engine/core/SceneManager.h"
#include "game/ui/LocalisationController.h"

namespace game::ui {

namespace {
Orvane::LocalisationController* controller() {
    return wb::SceneManager::findObjectOfType<Orvane::LocalisationController>(true);
}
}  // namespace

std::string Localised(const std::string& key, const std::string& fallback) {
    const auto* lc = controller();
    if (!lc) return fallback;
    auto it = lc->localisedTexts.find(key);
    return it == lc->localisedTexts.end() ? fallback : it->second;
}

// An underscore goes in only where a lower-case letter meets a capital, so "EMPBlast" becomes
// EMPBLAST. In "Missile Salvo" the space gives the single underscore, because the S follows a
// space and not a lower-case letter. The unsigned char casts matter: a negative char passed to
// these functions is undefined behaviour.
std::string KeyFor(const std::string& prefix, const std::string& name) {
    std::string key = prefix;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ' ' || c == '-') {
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

std::string PlanetKey(const std::string& planetName) {
    return planetName == "Custom Planet" ? "PLANET_CUSTOM" : KeyFor("PLANET_", planetName);
}

bool RightToLeft() {
    const auto* lc = controller();
    return lc && lc->RightToLeftLanguage;
}

}  // namespace game::ui
