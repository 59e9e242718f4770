// Places the planet HUD on any screen: the canvas scales by the screen's shorter side (1080 units), the
// groups hang from the safe area's corners and edges with a margin, portrait screens move the
// counters below the corner buttons, and right-to-left languages mirror the whole HUD: groups swap
// sides, rows run right to left and icon-and-label buttons put their icon on the right.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Canvas;
class RectTransform;
class Text;
}  // namespace wb

/// Lays the HUD out again whenever the screen, its safe area or the text direction changes.
class HudLayout : public wb::Component {
  public:
    /// A group hung from a point of the safe area (anchor = pivot).
    struct Placement {
        wb::Ref<wb::RectTransform> rect;
        glm::vec2 anchor{0.5f, 0.5f};
        glm::vec2 offset{0.0f};          ///< canvas units, landscape
        glm::vec2 portraitOffset{0.0f};  ///< canvas units, portrait
    };
    /// Children placed side by side, centred in their parent (hidden ones keep their place, so a menu
    /// that pops in finds its items where they belong); right to left when mirrored.
    struct Row {
        std::vector<wb::Ref<wb::RectTransform>> items;
        float spacing = 12.0f;
        float y = 0.0f;  ///< vertical offset of the row's centre in the parent
    };
    /// A button with an icon at one end and a label filling the rest.
    struct IconLabel {
        wb::Ref<wb::RectTransform> icon;
        wb::Ref<wb::RectTransform> label;
        wb::Ref<wb::Text> text;
        float iconSize = 64.0f;
        float padding = 16.0f;
    };

    wb::Ref<wb::Canvas> canvas;
    std::vector<Placement> placements;
    std::vector<Row> rows;
    std::vector<IconLabel> iconLabels;
    /// Texts and their left-to-right alignment; mirrored, left and right swap.
    std::vector<std::pair<wb::Ref<wb::Text>, int>> alignments;
    float margin = 24.0f;  ///< canvas units between the safe area's edge and the groups

    void start() override;
    void lateUpdate() override;
    /// Lays everything out now.
    void Apply();
    /// True while the HUD is mirrored for a right-to-left language.
    bool Mirrored() const { return mirrored_; }
    /// True while the screen is taller than wide.
    bool Portrait() const { return portrait_; }

  private:
    std::string key() const;
    std::string applied_;
    bool mirrored_ = false;
    bool portrait_ = false;
};
