// Builds the planet scene's HUD: the counters, the corner buttons, planet selection with the secret
// planets, the weapon-category menus, the speed and customisation column, the customisation windows,
// the in-game menu, the lifetime totals window and the shoot-mode controls, wired to the controllers.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/planet/PlanetObject.h"

namespace wb {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace wb
class PlanetController;
class UI;
class UIPlanet;
class UIWeaponMenu;
class WeaponController;
class WindowTween;
struct WeaponCatalogue;

/// What the HUD is built from.
struct PlanetHudSetup {
    PlanetController* planetController = nullptr;
    WeaponController* weaponController = nullptr;
    const WeaponCatalogue* weapons = nullptr;  ///< the designer list (families pick the menus)
    std::vector<PlanetRef> planets;            ///< selectable planets, in menu order
    std::vector<PlanetRef> secretPlanets;      ///< the secret planets, in unlock order
    /// Opens or closes the achievements window; the menu offers it only when it is given.
    std::function<void()> achievementsWindow;
    /// Opens or closes the statistics window; the menu offers it only when it is given.
    std::function<void()> statisticsWindow;
};

/// A secret planet's button, for the progress screens to unlock.
struct SecretPlanetWidgets {
    PlanetRef planet;
    wb::Ref<wb::Image> image;         ///< the planet's icon (dim while locked)
    wb::Ref<wb::Button> button;       ///< not interactable while locked
    wb::Ref<wb::GameObject> caption;  ///< the name, hidden while locked
};

/// The totals window's widgets, for the lifetime totals to fill.
struct TotalsWindowWidgets {
    wb::Ref<WindowTween> tween;
    /// Values, in the order population, planets, stars, weapons, ships, time, monsters.
    std::array<wb::Ref<wb::Text>, 7> values;
    /// Their labels, in the same order.
    std::array<wb::Ref<wb::Text>, 7> labels;
};

/// The built HUD: its components and the parts later subsystems fill in.
struct PlanetHud {
    wb::Ref<UIPlanet> uiPlanet;
    wb::Ref<UIWeaponMenu> weaponMenu;
    wb::Ref<UI> ui;
    wb::Ref<wb::GameObject> secretPlanetsButton;  ///< hidden (scale 0) until a secret planet unlocks
    std::vector<SecretPlanetWidgets> secretPlanets;
    TotalsWindowWidgets totals;
    wb::Ref<wb::GameObject> achievementsButton;  ///< in the menu, when an achievements window is given
    /// The weapon buttons by designer weapon name, for the progress screens to lock by level.
    std::vector<std::pair<std::string, wb::Ref<wb::Button>>> weaponButtons;
};

/// Builds the HUD into the scene and wires it to the controllers.
PlanetHud BuildPlanetHud(wb::Scene& scene, const PlanetHudSetup& setup);

/// The icon of a weapon by its designer name ("weapon.laser").
std::string WeaponIconName(const std::string& weaponName);
/// The icon of a planet.
std::string PlanetIconName(const PlanetObject& planet);
/// The menu a weapon family belongs to ("beams", "missiles", "area", "balls", "creatures", "ships",
/// "special").
std::string WeaponMenuName(const std::string& family);
