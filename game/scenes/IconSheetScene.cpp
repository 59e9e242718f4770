#include "game/scenes/IconSheetScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/Widgets.h"
#include "game/ui/UiStyle.h"

namespace game {
namespace {

constexpr float kButton = 72.0f;      // a button, canvas units
constexpr float kIcon = 48.0f;        // the icon on it: the size a phone shows
constexpr float kPairGap = 6.0f;      // between the unselected and the selected button of one icon
constexpr float kPairPitch = 168.0f;  // from one pair to the next
constexpr float kRowPitch = 84.0f;
constexpr float kHeading = 36.0f;
constexpr int kPairsPerRow = 11;

struct Group {
    const char* prefix;
    const char* title;
};
constexpr Group kGroups[] = {{"planet.", "Planets"},
                             {"weapon.", "Weapons"},
                             {"tool.", "Tools"},
                             {"hud.", "Settings and HUD"},
                             {"ach.", "Achievements"}};

/// A text line anchored at the top left of the canvas.
void label(wb::Scene& scene, wb::GameObject& parent, const std::string& text, float x, float y, float size) {
    wb::GameObject& g = scene.createObject(text, &parent.transform());
    wb::rectOf(g).setAnchored({0, 1}, {900, size * 1.6f}, {x, -y}, {0, 1});
    auto& t = g.addComponent<wb::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = wb::TextAlign::Left;
    t.color = ui::kTextColour;
}

/// A slate button with an icon, in the highlight colours of its state.
void iconButton(wb::Scene& scene, wb::GameObject& parent, const std::string& name, bool selected, float x,
                float y) {
    wb::GameObject& button = scene.createObject(name + (selected ? " selected" : ""), &parent.transform());
    wb::rectOf(button).setAnchored({0, 1}, {kButton, kButton}, {x, -y}, {0, 1});
    auto& bg = button.addComponent<wb::Image>();
    bg.color = selected ? ui::kSelectedButtonColour : ui::kButtonColour;
    if (wb::IconAtlas::apply(bg, "frame.button")) {
        // The frame's 32 px corners drawn 16 units wide: the interface's corner radius.
        bg.type = wb::Image::Type::Sliced;
        bg.sliceBorder = {32, 32, 32, 32};
        bg.pixelsPerUnit = 32.0f / ui::kCornerRadius;
    } else {
        bg.setEnabled(true);  // no frame sprite: the shader's rounded corners instead
        bg.cornerRadius = ui::kCornerRadius;
    }
    button.addComponent<wb::Button>();

    wb::GameObject& icon = scene.createObject("icon", &button.transform());
    wb::rectOf(icon).setAnchored({0.5f, 0.5f}, {kIcon, kIcon});
    auto& img = icon.addComponent<wb::Image>();
    img.raycastTarget = false;
    img.color = selected ? ui::kSelectedIconColour : ui::kIconColour;
    wb::IconAtlas::apply(img, name);
}

}  // namespace

void buildIconSheetScene(wb::Scene& scene) {
    scene.createObject("Main Camera").addComponent<wb::Camera>();
    wb::GameObject& root = scene.createObject("Canvas");
    root.addComponent<wb::Canvas>();

    const std::vector<std::string> names = wb::IconAtlas::index().names();
    const float left = (1920.0f - (kPairsPerRow * kPairPitch - (kPairPitch - 2 * kButton - kPairGap))) * 0.5f;
    float y = 24.0f;
    for (const Group& group : kGroups) {
        std::vector<std::string> members;
        for (const std::string& n : names)
            if (n.rfind(group.prefix, 0) == 0) members.push_back(n);
        // In the atlas's order, which keeps related icons together.
        std::sort(members.begin(), members.end(), [](const std::string& a, const std::string& b) {
            const wb::IconRect &ra = *wb::IconAtlas::index().find(a), &rb = *wb::IconAtlas::index().find(b);
            return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
        });
        if (members.empty()) continue;
        label(scene, root, group.title, left, y, ui::kTitleSize);
        y += kHeading;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const float x = left + static_cast<float>(i % kPairsPerRow) * kPairPitch;
            const float rowY = y + static_cast<float>(i / kPairsPerRow) * kRowPitch;
            iconButton(scene, root, members[i], false, x, rowY);
            iconButton(scene, root, members[i], true, x + kButton + kPairGap, rowY);
        }
        y += static_cast<float>((members.size() + kPairsPerRow - 1) / kPairsPerRow) * kRowPitch + 8.0f;
    }
}

}  // namespace game
