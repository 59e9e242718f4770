// Shared by the render tests: one hidden GLES 3.0 device on the offscreen driver for the whole run,
// and small helpers for building scenes and reading pixels.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Screenshot.h"

namespace wb::test {

/// The process-wide test device (960 x 540 drawable; smaller frames use its bottom-left corner).
inline GraphicsDevice& renderDevice() {
    static std::unique_ptr<GraphicsDevice> device = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_Init(SDL_INIT_VIDEO);
        GraphicsDeviceSettings settings;
        settings.hidden = true;
        settings.width = 960;
        settings.height = 540;
        return GraphicsDevice::create(settings);
    }();
    if (!device) {
        ADD_FAILURE() << "no GLES 3.0 device";
        std::abort();
    }
    return *device;
}

/// Brightness of a pixel, 0..765.
inline int luminance(const PixelImage& image, int x, int y) {
    const auto p = image.pixel(x, y);
    return p[0] + p[1] + p[2];
}

/// Number of pixels brighter than a threshold (sum of RGB).
inline int countBright(const PixelImage& image, int threshold) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += luminance(image, x, y) > threshold ? 1 : 0;
    return n;
}

}  // namespace wb::test
