// The shared highlight scheme of the HUD's buttons: a button's background and its first child icon take
// the master controller's selected or default colours (the interface style's when there is none).
#pragma once

#include "engine/core/Color.h"

namespace wb {
class GameObject;
class Image;
}  // namespace wb

namespace game::ui {

/// Colours a button image and its first child's image as selected or not; null does nothing.
void HighlightButton(wb::Image* button, bool selected);
/// Sets an image's colour; when a button tints that image, its base colour is what changes.
void PaintImage(wb::Image* image, const wb::Color& colour);
/// The image on the first child of an object, or null.
wb::Image* FirstChildImage(wb::GameObject& obj);
/// The background colour of a selected (true) or unselected button.
wb::Color ButtonColour(bool selected);
/// The icon colour inside a selected (true) or unselected button.
wb::Color IconColour(bool selected);

}  // namespace game::ui
