/*
 * Loads one registered scene at once and a second one in the background, and checks what crosses
 * the change. Both scenes create a Survivor, so the second load makes a duplicate that has to
 * remove itself. SceneManager and the static Survivor pointer are global, so both are reset before
 * the first load.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace wb;

namespace {

struct Survivor : Component {
    static inline Survivor* instance = nullptr;
    void awake() override {
        if (instance && instance != this) {
            // The duplicate returns before it registers, so the pointer and the persistent scene
            // keep the first copy.
            gameObject().destroy();  // the first copy wins
            return;
        }
        instance = this;
        SceneManager::dontDestroyOnLoad(gameObject());
    }
    void onDestroy() override {
        // The duplicate runs this too, and without the check it would clear the pointer to the
        // survivor.
        if (instance == this) instance = nullptr;
    }
};

struct Counter : Component {
    static inline int starts = 0;
    void start() override { ++starts; }
};

}  // namespace

TEST(SceneManagerTest, HeldBackLoadActivatesWhenAllowedAndSurvivorsStay) {
    Time::reset();
    SceneManager::reset();
    Survivor::instance = nullptr;
    int loadedEvents = 0;
    SceneManager::registerScene("menu", [](Scene& s) {
        s.createObject("Persistent").addComponent<Survivor>();
        s.createObject("MenuThing");
    });
    SceneManager::registerScene("planet", [](Scene& s) {
        s.createObject("Persistent").addComponent<Survivor>();
        s.createObject("PlanetThing").addComponent<Counter>();
        s.setFixedDeltaTime(0.01f);
    });
    SceneManager::sceneLoaded().add([&](Scene&) { ++loadedEvents; });
    ASSERT_TRUE(SceneManager::loadSceneNow("menu"));
    Survivor* first = Survivor::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->gameObject().scene(), &SceneManager::persistentScene());

    auto op = SceneManager::loadSceneAsync("planet");
    ASSERT_TRUE(op);
    // Set before the first tick, so the load stops at 0.9 and the menu stays active.
    op->allowSceneActivation = false;
    for (int i = 0; i < 3; ++i)
        SceneManager::tick(1.0f / 60);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(SceneManager::activeScene()->name(), "menu");
    op->allowSceneActivation = true;
    SceneManager::tick(1.0f / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::activeScene()->name(), "planet");
    // The index follows the order of registration: menu is 0 and planet is 1.
    EXPECT_EQ(SceneManager::activeScene()->buildIndex(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    EXPECT_EQ(SceneManager::find("MenuThing"), nullptr);
    SceneManager::tick(1.0f / 60);
    EXPECT_EQ(Survivor::instance, first) << "the duplicate destroyed itself";
    EXPECT_EQ(SceneManager::persistentScene().objectCount(), 1u);
    // One event for the menu and one for the planet.
    EXPECT_EQ(loadedEvents, 2);
    EXPECT_EQ(Counter::starts, 1);

    LogCapture cap;
    EXPECT_FALSE(SceneManager::loadScene("nowhere"));
    EXPECT_TRUE(cap.contains(LogLevel::Error, "scene 'nowhere' is not in the scene list"));
    SceneManager::reset();
}
