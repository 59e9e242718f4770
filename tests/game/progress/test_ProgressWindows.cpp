// The progress screens: the statistics texts, the rows of the achievements window (secret rows kept
// hidden until found, the completed word, the colours), the notification's slide and timed hide, the
// level locks, and the persistent canvas staying one across scene loads.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/planet/PlanetController.h"
#include "game/progress/Achievement.h"
#include "game/progress/AchievementsController.h"
#include "game/progress/LevelController.h"
#include "game/progress/OrvaneAchievementsController.h"
#include "game/progress/ProgressWindows.h"
#include "game/progress/StatisticsController.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/WindowTween.h"

using Orvane::Achievement;
using Orvane::UIAchievement;
using Orvane::UIAchievementItem;
using Orvane::UIAchievementNotification;
using Orvane::UIStatistic;

namespace {

// Runs the progress windows in a real scene with their controllers and reads the texts, colours
// and positions the player would see. Events raised on the static delegates change the records,
// and opening a window or ticking frames brings its widgets up to date. Timed behaviour is
// measured in frames of this length, so 60 frames stand for one second. The windows, like the
// controllers, are static instances that survive scene loads, so the fixture resets the scenes,
// listeners and preferences around each test.
constexpr float kFrame = 1.0f / 60.0f;

TEST(ProgressTextTest, TimeAndKilledPopulationTexts) {
    EXPECT_EQ(UIStatistic::TimeText(59), "0d 00:00:59");
    EXPECT_EQ(UIStatistic::TimeText(3725), "0d 01:02:05");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, so a mistake in any of the divisions would
    // show.
    EXPECT_EQ(UIStatistic::TimeText(90061), "1d 01:01:01");
    // Groups of three digits take the units m, b and t from the right. The leading group is not
    // padded but the later ones are, so 1000 reads "1 b 000 m". From 100000000, the first value
    // with nine digits, the text is the infinity sign.
    const struct {
        std::int32_t p;
        const char* text;
        bool infinite;
    } cases[] = {{0, "0 m", false},
                 {999, "999 m", false},
                 {-5, "-5 m", false},
                 {1000, "1 b 000 m", false},
                 {999999, "999 b 999 m", false},
                 {12345678, "12 t 345 b 678 m", false},
                 {-1234567, "-1 t 234 b 567 m", false},
                 {100000000, "\u221E", true},
                 {999999999, "\u221E", true}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the function must write the flag in
        // both cases; leaving it untouched would fail.
        bool infinite = !c.infinite;
        EXPECT_EQ(UIStatistic::PopulationText(c.p, &infinite), c.text) << c.p;
        EXPECT_EQ(infinite, c.infinite) << c.p;
    }
}

class ProgressWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        wb::Prefs::useMemory();
        // A fixed size makes the layout predictable: the notification's resting x of 640, checked
        // below, is half of this width.
        wb::Screen::setSize(1280, 720);
        PlanetController::ResetStatics();
        AchievementsController::Achievements = {};
        auto a = [](const char* uid, AchievementType t, int count, bool secret) {
            auto x = std::make_shared<Achievement>();
            x->uid = uid;
            x->achievementType = t;
            x->completionCount = count;
            x->rewardedXp = 100;
            x->secret = secret;
            x->localised_title_key = "ACH_PLANET_DESTROYED_TITLE";
            x->localised_desc_key = "ACH_PLANET_DESTROYED_DESC";
            x->icon = "ach.planet-broken";
            return x;
        };
        // Two tiers of one type, so that a single event completes one row and only advances the
        // other, and a secret record that starts without a visible row.
        list = {a("planet1", AchievementType::PlanetDestroyed, 1, false),
                a("planet5", AchievementType::PlanetDestroyed, 5, false),
                a("flat", AchievementType::EarthFlat, 1, true)};
        // Both scenes are built alike, as when a player moves between scenes that each bring the
        // persistent objects. The achievement records are shared by the two, while the levels are
        // made anew on each load.
        for (const char* name : {"one", "two"})
            wb::SceneManager::registerScene(name, [this](wb::Scene& s) {
                wb::GameObject& master = s.createObject("Master");
                master.addComponent<Orvane::LocalisationController>();
                master.addComponent<AchievementsController>();
                master.addComponent<Orvane::StatisticsController>();
                master.addComponent<Orvane::AchievementsController>().achievements = list;
                auto& lc = master.addComponent<Orvane::LevelController>();
                for (int i = 1; i <= 3; ++i) {
                    auto l = std::make_shared<Orvane::Level>();
                    l->level = i;
                    l->completionExperience = 100;
                    lc.levels.push_back(l);
                }
                BuildProgressWindows(s);
            });
    }
    void TearDown() override {
        wb::SceneManager::reset();
        Achievement::onAchievementCompletedE.clear();
        Achievement::onAchievementUpdatedE.clear();
        wb::Prefs::useMemory();
        wb::Time::reset();
    }
    // The two frames let the new objects start and surplus copies go before a test looks at them.
    // A failed ASSERT leaves only this helper, not the test.
    void load(const char* name) {
        ASSERT_TRUE(wb::SceneManager::loadSceneNow(name));
        frames(2);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(kFrame);
    }
    // Finds a row by the uid of its record, passing over empty handles and rows without data. It
    // returns null when there is no such row, and it needs a loaded canvas because the instance is
    // not checked.
    static UIAchievementItem* row(const std::string& uid) {
        for (auto& r : UIAchievement::instance->achievementItems)
            if (r && r->data && r->data->uid == uid) return r.get();
        return nullptr;
    }
    static void raise(std::int32_t value, AchievementType type) {
        PlanetController::onValidateAchievementE(value, type);
    }
    std::vector<std::shared_ptr<Achievement>> list;
};

TEST_F(ProgressWindowsTest, RowsShowProgressAndKeepSecretsUntilFound) {
    load("one");
    ASSERT_TRUE(UIAchievement::instance);
    ASSERT_EQ(UIAchievement::instance->achievementItems.size(), 3u);
    UIAchievementItem* secret = row("flat");
    ASSERT_TRUE(secret);
    EXPECT_FALSE(secret->gameObject().activeSelf()) << "a locked secret has no visible row";
    UIAchievementItem* five = row("planet5");
    EXPECT_EQ(five->progressSliderText->text, "0/5");
    EXPECT_TRUE(five->lockOverlay->activeSelf());
    EXPECT_FALSE(five->achievementIcon->gameObject().activeSelf());

    // Two planets complete planet1 at its target of 1 and bring planet5 to 2 of 5; the third event
    // finds the secret. The rows are read after the window has been opened and two frames have
    // run.
    raise(1, AchievementType::PlanetDestroyed);
    raise(1, AchievementType::PlanetDestroyed);
    raise(1, AchievementType::EarthFlat);
    UIAchievement::instance->TriggerTween();
    frames(2);
    EXPECT_EQ(five->progressSliderText->text, "2/5");
    // The word comes from the localisation table, so the test just rules out the plain count and
    // does not tie itself to one wording.
    EXPECT_NE(row("planet1")->progressSliderText->text, "1/1") << "a full count shows the completed word";
    EXPECT_FALSE(row("planet1")->lockOverlay->activeSelf());
    EXPECT_TRUE(secret->gameObject().activeSelf()) << "found, the secret row shows";
    // The row's main colour is the secret colour itself, while background and icon use the value
    // halfway to white: a channel of 0.4 becomes (0.4 + 1) / 2 = 0.7. A different channel is
    // compared on each of the three widgets.
    const wb::Color c = secret->achievementColour->color, s = secret->secretColour;
    EXPECT_FLOAT_EQ(c.r, s.r);
    EXPECT_FLOAT_EQ(secret->background->color.g, (s.g + 1.0f) * 0.5f) << "the accent is the colour and white";
    EXPECT_FLOAT_EQ(secret->achievementIcon->color.b, (s.b + 1.0f) * 0.5f);
    EXPECT_TRUE(UIAchievement::instance->AchievementsOpen());
}

TEST_F(ProgressWindowsTest, TheNotificationSlidesInShowsTheLastCompletionAndLeavesAfterThreeSeconds) {
    load("one");
    UIAchievementNotification* n = UIAchievement::instance->notification.get();
    ASSERT_TRUE(n);
    // The starting height before anything is shown. The panel must return to the same value at the
    // end of the test.
    EXPECT_FLOAT_EQ(n->position.y, -400.0f);
    EXPECT_FLOAT_EQ(n->finalPosition.x, 640.0f);
    raise(1, AchievementType::EarthFlat);
    raise(1, AchievementType::PlanetDestroyed);  // the same frame: the later one is shown
    EXPECT_EQ(n->state, UIAchievementNotification::CurrentState::SHOW);
    EXPECT_EQ(n->shownUid, "planet1");
    // Both completions are counted although the second replaced the first on screen before a frame
    // had passed.
    EXPECT_EQ(n->shownCount, 2);
    // Waits for the slide to finish, with a limit of 150 frames, or 2.5 seconds, so that a panel
    // that does not arrive fails the test instead of hanging it.
    for (int i = 0; i < 150 && n->state != UIAchievementNotification::CurrentState::IDLE; ++i)
        frames(1);
    EXPECT_EQ(n->state, UIAchievementNotification::CurrentState::IDLE);
    EXPECT_FLOAT_EQ(n->position.y, 200.0f) << "it arrives and rests";
    // One second after coming to rest the panel is already leaving. The three seconds therefore
    // include the slide in; counted from the moment of rest they would take 180 frames.
    frames(60);
    EXPECT_EQ(n->state, UIAchievementNotification::CurrentState::HIDE) << "three seconds of game time later";
    frames(120);
    EXPECT_FLOAT_EQ(n->position.y, -400.0f);
}

TEST_F(ProgressWindowsTest, TheStatisticsWindowShowsTheStatisticsController) {
    load("one");
    auto& stats = *Orvane::StatisticsController::controller;
    // The values are written straight into the controller before the window opens, as opening it
    // is what fills the texts.
    stats.PlanetsDestroyed = 3;
    stats.TimePlayed = 3725;
    // The smallest amount shown as infinity. It lies below the controller's own cap, so it is
    // stored unchanged and the sign comes from the text function alone; the larger font size
    // belongs to that sign.
    stats.SetPopulationKilled(100000000);
    UIAchievement::instance->TriggerStatsTween();
    UIStatistic* s = UIStatistic::instance.get();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->planetsDestroyedText->text, "3");
    EXPECT_EQ(s->timePlayedText->text, "0d 01:02:05");
    EXPECT_EQ(s->populationKilledText->text, "\u221E");
    EXPECT_FLOAT_EQ(s->populationKilledText->fontSize, 45.0f);
    EXPECT_TRUE(UIAchievement::instance->StatisticsOpen());
    // Half a second for the window to finish opening before the other one is asked for, and the
    // same again for the change between the two.
    frames(30);
    UIAchievement::instance->TriggerTween();
    frames(30);
    EXPECT_FALSE(UIAchievement::instance->StatisticsOpen()) << "one window at a time";
    EXPECT_TRUE(UIAchievement::instance->AchievementsOpen());
}

TEST_F(ProgressWindowsTest, OneCanvasLivesAcrossSceneLoadsAndKeepsListening) {
    load("one");
    UIAchievement* first = UIAchievement::instance.get();
    load("two");
    frames(2);
    EXPECT_EQ(UIAchievement::instance.get(), first) << "the first canvas stays; the later one goes";
    EXPECT_EQ(wb::SceneManager::findObjectsOfType<UIAchievement>().size(), 1u);
    // The surviving canvas must still be subscribed after the second load. If removing the later
    // copy had also removed the first one's listener, the notification would show nothing.
    raise(1, AchievementType::PlanetDestroyed);
    EXPECT_EQ(first->notification->shownUid, "planet1");
}

TEST_F(ProgressWindowsTest, ALevelLockOpensOnceTheLevelIsReached) {
    // This scene has no LevelController. The lock is driven by the static level event and by the
    // stored level, so both can be set by hand.
    wb::SceneManager::registerScene("lock", [](wb::Scene& s) {
        wb::GameObject& g = s.createObject("Button");
        g.addComponent<wb::Image>();
        auto& b = g.addComponent<wb::Button>();
        AddLevelLock(s, b, 3);
    });
    load("lock");
    auto* lock = wb::SceneManager::findObjectOfType<Orvane::UIUnlockable>();
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->button->interactable);
    EXPECT_TRUE(lock->lockBadge->activeSelf());
    // Level 2 is below the needed 3, so an update alone must not open the lock.
    Orvane::LevelController::onLevelUpdatedE(2);
    EXPECT_FALSE(lock->button->interactable);
    Orvane::LevelController::onLevelUpdatedE(3);
    EXPECT_TRUE(lock->button->interactable) << "reaching the level unlocks it at once";
    EXPECT_FALSE(lock->lockBadge->activeSelf());
    // A lower level reported afterwards does not close it again: opening goes one way for as long
    // as the button exists.
    Orvane::LevelController::onLevelUpdatedE(1);
    EXPECT_TRUE(lock->button->interactable) << "and it stays unlocked";

    // Nothing raises the event after this load, so the open state has to come from the stored
    // level, read when the lock is created.
    wb::Prefs::setInt(Orvane::LevelController::kCurrentLevelKey, 3);
    load("lock");
    // The earlier pointer belonged to the scene that has just been replaced, so the lock must be
    // looked up again before use.
    lock = wb::SceneManager::findObjectOfType<Orvane::UIUnlockable>();
    EXPECT_TRUE(lock->button->interactable) << "a player at the level finds it open";
}

}  // namespace
