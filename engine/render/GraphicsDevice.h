// The window and its OpenGL ES 3.0 context. One device exists at a time; every other render object
// assumes the device's context is current on the calling (main) thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace wb {

/// How to open the window and its context.
struct GraphicsDeviceSettings {
    std::string title;      ///< window title (the game's name)
    int width = 1280;       ///< window width in screen coordinates
    int height = 720;       ///< window height in screen coordinates
    bool hidden = false;    ///< headless use: no visible window, drawable of exactly width x height
    bool resizable = true;  ///< let the user resize the visible window
    bool highDpi = true;    ///< ask for a drawable at the display's full pixel density
    bool vsync = true;      ///< sync swaps to the display (ignored for hidden windows)
};

/// Owns the SDL window and its GLES 3.0 context and reports what the hardware can do.
class GraphicsDevice {
  public:
    /// Opens the window and context; logs the reason and returns null on failure.
    static std::unique_ptr<GraphicsDevice> create(const GraphicsDeviceSettings& settings = {});
    /// The live device, or null when none is open.
    static GraphicsDevice* current();
    /// A number that changes whenever a context opens or closes; GL objects remember it so one that
    /// outlives its context does not delete names in a newer one, and caches know to start afresh.
    static unsigned int contextGeneration();

    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    /// The SDL window (owned by the device).
    SDL_Window* window() const { return window_; }
    /// Width of the drawable in pixels (differs from the window size on high-DPI screens).
    int drawableWidth() const;
    /// Height of the drawable in pixels.
    int drawableHeight() const;

    /// The GL_RENDERER string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& rendererName() const { return renderer_; }
    /// The GL_VERSION string.
    const std::string& versionString() const { return version_; }
    /// True when the context exposes the named extension.
    bool hasExtension(std::string_view name) const;
    /// True when RGBA16F textures can be rendered to (EXT_color_buffer_half_float or _float).
    bool supportsHalfFloatTargets() const { return halfFloatTargets_; }

    /// Engine shader capability number: 35 for a GLES 3.0-class context, 30 for a 2.0-class one,
    /// or the override when one is set.
    int shaderLevel() const { return shaderLevelOverride_ > 0 ? shaderLevelOverride_ : shaderLevel_; }
    /// Pretends a different shader level (from the command line); 0 or less restores the detected one.
    void setShaderLevelOverride(int level) { shaderLevelOverride_ = level; }

    /// Turns vsync on or off; returns false when the driver refuses.
    bool setVsync(bool on);
    /// Presents the back buffer.
    void swap();

  private:
    GraphicsDevice() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string renderer_;
    std::string version_;
    std::vector<std::string> extensions_;
    int shaderLevel_ = 30;
    int shaderLevelOverride_ = 0;
    bool halfFloatTargets_ = false;
    bool ownsVideoSubsystem_ = false;
};

}  // namespace wb
