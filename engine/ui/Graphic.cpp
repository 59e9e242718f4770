/*
 * Turns UI widgets into textured quads and tests whether a point hits them. Image and Text each
 * fill a UiMesh from their canvas rectangle; UiMesh::quad() turns a rectangle into four vertices
 * that also carry their offset from a shape's centre, so a cut or sliced piece still belongs to
 * the whole shape. Text goes through the one UiText, which owns the fonts, atlas and layout that
 * Text widgets share. Layout works in pixels, with y down, and Text maps the result back to canvas
 * units, with y up.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"

namespace wb {
namespace {

glm::vec4 tinted(const Color& c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

float canvasScaleOf(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) return c->scaleFactor();
    return 1.0f;
}

}  // namespace

// One batch per texture, in the order the textures first appear; a later quad with a known texture
// joins the earlier batch.
UiMesh::Batch& UiMesh::batch(UiTextureRef t) {
    for (auto& b : batches)
        if (b.texture == t) return b;
    batches.push_back({t, {}});
    return batches.back();
}

// Corners run anticlockwise from the one with low x and low y. Offsets are measured from
// shapeRect, not r: the left 30 units of a 100 wide shape get offsets -50 to -20 with a half width
// of 50.
void UiMesh::quad(UiTextureRef t, const Rect& r, glm::vec2 uv0, glm::vec2 uv1, const glm::vec4& colour,
                  const Rect& shapeRect, const glm::vec4& shape, const glm::vec4& border) {
    Batch& b = batch(t);
    glm::vec2 c = shapeRect.centre(), half(shapeRect.width * 0.5f, shapeRect.height * 0.5f);
    glm::vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    for (int i = 0; i < 4; ++i)
        b.vertices.push_back({corners[i], uvs[i], colour, corners[i] - c, half, shape, border});
}

bool Graphic::hit(glm::vec2 p) const {
    // A rectangle with no area draws nothing (a closed window, a menu scaled to nothing), so the
    // pointer must not find it either, not even at the single point it collapses to.
    const Rect r = rect().canvasRect();
    return r.width > 0 && r.height > 0 && r.contains(p);
}

void Image::populate(UiMesh& mesh, float alpha) {
    Rect r = rect().canvasRect();
    if (r.width <= 0 || r.height <= 0) return;
    glm::vec4 col = tinted(color, alpha);
    // A transparent fill alone does not stop drawing, since a visible border still needs the quad.
    if (col.a <= 0.0f && (borderWidth <= 0 || borderColor.a * alpha <= 0)) return;
    UiTextureRef tex{sprite.get(), -1};
    glm::vec2 uv0(uvRect.x, uvRect.y), uv1(uvRect.z, uvRect.w);
    if (preserveAspect && sprite && sprite->height() > 0) {
        float aspect = float(sprite->width()) / float(sprite->height());
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    // Taken after the aspect fit but before any fill cut, so corners and border follow the full
    // image.
    Rect shapeRect = r;
    float s = rect().drawScale();
    glm::vec4 shape(cornerRadius * s, borderWidth * s, 1.0f, 0.0f);
    glm::vec4 border = tinted(borderColor, alpha);
    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            // A pie from 12 o'clock, clockwise: split into triangles drawn as degenerate quads.
            int segments = std::max(1, static_cast<int>(std::ceil(f * 48)));
            UiMesh::Batch& b = mesh.batch(tex);
            glm::vec2 c = r.centre(), half(r.width * 0.5f, r.height * 0.5f);
            // t is the share of a full turn: 0 points up and 0.125 at the top right corner, where
            // k is about 1.414 and stretches the unit direction out to the corner.
            auto at = [&](float t) {
                float a = glm::half_pi<float>() - t * glm::two_pi<float>();
                glm::vec2 d(std::cos(a), std::sin(a));
                float k = 1.0f / std::max(std::abs(d.x), std::abs(d.y));  // out to the square's edge
                return c + d * k * half;
            };
            for (int i = 0; i < segments; ++i) {
                glm::vec2 p0 = at(f * i / segments), p1 = at(f * (i + 1) / segments);
                glm::vec2 pts[4] = {c, p0, p1, p1};
                for (auto& p : pts) {
                    glm::vec2 uv =
                        uv0 + (uv1 - uv0) * ((p - glm::vec2(r.x, r.y)) / glm::vec2(r.width, r.height));
                    b.vertices.push_back({p, uv, col, p - c, half, shape, border});
                }
            }
            return;
        }
        // Rectangle and texture coordinates are cut by the same share, so the image is uncovered,
        // not squeezed. With uv 0 to 1, a 200 wide image filled to 0.25 from the end draws its
        // last 50 units with u from 0.75 to 1.
        Rect part = r;
        glm::vec2 puv0 = uv0, puv1 = uv1;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * f;
            if (fillFromEnd) part.x = r.x + r.width - part.width;
            float u0 = fillFromEnd ? uv1.x - (uv1.x - uv0.x) * f : uv0.x;
            float u1 = fillFromEnd ? uv1.x : uv0.x + (uv1.x - uv0.x) * f;
            puv0.x = u0;
            puv1.x = u1;
        } else {
            part.height = r.height * f;
            if (fillFromEnd) part.y = r.y + r.height - part.height;
            float v0 = fillFromEnd ? uv1.y - (uv1.y - uv0.y) * f : uv0.y;
            float v1 = fillFromEnd ? uv1.y : uv0.y + (uv1.y - uv0.y) * f;
            puv0.y = v0;
            puv1.y = v1;
        }
        mesh.quad(tex, part, puv0, puv1, col, shapeRect, shape, border);
        return;
    }
    if (type == Type::Sliced && sprite && sprite->width() > 0 && sprite->height() > 0 && pixelsPerUnit > 0) {
        // Nine quads: the corners keep their size (shrunk together only when the rectangle is smaller
        // than two of them), the edges stretch one way, the middle both.
        const glm::vec2 texSize(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()));
        // The sign lets a mirrored uvRect work: when u runs from 1 to 0 the step is negative, and
        // the borders are still measured inwards from both ends.
        const glm::vec2 uvPerPixel = glm::sign(uv1 - uv0) / texSize;
        glm::vec2 lo(sliceBorder.x, sliceBorder.y), hi(sliceBorder.z, sliceBorder.w);  // sprite pixels
        glm::vec2 loUnits = lo / pixelsPerUnit * s, hiUnits = hi / pixelsPerUnit * s;
        const glm::vec2 size(r.width, r.height);
        // Both borders shrink by one factor, so they meet and do not cross: 20 and 20 in a width
        // of 30 become 15 and 15.
        for (int axis = 0; axis < 2; ++axis) {
            const float sum = loUnits[axis] + hiUnits[axis];
            if (sum > size[axis] && sum > 0) {
                loUnits[axis] *= size[axis] / sum;
                hiUnits[axis] *= size[axis] / sum;
            }
        }
        const float xs[4] = {r.x, r.x + loUnits.x, r.x + r.width - hiUnits.x, r.x + r.width};
        const float ys[4] = {r.y, r.y + loUnits.y, r.y + r.height - hiUnits.y, r.y + r.height};
        const float us[4] = {uv0.x, uv0.x + lo.x * uvPerPixel.x, uv1.x - hi.x * uvPerPixel.x, uv1.x};
        const float vs[4] = {uv0.y, uv0.y + lo.y * uvPerPixel.y, uv1.y - hi.y * uvPerPixel.y, uv1.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                if (cell.width <= 0 || cell.height <= 0) continue;
                mesh.quad(tex, cell, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, col, shapeRect, shape, border);
            }
        }
        return;
    }
    mesh.quad(tex, r, uv0, uv1, col, shapeRect, shape, border);
}

// The layout is built from the other two, so fonts_ and atlas_ must be declared before it: members
// are initialised in declaration order.
UiText::UiText()
    : fonts_(std::make_unique<FontLibrary>()),
      atlas_(std::make_unique<GlyphAtlas>()),
      layout_(std::make_unique<TextLayout>(*fonts_, *atlas_)) {}

namespace {
unsigned g_languageVersion = 1;
}

UiText& UiText::instance() {
    static UiText t;
    return t;
}

// Existing layouts are not touched here; the raised count is how other code can tell that text
// laid out earlier is out of date.
void UiText::setLanguage(const std::string& code) {
    instance().fonts().setLanguage(code);
    ++g_languageVersion;
}

unsigned UiText::languageVersion() {
    return g_languageVersion;
}

TextLayoutSettings Text::settings(float pixelScale) const {
    TextLayoutSettings s;
    Rect r = rect().canvasRect();
    int px = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    s.style.pixelSize = px;
    s.style.language = language;
    s.boxWidth = r.width * pixelScale;
    s.boxHeight = r.height * pixelScale;
    s.wrap = wrap;
    s.align = alignment;
    s.naturalAlign = false;  // a widget's alignment is where the designer put it, in any script
    s.verticalAlign = verticalAlignment;
    s.autoSize = autoSize;
    // The full size is the upper limit, so auto-sizing only shrinks text.
    s.maxPixelSize = px;
    s.minPixelSize = std::max(1, static_cast<int>(std::lround(minSize * pixelScale)));
    if (autoSize) s.overflow = TextOverflow::Ellipsis;
    return s;
}

// Uses the same scale as populate(), so the result is in rendered pixels and not canvas units.
TextLayoutResult Text::measure() {
    float px = canvasScaleOf(gameObject()) * rect().drawScale();
    return UiText::instance().layout().measure(text, settings(px));
}

void Text::populate(UiMesh& mesh, float alpha) {
    if (text.empty()) return;
    Rect r = rect().canvasRect();
    if (r.width <= 0 || r.height <= 0) return;
    // Lay out in pixels so glyphs are rasterised at the size they are shown, then map back to canvas
    // units for the batch.
    float px = canvasScaleOf(gameObject()) * rect().drawScale();
    if (px <= 0) return;
    TextLayoutResult res = UiText::instance().layout().layout(text, settings(px));
    const GlyphAtlas& atlas = UiText::instance().atlas();
    float page = static_cast<float>(atlas.pageSize());
    glm::vec4 col = tinted(color, alpha);
    glm::vec4 shadowCol = tinted(shadowColor, alpha * color.a);
    float inv = 1.0f / px;
    glm::vec4 glyphShape(0, 0, 1, 1);
    // Pass 0 adds the shadow and pass 1 the text, so the shadow comes first within each batch.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        // One and a half pixels right and down, growing above 28 pixels: text of 56 gets 3.
        glm::vec2 off =
            pass == 0 ? glm::vec2(1.5f, -1.5f) * inv * std::max(1.0f, px * fontSize / 28.0f) : glm::vec2(0);
        for (const TextQuad& q : res.quads) {
            // Flips y: in a rectangle at 0 and 40 high, with px 2, a quad at y 10 and 20 high
            // lands at 40 - 15 = 25 and reaches up to 35.
            Rect g{r.x + q.x * inv + off.x, r.y + r.height - (q.y + q.height) * inv + off.y, q.width * inv,
                   q.height * inv};
            glm::vec2 uv0(q.atlasX / page, (q.atlasY + q.atlasHeight) / page);
            glm::vec2 uv1((q.atlasX + q.atlasWidth) / page, q.atlasY / page);
            glm::vec4 c = pass == 0 ? shadowCol
                                    : glm::vec4(q.colour.r * col.r, q.colour.g * col.g, q.colour.b * col.b,
                                                q.colour.a * col.a);
            mesh.quad(UiTextureRef{nullptr, q.page}, g, uv0, uv1, c, g, glyphShape);
        }
    }
}

}  // namespace wb
