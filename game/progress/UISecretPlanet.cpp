/*
 * Turns a locked secret-planet button into a usable one by switching on its picture, button, mask
 * and caption. A component or caption that is absent is skipped, and an empty planetSprite leaves
 * the picture alone.
 */
#include "game/progress/UISecretPlanet.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Widgets.h"

void UISecretPlanet::Unlock() {
    planetUnlocked = true;
    if (wb::Image* image = gameObject().getComponent<wb::Image>(); image && !planetSprite.empty())
        wb::IconAtlas::apply(*image, planetSprite);
    if (wb::Button* button = gameObject().getComponent<wb::Button>()) button->interactable = true;
    if (wb::Mask* mask = gameObject().getComponent<wb::Mask>()) mask->setEnabled(true);
    if (wb::GameObject* caption = text.get()) caption->setActive(true);
}
