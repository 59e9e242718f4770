/*
 * Draws a scene once per call of render(). Renderers, cameras and lights register themselves as
 * borrowed pointers, and each frame walks those lists afresh. render() picks the camera, sizes the
 * offscreen target and clears it, then setFrameGlobals() publishes camera and light values that
 * drawScene() relies on while it culls, sorts and draws. The post-processor then takes the
 * target's colour texture, and finishFrame() adds overlays, takes a screenshot if one was asked
 * for and swaps. GL objects are tied to the context generation and rebuilt when it changes.
 */
#include "engine/render/RenderSystem.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"

namespace wb {
namespace {

// Interned once: these are set for every frame or every draw.
struct GlobalIds {
    int objectToWorld = Shader::propertyToId("wb_ObjectToWorld");
    int worldToObject = Shader::propertyToId("wb_WorldToObject");
    int matrixVP = Shader::propertyToId("wb_MatrixVP");
    int cameraPos = Shader::propertyToId("wb_CameraPos");
    int time = Shader::propertyToId("wb_Time");
    int sunDir = Shader::propertyToId("wb_SunDir");
    int sunColor = Shader::propertyToId("wb_SunColor");
    int ambient = Shader::propertyToId("wb_Ambient");
    int pointPos = Shader::propertyToId("wb_PointLightPos");
    int pointColor = Shader::propertyToId("wb_PointLightColor");
    int pointCount = Shader::propertyToId("wb_PointLightCount");
};

// Built on the first call. Property ids are never withdrawn or renumbered, so one copy serves
// every scene and outlives any GL context.
const GlobalIds& ids() {
    static const GlobalIds g;
    return g;
}

// One submesh queued for one frame. The pointers are borrowed from the renderer, so an item must
// not outlive drawScene(); the submeshes of one renderer share the same distance and model.
struct DrawItem {
    MeshRenderer* renderer;
    const Material* material;
    int subMesh;
    float distance;
    glm::mat4 model;
};

// Planes of the view frustum from a GL view-projection matrix (Gribb and Hartmann), as (normal, d).
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    std::array<glm::vec4, 6> p;
    // glm indexes the column first, so row 0 has to be gathered across the four columns.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A clip-space point is inside when -w <= x <= w. Row 3 plus row 0 gives w + x >= 0, the left
    // plane, and row 3 minus row 0 the right one, so the normals point into the frustum. The y and
    // z rows work the same way.
    p[0] = r3 + r0;
    p[1] = r3 - r0;
    p[2] = r3 + r1;
    p[3] = r3 - r1;
    p[4] = r3 + r2;
    p[5] = r3 - r2;
    for (auto& plane : p)
        plane /= glm::length(glm::vec3(plane));
    return p;
}

// Conservative test: a box is dropped only when it lies wholly behind one plane, so a box outside
// near a frustum corner can still pass and be drawn.
bool boxVisible(const std::array<glm::vec4, 6>& planes, const Bounds& b) {
    for (const auto& plane : planes) {
        const glm::vec3 n(plane);
        // Half the box's size as seen along the normal. Extents (1, 2, 3) with normal (0.6, 0,
        // 0.8) give 0.6 + 0 + 2.4 = 3, so the box is out once its centre is more than 3 behind the
        // plane.
        const float r =
            std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        if (glm::dot(n, b.center) + plane.w < -r) return false;
    }
    return true;
}

// Removing an item that is not in the list changes nothing, and the rest keep their order, which
// mainCamera() depends on.
void eraseOne(auto& list, auto* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

RenderSystem::RenderSystem(Scene& scene) : SceneSystem(scene) {}

// Defined here because the header only forward-declares Skybox, and destroying its unique_ptr
// needs the full type.
RenderSystem::~RenderSystem() = default;

void RenderSystem::setRenderScale(float scale) {
    // A scale of 0.3 becomes 0.5 and 2 becomes 1.
    renderScale_ = std::clamp(scale, 0.5f, 1.0f);
}

void RenderSystem::setSkybox(std::shared_ptr<CubeMap> sky) {
    sky_ = std::move(sky);
}

// Ids count up from 1 and are not reused after a removal, so an old id cannot hit a newer overlay.
// Overlays are drawn in the order added.
int RenderSystem::addOverlay(Overlay overlay) {
    overlays_.emplace_back(nextOverlay_, std::move(overlay));
    return nextOverlay_++;
}

void RenderSystem::removeOverlay(int id) {
    overlays_.erase(
        std::remove_if(overlays_.begin(), overlays_.end(), [id](const auto& o) { return o.first == id; }),
        overlays_.end());
}

// Each axis is judged by itself: zero or less means the device's size for that axis. The change
// shows at the next render().
void RenderSystem::setOutputSize(int width, int height) {
    fixedW_ = width;
    fixedH_ = height;
}

// A second registration is ignored, otherwise the renderer would be drawn twice. The pointer is
// not owned, so it must be removed before the object goes away.
void RenderSystem::addRenderer(MeshRenderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}
void RenderSystem::removeRenderer(MeshRenderer* r) {
    eraseOne(renderers_, r);
}
void RenderSystem::addCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::removeCamera(Camera* c) {
    eraseOne(cameras_, c);
}
void RenderSystem::addLight(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::removeLight(Light* l) {
    eraseOne(lights_, l);
}

// Registration order settles ties: the first tagged camera wins, and without a tagged one the
// first in the list. Null when none is registered.
Camera* RenderSystem::mainCamera() const {
    for (Camera* c : cameras_) {
        if (c->gameObject().compareTag("MainCamera")) return c;
    }
    return cameras_.empty() ? nullptr : cameras_.front();
}

// Uses the size stored by the last render(), so before the first one the image is 0 x 0.
PixelImage RenderSystem::captureFrame() const {
    return Screenshot::capture(outputW_, outputH_, 0);
}

// Globals are process-wide, so another scene's values may still be in them; everything here is
// written anew before drawScene().
void RenderSystem::setFrameGlobals(const Camera& camera) {
    const GlobalIds& g = ids();
    Shader::setGlobal(g.matrixVP, ShaderValue::ofMatrix(camera.viewProjectionMatrix()));
    Shader::setGlobal(g.cameraPos, ShaderValue::ofVector(glm::vec4(camera.transform().position(), 1.0f)));
    Shader::setGlobal(g.time, ShaderValue::ofVector(glm::vec4(static_cast<float>(Time::time()),
                                                              Time::deltaTime(), 0.0f, 0.0f)));
    Shader::setGlobal(g.ambient, ShaderValue::ofVector(ambient_.vec()));

    // The sun is the brightest directional light; point lights nearest the camera win the four slots.
    const Light* sun = nullptr;
    std::vector<const Light*> points;
    for (const Light* l : lights_) {
        if (l->type() == LightType::Directional) {
            // The strict comparison keeps the light registered first when two are equally bright.
            if (!sun || l->intensity() > sun->intensity()) sun = l;
        } else {
            points.push_back(l);
        }
    }
    // With no directional light the direction stays a usable unit vector, and the zero colour
    // cancels the sun.
    glm::vec4 sunDir(0.0f, 1.0f, 0.0f, 0.0f), sunColor(0.0f);
    if (sun) {
        // Forward is the way the light travels; negated, it points from a surface to the light.
        sunDir = glm::vec4(-sun->transform().forward(), 0.0f);
        sunColor = glm::vec4(glm::vec3(sun->color().vec()) * sun->intensity(), 1.0f);
    }
    Shader::setGlobal(g.sunDir, ShaderValue::ofVector(sunDir));
    Shader::setGlobal(g.sunColor, ShaderValue::ofVector(sunColor));

    const glm::vec3 eye = camera.transform().position();
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return glm::distance(a->transform().position(), eye) < glm::distance(b->transform().position(), eye);
    });
    const int count = std::min<int>(4, static_cast<int>(points.size()));
    // All four slots are sent even when fewer are filled, so zeros replace lights left over from
    // an earlier frame. With six point lights the nearest four are kept and count is 4.
    glm::vec4 pos[4] = {}, color[4] = {};
    for (int i = 0; i < count; ++i) {
        // The fourth component carries the light's range.
        pos[i] = glm::vec4(points[static_cast<size_t>(i)]->transform().position(),
                           points[static_cast<size_t>(i)]->range());
        color[i] = glm::vec4(glm::vec3(points[static_cast<size_t>(i)]->color().vec()) *
                                 points[static_cast<size_t>(i)]->intensity(),
                             1.0f);
    }
    Shader::setGlobal(g.pointPos, ShaderValue::ofVectors(pos, 4));
    Shader::setGlobal(g.pointColor, ShaderValue::ofVectors(color, 4));
    Shader::setGlobal(g.pointCount, ShaderValue::ofInt(count));
}

// Expects the target to be bound and cleared and the frame globals to be set. Leaves front face,
// depth writes and blending at fixed values for the passes after it.
void RenderSystem::drawScene(const Camera& camera) {
    const glm::mat4 viewProj = camera.viewProjectionMatrix();
    const auto planes = frustumPlanes(viewProj);
    const glm::vec3 eye = camera.transform().position();
    std::vector<DrawItem> opaque, transparent, additive;
    for (MeshRenderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->vertexCount() == 0) continue;
        // The mask holds one bit per layer: layer 3 is drawn when bit value 8 is set.
        if (!(camera.cullingMask() & (1u << r->gameObject().layer()))) continue;
        const Bounds world = r->worldBounds();
        if (!boxVisible(planes, world)) continue;
        const glm::mat4 model = r->transform().localToWorldMatrix();
        const float distance = glm::distance(world.center, eye);
        const auto& materials = r->sharedMaterials();
        // Submeshes and materials pair up by index, and the surplus of either is left out: three
        // submeshes with two materials draw two.
        const int subMeshes = std::min<int>(r->mesh()->subMeshCount(), static_cast<int>(materials.size()));
        for (int s = 0; s < subMeshes; ++s) {
            const Material* m = materials[static_cast<size_t>(s)].get();
            if (!m || !m->shader()) continue;
            DrawItem item{r, m, s, distance, model};
            switch (m->queue()) {
                case RenderQueue::Opaque:
                    opaque.push_back(item);
                    break;
                case RenderQueue::Transparent:
                    transparent.push_back(item);
                    break;
                case RenderQueue::Additive:
                    additive.push_back(item);
                    break;
            }
        }
    }
    // Opaque: group by program to save state changes, nearest first inside a group to save fill.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // Sorting by shader address only serves to put equal programs side by side; which program
        // comes first does not matter.
        if (a.material->shader().get() != b.material->shader().get())
            return a.material->shader().get() < b.material->shader().get();
        return a.distance < b.distance;
    });
    auto backToFront = [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; };
    // Blending depends on order, so the farthest goes first. The stable sort keeps items at equal
    // distance, such as the submeshes of one renderer, in the order they were queued, so they do
    // not swap between frames.
    std::stable_sort(transparent.begin(), transparent.end(), backToFront);
    std::stable_sort(additive.begin(), additive.end(), backToFront);

    const GlobalIds& g = ids();
    auto drawList = [&](const std::vector<DrawItem>& items) {
        for (const DrawItem& item : items) {
            // Set before apply(), so the matrices of this item are the current globals when its
            // material is applied.
            Shader::setGlobal(g.objectToWorld, ShaderValue::ofMatrix(item.model));
            Shader::setGlobal(g.worldToObject, ShaderValue::ofMatrix(glm::inverse(item.model)));
            if (!item.material->apply()) continue;
            // A mirrored transform turns clockwise triangles anticlockwise on screen.
            glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
            item.renderer->mesh()->draw(item.subMesh);
            // Skipped items and the sky are not counted.
            ++drawCalls_;
        }
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    drawList(opaque);
    // The sky must be in place before the blended lists, which mix with whatever is behind them.
    if (camera.clearFlags() == CameraClear::Skybox && sky_) {
        skybox_->setCubeMap(sky_);
        skybox_->draw(camera.viewMatrix(), camera.projectionMatrix());
    }
    drawList(transparent);
    drawList(additive);
    glFrontFace(GL_CCW);
    // Depth writes must be back on, because glClear leaves the depth buffer alone while they are
    // off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Early returns leave the draw count at 0 and swap nothing.
void RenderSystem::render() {
    drawCalls_ = 0;
    Camera* camera = mainCamera();
    // With neither a camera nor an overlay this scene has nothing to show, and must not wipe the frame
    // another scene draws.
    if (!camera && overlays_.empty()) return;
    GraphicsDevice* device = GraphicsDevice::current();
    outputW_ = fixedW_ > 0 ? fixedW_ : (device ? device->drawableWidth() : 0);
    outputH_ = fixedH_ > 0 ? fixedH_ : (device ? device->drawableHeight() : 0);
    // With no device both sizes fall to 0 unless fixed, so the device is tested as well.
    if (!device || outputW_ <= 0 || outputH_ <= 0) return;
    if (!camera) {
        // An interface-only scene: a black backdrop under its overlays.
        RenderTarget::bindDefault(outputW_, outputH_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        finishFrame(*device);
        return;
    }
    // Takes the full output size, not the scaled one, and comes before the camera's matrices are
    // read.
    camera->setPixelSize(outputW_, outputH_);
    // GL objects are made here, not at construction, so scenes work headless with no context at all.
    if (!post_ || generation_ != GraphicsDevice::contextGeneration()) {
        // Everything made in a closed context is replaced together. Dropping the old target issues
        // no GL deletes, since its generation no longer matches.
        post_ = std::make_unique<PostProcessor>();
        skybox_ = std::make_unique<Skybox>();
        sceneTarget_.reset();
        generation_ = GraphicsDevice::contextGeneration();
    }
    post_->settings() = postSettings_;
    // Overwrites any lenses placed in postSettings(); addLens() and setLens() are the way in.
    post_->settings().lenses = lenses();

    // A 1920 x 1080 output at scale 0.75 gives a 1440 x 810 target; neither side falls below 1.
    const int sceneW = std::max(1, static_cast<int>(std::lround(outputW_ * renderScale_)));
    const int sceneH = std::max(1, static_cast<int>(std::lround(outputH_ * renderScale_)));
    // Support is checked here as well as in RenderTarget. Otherwise a fallback to RGBA8 would
    // never match the wanted format, and the target would be rebuilt every frame.
    const TextureFormat wanted =
        hdr_ && device->supportsHalfFloatTargets() ? TextureFormat::RGBA16F : TextureFormat::RGBA8;
    if (!sceneTarget_ || sceneTarget_->format() != wanted) {
        sceneTarget_ = std::make_unique<RenderTarget>(sceneW, sceneH, wanted, true);
    } else {
        sceneTarget_->resize(sceneW, sceneH);
    }

    sceneTarget_->bind();
    const Color bg = camera->backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDepthMask(GL_TRUE);
    // DepthOnly keeps whatever colour the target already holds.
    glClear((camera->clearFlags() == CameraClear::DepthOnly ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT |
            GL_STENCIL_BUFFER_BIT);
    setFrameGlobals(*camera);
    drawScene(*camera);

    post_->process(*sceneTarget_->color(), profile_, 0, outputW_, outputH_);
    finishFrame(*device);
}

// Ends both paths of render(). Rebinds the window framebuffer and turns depth test and culling
// off, as overlays expect, whatever ran before.
void RenderSystem::finishFrame(GraphicsDevice& device) {
    RenderTarget::bindDefault(outputW_, outputH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Overlays may add or remove overlays while drawing; walk a copy.
    const auto overlays = overlays_;
    // An overlay removed during this walk is still called this frame, and one added is first
    // called in the next.
    for (const auto& [id, overlay] : overlays)
        overlay(outputW_, outputH_);

    // Read before the swap, after which the back buffer's content is undefined. The path is
    // cleared even if writing fails, so one request makes one attempt.
    if (!screenshotPath_.empty()) {
        Screenshot::writePng(captureFrame(), screenshotPath_);
        screenshotPath_.clear();
    }
    if (present_) device.swap();
}

int RenderSystem::addLens(const PostLens& lens) {
    const int id = nextLens_++;
    lenses_.emplace_back(id, lens);
    return id;
}

void RenderSystem::setLens(int id, const PostLens& lens) {
    for (auto& [lensId, l] : lenses_)
        if (lensId == id) l = lens;
}

void RenderSystem::removeLens(int id) {
    lenses_.erase(
        std::remove_if(lenses_.begin(), lenses_.end(), [id](const auto& l) { return l.first == id; }),
        lenses_.end());
}

// Lenses with einstein 0 are left out but stay registered, so setLens() can switch one on again
// under the same id.
std::vector<PostLens> RenderSystem::lenses() const {
    std::vector<PostLens> out;
    out.reserve(lenses_.size());
    for (const auto& [id, l] : lenses_)
        if (l.einstein > 0.0f) out.push_back(l);
    return out;
}

}  // namespace wb
