#include "engine/platform/AppInfo.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cctype>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"

#ifndef WB_VERSION
#error "WB_VERSION must be defined by the build"
#endif

namespace wb {
namespace {

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// A coarse main pointer (a finger) or a phone's user agent.
// clang-format off
EM_JS(int, wbBrowserIsPhone, (), {
    var coarse = typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
    var agent = typeof navigator !== 'undefined' && /Android|iPhone|iPad|iPod|Mobile/i.test(navigator.userAgent);
    return coarse || agent ? 1 : 0;
});
// clang-format on
#endif

}  // namespace

bool AppInfo::isPhoneBrowser() {
#ifdef __EMSCRIPTEN__
    return wbBrowserIsPhone() != 0;
#else
    return false;
#endif
}

std::string AppInfo::version() {
    return WB_VERSION;
}

bool AppInfo::isOpenableUrl(const std::string& url) {
    for (const char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    const char* schemes[] = {"https://", "http://", "mailto:"};
    for (const char* scheme : schemes) {
        if (startsWithIgnoringCase(url, scheme) && url.size() > std::char_traits<char>::length(scheme))
            return true;
    }
    return false;
}

bool AppInfo::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::warning(fmt::format("refusing to open address \"{}\"", url));
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning(fmt::format("cannot open address {}: {}", url, SDL_GetError()));
        return false;
    }
    return true;
}

bool AppInfo::requestQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return SDL_PushEvent(&event) == 1;
}

}  // namespace wb
