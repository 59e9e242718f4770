/*
 * Copies the selected weapon's settings into the texts, buttons and swatches of the customisation
 * windows. Each update folds the settings into one string and touches the widgets only when it
 * differs from the string kept at the last write. Without a controller or record nothing is
 * written, so the old values stay.
 */
#include "game/ui/CustomisationValues.h"

#include <fmt/format.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/HudText.h"
#include "game/weapons/WeaponController.h"

void CustomisationValues::update() {
    WeaponController* wc = weaponController.get();
    const WeaponList* record = wc ? wc->selectedRecord() : nullptr;
    if (!record) return;
    // The index separates two weapons with equal settings, and the language version forces the
    // name to be translated again. Index 2, intensity 3, speed 1, cluster -1, colour 4 and version
    // 0 give 2/3/1/-1/4/0.
    const std::string state = fmt::format("{}/{}/{}/{}/{}/{}", WeaponController::_weaponIndex,
                                          record->WeaponIntensity, record->WeaponSpeed, record->WeaponCluster,
                                          record->WeaponColourIndex, wb::UiText::languageVersion());
    if (state == shown_) return;
    shown_ = state;
    const std::string name = game::ui::Localised(game::ui::KeyFor("WEAPON_", record->name), record->name);
    for (auto& t : titles)
        if (wb::Text* text = t.get()) text->setText(name);
    for (auto& t : intensityTexts)
        if (wb::Text* text = t.get()) text->setText(fmt::format("{}", record->WeaponIntensity));
    for (auto& t : speedTexts)
        if (wb::Text* text = t.get()) text->setText(fmt::format("{}", record->WeaponSpeed));
    // A negative cluster marks a weapon whose cluster cannot be changed: a dash, with its buttons
    // disabled.
    const bool fixedCluster = record->WeaponCluster < 0;
    for (auto& t : clusterTexts)
        if (wb::Text* text = t.get())
            text->setText(fixedCluster ? "–" : fmt::format("{}", record->WeaponCluster));
    for (auto& b : clusterButtons)
        if (wb::Selectable* s = b.get()) s->interactable = !fixedCluster;
    for (auto& row : swatchRows)
        for (std::size_t i = 0; i < row.size(); ++i)
            // The frame of the chosen colour is lit; the colour inside it never changes.
            game::ui::PaintImage(row[i].get(), game::ui::ButtonColour(static_cast<std::int32_t>(i) ==
                                                                      record->WeaponColourIndex));
}
