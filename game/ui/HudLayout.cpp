/*
 * Places the HUD's elements for the current screen shape and reading direction. Apply runs at
 * start, then again from lateUpdate whenever the key of screen size, safe area and direction
 * differs from the one last applied. It sets the canvas scale first, then the anchored placements,
 * the centred rows, the icon and label pairs and the text alignments. Each pass works from the
 * stored descriptions, so repeating it does not mirror anything twice.
 */
#include "game/ui/HudLayout.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/HudText.h"

std::string HudLayout::key() const {
    const wb::PixelRect s = wb::Screen::safeArea();
    return fmt::format("{}x{}/{},{},{},{}/{}", wb::Screen::width(), wb::Screen::height(), s.x, s.y, s.width,
                       s.height, game::ui::RightToLeft());
}

void HudLayout::start() {
    Apply();
}

void HudLayout::lateUpdate() {
    if (key() != applied_) Apply();
}

void HudLayout::Apply() {
    // Item widths and the placement lists are not part of the key, so after changing those Apply
    // has to be called directly.
    applied_ = key();
    mirrored_ = game::ui::RightToLeft();
    portrait_ = wb::Screen::height() > wb::Screen::width();
    // The shorter side is 1080 units on every screen, so a 96-unit button is as large on a phone held
    // either way as at the 1920 x 1080 reference.
    if (wb::Canvas* c = canvas.get()) {
        c->referenceResolution = portrait_ ? glm::vec2(1080.0f, 1920.0f) : glm::vec2(1920.0f, 1080.0f);
        c->matchWidthOrHeight = portrait_ ? 0.0f : 1.0f;
    }
    for (const Placement& p : placements) {
        wb::RectTransform* r = p.rect.get();
        if (!r) continue;
        glm::vec2 anchor = p.anchor, offset = portrait_ ? p.portraitOffset : p.offset;
        if (mirrored_) {
            anchor.x = 1.0f - anchor.x;
            offset.x = -offset.x;
        }
        r->anchorMin = r->anchorMax = anchor;
        // With the pivot equal to the anchor, an element anchored at a corner grows inwards from
        // it, and the negated x offset gives an exact mirror image.
        r->pivot = anchor;
        r->anchoredPosition = offset;
    }
    for (const Row& row : rows) {
        float total = 0.0f;
        int count = 0;
        for (auto& item : row.items)
            if (item) {
                total += item->sizeDelta.x;
                ++count;
            }
        if (count == 0) continue;
        total += row.spacing * static_cast<float>(count - 1);
        // The row is centred and x is the leading edge of the next item. Widths 100 and 200 with
        // spacing 20 total 320, so x starts at -160, the centres land at -110 and 60, and the row
        // ends at 160; mirrored, they land at 110 and -60.
        float x = mirrored_ ? total * 0.5f : -total * 0.5f;
        for (auto& item : row.items) {
            wb::RectTransform* r = item.get();
            if (!r) continue;
            const float w = r->sizeDelta.x;
            r->anchorMin = r->anchorMax = {0.5f, 0.5f};
            r->pivot = {0.5f, 0.5f};
            r->anchoredPosition = {mirrored_ ? x - w * 0.5f : x + w * 0.5f, row.y};
            x += mirrored_ ? -(w + row.spacing) : (w + row.spacing);
        }
    }
    for (const IconLabel& b : iconLabels) {
        wb::RectTransform* icon = b.icon.get();
        wb::RectTransform* label = b.label.get();
        const float side = mirrored_ ? 1.0f : 0.0f;
        if (icon) {
            icon->anchorMin = icon->anchorMax = {side, 0.5f};
            icon->pivot = {side, 0.5f};
            icon->sizeDelta = {b.iconSize, b.iconSize};
            icon->anchoredPosition = {mirrored_ ? -b.padding : b.padding, 0.0f};
        }
        if (label) {
            // The icon's side of the label is inset past the icon and its padding on both sides:
            // padding 10 and icon 40 give 60 there and 10 on the far side.
            const float inner = b.padding * 2.0f + b.iconSize, outer = b.padding;
            label->setStretch(mirrored_ ? outer : inner, 0.0f, mirrored_ ? inner : outer, 0.0f);
        }
        if (wb::Text* t = b.text.get()) t->alignment = mirrored_ ? wb::TextAlign::Right : wb::TextAlign::Left;
    }
    for (auto& [text, align] : alignments) {
        wb::Text* t = text.get();
        if (!t) continue;
        // Starts from the stored alignment, not the text's present one, which an earlier pass may
        // have swapped already. Values other than left and right pass through unchanged.
        auto a = static_cast<wb::TextAlign>(align);
        if (mirrored_ && a == wb::TextAlign::Left)
            a = wb::TextAlign::Right;
        else if (mirrored_ && a == wb::TextAlign::Right)
            a = wb::TextAlign::Left;
        t->alignment = a;
    }
}
