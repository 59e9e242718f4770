// The desktop shortcuts on the beam family's weapon list (Laser, FreezeRay, GaussGun and Vortex have
// templates; the records after them do not): digits pick the n-th available weapon, - and = step through
// the available ones and wrap around.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "engine/input/Input.h"
#include "game/control/KeyboardShortcuts.h"
#include "tests/game/weapons/test_BeamFixture.h"

using namespace beamtest;

namespace {

struct ShortcutsTest : BeamScene {
    void SetUp() override {
        BeamScene::SetUp();
        keys = &wb::SceneManager::activeScene()->createObject("Keys").addComponent<KeyboardShortcuts>();
        keys->weaponController = controller;
    }
    void TearDown() override {
        wb::Input::reset();
        BeamScene::TearDown();
    }
    // One frame with scancode pressed, then released before the next.
    void press(int scancode) {
        wb::Input::key(scancode, true);
        frame();
        wb::Input::newFrame();
        wb::Input::key(scancode, false);
        frame();
        wb::Input::newFrame();
    }
    std::string selected() const { return controller->_weapons.at(WeaponController::_weaponIndex).name; }

    KeyboardShortcuts* keys = nullptr;
};

}  // namespace

TEST_F(ShortcutsTest, DigitsPickAndMinusEqualsStepThroughTheAvailableWeaponsWrappingAround) {
    press(SDL_SCANCODE_2);
    EXPECT_EQ(selected(), "FreezeRay");
    press(SDL_SCANCODE_MINUS);
    EXPECT_EQ(selected(), "Laser");
    press(SDL_SCANCODE_MINUS);
    EXPECT_EQ(selected(), "Vortex") << "stepping back from the first wraps to the last available";
    press(SDL_SCANCODE_EQUALS);
    EXPECT_EQ(selected(), "Laser") << "and forward from the last wraps to the first";
    press(SDL_SCANCODE_4);
    EXPECT_EQ(selected(), "Vortex");
    // A digit past the available weapons changes nothing.
    press(SDL_SCANCODE_9);
    EXPECT_EQ(selected(), "Vortex");
    EXPECT_FALSE(keys->SelectWeapon(4));
}
