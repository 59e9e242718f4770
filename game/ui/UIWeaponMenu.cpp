/*
 * Opens and closes the weapon-category menus and keeps the weapon highlight in step with the
 * controller. ShowWeaponMenu either starts the transitions and moves the arrow or, while the
 * current menu animates, stores the request, which update replays once that menu is idle. Update
 * then compares the controller's selection with shownIndex_ and, on a difference, brings the
 * highlight, the panel HUD and the customisation windows into line. SelectedWeaponIcon also
 * records in shownIndex_ what it has just shown.
 */
#include "game/ui/UIWeaponMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/TweenBase.h"
#include "game/ui/UI.h"
#include "game/ui/UIPlanet.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponController.h"

void UIWeaponMenu::awake() {
    _uiPlanet = wb::Ref<UIPlanet>(scene().findObjectOfType<UIPlanet>(true));
}

UIWeaponMenu::Menu* UIWeaponMenu::menuOf(TweenBase* tween) {
    for (Menu& m : _menus)
        if (m.tween.get() == tween) return &m;
    return nullptr;
}

std::string UIWeaponMenu::OpenMenuName() const {
    for (const Menu& m : _menus)
        if (TweenBase* t = m.tween.get(); t && t->CheckOpen()) return m.name;
    return "none";
}

void UIWeaponMenu::ShowWeaponMenu(TweenBase* tween) {
    if (!tween) return;
    TweenBase* current = _currentTween.get();
    if (!current || current->CheckIdle()) {
        Menu* menu = menuOf(tween);
        if (tween != current || !current->CheckOpen()) {
            if (menu) game::ui::HighlightButton(menu->button.get(), true);
            if (wb::GameObject* arrow = _arrow.get()) {
                // The arrow moves into the menu, keeps its horizontal place and sits at the menu's foot.
                arrow->transform().setParent(&tween->gameObject().transform(), false);
                wb::RectTransform& r = wb::rectOf(*arrow);
                r.anchoredPosition.y = _arrowHeight;
                arrow->setActive(true);
            }
        } else if (wb::GameObject* arrow = _arrow.get()) {
            arrow->setActive(false);
        }
        // Pressing the open menu's own button runs both calls on one tween: the first starts the
        // close, and a WindowTween ignores the second because it is no longer idle.
        if (current && current->CheckOpen()) {
            if (Menu* open = menuOf(current)) game::ui::HighlightButton(open->button.get(), false);
            current->TriggerTransition(true);
        }
        tween->TriggerTransition(false);
        _currentTween = wb::Ref<TweenBase>(tween);
    } else {
        _nextTween = wb::Ref<TweenBase>(tween);
    }
    // Clears a request that has just been served, and drops one for the menu that is already
    // animating, which simply finishes its transition.
    if (_nextTween.get() == _currentTween.get()) _nextTween.reset();
}

void UIWeaponMenu::showCustomisationButton(bool show) {
    if (wb::GameObject* b = _weaponCustomisation.get())
        b->transform().setLocalScale(glm::vec3(show ? 1.0f : 0.0f));
}

void UIWeaponMenu::SelectedWeaponIcon(wb::Image* weaponImage) {
    wb::Image* previous = _currentWeaponImage.get();
    if (previous) game::ui::HighlightButton(previous, false);
    if (!weaponImage || weaponImage == previous) {
        _currentWeaponImage.reset();
        showCustomisationButton(false);
    } else {
        game::ui::HighlightButton(weaponImage, true);
        _currentWeaponImage = wb::Ref<wb::Image>(weaponImage);
        WeaponBase* w = WeaponController::_selectedWeapon.get();
        // The weapon comes from the controller, not from the pressed image, so the controller's
        // selection must be up to date before this call.
        showCustomisationButton(w && w->_weaponCustomisationType != WeaponCustomisationType::Disabled);
    }
    // What the highlight now shows, so the per-frame check does not redo it.
    shownIndex_ = -1;
    for (std::size_t i = 0; i < _weaponButtons.size(); ++i)
        if (_currentWeaponImage && _weaponButtons[i].get() == _currentWeaponImage.get())
            shownIndex_ = static_cast<std::int32_t>(i);
}

void UIWeaponMenu::followSelection() {
    // The selection may change without a press here (keys, the first weapon given at start, a record
    // pressed twice); the highlights, the customisation button and its windows follow it.
    const std::int32_t index = WeaponController::_selectedWeapon ? WeaponController::_weaponIndex : -1;
    if (index == shownIndex_) return;
    wb::Image* wanted = index >= 0 && index < static_cast<std::int32_t>(_weaponButtons.size())
                            ? _weaponButtons[static_cast<std::size_t>(index)].get()
                            : nullptr;
    // Passing the highlighted image back clears it, as a second press would, which is how a
    // selection without a button loses the highlight. An equal image is skipped because the call
    // would switch it off.
    if (wanted != _currentWeaponImage.get()) SelectedWeaponIcon(wanted ? wanted : _currentWeaponImage.get());
    // Set again because SelectedWeaponIcon leaves -1 for an index without a button: with 10
    // buttons and index 12, the mismatch would otherwise repeat every frame.
    shownIndex_ = index;
    if (UI* ui = _ui.get()) ui->WeaponSelectedImages(index);
    if (UIPlanet* hud = _uiPlanet.get()) {
        WeaponBase* w = WeaponController::_selectedWeapon.get();
        // The type's number doubles as the position of the window to keep.
        const int keep = w ? static_cast<int>(w->_weaponCustomisationType) : -1;
        hud->CloseCustomisationWindows(keep);
    }
}

void UIWeaponMenu::update() {
    if (_nextTween && (!_currentTween || _currentTween->CheckIdle())) {
        TweenBase* next = _nextTween.get();
        ShowWeaponMenu(next);
    }
    followSelection();
}
