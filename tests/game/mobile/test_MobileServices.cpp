// The reminder and the review request in a scene over the null backends: the reset threshold, one
// store request per flow, failed flows asking again, a left review ending the requests, and the
// reminder moved 30 days past each pause and resume. Then the desktop backends: the schedule in the
// settings, a due reminder shown once, and the in-game question asked once.
#include <gtest/gtest.h>

#include "engine/app/Probes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/NullServices.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/mobile/MobileNotificationsController.h"
#include "game/mobile/MobileServices.h"
#include "game/mobile/RatingController.h"
#include "game/mobile/ReviewPrompt.h"
#include "game/planet/PlanetController.h"
#include "game/ui/LocalisationController.h"

namespace {

// 86400 seconds. Fire times and the test clock both count in seconds.
constexpr std::int64_t kDay = 24 * 60 * 60;
// The clock that the tests move by hand. It lives outside the fixture so that a lambda without
// captures can read it.
std::int64_t g_now = 1'800'000'000;

// Starts each test with empty settings held in memory, the null backends and a fixed time.
// Settings, services, scenes and the clock hook are shared by the process, so TearDown puts them
// back. SetUp and TearDown are also called by hand in the tests that loop over cases.
class MobileServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::SceneManager::reset();
        wb::Prefs::useMemory();
        wb::PlatformServices::useNull();
        g_now = 1'800'000'000;
        MobileNotificationsController::clock = [] { return g_now; };
    }
    void TearDown() override {
        // The scene goes first, while the services and the clock that its components use are still
        // in place.
        wb::SceneManager::reset();
        wb::PlatformServices::useNull();
        MobileNotificationsController::clock = nullptr;
        wb::Probes::clear();
        wb::Prefs::useMemory();
    }
    // A scene with the services and nothing else; the planet-reset event is raised by hand.
    void load() {
        // The scene is built only when it is loaded, so objects_ holds nothing usable before then,
        // and its pointers end with the scene.
        wb::SceneManager::registerScene("mobile",
                                        [this](wb::Scene& s) { objects_ = MobileServices::AddToScene(s); });
        ASSERT_TRUE(wb::SceneManager::loadSceneNow("mobile"));
        // One frame lets the components start, which is when they begin to listen for resets and
        // clear old reminders.
        wb::SceneManager::tick(1.0f / 60);
    }
    // The cast holds only while the null backend is installed. Tests that install a desktop
    // service must not call this.
    wb::NullReviewService& review() {
        return static_cast<wb::NullReviewService&>(wb::PlatformServices::review());
    }
    void reset() { PlanetController::onPlanetReset.invoke(); }

    MobileServicesObjects objects_;
};

// A reset first raises TimesLoaded, and from the second on it may start a flow. The flow requests
// a ticket, launches it and stores ReviewLeft once both have succeeded.
TEST_F(MobileServicesTest, TheSecondResetOfAFreshInstallAsksAndACompletedFlowEndsTheRequests) {
    load();
    reset();
    EXPECT_EQ(wb::Prefs::getInt("TimesLoaded"), 1);
    EXPECT_EQ(review().requestCount(), 0) << "the first reset asks nothing";
    reset();
    EXPECT_EQ(review().requestCount(), 1);
    EXPECT_EQ(review().launchCount(), 1);
    EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 1);
    EXPECT_TRUE(objects_.rating->reviewRequestSuccessful);
    // The count goes from 2 to 5 with no new request, because a stored review stops the flow but
    // not the counting.
    for (int i = 0; i < 3; ++i)
        reset();
    EXPECT_EQ(wb::Prefs::getInt("TimesLoaded"), 5) << "later resets still count";
    EXPECT_EQ(review().requestCount(), 1) << "a left review is never asked for again";
    EXPECT_EQ(wb::Probes::read("services.reviewRequested"), 1);
}

TEST_F(MobileServicesTest, AFailedStepLeavesNoReviewAndTheNextResetAsksAgain) {
    // A failed request never gets as far as the launch, hence 0 launches. A failed launch was
    // still attempted, hence 1.
    struct Case {
        bool failRequest, failLaunch;
        int launches;
    };
    for (Case c : {Case{true, false, 0}, Case{false, true, 1}}) {
        SCOPED_TRACE(c.failRequest ? "request fails" : "launch fails");
        // The framework runs these once for the whole test, so each case calls them itself to get
        // empty settings and fresh counters.
        TearDown();
        SetUp();
        load();
        review().failRequest = c.failRequest;
        review().failLaunch = c.failLaunch;
        reset();
        reset();
        EXPECT_EQ(review().requestCount(), 1);
        EXPECT_EQ(review().launchCount(), c.launches);
        EXPECT_FALSE(objects_.rating->reviewRequestSuccessful);
        EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 0);
        review().failRequest = review().failLaunch = false;
        // The count is already past the threshold, so a single reset is enough to try again.
        reset();
        EXPECT_EQ(review().requestCount(), 2);
        EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 1);
    }
}

TEST_F(MobileServicesTest, ResetsWhileTheStoreHasNotAnsweredBelongToTheSameFlow) {
    load();
    // The null store normally answers at once. Held answers keep the flow open, so the third and
    // fourth resets arrive in the middle of it.
    review().holdAnswers = true;
    reset();
    reset();
    reset();
    reset();
    EXPECT_EQ(review().requestCount(), 1) << "one request per flow";
    EXPECT_TRUE(objects_.rating->FlowRunning());
    // The flow waits twice, for the ticket and then for the launch, so two answers are needed to
    // end it.
    review().answer();  // the ticket
    review().answer();  // the launched flow
    EXPECT_FALSE(objects_.rating->FlowRunning());
    EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 1);
    EXPECT_EQ(wb::Prefs::getInt("TimesLoaded"), 4);
}

TEST_F(MobileServicesTest, AnAnswerAfterTheSceneIsGoneIsDropped) {
    load();
    review().holdAnswers = true;
    reset();
    reset();
    // Destroys the controller while its request is still waiting. The answers that follow must
    // neither reach the lost object nor store a review.
    wb::SceneManager::reset();
    review().answer();
    review().answer();
    EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 0);
}

TEST_F(MobileServicesTest, ADisabledControllerNoLongerCountsResets) {
    load();
    objects_.rating->setEnabled(false);
    reset();
    EXPECT_EQ(wb::Prefs::getInt("TimesLoaded"), 0);
}

TEST_F(MobileServicesTest, PausingAndResumingTwiceLeavesOneReminderDueThirtyDaysAfterTheLast) {
    // Scheduled before the scene loads, in place of a reminder left from an earlier run.
    wb::PlatformServices::notifications().schedule({}, "old", 17);  // an earlier run's leftover
    load();
    auto& n = wb::PlatformServices::notifications();
    EXPECT_TRUE(n.pending().empty()) << "start cancels what the game scheduled before";
    ASSERT_EQ(n.channels().size(), 1u);
    EXPECT_EQ(n.channels()[0].importance, 3);
    EXPECT_EQ(wb::Probes::read("services.reminderDue"), nullptr);
    // Even rounds pause and odd ones resume, an hour apart. Each moves the reminder, so only the
    // last one counts, four hours after the start.
    for (int i = 0; i < 4; ++i) {
        g_now += 3600;
        wb::SceneManager::applicationPause(i % 2 == 0);
    }
    auto pending = n.pending();
    // Rescheduling under the same id leaves a single reminder; pausing often must not pile them
    // up.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, 3000);
    EXPECT_EQ(pending[0].channelId, objects_.notifications->androidChannelId);
    EXPECT_EQ(pending[0].notification.title, objects_.notifications->notificationTitle);
    EXPECT_EQ(pending[0].notification.fireTime, g_now + 30 * kDay);
    EXPECT_EQ(wb::Probes::read("services.reminderDue"), g_now + 30 * kDay);
}

TEST_F(MobileServicesTest, TheReminderAndItsChannelSpeakThePlayersLanguage) {
    // The language has to be stored before the scene is built, so that the localisation finds it
    // when it starts. Its object is also created before the services that take their texts from
    // it.
    wb::Prefs::setString(Orvane::LocalisationController::kUserLocaleKey, "German");
    wb::SceneManager::registerScene("mobile", [this](wb::Scene& s) {
        s.createObject("Localisation").addComponent<Orvane::LocalisationController>();
        objects_ = MobileServices::AddToScene(s);
    });
    ASSERT_TRUE(wb::SceneManager::loadSceneNow("mobile"));
    wb::SceneManager::tick(1.0f / 60);
    // A pause is what schedules the reminder, so its texts can be read only after this.
    wb::SceneManager::applicationPause(true);
    auto& n = wb::PlatformServices::notifications();
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].notification.title, "Die Planeten sind nachgewachsen");
    EXPECT_EQ(n.pending()[0].notification.text, "Komm zurück und zerstöre noch ein paar.");
    ASSERT_EQ(n.channels().size(), 1u);
    EXPECT_EQ(n.channels()[0].name, "Erinnerungen");
}

TEST_F(MobileServicesTest, TheDesktopKeepsTheScheduleInTheSettingsAndShowsADueReminderOnce) {
    wb::DesktopNotifications desktop;
    wb::LocalNotification soon{"Back?", "Planets wait", "", "worldbreaker", g_now + 10};
    wb::LocalNotification later{"Later", "", "", "", g_now + 30 * kDay};
    // Two reminders with different ids, and the second is then scheduled again under its own id,
    // so two entries should remain and not three.
    desktop.schedule(soon, "c", 1);
    desktop.schedule(later, "c", 2);
    desktop.schedule(later, "c", 2);  // replaces
    EXPECT_EQ(wb::DesktopNotifications().pending().size(), 2u) << "kept in the settings, not the object";

    std::vector<std::string> shown;
    // Stands in for the desktop's own notification and returns true, which tells the delivery that
    // the reminder was shown.
    auto show = [&](const std::string& title, const std::string&, const std::string& icon) {
        shown.push_back(title + "/" + icon);
        return true;
    };
    EXPECT_EQ(wb::DesktopNotifications::deliverDue(g_now, show), 0);
    // One second past the time of the first reminder and almost 30 days before the second, so
    // exactly one is due. It leaves the schedule when it is shown.
    EXPECT_EQ(wb::DesktopNotifications::deliverDue(g_now + 11, show), 1);
    EXPECT_EQ(wb::DesktopNotifications::deliverDue(g_now + 12, show), 0) << "shown once";
    EXPECT_EQ(shown, std::vector<std::string>{"Back?/worldbreaker"});
    ASSERT_EQ(desktop.pending().size(), 1u);
    EXPECT_EQ(desktop.pending()[0].id, 2);

    // Text that does not parse is treated as an empty schedule, so damaged settings cost the
    // reminders but do not stop the game.
    wb::Prefs::setString(wb::DesktopNotifications::kScheduleKey, "{not json");
    EXPECT_TRUE(desktop.pending().empty()) << "a damaged schedule starts afresh";
    desktop.cancelAll();
    EXPECT_TRUE(desktop.pending().empty());
}

TEST_F(MobileServicesTest, TheDesktopAsksInTheGameOnceAndOpensTheStorePageFromTheSettings) {
    auto owned = std::make_unique<wb::DesktopReviewService>();
    // Ownership moves to PlatformServices further down. This pointer serves to set the hook before
    // that.
    wb::DesktopReviewService* desktop = owned.get();
    std::vector<std::string> opened;
    // Replaces the real opening of a page, so the test records the address and no browser starts.
    desktop->openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    wb::PlatformServices::setReview(std::move(owned));
    wb::Prefs::setString(wb::DesktopReviewService::kStoreUrlKey, "https://store.example.org/wb");
    load();
    reset();
    reset();
    ASSERT_TRUE(objects_.prompt->Showing()) << "the question is in the game";
    EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 0) << "nothing is stored before the player answers";
    objects_.prompt->yesButton->onClick.invoke();
    EXPECT_FALSE(objects_.prompt->Showing());
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.org/wb"});
    EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 1);

    // A fresh install's settings but the question already asked: the flow ends without a window.
    wb::Prefs::setInt("ReviewLeft", 0);
    reset();
    EXPECT_FALSE(objects_.prompt->Showing());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 1);
}

TEST_F(MobileServicesTest, AnUnusableStorePageSettingIsRefusedBeforeThePlayerIsAsked) {
    auto owned = std::make_unique<wb::DesktopReviewService>();
    wb::DesktopReviewService* desktop = owned.get();
    std::vector<std::string> opened;
    desktop->openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    wb::PlatformServices::setReview(std::move(owned));
    load();
    for (const char* bad :
         {"", "store.example.org", "file:///usr/bin/xterm", "https://x.example/\"; reboot"}) {
        SCOPED_TRACE(bad);
        wb::Prefs::setString(wb::DesktopReviewService::kStoreUrlKey, bad);
        wb::LogCapture log;
        // In the first round the count has to reach two before a flow starts. Settings are not
        // cleared between rounds, so in later rounds each of the two resets tries.
        reset();
        reset();
        EXPECT_FALSE(objects_.prompt->Showing()) << "nobody is asked for a page that cannot open";
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().front().text.find("the StoreUrl setting is unusable"), std::string::npos)
            << log.lines().front().text;
        EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), 0);
        // The question may be asked only once, so a setting that cannot work must not use it up.
        // That is what lets the corrected address below still lead to a question.
        EXPECT_EQ(wb::Prefs::getInt(wb::DesktopReviewService::kAskedKey), 0) << "the one question is kept";
    }
    EXPECT_TRUE(opened.empty());
    // Mended: the next reset asks, and agreeing opens it.
    wb::Prefs::setString(wb::DesktopReviewService::kStoreUrlKey, "https://store.example.org/wb");
    // One reset is enough here, as the rounds above have long passed the threshold.
    reset();
    ASSERT_TRUE(objects_.prompt->Showing());
    objects_.prompt->yesButton->onClick.invoke();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.org/wb"});
}

TEST_F(MobileServicesTest, DecliningTheDesktopQuestionOpensNothingAndAFailedOpenIsNoReview) {
    // Declining is an answer and ends the requests, so ReviewLeft becomes 1. Agreeing when the
    // page fails to open leaves it at 0, because no review can have been left.
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agrees, the browser fails" : "declines");
        TearDown();
        SetUp();
        auto owned = std::make_unique<wb::DesktopReviewService>();
        int opens = 0;
        owned->openUrl = [&](const std::string&) {
            ++opens;
            // Reports that the browser did not open. When the player declines, this hook must not
            // be called at all.
            return false;
        };
        wb::PlatformServices::setReview(std::move(owned));
        load();
        reset();
        reset();
        ASSERT_TRUE(objects_.prompt->Showing());
        (agree ? objects_.prompt->yesButton : objects_.prompt->noButton)->onClick.invoke();
        EXPECT_EQ(opens, agree ? 1 : 0);
        EXPECT_EQ(wb::Prefs::getInt("ReviewLeft"), agree ? 0 : 1);
    }
}

}  // namespace
