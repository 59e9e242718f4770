// The scene's renderer: draws the scene from its main camera into an offscreen target at the render
// scale (HDR when on), post-processes it to the output at full size, draws the overlays (interface) on
// top, and presents.
//
// Order of a frame: clear (sky or colour) -> opaque (front to back) -> sky -> transparent (back to front)
// -> additive (back to front) -> post-processing (profile) -> overlays -> screenshot -> present.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/CubeMap.h"
#include "engine/render/PostProcessor.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screenshot.h"

namespace wb {

class Camera;
class Light;
class MeshRenderer;
class Skybox;

/// Per-scene renderer; made on demand by scene.system<RenderSystem>(). A scene with neither a camera nor
/// an overlay draws nothing (so the persistent scene never wipes the active scene's frame); one with
/// overlays but no camera draws them over black. Register overlays with the active scene's system.
class RenderSystem : public SceneSystem {
  public:
    /// Overlay callback: called with the output size in pixels, the window framebuffer bound, depth test off.
    using Overlay = std::function<void(int width, int height)>;

    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    /// Draws and presents one frame.
    void render() override;
    /// Runs after every other system.
    int order() const override { return 1000; }

    /// Fraction of the output size the 3D scene is drawn at, clamped to 0.5..1.
    void setRenderScale(float scale);
    /// The render scale.
    float renderScale() const { return renderScale_; }
    /// Draws the scene into a half-float target (when the device can) so bright values survive to bloom.
    void setHdr(bool on) { hdr_ = on; }
    /// True when HDR was asked for.
    bool hdr() const { return hdr_; }
    /// Chooses the post-processing profile.
    void setPostProfile(PostProfile profile) { profile_ = profile; }
    /// The post-processing profile.
    PostProfile postProfile() const { return profile_; }
    /// Tunables of the high profile.
    PostSettings& postSettings() { return postSettings_; }

    /// Ambient light added to every lit surface.
    void setAmbientColor(const Color& c) { ambient_ = c; }
    /// The ambient light.
    const Color& ambientColor() const { return ambient_; }
    /// The sky drawn behind cameras that clear to the skybox (null: their background colour).
    void setSkybox(std::shared_ptr<CubeMap> sky);
    /// The sky.
    const std::shared_ptr<CubeMap>& skybox() const { return sky_; }

    /// Adds a gravitational lens the high profile bends the frame round (see PostLens); returns an id for
    /// setLens and removeLens. A lens of einstein 0 bends nothing.
    int addLens(const PostLens& lens = PostLens());
    /// Moves or resizes a lens; unknown ids are ignored.
    void setLens(int id, const PostLens& lens);
    /// Removes a lens; unknown ids are ignored.
    void removeLens(int id);
    /// The lenses of the next frame, in the order added.
    std::vector<PostLens> lenses() const;

    /// Adds an overlay drawn after post-processing at full resolution; returns an id for removeOverlay.
    int addOverlay(Overlay overlay);
    /// Removes an overlay; unknown ids are ignored.
    void removeOverlay(int id);

    /// Fixes the output size (otherwise the device's drawable size is used each frame).
    void setOutputSize(int width, int height);
    /// Whether render() swaps the window at the end (tests turn it off to read the frame back).
    void setPresent(bool present) { present_ = present; }
    /// Writes the next finished frame (with overlays) to a PNG file.
    void requestScreenshot(std::string filePath) { screenshotPath_ = std::move(filePath); }
    /// Reads the finished frame back (valid after render() while presenting is off, or before the swap).
    PixelImage captureFrame() const;

    /// The camera this scene draws from: its enabled camera tagged "MainCamera", else its first enabled one.
    Camera* mainCamera() const;
    /// The offscreen scene target of the last frame (null before the first).
    const RenderTarget* sceneTarget() const { return sceneTarget_.get(); }
    /// The post-processor of the last frame (tests look at its bloom levels); null before the first.
    const PostProcessor* postProcessor() const { return post_.get(); }
    /// Draw calls issued by the last frame's 3D pass.
    int drawCalls() const { return drawCalls_; }
    /// Output width of the last frame.
    int outputWidth() const { return outputW_; }
    /// Output height of the last frame.
    int outputHeight() const { return outputH_; }

    /// Engine use: MeshRenderer registration (onEnable / onDisable).
    void addRenderer(MeshRenderer* r);
    /// Engine use.
    void removeRenderer(MeshRenderer* r);
    /// Engine use: Camera registration.
    void addCamera(Camera* c);
    /// Engine use.
    void removeCamera(Camera* c);
    /// Engine use: Light registration.
    void addLight(Light* l);
    /// Engine use.
    void removeLight(Light* l);

  private:
    void setFrameGlobals(const Camera& camera);
    void finishFrame(class GraphicsDevice& device);
    void drawScene(const Camera& camera);

    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<std::pair<int, Overlay>> overlays_;
    int nextOverlay_ = 1;
    std::vector<std::pair<int, PostLens>> lenses_;
    int nextLens_ = 1;

    float renderScale_ = 1.0f;
    bool hdr_ = false;
    PostProfile profile_ = PostProfile::Low;
    Color ambient_ = Color(0.08f, 0.1f, 0.15f, 1.0f);
    bool present_ = true;
    int fixedW_ = 0, fixedH_ = 0;
    int outputW_ = 0, outputH_ = 0;
    int drawCalls_ = 0;
    std::string screenshotPath_;

    PostSettings postSettings_;
    std::shared_ptr<CubeMap> sky_;
    unsigned int generation_ = 0;
    std::unique_ptr<RenderTarget> sceneTarget_;
    std::unique_ptr<PostProcessor> post_;
    std::unique_ptr<Skybox> skybox_;
};

}  // namespace wb
