// The output surface as game code sees it: size in pixels, density and the safe area. The app keeps
// it up to date.
#pragma once

namespace wb {

/// Pixel rectangle (x, y from the bottom left, like screen positions).
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// The screen: drawable size in pixels, pixel density and the safe area.
class Screen {
  public:
    /// Drawable width in pixels.
    static int width() { return width_; }
    /// Drawable height in pixels.
    static int height() { return height_; }
    /// Dots per inch (96 when unknown).
    static float dpi() { return dpi_; }
    /// The part of the screen free of notches and rounded corners, in pixels.
    static PixelRect safeArea() {
        return safeArea_.width > 0 ? safeArea_ : PixelRect{0, 0, float(width_), float(height_)};
    }
    /// Set by the app when the drawable changes.
    static void setSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    /// Set by the app from the display.
    static void setDpi(float dpi) { dpi_ = dpi > 0 ? dpi : 96.0f; }
    /// Set by the app (phones); zero width means the whole screen.
    static void setSafeArea(PixelRect r) { safeArea_ = r; }
    /// Whether the device should keep the screen awake.
    static bool neverSleep() { return neverSleep_; }
    /// Asks the device to keep the screen awake (or not).
    static void setNeverSleep(bool on) { neverSleep_ = on; }

  private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline PixelRect safeArea_{};
    static inline bool neverSleep_ = false;
};

}  // namespace wb
