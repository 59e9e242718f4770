// The widget kit of the menu screens (the main menu, the progress windows): the same slate panels,
// rounded buttons with an icon or an icon and a label, shaped and localised texts, and windows that
// grow with their tweens, as the planet HUD draws them. Every button carries a stable name for the
// ui.buttons report, so tests tap it through the ordinary pointer path.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"

namespace wb {
class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Slider;
class Text;
}  // namespace wb
class HudLayout;
class ScaleTween;
class WindowTween;

namespace game::ui {

/// A window made by MenuKit::window: its panel, tweens, and the body its contents hang from.
struct MenuWindow {
    wb::GameObject* root = nullptr;  ///< the panel that grows (its own size is the tween's)
    wb::GameObject* body = nullptr;  ///< the open size, centred on the panel
    WindowTween* tween = nullptr;    ///< opens and closes the panel
    ScaleTween* contents = nullptr;  ///< pops the contents in once the panel is open
    glm::vec2 size{0.0f};            ///< open size, canvas units
};

/// Gives g the game's rounded slate button look (background, hairline border, press colours) and its
/// stable report name in ui.buttons; the background is g's Image.
wb::Button& slateButton(wb::GameObject& g, const std::string& hudName);

/// Builds widgets into a scene under a canvas laid out by a HudLayout.
struct MenuKit {
    wb::Scene& scene;
    HudLayout& layout;

    /// An interface object of a size under parent.
    wb::GameObject& node(const std::string& name, wb::GameObject& parent, glm::vec2 size);
    /// Anchors g at anchor with a pivot and an offset.
    static void at(wb::GameObject& g, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot);
    /// A slate panel.
    wb::GameObject& panel(const std::string& name, wb::GameObject& parent, glm::vec2 size);
    /// An atlas icon stretched inside parent with an inset.
    wb::Image& icon(wb::GameObject& parent, const std::string& iconName, float inset);
    /// A rounded button with a stable report name; its first child is what it shows.
    wb::Button& buttonBase(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                           const std::string& hudName);
    /// A button showing an atlas icon.
    wb::Button& iconButton(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                           const std::string& iconName, const std::string& hudName,
                           std::function<void()> onClick);
    /// A text that fits its rectangle; with a key it follows the language (fallback shows until then).
    wb::Text& text(const std::string& name, wb::GameObject& parent, glm::vec2 size, float fontSize,
                   const wb::Color& colour, const std::string& key, const std::string& fallback = {});
    /// A wide button with an icon at one end and a label; mirrored for right-to-left text.
    wb::Button& labelButton(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                            const std::string& iconName, const std::string& key, const std::string& hudName,
                            std::function<void()> onClick);
    /// A bar that shows a value (no handle; it takes no presses).
    wb::Slider& bar(const std::string& name, wb::GameObject& parent, glm::vec2 size, const wb::Color& fill);
    /// Items side by side at height y of their parent, right to left when mirrored.
    void row(std::vector<wb::GameObject*> items, float y, float spacing = 12.0f);
    /// A text aligned left (right when mirrored).
    void alignStart(wb::Text& t);
    /// A text aligned right (left when mirrored).
    void alignEnd(wb::Text& t);
    /// A closed window of an open size, centred in parent; the contents added to elements pop in.
    MenuWindow window(const std::string& name, wb::GameObject& parent, glm::vec2 size);
    /// A full-screen veil under the windows made after it; tapping it runs onTap. Hidden at first.
    wb::GameObject& veil(wb::GameObject& parent, std::function<void()> onTap);
    /// Hands the window's elements to its contents tween, closed.
    static void closeContents(MenuWindow& w, const std::vector<wb::GameObject*>& elements);
};

}  // namespace game::ui

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game::ui {

/// A veil under a set of windows: shown while one of them is open, and a tap on it closes them, so
/// nothing behind an open window can be pressed by mistake.
class WindowScrim : public wb::Component {
  public:
    std::vector<wb::Ref<WindowTween>> windows;  ///< the windows it serves
    wb::Ref<wb::GameObject> veil;               ///< the veil (a full-screen button)
    /// Told when the veil shows (true) or goes (false): interface drawn over this canvas steps aside.
    std::function<void(bool)> onVeil;

    /// Shows the veil while a window is open.
    void lateUpdate() override;
    /// Closes every open window.
    void CloseAll();
    /// Gives back what stepped aside, should the canvas go while a window is open.
    void onDestroy() override;
};

}  // namespace game::ui
