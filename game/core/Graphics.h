// Graphics quality: the stored level 0..3, applied as render scale, HDR and post-processing profile.
// It sits on the persistent object beside MasterController. The renderer is per scene, so the level is
// applied again to every scene that loads.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/PostProcessor.h"

namespace wb {
class Scene;
}

/// The render settings the graphics level decides; one set for the whole application.
struct RenderPipelineSettings {
    float renderScale = 1.0f;  ///< fraction of the screen resolution the 3D scene uses
    bool hdr = false;          ///< draw the scene in half-float colour
    wb::PostProfile postProfile = wb::PostProfile::Low;  ///< profile of the scene's post-processing volume
};

/// Quality level, its storage and its application.
class Graphics : public wb::Component {
  public:
    /// Quality level 0..3 (values beyond are kept and rendered as the nearest end); 1 before loading.
    static inline int _graphicsLevel = 1;
    /// The device's shader capability level is at least 35 (OpenGL ES 3.0 class).
    static inline bool GLES3 = false;
    /// The render pipeline's settings as last applied.
    static inline RenderPipelineSettings renderPipeline;
    /// Where the shader capability level comes from; empty asks the graphics device (30 without one).
    static inline std::function<int()> shaderLevelSource;
    /// Where the renderer's name comes from; empty asks the graphics device ("" without one).
    static inline std::function<std::string()> rendererNameSource;

    /// Shader capability level of OpenGL ES 3.0-class hardware.
    static constexpr int kGles3ShaderLevel = 35;

    /// Post-processing profile of the low levels (designer).
    wb::PostProfile _lowPerfProfile = wb::PostProfile::Low;
    /// Post-processing profile of the high levels (designer).
    wb::PostProfile _highSpecfProfile = wb::PostProfile::High;

    /// Reads the device level, frame rate, screen sleep, "Version" and "Resolution", then applies. On a
    /// software renderer the level starts at 0 unless the player chose one ("GraphicsOverride" is set).
    void awake() override;
    /// Stops following scene loads.
    void onDestroy() override;

    /// Applies _graphicsLevel to the render settings, stores it under "Resolution" and saves.
    void ChangeGraphics();
    /// What a menu's graphics button does: next level (0 after pipCount - 1), apply, and copy the stored
    /// "Resolution" into "GraphicsOverride", saving after each write.
    void StepGraphicsLevel(int pipCount);

    /// The shader capability level now (see shaderLevelSource).
    static int ShaderLevel();
    /// True for a renderer that draws on the processor (llvmpipe, softpipe, SwiftShader and the like).
    static bool IsSoftwareRenderer(const std::string& rendererName);
    /// Cube-face size of the starfield the current level needs: the low levels draw the scene at half
    /// scale, so half the texels do (512 up to level 1, 768 at level 2, 1024 above).
    static int StarfieldFaceSize();
    /// Writes renderPipeline into a scene's renderer, if the scene has one.
    static void ApplyToScene(wb::Scene& scene);

  private:
    wb::EventToken sceneLoadedToken_ = 0;
};
