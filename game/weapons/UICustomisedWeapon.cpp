/*
 * Pressing the button raises one static event with fixed arguments.
 */
#include "game/weapons/UICustomisedWeapon.h"

void UICustomisedWeapon::OnButtonPress() {
    onValidateAchievementE.invoke(1, AchievementType::WeaponCustomised);
}
