/*
 * Turns the active canvases of a scene into textured quads and draws them over the default
 * framebuffer. A recursive walk of each canvas's hierarchy asks its graphics for meshes, carrying
 * group alpha and mask clips downwards, and collect appends the results to one shared vertex list
 * with a command list per canvas. Once the vertices are gathered, render makes sure the GL objects
 * belong to the current context, uploads changed glyph pages, fills the buffers and issues the
 * commands in canvas order. Four consecutive vertices make one quad, a layout that the index
 * buffer and the offset arithmetic both rely on.
 */
#include "engine/ui/UiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Widgets.h"

namespace wb {
namespace {

// Canvas units are multiplied by uScale to span 0 to 2, then shifted by -1 into clip space, with y
// pointing up. The attribute locations must match the table in ensureGl.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aBorder;
uniform vec2 uScale;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vShape;
out vec4 vBorder;
void main() {
    vUv = aUv; vColour = aColour; vLocal = aLocal; vHalf = aHalf; vShape = aShape; vBorder = aBorder;
    gl_Position = vec4(aPos * uScale - 1.0, 0.0, 1.0);
}
)";

// vShape.w above 0.5 marks a glyph quad, whose red channel is coverage that scales the vertex
// alpha; otherwise the texel multiplies the colour. vShape.x is the corner radius, limited to the
// smaller half size, so half sizes of 50 by 20 turn a radius of 30 into 20. d is the signed
// distance to the rounded outline, negative inside, and fwidth makes its soft edge about a pixel
// wide at any scale. vShape.y is the border width: pixels nearer the outline than that take
// vBorder.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vShape;
in vec4 vBorder;
out vec4 fragColour;
void main() {
    vec4 t = texture(uTex, vUv);
    vec4 c = vShape.w > 0.5 ? vec4(vColour.rgb, vColour.a * t.r) : vColour * t;
    float r = min(vShape.x, min(vHalf.x, vHalf.y));
    float bw = vShape.y;
    if (r > 0.0 || bw > 0.0) {
        vec2 q = abs(vLocal) - vHalf + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        float aa = max(fwidth(d), 1e-3);
        float inside = 1.0 - smoothstep(-aa, aa, d);
        if (bw > 0.0) {
            float inner = 1.0 - smoothstep(-aa, aa, d + bw);
            c = vec4(mix(vBorder.rgb, c.rgb, inner), mix(vBorder.a, c.a, inner));
        }
        c.a *= inside;
    }
    if (c.a <= 0.002) discard;
    fragColour = c;
}
)";

// A failed compile is logged, with the driver's message cut to fit the buffer, and the shader name
// is returned either way.
unsigned compile(unsigned type, const char* src) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("interface shader: ") + log);
    }
    return s;
}

// Visits an object before its children and siblings in child order, so later graphics blend over
// earlier ones. Alpha and clip are passed by value, which keeps a change made for one subtree from
// reaching its siblings.
void walk(GameObject& g, float parentAlpha, Rect clip, bool clipped, float pxScale,
          const std::function<void(Graphic&, float, Rect, bool)>& emit) {
    if (!g.activeInHierarchy()) return;
    float alpha = parentAlpha;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group with ignoreParentGroups starts
    // again from its own alpha.
    if (auto* cg = g.getComponent<CanvasGroup>(); cg && cg->enabled())
        alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
    // Ends the whole subtree, so neither graphics nor layouts below a faded-out group are
    // processed.
    if (alpha <= 0.001f) return;
    for (auto& c : g.components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get());
            gr && gr->isActiveAndEnabled() && !gr->destroyPending())
            emit(*gr, alpha, clip, clipped);
    // The mask is applied after this object's own graphics were emitted, so it limits the children
    // and not the object itself.
    if (auto* m = g.getComponent<Mask>(); m && m->enabled()) {
        Rect r = rectOf(g).canvasRect();
        // Clips are kept in pixels because the scissor test needs them so; at scale 2 a rectangle
        // at (10, 10) sized 100 by 50 becomes (20, 20) sized 200 by 100. Nested masks intersect.
        Rect px{r.x * pxScale, r.y * pxScale, r.width * pxScale, r.height * pxScale};
        clip = clipped ? clip.intersect(px) : px;
        clipped = true;
    }
    // Layouts settle before their children are drawn.
    if (auto* lg = g.getComponent<LayoutGroup>(); lg && lg->isActiveAndEnabled()) lg->layout();
    for (Transform* ch : g.transform().children())
        walk(ch->gameObject(), alpha, clip, clipped, pxScale, emit);
}

}  // namespace

UiRenderer::UiRenderer(Scene& scene) : SceneSystem(scene) {}

UiRenderer::~UiRenderer() {
    // GL names mean something only in the context that made them. If that context has been
    // replaced, the same numbers may belong to other objects, so nothing is deleted; generation 0
    // means nothing was created.
    if (glGeneration_ != 0 && glGeneration_ == GraphicsDevice::contextGeneration() &&
        GraphicsDevice::current()) {
        glDeleteProgram(program_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        for (auto& t : glyphTextures_)
            glDeleteTextures(1, &t.id);
    }
}

// Appends to both lists without clearing them, and a command's first index counts from the start
// of the shared vertex list. The caller passes a fresh command list per canvas, since a batch must
// not span two canvases with different scales.
void UiRenderer::collect(Canvas& canvas, std::vector<UiVertex>& vertices,
                         std::vector<Command>& commands) const {
    float f = canvas.scaleFactor();
    walk(canvas.gameObject(), 1.0f, Rect{}, false, f, [&](Graphic& g, float alpha, Rect clip, bool clipped) {
        UiMesh mesh;
        g.populate(mesh, alpha);
        Rect c = clipped ? clip : Rect{};
        // An empty intersection has to stop here: a clip of zero width in a command means no
        // clipping, so the graphic would otherwise be drawn in full.
        if (clipped && (c.width <= 0 || c.height <= 0)) return;
        for (auto& b : mesh.batches) {
            if (b.vertices.empty()) continue;
            // Only the latest command is compared. Joining an earlier one with the same texture
            // would change the draw order, and its vertices would no longer be contiguous.
            bool merge = !commands.empty() && commands.back().texture == b.texture &&
                         commands.back().clip.x == c.x && commands.back().clip.y == c.y &&
                         commands.back().clip.width == c.width && commands.back().clip.height == c.height;
            if (!merge) commands.push_back({b.texture, c, static_cast<int>(vertices.size()), 0});
            vertices.insert(vertices.end(), b.vertices.begin(), b.vertices.end());
            commands.back().count += static_cast<int>(b.vertices.size());
        }
    });
}

void UiRenderer::ensureGl() {
    unsigned gen = GraphicsDevice::contextGeneration();
    // Runs its body on first use and again whenever the context generation changes.
    if (glGeneration_ == gen && program_) return;
    glGeneration_ = gen;
    // The old texture names died with their context, so they are dropped without a delete;
    // uploadGlyphPages then recreates the pages from the atlas.
    glyphTextures_.clear();
    unsigned vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The shaders are attached to the program, so GL keeps them until the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    locScale_ = glGetUniformLocation(program_, "uScale");
    locTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array object records the index buffer binding and, for each attribute, the vertex
    // buffer bound at the time of the pointer call. It must therefore be bound first, and both
    // buffers before the attributes are set.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const int stride = sizeof(UiVertex);
    struct A {
        int loc, n;
        std::size_t off;
    };
    // Each entry is shader location, number of floats and byte offset in UiVertex. A change to the
    // vertex struct or the shader inputs has to be mirrored here.
    for (A a : {A{0, 2, offsetof(UiVertex, pos)}, A{1, 2, offsetof(UiVertex, uv)},
                A{2, 4, offsetof(UiVertex, colour)}, A{3, 2, offsetof(UiVertex, local)},
                A{4, 2, offsetof(UiVertex, halfSize)}, A{5, 4, offsetof(UiVertex, shape)},
                A{6, 4, offsetof(UiVertex, border)}}) {
        glEnableVertexAttribArray(static_cast<GLuint>(a.loc));
        glVertexAttribPointer(static_cast<GLuint>(a.loc), a.n, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(a.off));
    }
    glBindVertexArray(0);
    // The new index buffer has no storage yet; zero makes render fill it before drawing.
    iboQuads_ = 0;
}

void UiRenderer::uploadGlyphPages() {
    GlyphAtlas& atlas = UiText::instance().atlas();
    int size = atlas.pageSize();
    // Adds a texture for each atlas page that has none, keeping the texture index equal to the
    // page index, which is how commands refer to it. The single red channel is what the fragment
    // shader reads as coverage.
    while (static_cast<int>(glyphTextures_.size()) < atlas.pageCount()) {
        GlyphTexture t;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glyphTextures_.push_back(t);
    }
    // Rows are tightly packed single bytes, so the default four-byte row alignment would misread
    // widths that are not multiples of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < atlas.pageCount(); ++i) {
        const AtlasPage& p = atlas.page(i);
        GlyphTexture& t = glyphTextures_[static_cast<std::size_t>(i)];
        // Versions keep unchanged pages from being sent again.
        if (t.version == p.version) continue;
        // A page may hold fewer rows than its full height: 262144 bytes at a width of 1024 upload
        // as 256 rows.
        int rows = static_cast<int>(p.pixels.size() / static_cast<std::size_t>(size));
        glBindTexture(GL_TEXTURE_2D, t.id);
        if (rows > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, rows, GL_RED, GL_UNSIGNED_BYTE, p.pixels.data());
        t.version = p.version;
        t.rows = rows;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void UiRenderer::render() {
    // Reset before the early returns, so a frame that draws nothing reports zero.
    drawCalls_ = quads_ = 0;
    if (!GraphicsDevice::current()) return;
    std::vector<Canvas*> canvases = scene().findObjectsOfType<Canvas>();
    if (canvases.empty()) return;
    // The stable sort keeps canvases of equal sortingOrder in the order they were found, so they
    // don't swap depth between frames because of the sort.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiVertex> vertices;
    std::vector<std::pair<Canvas*, std::vector<Command>>> lists;
    for (Canvas* c : canvases) {
        std::vector<Command> cmds;
        collect(*c, vertices, cmds);
        lists.emplace_back(c, std::move(cmds));
    }
    if (vertices.empty()) return;
    // Meshes are built before this point, so glyphs added to the atlas while building them are
    // uploaded before the draw calls that sample them.
    ensureGl();
    uploadGlyphPages();

    std::size_t quads = vertices.size() / 4;
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array object, so it is set again for the
    // upload.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // Indices follow the same pattern for any content, so the buffer is rebuilt only when it is
    // too small, with room for at least 1024 quads. Quad 1 gets 4, 5, 6, 4, 6, 7.
    if (quads > iboQuads_) {
        std::vector<std::uint32_t> idx;
        iboQuads_ = std::max<std::size_t>(quads, 1024);
        idx.reserve(iboQuads_ * 6);
        for (std::uint32_t q = 0; q < iboQuads_; ++q)
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                idx.push_back(q * 4 + k);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending keeps an opaque target opaque: source alpha 0.5
    // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform1i(locTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    auto white = Texture2D::white();
    for (auto& [canvas, cmds] : lists) {
        float f = canvas->scaleFactor();
        // Maps canvas units to clip space: with a scale factor of 2 on a 1920 pixel wide screen, x
        // = 480 becomes 480 * 4 / 1920 - 1 = 0, the centre.
        glUniform2f(locScale_, 2.0f * f / static_cast<float>(Screen::width()),
                    2.0f * f / static_cast<float>(Screen::height()));
        for (const Command& c : cmds) {
            if (c.clip.width > 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y),
                          static_cast<GLsizei>(c.clip.width + 0.5f),
                          static_cast<GLsizei>(c.clip.height + 0.5f));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // A glyph page takes precedence over a texture; a batch with neither uses white, which
            // leaves the vertex colour unchanged.
            if (c.texture.glyphPage >= 0 && c.texture.glyphPage < static_cast<int>(glyphTextures_.size()))
                glBindTexture(GL_TEXTURE_2D,
                              glyphTextures_[static_cast<std::size_t>(c.texture.glyphPage)].id);
            else if (c.texture.texture)
                c.texture.texture->bind(0);
            else
                white->bind(0);
            // Converts vertices to indices, six per four, and then to bytes: first 8 and count 4
            // draw 6 indices from index 12, byte 48.
            glDrawElements(GL_TRIANGLES, c.count / 4 * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(c.first / 4 * 6) * 4));
            ++drawCalls_;
        }
    }
    quads_ = static_cast<int>(quads);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // Depth writes must be on again, because a later clear of the depth buffer obeys this mask.
    glDepthMask(GL_TRUE);
}

}  // namespace wb
