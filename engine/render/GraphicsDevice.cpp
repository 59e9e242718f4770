/*
 * Opens an SDL window with an OpenGL ES context, records what the driver reports, and keeps a
 * process-wide pointer to the live device beside a context counter. create() publishes the device
 * only after each required step has succeeded; on an earlier failure the destructor releases
 * whatever was acquired. Opening and closing a published device both advance the counter, which
 * tells caches that their GL objects belong to a context that is gone.
 */
#include "engine/render/GraphicsDevice.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace wb {
namespace {

// Not an owner: the unique_ptr returned by create() is, and the destructor clears this pointer.
GraphicsDevice* gCurrent = nullptr;
// Starts at 1 so that a cache whose remembered generation is 0 sees a change on first use.
unsigned int gGeneration = 1;

std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : std::string();
}

// "OpenGL ES 3.2 Mesa ..." -> 3; the prefix is fixed by the GLES standard.
int majorVersion(const std::string& version) {
    // Text without the prefix, including the empty string glString() gives for null, counts as
    // version 2 and so leads to shader level 30. Only one digit is read.
    const std::string prefix = "OpenGL ES ";
    if (version.compare(0, prefix.size(), prefix) != 0 || version.size() <= prefix.size()) return 2;
    return version[prefix.size()] - '0';
}

}  // namespace

std::unique_ptr<GraphicsDevice> GraphicsDevice::create(const GraphicsDeviceSettings& settings) {
    if (gCurrent) {
        Log::error("GraphicsDevice: a device is already open");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it. From here on, each early return
    // destroys this partly built device.
    std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::error(fmt::format("GraphicsDevice: SDL video init failed: {}", SDL_GetError()));
            return nullptr;
        }
        // Set only when this call started SDL video; otherwise the destructor would give up a
        // subsystem reference that other code holds.
        device->ownsVideoSubsystem_ = true;
    }

    // SDL reads these attributes while creating the window and context, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    device->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (!device->window_) {
        Log::error(fmt::format("GraphicsDevice: cannot create window: {}", SDL_GetError()));
        return nullptr;
    }
    device->context_ = SDL_GL_CreateContext(device->window_);
    if (!device->context_) {
        Log::error(fmt::format("GraphicsDevice: cannot create an OpenGL ES 3.0 context: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_GL_MakeCurrent(device->window_, device->context_);

    // The GL queries from here on need the context to be current.
    device->renderer_ = glString(GL_RENDERER);
    device->version_ = glString(GL_VERSION);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* e = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (e) device->extensions_.emplace_back(reinterpret_cast<const char*>(e));
    }
    device->shaderLevel_ = majorVersion(device->version_) >= 3 ? 35 : 30;
    device->halfFloatTargets_ = device->hasExtension("GL_EXT_color_buffer_half_float") ||
                                device->hasExtension("GL_EXT_color_buffer_float");
    if (!settings.hidden) device->setVsync(settings.vsync);

    Log::info(fmt::format("GraphicsDevice: {} ({}), shader level {}", device->renderer_, device->version_,
                          device->shaderLevel_));
    gCurrent = device.get();
    ++gGeneration;
    return device;
}

GraphicsDevice* GraphicsDevice::current() {
    return gCurrent;
}

unsigned int GraphicsDevice::contextGeneration() {
    return gGeneration;
}

GraphicsDevice::~GraphicsDevice() {
    // A device that failed inside create() was never published, so its destruction leaves the
    // pointer and the counter alone.
    if (gCurrent == this) {
        gCurrent = nullptr;
        ++gGeneration;
    }
    // Teardown runs in reverse order of creation: the context goes before its window, and the
    // window before the video subsystem.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideoSubsystem_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GraphicsDevice::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GraphicsDevice::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool GraphicsDevice::hasExtension(std::string_view name) const {
    // Compares whole names, so an extension whose name merely begins with the requested text does
    // not match.
    return std::find(extensions_.begin(), extensions_.end(), name) != extensions_.end();
}

bool GraphicsDevice::setVsync(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void GraphicsDevice::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace wb
