/*
 * Checks the stored device id, the build version, the address filter in front of openUrl, and the
 * quit request. The id tests reach the id's storage through Prefs, so each opens a store first and
 * closes it at the end. urlProblem gives an empty string for an acceptable address and otherwise a
 * reason, which the tests match by fragment. openUrl is called only with an address it must
 * refuse, so the test starts no browser.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/platform/TempDir.h"

namespace wb {
namespace {

TEST(DeviceId, CreatedOnceAndStableAcrossRuns) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    Prefs::open(path);
    const std::string id = DeviceId::get();
    EXPECT_TRUE(DeviceId::isWellFormed(id)) << id;
    EXPECT_EQ(DeviceId::get(), id);
    Prefs::close();  // a new run
    // The id has to come back from the file here, although the test never calls save itself.
    Prefs::open(path);
    EXPECT_EQ(DeviceId::get(), id);
    Prefs::close();

    Prefs::open(dir.file("other.db"));
    EXPECT_NE(DeviceId::get(), id);  // another installation
    Prefs::close();
}

TEST(DeviceId, MalformedStoredValueIsReplaced) {
    Prefs::useMemory();
    LogCapture log;
    // The values are an empty one, a short one, letters outside hexadecimal, and upper-case
    // digits. Whatever get returns must be well formed and must also be what is stored afterwards.
    for (const char* bad :
         {"", "short", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", "0123456789ABCDEF0123456789ABCDEF"}) {
        Prefs::setString(DeviceId::kPrefsKey, bad);
        const std::string id = DeviceId::get();
        EXPECT_TRUE(DeviceId::isWellFormed(id)) << bad;
        EXPECT_EQ(Prefs::getString(DeviceId::kPrefsKey), id);
    }
    // A string lookup does not convert an integer, so a value of the wrong type must also end in a
    // usable id.
    Prefs::setInt(DeviceId::kPrefsKey, 5);
    EXPECT_TRUE(DeviceId::isWellFormed(DeviceId::get()));
    Prefs::close();
}

TEST(AppInfo, VersionComesFromTheBuild) {
    EXPECT_EQ(AppInfo::version(), WB_VERSION);
    EXPECT_FALSE(AppInfo::version().empty());
}

TEST(AppInfo, OnlyWellFormedWebAndMailAddressesAreOpenable) {
    // These cover an upper-case scheme, a port with query and fragment, a complete percent escape,
    // and a bracketed IPv6 host whose inner colons do not start a port.
    for (const char* ok : {"https://example.org/app", "HTTP://example.org", "mailto:someone@example.org",
                           "https://store.example.org:8443/app?id=wb&ref=game#top", "https://[::1]:8080/x",
                           "https://example.org/a%20b", "http://example.org"}) {
        EXPECT_EQ(AppInfo::urlProblem(ok), "") << ok;
    }
    struct Bad {
        const char* url;
        const char* why;
    };
    // Byte numbers in the reasons are decimal: 10 is the newline, 32 the space, 34 the double
    // quote, 96 the backtick, and 195 is 0xc3, the first byte of the UTF-8 letter.
    for (Bad bad : {Bad{"", "no address is set"},
                    Bad{"https://", "names no host"},
                    Bad{"https:///etc/passwd", "names no host"},
                    Bad{"https://:443/x", "names no host"},
                    Bad{"file:///etc/passwd", "only http, https and mailto"},
                    Bad{"/usr/bin/xterm", "only http, https and mailto"},
                    Bad{"javascript:alert(1)", "only http, https and mailto"},
                    Bad{"example.org", "only http, https and mailto"},
                    Bad{"--help", "only http"},
                    Bad{"https://example.org/\nrm", "byte 10"},
                    Bad{"https://example.org/a b", "byte 32"},
                    Bad{"https://example.org/\"$(reboot)\"", "byte 34"},
                    Bad{"https://example.org/`id`", "byte 96"},
                    Bad{"https://ex\xc3\xa4mple.org", "byte 195"},
                    Bad{"https://example.org/%zz", "hexadecimal"},
                    Bad{"https://example.org/100%", "hexadecimal"},
                    Bad{"https://example.org:80x/", "malformed port"},
                    Bad{"https://exa_mple.org/", "malformed host"},
                    Bad{"https://trusted.example@elsewhere.example/", "user name"},
                    Bad{"mailto:", "no mailbox"}}) {
        EXPECT_NE(AppInfo::urlProblem(bad.url).find(bad.why), std::string::npos)
            << bad.url << ": " << AppInfo::urlProblem(bad.url);
        EXPECT_FALSE(AppInfo::isOpenableUrl(bad.url)) << bad.url;
    }
    // The letters are all allowed in an address, so only its length can be the reason here.
    EXPECT_NE(AppInfo::urlProblem("https://example.org/" + std::string(3000, 'a')).find("longer"),
              std::string::npos);
    LogCapture log;
    EXPECT_FALSE(AppInfo::openUrl("https://example.org/\nrm -rf"));
    EXPECT_TRUE(
        log.contains(LogLevel::Warning,
                     "refusing to open the address \"https://example.org/\\x0arm -rf\": the address holds a "
                     "character no address may hold unescaped (byte 10 at 20)"))
        << (log.lines().empty() ? "" : log.lines().back().text);
}

TEST(AppInfo, RequestQuitPostsAQuitEvent) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Empties the queue so that an earlier quit event cannot satisfy the check.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_TRUE(AppInfo::requestQuit());
    SDL_Event event;
    bool sawQuit = false;
    while (SDL_PollEvent(&event))
        sawQuit = sawQuit || event.type == SDL_QUIT;
    EXPECT_TRUE(sawQuit);
    SDL_Quit();
}

}  // namespace
}  // namespace wb
