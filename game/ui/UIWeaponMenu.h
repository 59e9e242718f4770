// The weapon-category menus: at most one is open at a time, a marker arrow points at the open menu's
// button, a press made while a menu is still animating is queued until it is idle, and the weapon
// customisation button is shown only for a selected weapon that can be customised. The highlights
// follow the weapon controller's selection, so keys and buttons always agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class GameObject;
class Image;
}  // namespace wb
class TweenBase;
class UIPlanet;
class UI;

/// The weapon-category menus of the planet HUD.
class UIWeaponMenu : public wb::Component {
  public:
    /// One category menu and the button that opens it (designer).
    struct Menu {
        std::string name;           ///< stable category name ("beams")
        wb::Ref<TweenBase> tween;   ///< the menu
        wb::Ref<wb::Image> button;  ///< its category button
    };

    wb::Ref<wb::GameObject> _arrow;                ///< marker pointing at the open menu's button
    wb::Ref<wb::GameObject> _weaponCustomisation;  ///< the customisation button
    wb::Ref<TweenBase> _currentTween;              ///< the open menu (or the last one used)
    wb::Ref<TweenBase> _nextTween;                 ///< a menu queued while the current one animates
    wb::Ref<wb::Image> _currentWeaponImage;        ///< the highlighted weapon button, or none
    wb::Ref<UIPlanet> _uiPlanet;                   ///< the scene's main HUD (found at creation)

    std::vector<Menu> _menus;                        ///< the category menus (designer)
    std::vector<wb::Ref<wb::Image>> _weaponButtons;  ///< weapon buttons by weapon record index
    wb::Ref<UI> _ui;                                 ///< the panel HUD, told of selection changes
    float _arrowHeight = 0.0f;  ///< the arrow's height inside a menu, canvas units (designer)

    void awake() override;
    void update() override;

    /// Opens tween (closing the open one), closes it when it is the open one, or queues it while the
    /// open menu animates.
    void ShowWeaponMenu(TweenBase* tween);
    /// Moves the weapon highlight to the pressed button (pressing it again clears it) and shows the
    /// customisation button when the selected weapon can be customised.
    void SelectedWeaponIcon(wb::Image* weaponImage);
    /// The open menu's name, or "none".
    std::string OpenMenuName() const;

  private:
    Menu* menuOf(TweenBase* tween);
    void showCustomisationButton(bool show);
    void followSelection();
    std::int32_t shownIndex_ = -1;
};
