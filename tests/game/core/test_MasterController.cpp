/*
 * Checks that one MasterController lives through scene loads, that a load waits until the screen
 * is covered, and that reset and mute work. LoadScene raises _sceneTransition and the loader waits
 * over the following frames for it to drop. The tests play the part of the transition: they tick
 * some frames, clear the flag to say the cover is done, and tick again to let the load through.
 * Flags, mute and Control are static, so each test starts by resetting them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/core/MasterController.h"
#include "game/core/ScreenTransitionFlags.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class MasterControllerTest : public ::testing::Test {
  protected:
    // Control must be empty before the menu loads, because the first MasterController created
    // takes it. With _present set, loads wait for a cover that the test has to finish by hand. The
    // list of loaded scenes is emptied last, so the menu load made here is not counted.
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        MasterController::Control.reset();
        MasterController::_mute = false;
        ScreenTransitionFlags::_sceneTransition = false;
        ScreenTransitionFlags::_transition = false;
        ScreenTransitionFlags::_present = true;
        // Every scene carries the persistent object, as the designer's scenes do.
        for (const char* name : {"menu", "planet", "solar"}) {
            // This runs on each load, so each new scene brings another MasterController that has
            // to remove itself beside the surviving one.
            wb::SceneManager::registerScene(name, [](wb::Scene& s) {
                s.createObject("Master").addComponent<MasterController>();
                s.createObject("SceneThing");
            });
        }
        wb::SceneManager::sceneLoaded().add([this](wb::Scene& s) { loaded.push_back(s.name()); });
        ASSERT_TRUE(wb::SceneManager::loadSceneNow("menu"));
        master = MasterController::Control.get();
        ASSERT_NE(master, nullptr);
        loaded.clear();
    }
    // Leaves no transition marked as present, so a later load would not wait for one, and restores
    // the volume that a mute may have left at 0.
    void TearDown() override {
        wb::SceneManager::reset();
        ScreenTransitionFlags::_present = false;
        ScreenTransitionFlags::_sceneTransition = false;
        ScreenTransitionFlags::_transition = false;
        wb::AudioListener::setVolume(1.0f);
        wb::Time::reset();
    }
    // Loads are carried out over ticks, so a test has to run a few frames between changing a flag
    // and checking the scene.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(kFrame);
    }
    static std::string active() { return wb::SceneManager::activeScene()->name(); }

    MasterController* master = nullptr;
    std::vector<std::string> loaded;
};

}  // namespace

TEST_F(MasterControllerTest, TheFirstInstanceSurvivesLoadsAndDuplicatesDestroyThemselves) {
    // Living in the persistent scene is what keeps the object when the active scene is replaced.
    EXPECT_EQ(&master->gameObject().scene(), &wb::SceneManager::persistentScene());
    master->LoadScene("planet");
    frames(2);
    // Clearing the flag tells the loader that the screen is covered; until then it holds the menu.
    ScreenTransitionFlags::_sceneTransition = false;
    frames(3);
    ASSERT_EQ(active(), "planet");
    EXPECT_EQ(MasterController::Control.get(), master);
    // The planet scene made its own MasterController, so a count of one shows that the copy is
    // gone.
    EXPECT_EQ(wb::SceneManager::findObjectsOfType<MasterController>().size(), 1u);
}

TEST_F(MasterControllerTest, LoadWaitsForTheCoverAndDropsRequestsMadeMeanwhile) {
    // A slowed game makes the return to normal speed visible as soon as the request is made.
    wb::Time::setTimeScale(0.25f);
    master->LoadScene("planet");
    EXPECT_FLOAT_EQ(wb::Time::timeScale(), 1.0f);
    EXPECT_TRUE(master->_sceneLoading) << "set in the frame of the request";
    EXPECT_TRUE(ScreenTransitionFlags::_sceneTransition);

    frames(1);
    ScreenTransitionFlags::_transition = true;  // the transition saw the flag and covers the screen

    // A second request while covering only resets the time scale.
    wb::Time::setTimeScale(10.0f);
    master->LoadScene("solar");
    EXPECT_FLOAT_EQ(wb::Time::timeScale(), 1.0f);
    frames(5);
    EXPECT_EQ(active(), "menu") << "held back until the cover is done";
    EXPECT_TRUE(master->_sceneLoading);

    // Covering finished: the transition clears the load's flag and its animation flag.
    ScreenTransitionFlags::_sceneTransition = false;
    ScreenTransitionFlags::_transition = false;
    frames(3);
    EXPECT_EQ(active(), "planet");
    EXPECT_FALSE(master->_sceneLoading);
    EXPECT_EQ(loaded, std::vector<std::string>{"planet"}) << "the dropped request never loads";
    // Each scene has an object of this name, so its owning scene is checked to show that the old
    // one is gone.
    EXPECT_EQ(wb::SceneManager::find("SceneThing")->scene().name(), "planet");
}

TEST_F(MasterControllerTest, ARequestWhileATransitionRunsIsIgnored) {
    // The animation flag alone is enough to refuse the request. Nothing is queued: once the flag
    // drops, four more frames still leave the menu active.
    ScreenTransitionFlags::_transition = true;
    master->LoadScene("planet");
    EXPECT_FALSE(master->_sceneLoading);
    EXPECT_FALSE(ScreenTransitionFlags::_sceneTransition);
    ScreenTransitionFlags::_transition = false;
    frames(4);
    EXPECT_EQ(active(), "menu");
}

TEST_F(MasterControllerTest, WithoutATransitionTheLoadGoesThroughByItself) {
    // With no transition there is nobody to clear _sceneTransition, so the loader has to do it
    // itself, as the last check shows.
    ScreenTransitionFlags::_present = false;
    master->LoadScene("solar");
    frames(4);
    EXPECT_EQ(active(), "solar");
    EXPECT_FALSE(master->_sceneLoading);
    EXPECT_FALSE(ScreenTransitionFlags::_sceneTransition);
}

TEST_F(MasterControllerTest, AnUnknownSceneDoesNotLeaveTheLoaderBusy) {
    wb::LogCapture log;
    master->LoadScene("nowhere");
    frames(2);
    EXPECT_TRUE(log.contains(wb::LogLevel::Error, "scene 'nowhere' is not in the scene list"));
    // The failed load ends while _sceneTransition has not been cleared by the test, so a bad name
    // does not wait for the cover.
    EXPECT_FALSE(master->_sceneLoading);
    ScreenTransitionFlags::_sceneTransition = false;  // the transition finishes its cover
    master->LoadScene("planet");
    frames(2);
    ScreenTransitionFlags::_sceneTransition = false;
    frames(2);
    EXPECT_EQ(active(), "planet");
}

TEST_F(MasterControllerTest, ResetSceneReloadsTheActiveSceneAtOnceAtNormalSpeed) {
    wb::GameObject* before = wb::SceneManager::find("SceneThing");
    // The reference turns empty once its object is destroyed. Comparing raw pointers could
    // mislead, because the new object may get the same address.
    wb::Ref<wb::GameObject> old(before);
    wb::Time::setTimeScale(0.05f);
    master->ResetScene();
    EXPECT_FLOAT_EQ(wb::Time::timeScale(), 1.0f);
    // One frame is enough and the test clears no flag: a reset does not wait for the cover,
    // although a transition is present.
    frames(1);
    EXPECT_EQ(active(), "menu");
    EXPECT_FALSE(old) << "a fresh copy of the scene";
    EXPECT_NE(wb::SceneManager::find("SceneThing"), nullptr);
    EXPECT_EQ(loaded, std::vector<std::string>{"menu"});
}

// Mute starts as false, so the first call silences the listener and the second brings the volume
// back to 1.
TEST_F(MasterControllerTest, SetAudioFlipsTheMuteAndTheListenerVolume) {
    master->SetAudio();
    EXPECT_TRUE(MasterController::_mute);
    EXPECT_FLOAT_EQ(wb::AudioListener::volume(), 0.0f);
    master->SetAudio();
    EXPECT_FALSE(MasterController::_mute);
    EXPECT_FLOAT_EQ(wb::AudioListener::volume(), 1.0f);
}
