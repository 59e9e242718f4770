// The interface's one look: slate panels with rounded corners and a hairline border, the highlight
// colours, and the type sizes at the 1920 x 1080 reference.
#pragma once

#include "engine/core/Color.h"

namespace wb {
class GameObject;
}

namespace game::ui {

inline constexpr wb::Color kPanelColour = wb::Color::hex(0x0B0F1A, 0.8f);
inline constexpr wb::Color kHairline = wb::Color(1, 1, 1, 0.1f);
inline constexpr wb::Color kButtonColour = wb::Color::hex(0x1E293B);
inline constexpr wb::Color kSelectedButtonColour = wb::Color::hex(0x38BDF8);
inline constexpr wb::Color kIconColour = wb::Color::hex(0xCBD5E1);
inline constexpr wb::Color kSelectedIconColour = wb::Color::hex(0x0B0F1A);
inline constexpr wb::Color kTextColour = wb::Color::hex(0xF8FAFC);
inline constexpr wb::Color kKilledColour = wb::Color::hex(0xF87171);
inline constexpr float kCornerRadius = 16.0f;
inline constexpr float kCounterSize = 28.0f;
inline constexpr float kTitleSize = 22.0f;
inline constexpr float kBodySize = 18.0f;
inline constexpr float kCaptionSize = 15.0f;
inline constexpr float kMinTouchTarget = 96.0f;

/// Gives an object the slate panel look (adds an Image).
void makePanel(wb::GameObject& obj);

}  // namespace game::ui
