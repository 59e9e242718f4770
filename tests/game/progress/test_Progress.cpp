// The progress controllers in a scene: statistics counted once per event, achievements completed once,
// experience filling levels, the save timing of the totals and statistics, a later scene's copies
// removing themselves, unreadable totals kept aside, and secret planets revealed.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Widgets.h"
#include "game/core/SaveGameData.h"
#include "game/planet/MissilePlatform.h"
#include "game/planet/PlanetController.h"
#include "game/planet/Shield.h"
#include "game/progress/AchievementsController.h"
#include "game/progress/LevelController.h"
#include "game/progress/OrvaneAchievementsController.h"
#include "game/progress/StatisticsController.h"
#include "game/progress/UISecretPlanet.h"
#include "game/progress/UISecretPlanets.h"
#include "game/solar/Body.h"
#include "game/solar/OrbitalGameController.h"
#include "game/weapons/NukeSpawner.h"
#include "game/weapons/WeaponController.h"

using Orvane::Achievement;
using Orvane::Level;
using Orvane::LevelController;
using Orvane::StatisticsController;
using Validator = Orvane::AchievementsController;

namespace {

// Drives the persistent progress controllers through the static events that game code raises, then
// checks records, statistics, levels and stored preferences. A test first fills the fixture's
// lists and the stored keys, then calls start(), because the scene builder and the controllers
// read them while the scene loads. The records are shared pointers, so a test sees through its own
// list what the controllers changed. Controllers, totals and listeners are static and outlive a
// scene, which is why the fixture resets them around each test.
std::shared_ptr<Achievement> achievement(const char* uid, AchievementType type, std::int32_t count,
                                         std::int32_t xp = 0) {
    auto a = std::make_shared<Achievement>();
    a->uid = uid;
    a->achievementType = type;
    a->completionCount = count;
    a->rewardedXp = xp;
    return a;
}

// Numbers the levels from 1 in argument order, so {100, 100, 200} gives level 1 a need of 100 and
// level 3 a need of 200. The stored keys checked below, such as "level_3", use these numbers.
std::vector<std::shared_ptr<Level>> levels(std::initializer_list<std::int32_t> needs) {
    std::vector<std::shared_ptr<Level>> out;
    std::int32_t n = 1;
    for (std::int32_t k : needs) {
        auto l = std::make_shared<Level>();
        l->level = n++;
        l->completionExperience = k;
        out.push_back(l);
    }
    return out;
}

// Holds the input of the scene builder as members. Changing list, levelList, secret or
// secretGuards after start() does not reach the scene already loaded, as the builder has run by
// then.
class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        wb::Prefs::useMemory();
        PlanetController::ResetStatics();
        // The totals are static and would carry counts from one test into the next. The save
        // countdown below is static too, and the test of the one-minute save needs it to begin at
        // the full interval.
        AchievementsController::Achievements = {};
        AchievementsController::_waitToSave = AchievementsController::kSaveInterval;
    }
    void TearDown() override {
        wb::SceneManager::reset();
        ProgressSink::current = nullptr;
        // SetUp does not clear the listeners, so it has to happen here. A test may add a lambda
        // that captures its own local by reference, and an event raised in a later test would then
        // write to a variable that no longer exists.
        Achievement::onAchievementCompletedE.clear();
        Achievement::onAchievementUpdatedE.clear();
        wb::Prefs::useMemory();
    }

    // Registers scene name: the persistent controllers with the fixture's lists, and a secret-planet
    // menu when secret is set.
    void scene(const std::string& name) {
        // The body runs when the scene is loaded, not when it is registered. A second scene from
        // the same fixture therefore gets the same achievement and level records, not fresh ones.
        wb::SceneManager::registerScene(name, [this](wb::Scene& s) {
            wb::GameObject& master = s.createObject("Master");
            master.addComponent<AchievementsController>();
            master.addComponent<StatisticsController>();
            master.addComponent<Validator>().achievements = list;
            master.addComponent<LevelController>().levels = levelList;
            if (secret) {
                wb::GameObject& menu = s.createObject("SecretMenu");
                wb::GameObject& button = s.createObject("SecretButton");
                // The button starts at scale zero so that a scale of one after start() can be told
                // apart from the initial state.
                button.transform().setLocalScale(glm::vec3(0.0f));
                auto& planets = menu.addComponent<UISecretPlanets>();
                planets.secretPlanetButton = button;
                for (const auto& a : secretGuards) {
                    wb::GameObject& p = s.createObject("Planet " + a->uid, &menu.transform());
                    // The planet is built in its locked look: button not interactable, mask
                    // disabled, caption inactive. When a test later finds these reversed, the
                    // change must have come from the unlock and not from the scene setup.
                    p.addComponent<wb::Button>().interactable = false;
                    p.addComponent<wb::Mask>().setEnabled(false);
                    wb::GameObject& caption = s.createObject("Caption", &p.transform());
                    caption.setActive(false);
                    auto& sp = p.addComponent<UISecretPlanet>();
                    sp.achievement = a;
                    sp.text = caption;
                    planets.secretPlanets.emplace_back(sp);
                }
                // A raw pointer into the loaded scene, good only while that scene's menu exists.
                secretMenu = &planets;
            }
        });
    }
    // Loads the scene and runs one frame. A failed ASSERT returns from this helper only, so the
    // calling test goes on and may then use controllers that were not created.
    void start(const std::string& name = "a") {
        scene(name);
        ASSERT_TRUE(wb::SceneManager::loadSceneNow(name));
        wb::SceneManager::tick(1.0f / 60);
    }
    // Advances in small steps because the controllers work per frame. The small tolerance stops
    // rounding in the sum of steps from adding a frame: 0.2 seconds in steps of 0.1 gives two
    // ticks.
    void tick(float seconds, float step = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += step)
            wb::SceneManager::tick(step);
    }
    static void raise(std::int32_t value, AchievementType type) {
        PlanetController::onValidateAchievementE(value, type);
    }
    // Dereferences the static controller without a check, so it may be called only after start().
    static StatisticsController& stats() { return *StatisticsController::controller; }

    std::vector<std::shared_ptr<Achievement>> list;
    std::vector<std::shared_ptr<Level>> levelList = levels({100, 100, 200});
    bool secret = false;
    std::vector<std::shared_ptr<Achievement>> secretGuards;
    UISecretPlanets* secretMenu = nullptr;
};

}  // namespace

// Both achievements listen to the same type, so one event passes two open records. The statistic
// must still rise by 1 and not by 2, while p1 completes and p5 moves to 1 of 5.
TEST_F(ProgressTest, OneEventCountsOnceAcrossOpenAchievementsAndCompletesEachOnce) {
    list = {achievement("p1", AchievementType::PlanetDestroyed, 1, 100),
            achievement("p5", AchievementType::PlanetDestroyed, 5, 300)};
    start();
    int completed = 0;
    Achievement::onAchievementCompletedE.add([&](Achievement&) { ++completed; });

    raise(1, AchievementType::PlanetDestroyed);
    EXPECT_EQ(stats().PlanetsDestroyed, 1);
    EXPECT_TRUE(list[0]->IsUnlocked);
    EXPECT_EQ(wb::Prefs::getInt("p1"), 1);
    EXPECT_FALSE(list[1]->IsUnlocked);
    EXPECT_EQ(list[1]->currentCount, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(LevelController::Level(), 2) << "the reward of 100 filled level 1";

    // Validating the unlocked record directly again (as a screen might) neither completes nor rewards.
    list[0]->ValidateAchievement(7);
    raise(1, AchievementType::PlanetDestroyed);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(stats().PlanetsDestroyed, 2);
    // The event after the repeated validation moves p5 to 2. The value 7 passed to the unlocked p1
    // leaves no trace in the statistic or in p5.
    EXPECT_EQ(list[1]->currentCount, 2);
    EXPECT_EQ(Validator::controller->UnlockedCount(), 1);
    // Checked after the event has been handled: the flag must not stay set, or it would carry over
    // into the next event.
    EXPECT_FALSE(Validator::controller->updatedStatistics);
}

// The event value is added whole, even past the target: 1 + 3 gives 4 although w2 needs 2. After
// that unlock no open achievement of the type is left, so the further 5 leaves 4 and not 9.
TEST_F(ProgressTest, WeaponsStatisticStopsOnceEveryWeaponsAchievementIsUnlocked) {
    list = {achievement("w2", AchievementType::WeaponsFired, 2)};
    start();
    WeaponController::onValidateAchievementE(1, AchievementType::WeaponsFired);
    WeaponController::onValidateAchievementE(3, AchievementType::WeaponsFired);
    EXPECT_TRUE(list[0]->IsUnlocked);
    EXPECT_EQ(stats().WeaponsFired, 4);
    WeaponController::onValidateAchievementE(5, AchievementType::WeaponsFired);
    EXPECT_EQ(stats().WeaponsFired, 4) << "nothing left to unlock: the statistic no longer grows";
}

// Here the value is the size of one salvo and is compared, not summed. A salvo of 12 against a
// target of 10 neither unlocks nor leaves a partial count, while one of exactly 10 unlocks.
TEST_F(ProgressTest, SalvoAchievementsNeedTheirExactCount) {
    list = {achievement("m10", AchievementType::MissilesFired, 10)};
    start();
    NukeSpawner::onValidateAchievementE(12, AchievementType::MissilesFired);
    EXPECT_FALSE(list[0]->IsUnlocked);
    EXPECT_EQ(list[0]->currentCount, 0);
    NukeSpawner::onValidateAchievementE(10, AchievementType::MissilesFired);
    EXPECT_TRUE(list[0]->IsUnlocked);
}

TEST_F(ProgressTest, StoredFlagsAndStatisticsAreReadAtCreation) {
    // The stored values must be in place before start(), since the records take them up during
    // creation. An achievement's flag is stored under its plain uid, here "done".
    wb::Prefs::setInt("done", 1);
    wb::Prefs::setInt(StatisticsController::kPlanetsDestroyedKey, 3);
    list = {achievement("done", AchievementType::EarthFlat, 1),
            achievement("p5", AchievementType::PlanetDestroyed, 5),
            achievement("p2", AchievementType::PlanetDestroyed, 2)};
    start();
    EXPECT_TRUE(list[0]->IsUnlocked);
    EXPECT_EQ(list[0]->currentCount, 1);
    // With 3 planets stored, p5 shows 3 of 5 and p2 shows min(3, 2) = 2. A full count restored
    // this way does not unlock p2, so no reward is handed out merely by loading.
    EXPECT_EQ(list[1]->currentCount, 3);
    EXPECT_EQ(list[2]->currentCount, 2) << "clamped to the target";
    EXPECT_FALSE(list[2]->IsUnlocked) << "only an event completes it";
}

TEST_F(ProgressTest, OneRewardFillsSeveralLevelsAndTheLastLevelDropsTheRest) {
    start();
    LevelController& lc = *LevelController::controller;
    wb::LogCapture log;
    // The reward runs through the levels in turn: 100 fills level 1, 100 fills level 2, and the
    // remaining 50 stays in level 3, which needs 200. That remainder is also written to the
    // preferences at once.
    lc.AddExperience(250);
    EXPECT_EQ(LevelController::Level(), 3);
    EXPECT_TRUE(levelList[0]->levelCompleted);
    EXPECT_TRUE(levelList[1]->levelCompleted);
    EXPECT_EQ(levelList[2]->currentExperience, 50);
    EXPECT_EQ(wb::Prefs::getInt("level_3"), 50);
    EXPECT_TRUE(log.contains(wb::LogLevel::Info, "Levelled Up: 2"));
    EXPECT_TRUE(log.contains(wb::LogLevel::Info, "Levelled Up: 3"));

    // Level 3 already holds 50, so adding this to it in 32 bits would overflow. The level must end
    // exactly full, giving a total of 100 + 100 + 200 = 400, and with no level 4 in the list
    // GetLevel returns null.
    lc.AddExperience(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(LevelController::Level(), 4) << "one past the last level";
    EXPECT_EQ(lc.GetLevel(), nullptr);
    EXPECT_EQ(lc.TotalExperience(), 400);
    lc.AddExperience(500);
    EXPECT_EQ(LevelController::Level(), 4);
    EXPECT_EQ(lc.TotalExperience(), 400) << "nothing is carried past the last level";
    // A negative amount must not take experience back out of the filled levels.
    lc.AddExperience(-40);
    EXPECT_EQ(lc.TotalExperience(), 400);
}

TEST_F(ProgressTest, StoredLevelsComeBackAtCreation) {
    // Level 2 is stored with 40 of its 100, so the 60 added later fills it exactly. Reaching the
    // need is enough to move on to level 3; it does not have to be exceeded.
    wb::Prefs::setInt("currentLevel", 2);
    wb::Prefs::setInt("level_1", 100);
    wb::Prefs::setInt("level_2", 40);
    start();
    EXPECT_TRUE(levelList[0]->levelCompleted);
    EXPECT_EQ(levelList[1]->currentExperience, 40);
    EXPECT_EQ(LevelController::controller->GetLevel(), levelList[1].get());
    LevelController::controller->AddExperience(60);
    EXPECT_EQ(LevelController::Level(), 3);
}

TEST_F(ProgressTest, PopulationKilledIsCappedAndTheTotalsSaturate) {
    start();
    struct Case {
        std::int64_t set, stored;
    };
    // The results fit a limit of nine characters with the minus sign counted. -12345678 has nine
    // and is kept, while -123456789 has ten and becomes the positive cap 999999999, just as the
    // ten-digit 1234567890 does.
    for (const Case c :
         {Case{1234567890, 999999999}, Case{-5, -5}, Case{999999999, 999999999}, Case{-12345678, -12345678},
          Case{-123456789, 999999999}, Case{-1234567890, 999999999}}) {
        stats().SetPopulationKilled(c.set);
        EXPECT_EQ(stats().PopulationKilled(), c.stored) << c.set;
    }
    stats().SetPopulationKilled(999999990);
    // Adding through the sink meets the same cap: 999999990 + 100 would have ten digits, so
    // 999999999 is stored.
    ProgressSink::current->AddPopulationKilled(100);
    EXPECT_EQ(stats().PopulationKilled(), 999999999);

    std::int32_t counter = std::numeric_limits<std::int32_t>::max() - 1;
    Achievements::AddSaturated(counter, 5);
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::max());
    // The amount is a 64-bit value whose low 32 bits are zero. Cutting it to 32 bits before the
    // sum would add 0 and leave the counter at its maximum, so reaching the minimum shows that the
    // sum is clamped and not truncated.
    Achievements::AddSaturated(counter, std::numeric_limits<std::int64_t>::min() / 2);
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::min());
}

TEST_F(ProgressTest, TotalsSaveEveryMinuteOfRealTimeAndStatisticsEverySecond) {
    start();
    wb::Time::setTimeScale(0.25f);  // real time counts, not game time
    // At a quarter of the speed, 1.2 real seconds are only 0.3 seconds of game time. A timer that
    // followed game time would not have saved yet.
    tick(1.2f);
    EXPECT_TRUE(wb::Prefs::hasKey(StatisticsController::kTimePlayedKey)) << "saved after the first second";
    EXPECT_EQ(wb::Prefs::getInt(StatisticsController::kTimePlayedKey), 1);
    // Brings the run to about 58.2 seconds, just short of the minute, so a totals key found here
    // would mean a save that came too early.
    tick(57.0f);
    EXPECT_FALSE(wb::Prefs::hasKey(SaveGameData::AchievementsKey)) << "no totals save before a minute";
    // A direct save writes the key but must not restart the countdown. The key is deleted again so
    // that its return after the next 2 seconds, at about 60.2, can only come from the timed save.
    AchievementsController::SaveAchievements();  // leaves the timer running
    wb::Prefs::deleteKey(SaveGameData::AchievementsKey);
    tick(2.0f);
    ASSERT_TRUE(wb::Prefs::hasKey(SaveGameData::AchievementsKey)) << "saved at the minute";
    Achievements stored;
    ASSERT_TRUE(SaveGameData::Load(stored));
    EXPECT_GE(stored.TimePlayed, 57);
    EXPECT_EQ(stored.TimePlayed, AchievementsController::Achievements.TimePlayed);
    // The countdown runs down from the full interval, so a value this high shortly after the save
    // means that it was set back.
    EXPECT_GT(AchievementsController::_waitToSave, 55.0f) << "the timer restarted";

    AchievementsController::Control->SetStats();  // filling the window saves and restarts it too
    EXPECT_FLOAT_EQ(AchievementsController::_waitToSave, AchievementsController::kSaveInterval);
}

TEST_F(ProgressTest, ALaterSceneCopyRemovesItselfAndKeepsTheLiveCounts) {
    list = {achievement("p9", AchievementType::PlanetDestroyed, 9)};
    start("a");
    AchievementsController* first = AchievementsController::Control.get();
    // These 12 exist only in memory. If the copy in scene "b" loaded the store again, they would
    // be overwritten, which makes this number the witness for the check below.
    ProgressSink::current->LifetimeTotals().WeaponsFired += 12;  // counted, not saved yet
    scene("b");
    ASSERT_TRUE(wb::SceneManager::loadSceneNow("b"));
    // Two frames, so that the later copies have gone before the objects are counted.
    tick(0.2f);
    EXPECT_EQ(AchievementsController::Control.get(), first);
    EXPECT_EQ(AchievementsController::Achievements.WeaponsFired, 12) << "the copy did not reload the store";
    EXPECT_EQ(wb::SceneManager::findObjectsOfType<Validator>().size(), 1u);
    EXPECT_EQ(wb::SceneManager::findObjectsOfType<LevelController>().size(), 1u);
    EXPECT_EQ(wb::SceneManager::findObjectsOfType<StatisticsController>().size(), 1u);
    // If the copy's validator were still subscribed, this one event would be counted twice and the
    // statistic would read 2.
    raise(1, AchievementType::PlanetDestroyed);
    EXPECT_EQ(stats().PlanetsDestroyed, 1) << "one validator listens";
}

TEST_F(ProgressTest, UnreadableTotalsAreKeptAsideAndLogged) {
    wb::Prefs::setString(SaveGameData::AchievementsKey, "not a cipher text");
    // The capture must exist before start(), because the unreadable value is met, and the error
    // logged, while the controllers are created.
    wb::LogCapture log;
    start();
    bool told = false;
    for (const wb::LogLine& line : log.lines())
        told |= line.level == wb::LogLevel::Error &&
                line.text.find(SaveGameData::UnreadableAchievementsKey) != std::string::npos;
    EXPECT_TRUE(told) << "the log says where the old value went";
    EXPECT_EQ(AchievementsController::Achievements, Achievements{});
    // This save writes new totals over the main key. The old text survives because it was moved to
    // a key of its own, which the save leaves alone.
    AchievementsController::SaveStats();
    EXPECT_EQ(wb::Prefs::getString(SaveGameData::UnreadableAchievementsKey), "not a cipher text")
        << "the next save does not lose the old value";
}

TEST_F(ProgressTest, SecretPlanetsUnlockedEarlierShowAtStartAndOthersOnTheirEvent) {
    list = {achievement("flat", AchievementType::EarthFlat, 1),
            achievement("cube", AchievementType::EarthCube, 1)};
    // The stored flag unlocks "cube" during loading, without an event, while "flat" stays locked.
    // One start thus covers both ways for a planet to appear: at creation and later through its
    // event.
    wb::Prefs::setInt("cube", 1);
    secret = true;
    // The planets guard the very records that the validator holds. With separate copies, an unlock
    // made by the validator would not be visible to the menu.
    secretGuards = list;
    start();
    ASSERT_NE(secretMenu, nullptr);
    auto planet = [this](std::size_t i) { return secretMenu->secretPlanets[i].get(); };
    EXPECT_TRUE(secretMenu->buttonAvailable);
    EXPECT_EQ(wb::SceneManager::find("SecretButton")->transform().localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(planet(0)->planetUnlocked);
    EXPECT_TRUE(planet(1)->planetUnlocked);
    EXPECT_TRUE(planet(1)->gameObject().getComponent<wb::Button>()->interactable);
    EXPECT_TRUE(planet(1)->gameObject().getComponent<wb::Mask>()->enabled());
    EXPECT_TRUE(planet(1)->text->activeSelf());
    EXPECT_FALSE(planet(0)->text->activeSelf());

    raise(1, AchievementType::EarthFlat);
    EXPECT_TRUE(planet(0)->planetUnlocked);
    EXPECT_TRUE(planet(0)->gameObject().getComponent<wb::Button>()->interactable);
}

TEST(TotalsWindowTexts, PopulationAndTimeFormats) {
    EXPECT_EQ(AchievementsController::FormatPopulation(1234567), "1 234 567m");
    EXPECT_EQ(AchievementsController::FormatPopulation(999), "999m");
    EXPECT_EQ(AchievementsController::FormatPopulation(0), "0m");
    // Digits are grouped in threes from the right and the sign stays outside the groups, so -1500
    // becomes "-1 500m" with no zero padding in front.
    EXPECT_EQ(AchievementsController::FormatPopulation(-1500), "-1 500m");
    EXPECT_EQ(AchievementsController::FormatTime(59), "0 d  00:00:59");
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. Hours, minutes and seconds are padded to two
    // digits, while the day count is not.
    EXPECT_EQ(AchievementsController::FormatTime(3725), "0 d  01:02:05");
    EXPECT_EQ(AchievementsController::FormatTime(2 * 86400 + 5 * 3600 + 7), "2 d  05:00:07");
}

TEST_F(ProgressTest, SolarBodiesAndTheSandboxCountThroughTheSameSeam) {
    // w1 needs 2 on purpose: after a single shot it is still open, so the statistic is still being
    // counted when it is checked.
    list = {achievement("s1", AchievementType::StarDestroyed, 1),
            achievement("w1", AchievementType::WeaponsFired, 2)};
    start();
    Body::onValidateAchievementE(1, AchievementType::StarDestroyed);
    EXPECT_TRUE(list[0]->IsUnlocked) << "a star destroyed in the sandbox counts";
    EXPECT_EQ(stats().StarsDestroyed, 1);
    OrbitalGameController::onValidateAchievementE(1, AchievementType::WeaponsFired);
    EXPECT_EQ(stats().WeaponsFired, 1) << "a black hole dropped in the sandbox is a weapon fired";
}

TEST_F(ProgressTest, ShieldsAndMissilePlatformsCountThroughTheSameSeam) {
    // Three different types with a target of 1. Raising two of them must leave the third locked,
    // which shows that the type of the event, and not its source, picks the record.
    list = {achievement("sh", AchievementType::ShieldDisabled, 1),
            achievement("dw", AchievementType::DefenceWashington, 1),
            achievement("dm", AchievementType::DefenceMoscow, 1)};
    start();
    Shield::onValidateAchievementE(1, AchievementType::ShieldDisabled);
    MissilePlatform::onValidateAchievementE(1, AchievementType::DefenceWashington);
    EXPECT_TRUE(list[0]->IsUnlocked) << "a world shield gone for good";
    EXPECT_TRUE(list[1]->IsUnlocked) << "Washington defended";
    EXPECT_FALSE(list[2]->IsUnlocked) << "Moscow not yet";
}
