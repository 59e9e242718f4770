#include "game/core/Graphics.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Prefs.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"

namespace {
constexpr const char* kResolutionKey = "Resolution";
constexpr const char* kVersionKey = "Version";
constexpr const char* kOverrideKey = "GraphicsOverride";
}  // namespace

int Graphics::ShaderLevel() {
    if (shaderLevelSource) return shaderLevelSource();
    // No context means no ES 3.0 features can be relied on.
    if (wb::GraphicsDevice* device = wb::GraphicsDevice::current()) return device->shaderLevel();
    return 30;
}

bool Graphics::IsSoftwareRenderer(const std::string& rendererName) {
    std::string name = rendererName;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "software"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

int Graphics::StarfieldFaceSize() {
    if (_graphicsLevel <= 1) return 512;
    return _graphicsLevel == 2 ? 768 : 1024;
}

void Graphics::awake() {
    // A duplicate persistent object is on its way out; the first one already applied everything.
    if (gameObject().destroyPending()) return;
    GLES3 = ShaderLevel() >= kGles3ShaderLevel;
    wb::Time::setTargetFrameRate(60);
    wb::Screen::setNeverSleep(true);
    const std::string stored = wb::Prefs::getString(kVersionKey);
    _graphicsLevel = wb::Prefs::getInt(kResolutionKey, GLES3 ? 2 : 1);
    // Drawing on the processor, every level above the lowest costs frames a second: start at the lowest
    // unless the player picked a level themselves.
    std::string renderer;
    if (rendererNameSource) {
        renderer = rendererNameSource();
    } else if (wb::GraphicsDevice* device = wb::GraphicsDevice::current()) {
        renderer = device->rendererName();
    }
    // So does a phone's browser, which shares the phone with the page and its own compositor.
    if ((IsSoftwareRenderer(renderer) || wb::AppInfo::isPhoneBrowser()) && !wb::Prefs::hasKey(kOverrideKey))
        _graphicsLevel = 0;
    const std::string version = wb::AppInfo::version();
    if (stored != version) {
        wb::Prefs::setString(kVersionKey, version);
        wb::Prefs::save();
    }
    if (sceneLoadedToken_ == 0)
        sceneLoadedToken_ = wb::SceneManager::sceneLoaded().add([](wb::Scene& s) { ApplyToScene(s); }, this);
    ChangeGraphics();
}

void Graphics::onDestroy() {
    if (sceneLoadedToken_ != 0) wb::SceneManager::sceneLoaded().remove(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
}

void Graphics::ChangeGraphics() {
    const int level = _graphicsLevel;
    if (level <= 1) {
        renderPipeline.renderScale = 0.5f;
        renderPipeline.postProfile = _lowPerfProfile;
        renderPipeline.hdr = false;
    } else {
        if (level == 2) renderPipeline.renderScale = 0.75f;
        if (level == 3) renderPipeline.renderScale = 1.0f;
        renderPipeline.postProfile = _highSpecfProfile;
        renderPipeline.hdr = true;
    }
    if (wb::Scene* active = wb::SceneManager::activeScene()) ApplyToScene(*active);
    wb::Prefs::setInt(kResolutionKey, _graphicsLevel);
    wb::Prefs::save();
}

void Graphics::StepGraphicsLevel(int pipCount) {
    _graphicsLevel += 1;
    if (_graphicsLevel >= pipCount) _graphicsLevel = 0;
    ChangeGraphics();
    wb::Prefs::setInt(kOverrideKey, wb::Prefs::getInt(kResolutionKey, _graphicsLevel));
    wb::Prefs::save();
}

void Graphics::ApplyToScene(wb::Scene& scene) {
    // Only a scene that already draws has a renderer; making one here would need a GL context.
    wb::RenderSystem* renderer = scene.findSystem<wb::RenderSystem>();
    if (!renderer) return;
    renderer->setRenderScale(renderPipeline.renderScale);
    renderer->setHdr(renderPipeline.hdr);
    renderer->setPostProfile(renderPipeline.postProfile);
}
