// The main menu's rules: one persistent panel shown only in the MainMenu scene, whose pips follow a
// quality change made elsewhere; the sound label after a mute; the backdrop choice; the grid switch.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Graphic.h"
#include "game/core/Graphics.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/MainMenu.h"

namespace {

// The fixture offers a menu scene with a panel and a "planet" scene without one, so a test can
// leave the menu and come back. The quality level, listener volume, clock and scene list are
// process-wide, so they are put back on both sides of each test.
class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        wb::Prefs::useMemory();
        Graphics::_graphicsLevel = 1;
        // The builder captures the fixture, so it must not run once the test object is gone. It
        // runs again on every load of the menu scene, which is how a second copy of the panel
        // comes about.
        wb::SceneManager::registerScene(kMainMenuScene, [this](wb::Scene& s) {
            ++built;
            wb::GameObject& panel = s.createObject("Panel");
            auto& menu = panel.addComponent<UIMainMenu>();
            // Four pips stand for levels 0 to 3; the wrap test relies on 3 being the last.
            for (int i = 0; i < 4; ++i)
                menu._graphicsPips.emplace_back(
                    s.createObject("Pip", &panel.transform()).addComponent<wb::Image>());
        });
        wb::SceneManager::registerScene("planet", [](wb::Scene& s) { s.createObject("Nothing"); });
    }
    void TearDown() override {
        wb::SceneManager::reset();
        // The widget test mutes the listener. TearDown runs even after a failed ASSERT, so the
        // volume is restored in that case too.
        wb::AudioListener::setVolume(1.0f);
        Graphics::_graphicsLevel = 1;
        wb::Time::reset();
    }
    static void load(const std::string& name) {
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // tests still check the objects they need.
        ASSERT_TRUE(wb::SceneManager::loadSceneNow(name));
        for (int i = 0; i < 2; ++i)
            wb::SceneManager::tick(1.0f / 60);
    }
    // Compares red and alpha exactly with the menu's own "on" colour, so a pip part-way between
    // two colours counts as dark. It reads through the static instance, which must be set, and the
    // index must be 0 to 3.
    static bool lit(int pip) {
        const wb::Color c = UIMainMenu::_instance->_graphicsPips[static_cast<std::size_t>(pip)]->color;
        return c.a == UIMainMenu::_instance->_graphicsOn.a && c.r == UIMainMenu::_instance->_graphicsOn.r;
    }
    int built = 0;
};

TEST_F(MainMenuTest, OnePanelShownOnlyInTheMenuAndItsPipsFollowTheQuality) {
    load(kMainMenuScene);
    // The raw pointer is kept across both scene changes, because the test is about this very
    // object surviving them.
    UIMainMenu* first = UIMainMenu::_instance.get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(2));

    load("planet");
    EXPECT_FALSE(first->gameObject().activeInHierarchy()) << "hidden outside the menu";
    // Writing the static field tells the menu nothing, so the pips can only be right later if the
    // menu reads the level again when it comes back.
    Graphics::_graphicsLevel = 3;  // changed in the planet scene

    load(kMainMenuScene);
    // Two builds prove that a second panel really was created; without this the single-instance
    // checks below would pass even if the scene had not been rebuilt.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(UIMainMenu::_instance.get(), first) << "the first panel stays; the new copy removes itself";
    // The true argument takes in inactive objects, so a duplicate that was merely hidden would
    // still be counted.
    EXPECT_EQ(wb::SceneManager::findObjectsOfType<UIMainMenu>(true).size(), 1u);
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_TRUE(lit(3)) << "the pips show the level chosen elsewhere";

    // The level is 3 here, so the click moves past the fourth pip and gives 0, not 4.
    first->GraphicsClicked();
    wb::SceneManager::tick(1.0f / 60);
    EXPECT_EQ(Graphics::_graphicsLevel, 0) << "past the last pip the level wraps";
    EXPECT_FALSE(lit(1));
}

TEST_F(MainMenuTest, TheSoundLabelAndTheBackdropAndTheGrid) {
    wb::SceneManager::registerScene("widgets", [](wb::Scene& s) {
        wb::GameObject& label = s.createObject("Label");
        // The label starts inactive so that the test can choose the moment it is enabled, after
        // the volume has changed.
        label.setActive(false);
        auto& audio = label.addComponent<UIAudio>();
        audio._audioTextOn = s.createObject("On", &label.transform()).addComponent<wb::Text>();
        audio._audioTextOff = s.createObject("Off", &label.transform()).addComponent<wb::Text>();
        wb::GameObject& select = s.createObject("Select");
        select.addComponent<BackgroundSelect>();
        for (const char* n : {"Back0", "Back1"})
            s.createObject(n).setActive(false);
        wb::GameObject& gridButton = s.createObject("GridButton");
        gridButton.addComponent<wb::Image>();
        s.createObject("Icon", &gridButton.transform()).addComponent<wb::Image>();
        wb::GameObject& grid = s.createObject("Grid");
        grid.setActive(false);
        gridButton.addComponent<GridButton>().grid = grid;
    });
    load("widgets");
    // Muting comes before the label is activated: the off text must then appear from enabling
    // alone, with no call to SetAudioText. The later change back to full volume happens while the
    // label is active and is followed by an explicit call.
    wb::AudioListener::setVolume(0.0f);
    auto* audio = wb::SceneManager::activeScene()->findObjectOfType<UIAudio>(true);
    ASSERT_TRUE(audio);
    audio->gameObject().setActive(true);
    EXPECT_FALSE(audio->_audioTextOn->gameObject().activeSelf());
    EXPECT_TRUE(audio->_audioTextOff->gameObject().activeSelf()) << "muted, the label shows the off text";
    wb::AudioListener::setVolume(1.0f);
    audio->SetAudioText();
    EXPECT_TRUE(audio->_audioTextOn->gameObject().activeSelf());

    auto* select = wb::SceneManager::activeScene()->findObjectOfType<BackgroundSelect>();
    std::vector<wb::GameObject*> backs;
    // rfind with position 0 can only match at the start of the name, so this picks Back0 and Back1
    // and passes over the other roots.
    for (wb::GameObject* g : wb::SceneManager::activeScene()->rootObjects())
        if (g->name().rfind("Back", 0) == 0) backs.push_back(g);
    ASSERT_EQ(backs.size(), 2u);
    select->SelectBackground(backs[0]);
    // Here the old and the new backdrop are the same object. Showing the new one and then hiding
    // the old would leave nothing on screen.
    select->SelectBackground(backs[0]);
    EXPECT_TRUE(backs[0]->activeSelf()) << "the same backdrop twice stays shown";
    select->SelectBackground(backs[1]);
    EXPECT_FALSE(backs[0]->activeSelf());
    EXPECT_TRUE(backs[1]->activeSelf());

    auto* grid = wb::SceneManager::activeScene()->findObjectOfType<GridButton>();
    grid->GridButtonClicked();
    EXPECT_TRUE(grid->grid->activeSelf());
    EXPECT_EQ(grid->gameObject().getComponent<wb::Image>()->color.r, game::ui::ButtonColour(true).r);
    grid->GridButtonClicked();
    EXPECT_FALSE(grid->grid->activeSelf());
}

}  // namespace
