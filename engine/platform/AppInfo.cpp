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

// The text with every byte outside printable ASCII written as \xNN, at most 200 characters of it.
std::string printable(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < 200; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\')
            out += static_cast<char>(c);
        else
            out += fmt::format("\\x{:02x}", static_cast<unsigned>(c));
    }
    if (text.size() > 200) out += "...";
    return out;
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

std::string AppInfo::urlProblem(const std::string& url) {
    constexpr std::size_t kMaxLength = 2048;
    if (url.empty()) return "no address is set";
    if (url.size() > kMaxLength) return fmt::format("the address is longer than {} characters", kMaxLength);
    // The characters of an address (unreserved, reserved and the % of an escape); anything else
    // has to arrive %-encoded.
    static const std::string kAllowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    for (std::size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (kAllowed.find(static_cast<char>(c)) == std::string::npos || c == 0)
            return fmt::format("the address holds a character no address may hold unescaped (byte {} at {})",
                               static_cast<int>(c), i);
        if (c == '%' && (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(url[i + 2]))))
            return "a % in the address is not followed by two hexadecimal digits";
    }
    if (startsWithIgnoringCase(url, "mailto:")) {
        return url.find('@') != std::string::npos ? "" : "the mail address names no mailbox";
    }
    std::size_t start = 0;
    for (const char* scheme : {"https://", "http://"}) {
        if (startsWithIgnoringCase(url, scheme)) start = std::char_traits<char>::length(scheme);
    }
    if (start == 0) return "only http, https and mailto addresses are opened";
    // The host: what comes before the path, the query or the fragment, less a user part and a port.
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    if (host.find('@') != std::string::npos) return "the address carries a user name or password";
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos) return "the address has an unclosed [ in its host";
        const std::string rest = host.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || rest.find_first_not_of("0123456789", 1) != std::string::npos))
            return "the address has a malformed port";
        host = host.substr(1, close - 1);
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos)
            return "the address has a malformed host";
        return "";
    }
    if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
        if (host.find_first_not_of("0123456789", colon + 1) != std::string::npos)
            return "the address has a malformed port";
        host.resize(colon);
    }
    if (host.empty()) return "the address names no host";
    if (host.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.") !=
            std::string::npos ||
        host.front() == '.' || host.front() == '-')
        return "the address has a malformed host";
    return "";
}

bool AppInfo::isOpenableUrl(const std::string& url) {
    return urlProblem(url).empty();
}

bool AppInfo::openUrl(const std::string& url) {
    if (const std::string why = urlProblem(url); !why.empty()) {
        // Shown escaped: the refused text may hold anything, line breaks included.
        Log::warning(fmt::format("refusing to open the address \"{}\": {}", printable(url), why));
        return false;
    }
    // On a Linux desktop SDL hands the address to xdg-open as one argument of a new process; no shell
    // ever reads it.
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
