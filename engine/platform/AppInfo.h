// The application's version and its few requests to the operating system: open an address in the
// browser, quit.
#pragma once

#include <string>

namespace wb {

/// Application-level platform services.
class AppInfo {
  public:
    /// The version string set at build time (WB_VERSION), e.g. "0.1.0".
    static std::string version();
    /// Opens url in the system browser. Only well-formed http, https and mailto addresses are
    /// accepted, so data cannot make the system open local files or programs; the address reaches the
    /// opener as one argument, never through a shell. false (with a log line saying why) when refused
    /// or when it fails.
    static bool openUrl(const std::string& url);
    /// True when urlProblem finds nothing wrong with url.
    static bool isOpenableUrl(const std::string& url);
    /// Why url would be refused, "" when it is a well-formed http or https address with a host or a
    /// mailto address: none set, too long, another scheme, no host, or characters no address holds
    /// unescaped (spaces, quotes, control and non-ASCII characters must be %-encoded).
    static std::string urlProblem(const std::string& url);
    /// Asks the main loop to quit by posting a quit event; false when the event queue refused it.
    static bool requestQuit();
    /// True when the game runs in a phone's or tablet's web browser (a touch screen is the main
    /// pointer); false on the desktop and in native builds.
    static bool isPhoneBrowser();
};

}  // namespace wb
