/*
 * Polls the keyboard once a frame and passes what it finds to the weapon, planet, sound and
 * graphics controllers. The helpers look up a live controller, walk its list and stop at the first
 * usable entry, doing nothing when the controller is gone. Steps start from the controllers' own
 * static state, so no selection is stored here.
 */
#include "game/control/KeyboardShortcuts.h"

#include <SDL_scancode.h>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/planet/PlanetCatalogue.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponController.h"

bool KeyboardShortcuts::SelectWeapon(int index) {
    WeaponController* wc = weaponController.get();
    if (!wc) return false;
    // Counts only records whose weapon exists, so index is a place among those, not in _weapons:
    // with records A, empty, B, index 1 picks B.
    int seen = 0;
    for (auto& rec : wc->_weapons) {
        WeaponBase* w = rec._weaponObject.get();
        if (!w) continue;
        if (seen++ == index) {
            wc->SetSelectedWeapon(w);
            return true;
        }
    }
    return false;
}

void KeyboardShortcuts::StepWeapon(int direction) {
    WeaponController* wc = weaponController.get();
    if (!wc || wc->_weapons.empty()) return;
    int n = static_cast<int>(wc->_weapons.size());
    int at = WeaponController::_weaponIndex;
    for (int step = 1; step <= n; ++step) {
        // C++ % keeps the sign of the dividend, so n is added and % taken again: with n = 5 and at
        // = 0, a step back gives -1, then 4. Step n returns to the start, so a lone available
        // weapon is selected again.
        int i = ((at + direction * step) % n + n) % n;
        if (WeaponBase* w = wc->_weapons[static_cast<std::size_t>(i)]._weaponObject.get()) {
            wc->SetSelectedWeapon(w);
            return;
        }
    }
}

void KeyboardShortcuts::StepPlanet(int direction) {
    PlanetController* pc = planetController.get();
    if (!pc) return;
    auto names = game::planetNames();
    if (names.empty()) return;
    // at stays 0 when there is no current planet or its name is not in the catalogue, so stepping
    // then counts from the first entry.
    int n = static_cast<int>(names.size()), at = 0;
    if (PlanetController::_currentPlanetStatic)
        for (int i = 0; i < n; ++i)
            if (names[static_cast<std::size_t>(i)] == PlanetController::_currentPlanetStatic->planetName)
                at = i;
    // Gas giants need their own body; a build without one skips them rather than show empty space.
    for (int step = 1; step <= n; ++step) {
        int next = ((at + direction * step) % n + n) % n;
        PlanetRef p = game::findPlanetByName(names[static_cast<std::size_t>(next)]);
        if (!p || (p->isGas() && !pc->_gasGiant)) continue;
        pc->SetPlanet(p);
        return;
    }
}

void KeyboardShortcuts::update() {
    using wb::Input;
    // Listed in keyboard order, so key 1 gives index 0 and key 0 gives index 9, the tenth
    // available weapon.
    const int digits[10] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
                            SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0};
    for (int i = 0; i < 10; ++i)
        if (Input::getKeyDown(digits[i])) SelectWeapon(i);
    if (Input::getKeyDown(SDL_SCANCODE_EQUALS)) StepWeapon(1);
    if (Input::getKeyDown(SDL_SCANCODE_MINUS)) StepWeapon(-1);
    if (Input::getKeyDown(SDL_SCANCODE_RIGHTBRACKET)) StepPlanet(1);
    if (Input::getKeyDown(SDL_SCANCODE_LEFTBRACKET)) StepPlanet(-1);
    if (Input::getKeyDown(SDL_SCANCODE_R))
        if (PlanetController* pc = planetController.get()) pc->ResetPlanet();
    if (Input::getKeyDown(SDL_SCANCODE_M))
        if (MasterController* mc = MasterController::Control.get()) mc->SetAudio();
    if (Input::getKeyDown(SDL_SCANCODE_G))
        if (auto* g = wb::SceneManager::findObjectOfType<Graphics>()) g->StepGraphicsLevel(4);
}
