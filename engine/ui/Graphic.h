// Drawable widgets. A Graphic fills a UiMesh with quads for the renderer and can be hit by the
// pointer. Image draws a colour, a sprite or a rounded panel; Text draws shaped text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace wb {

class Texture2D;

/// One interface vertex: canvas position, texture coordinate, colour, and the rounded-rectangle
/// parameters the interface shader uses to cut corners and draw borders.
struct UiVertex {
    glm::vec2 pos;       ///< canvas units
    glm::vec2 uv;        ///< texture coordinate
    glm::vec4 colour;    ///< straight-alpha RGBA
    glm::vec2 local;     ///< position relative to the rectangle's centre, canvas units
    glm::vec2 halfSize;  ///< half the rectangle's size, canvas units
    glm::vec4 shape;     ///< corner radius, border width, softness, mode (0 texture, 1 glyph coverage)
    glm::vec4 border;    ///< border colour
};

/// What a texture the quads sample is: a sprite texture, or a glyph atlas page.
struct UiTextureRef {
    const Texture2D* texture = nullptr;  ///< sprite (null = white)
    int glyphPage = -1;                  ///< glyph atlas page when >= 0
    bool operator==(const UiTextureRef&) const = default;
};

/// Quads of one graphic, grouped by texture.
struct UiMesh {
    struct Batch {
        UiTextureRef texture;
        std::vector<UiVertex> vertices;  ///< 4 per quad, counter-clockwise from bottom left
    };
    std::vector<Batch> batches;
    /// The batch for a texture (made when missing).
    Batch& batch(UiTextureRef t);
    /// Adds a quad.
    void quad(UiTextureRef t, const Rect& r, glm::vec2 uv0, glm::vec2 uv1, const glm::vec4& colour,
              const Rect& shapeRect, const glm::vec4& shape = {0, 0, 1, 0},
              const glm::vec4& border = {0, 0, 0, 0});
};

/// Base of drawable widgets.
class Graphic : public Component {
  public:
    Color color = Color::white();  ///< tint; the renderer multiplies in the group alpha
    bool raycastTarget = true;     ///< the pointer can hit it

    /// Adds this graphic's quads; alpha is the group opacity to multiply in.
    virtual void populate(UiMesh& mesh, float alpha) = 0;
    /// True when the canvas point hits it (its rectangle, by default).
    virtual bool hit(glm::vec2 canvasPoint) const;
    /// The rectangle transform (made on demand).
    RectTransform& rect() const { return rectOf(gameObject()); }
};

/// A rectangle: flat colour, sprite, rounded panel with a border, a partly filled bar, or a nine-slice
/// sprite whose corners keep their size while its edges and middle stretch.
class Image : public Graphic {
  public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Texture2D> sprite;  ///< null draws the colour alone
    glm::vec4 uvRect{0, 0, 1, 1};       ///< the part of the sprite to show (u0, v0, u1, v1)
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;    ///< 0..1 for Filled
    bool fillFromEnd = false;   ///< fill from the right/top instead
    float cornerRadius = 0.0f;  ///< rounded corners, canvas units
    float borderWidth = 0.0f;   ///< hairline border, canvas units
    Color borderColor = Color(1, 1, 1, 0.1f);
    bool preserveAspect = false;  ///< fit the sprite inside the rectangle keeping its shape
    /// Sliced: the corner insets (left, bottom, right, top) in sprite pixels, inside uvRect.
    glm::vec4 sliceBorder{0, 0, 0, 0};
    /// Sliced: sprite pixels per canvas unit (2 draws a 32 px corner 16 units wide).
    float pixelsPerUnit = 1.0f;

    void populate(UiMesh& mesh, float alpha) override;
};

/// Shared fonts and glyph atlas for every Text, with the interface language.
class UiText {
  public:
    /// The process-wide text services.
    static UiText& instance();
    /// Sets the interface language (BCP 47 tag) for text that names none.
    static void setLanguage(const std::string& code);
    /// Bumped when the language changes, so texts lay themselves out again.
    static unsigned languageVersion();

    FontLibrary& fonts() { return *fonts_; }
    GlyphAtlas& atlas() { return *atlas_; }
    TextLayout& layout() { return *layout_; }

  private:
    UiText();
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<TextLayout> layout_;
};

/// Shaped text in its rectangle.
class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;        ///< UTF-8
    float fontSize = 18.0f;  ///< canvas units (the reference body size)
    TextAlign alignment = TextAlign::Centre;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
    bool wrap = true;
    bool autoSize = false;  ///< shrink to fit between minSize and fontSize
    float minSize = 10.0f;
    std::string language;  ///< "" = the interface language
    bool shadow = true;    ///< a soft drop shadow for legibility on a starfield
    Color shadowColor = Color(0, 0, 0, 0.6f);

    /// Sets the text (lays it out again on the next draw).
    void setText(const std::string& t) { text = t; }
    void populate(UiMesh& mesh, float alpha) override;
    /// Lays the text out at the current size, without drawing (widths for tests and layouts).
    TextLayoutResult measure();

  private:
    TextLayoutSettings settings(float pixelScale) const;
};

}  // namespace wb
