/*
 * Applies the shared panel look to an object's Image, overwriting its colour, corners and border.
 */
#include "game/ui/UiStyle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game::ui {

void makePanel(wb::GameObject& obj) {
    auto* img = obj.getComponent<wb::Image>();
    // Reuses an Image already there.
    if (!img) img = &obj.addComponent<wb::Image>();
    img->color = kPanelColour;
    img->cornerRadius = kCornerRadius;
    img->borderWidth = 1.0f;
    img->borderColor = kHairline;
}

}  // namespace game::ui
