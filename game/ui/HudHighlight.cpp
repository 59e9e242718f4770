/*
 * Picks the colours for selected and unselected buttons and paints them on a button's background
 * and icon. HighlightButton finds the icon through FirstChildImage and hands both images to
 * PaintImage, which decides whether the image or its Selectable receives the colour. The colours
 * are looked up at each call, so a painted image keeps its old ones until it is painted again.
 */
#include "game/ui/HudHighlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/core/MasterController.h"
#include "game/ui/UiStyle.h"

namespace game::ui {

wb::Color ButtonColour(bool selected) {
    if (const MasterController* m = MasterController::Control.get())
        return selected ? m->_selectedColour : m->_defaultColour;
    return selected ? kSelectedButtonColour : kButtonColour;
}

wb::Color IconColour(bool selected) {
    if (const MasterController* m = MasterController::Control.get())
        return selected ? m->_selectedIconColour : m->_defaultIconColour;
    return selected ? kSelectedIconColour : kIconColour;
}

void PaintImage(wb::Image* image, const wb::Color& colour) {
    if (!image) return;
    // A button tints its graphic every frame from its base colour, so the base is what must change.
    if (auto* selectable = image->gameObject().getComponent<wb::Selectable>();
        selectable && selectable->targetGraphic.get() == image)
        selectable->setBaseColor(colour);
    else
        image->color = colour;
}

wb::Image* FirstChildImage(wb::GameObject& obj) {
    const auto& kids = obj.transform().children();
    if (kids.empty()) return nullptr;
    return kids.front()->gameObject().getComponent<wb::Image>();
}

void HighlightButton(wb::Image* button, bool selected) {
    if (!button) return;
    PaintImage(button, ButtonColour(selected));
    // A button without children, or without an image on the first, gives null here, which
    // PaintImage ignores.
    PaintImage(FirstChildImage(button->gameObject()), IconColour(selected));
}

}  // namespace game::ui
