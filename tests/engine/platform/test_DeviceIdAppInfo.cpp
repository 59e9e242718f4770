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
    for (const char* bad :
         {"", "short", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", "0123456789ABCDEF0123456789ABCDEF"}) {
        Prefs::setString(DeviceId::kPrefsKey, bad);
        const std::string id = DeviceId::get();
        EXPECT_TRUE(DeviceId::isWellFormed(id)) << bad;
        EXPECT_EQ(Prefs::getString(DeviceId::kPrefsKey), id);
    }
    Prefs::setInt(DeviceId::kPrefsKey, 5);
    EXPECT_TRUE(DeviceId::isWellFormed(DeviceId::get()));
    Prefs::close();
}

TEST(AppInfo, VersionComesFromTheBuild) {
    EXPECT_EQ(AppInfo::version(), WB_VERSION);
    EXPECT_FALSE(AppInfo::version().empty());
}

TEST(AppInfo, OnlyWebAndMailAddressesAreOpenable) {
    for (const char* ok : {"https://example.org/app", "HTTP://example.org", "mailto:someone@example.org"}) {
        EXPECT_TRUE(AppInfo::isOpenableUrl(ok)) << ok;
    }
    for (const char* bad : {"", "https://", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                            "example.org", "https://example.org/\nrm", "--help"}) {
        EXPECT_FALSE(AppInfo::isOpenableUrl(bad)) << bad;
    }
    LogCapture log;
    EXPECT_FALSE(AppInfo::openUrl("file:///etc/passwd"));
}

TEST(AppInfo, RequestQuitPostsAQuitEvent) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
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
