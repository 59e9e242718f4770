// The shoot-mode craft: spawn clearance over rock and gas, turn rate and bank from the stick, levelling
// when the stick is let go, the blast cadence, only one craft at a time, a planet reset exploding it and
// handing the camera back, and the joystick turning the view while no craft flies.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/control/CameraController.h"
#include "game/control/InputController.h"
#include "game/control/PlayerCraftTemplates.h"
#include "game/control/PlayerFighter.h"
#include "game/control/PlayerJoystick.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/LaserBlast.h"
#include "tests/support/FrameStep.h"

namespace {

// Sixty steps of this length make one second of game time, which the frame counts in the tests
// below rely on.
constexpr float kFrame = 1.0f / 60.0f;

// The scene each test starts from: a camera rig, an input controller and a joystick, with no craft
// and no planet. The current craft and current planet are statics that outlive a scene, so they
// are cleared on the way in and again on the way out; a craft left over from an earlier test would
// make the next one count as the second.
struct ShootScene {
    wb::Scene scene{"shoot"};
    CameraController* cc = nullptr;
    wb::Camera* camera = nullptr;
    InputController* input = nullptr;
    PlayerJoystick* stick = nullptr;
    ShootScene() {
        wb::Time::reset();
        PlayerFighter::fighter.reset();
        PlanetController::_currentPlanetStatic.reset();
        scene.build([&] {
            wb::GameObject& rig = scene.createObject("Rig");
            cc = &rig.addComponent<CameraController>();
            wb::GameObject& cam = scene.createObject("Main Camera", &rig.transform());
            cam.setTag("MainCamera");
            cam.transform().setLocalPosition({0, 0, 50});
            cam.transform().setLocalRotation(wb::angleAxis(180, {0, 1, 0}));
            camera = &cam.addComponent<wb::Camera>();
            input = &scene.createObject("Input").addComponent<InputController>();
            stick = &scene.createObject("Stick").addComponent<PlayerJoystick>();
        });
    }
    // A destructor's body runs before its members are destroyed, so both statics let go while the
    // scene's objects still exist.
    ~ShootScene() {
        PlayerFighter::fighter.reset();
        PlanetController::_currentPlanetStatic.reset();
    }
    // The default rotation faces -z, which is towards the origin from a point on the +z axis.
    // Gives null when the template yields no object, so callers assert on the result before using
    // it.
    PlayerFighter* spawn(const glm::vec3& at, const glm::quat& rot = wb::angleAxis(180, {0, 1, 0})) {
        wb::GameObject* g = PlayerCraftTemplates::Fighter().instantiate(scene, at, rot);
        return g ? g->getComponent<PlayerFighter>() : nullptr;
    }
};

// Heading in degrees: 0 along +z, 90 along +x. The result jumps between 180 and -180 when facing
// -z, so a difference of two headings may need 360 added.
float yawOf(const glm::vec3& forward) {
    return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
}

}  // namespace

TEST(PlayerFighterTest, SpawnClearanceOverRockAndGas) {
    for (bool gas : {false, true}) {
        ShootScene s;
        auto planet = std::make_shared<PlanetObject>();
        planet->planetType = gas ? PlanetObject::PlanetType::Gas : PlanetObject::PlanetType::Basic;
        // Must be set before the spawn: the distance is checked with no frame stepped in between,
        // so the clearance has to be settled while the craft is being created.
        PlanetController::_currentPlanetStatic = planet;
        // 10 units out, facing the centre: it backs away along its heading.
        PlayerFighter* f = s.spawn({0, 0, 10});
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(glm::length(f->transform().position()), gas ? 30.0f : 16.0f, 1e-3f);
        EXPECT_EQ(PlayerFighter::fighter.get(), &f->gameObject());
        EXPECT_EQ(s.cc->_cameraType, CameraController::CameraType::Fighter);
        EXPECT_EQ(s.input->Fighter, f);
        EXPECT_EQ(s.stick->Fighter, f);
    }
}

TEST(PlayerFighterTest, TheStickTurnsAtTheTurnSpeedAndBanksThenLevels) {
    ShootScene s;
    PlayerFighter* f = s.spawn({0, 0, 60});
    ASSERT_NE(f, nullptr);
    // Standing still leaves only the turn to measure. At turn speed 0.4 a push of 100 is 40
    // degrees a second, about 0.67 for each call in the loop.
    f->moveSpeed = 0.0f;
    f->turnSpeed = 0.4f;
    const float yaw0 = yawOf(f->transform().forward());
    // 100 pixels right for one second of game time: 40 degrees of yaw.
    for (int i = 0; i < 60; ++i) {
        wbtest::stepFrame(s.scene, kFrame);
        f->ControlMovement({100, 0});
    }
    float turned = yawOf(f->transform().forward()) - yaw0;
    // The craft starts facing -z, right on the seam of yawOf: going from 180 to -140 reads as
    // -320, and adding 360 gives the real 40.
    if (turned < -180) turned += 360;
    EXPECT_NEAR(std::fabs(turned), 40.0f, 0.5f);
    EXPECT_GT(turned, 0.0f) << "right on the stick turns towards the craft's right";
    EXPECT_NEAR(wb::angleBetween(f->m_rotatePos, glm::quat(1, 0, 0, 0)), 44.4f, 0.5f) << "bank target";
    // The model chases the bank target instead of snapping to it, hence the wider tolerance here
    // than on the target itself.
    const float bank = wb::angleBetween(f->m_fighter->localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(bank, 44.4f, 3.0f) << "the model has rolled into the turn";
    // Let go: the heading stays, the model levels within a few frames.
    const glm::vec3 heading = f->transform().forward();
    // Letting go is simply no longer calling ControlMovement.
    wbtest::stepFrames(s.scene, 90, kFrame);
    EXPECT_GT(glm::dot(heading, f->transform().forward()), 0.9999f);
    EXPECT_LT(wb::angleBetween(f->m_fighter->localRotation(), glm::quat(1, 0, 0, 0)), 1.0f);
}

TEST(PlayerFighterTest, HeldFireGivesABlastAtOnceThenEveryTenthFrame) {
    ShootScene s;
    PlayerFighter* f = s.spawn({0, 0, 60}, wb::angleAxis(0, {0, 1, 0}));  // facing away from the planet
    ASSERT_NE(f, nullptr);
    f->moveSpeed = 0.0f;
    wbtest::stepFrame(s.scene, kFrame);
    s.input->HoldFire(true);
    EXPECT_TRUE(f->m_shooting) << "the input hands the fire button to the craft";
    std::vector<int> firedAt;
    std::size_t seen = 0;
    for (int frame = 0; frame < 31; ++frame) {
        // Fire is already held before the first pass, so frame 0 is the first step that can shoot.
        // A rise in the number of live blasts marks a shot, and 31 passes are just enough to
        // include frame 30.
        wbtest::stepFrame(s.scene, kFrame);
        std::size_t n = s.scene.findObjectsOfType<LaserBlast>().size();
        if (n > seen) firedAt.push_back(frame);
        seen = n;
    }
    EXPECT_EQ(firedAt, (std::vector<int>{0, 10, 20, 30})) << "the wait must be passed, not met";
    s.input->HoldFire(false);
    // At the held cadence these 20 frames would bring two more blasts, at 40 and 50.
    wbtest::stepFrames(s.scene, 20, kFrame);
    EXPECT_EQ(s.scene.findObjectsOfType<LaserBlast>().size(), seen) << "released, it holds fire";
}

TEST(PlayerFighterTest, OneCraftAtATimeAndAResetExplodesItAndGivesTheCameraBack) {
    ShootScene s;
    const glm::quat cameraBefore = s.camera->transform().rotation();
    // Turned 30 degrees off the camera's own heading, so following the craft has to change the
    // camera's rotation.
    PlayerFighter* f = s.spawn({0, 0, 60}, wb::angleAxis(150, {0, 1, 0}));
    ASSERT_NE(f, nullptr);
    PlayerFighter* second = s.spawn({0, 5, 60});
    wbtest::stepFrame(s.scene, kFrame);
    EXPECT_EQ(PlayerFighter::fighter.get(), &f->gameObject()) << "the second craft removed itself";
    EXPECT_EQ(s.scene.findObjectsOfType<PlayerFighter>().size(), 1u);
    (void)second;
    wbtest::stepFrames(s.scene, 30, kFrame);
    EXPECT_GT(wb::angleBetween(s.camera->transform().rotation(), cameraBefore), 1.0f)
        << "the camera follows the craft";
    // The reset destroys the craft, so f is not touched from here on.
    PlanetController::onPlanetReset.invoke();
    wbtest::stepFrame(s.scene, kFrame);
    EXPECT_FALSE(PlayerFighter::fighter);
    EXPECT_TRUE(s.scene.findObjectsOfType<PlayerFighter>().empty());
    EXPECT_EQ(s.cc->_cameraType, CameraController::CameraType::Default);
    EXPECT_EQ(s.input->Fighter, nullptr);
    EXPECT_EQ(s.stick->Fighter, nullptr);
    EXPECT_LT(wb::angleBetween(s.camera->transform().rotation(), cameraBefore), 0.01f);
}

TEST(PlayerFighterTest, StrayingPast120UnitsDestroysTheCraft) {
    ShootScene s;
    PlayerFighter* f = s.spawn({0, 0, 119}, wb::angleAxis(0, {0, 1, 0}));
    ASSERT_NE(f, nullptr);
    // 12 units a second is 0.2 a frame: three frames reach 119.6, and the limit is crossed a few
    // frames later.
    f->moveSpeed = 12.0f;
    wbtest::stepFrames(s.scene, 3, kFrame);
    EXPECT_TRUE(PlayerFighter::fighter) << "still inside";
    wbtest::stepFrames(s.scene, 60, kFrame);
    EXPECT_FALSE(PlayerFighter::fighter);
}

TEST(PlayerFighterTest, WithoutACraftTheStickTurnsTheView) {
    ShootScene s;
    // The same push is sent before and after the spawn. Only the first may add its 5, and with no
    // frame stepped the handover must happen in the spawn itself.
    const float rotX = s.input->_rotX;
    s.stick->UpdateMovement({5, 0});
    EXPECT_FLOAT_EQ(s.input->_rotX, rotX + 5.0f);
    PlayerFighter* f = s.spawn({0, 0, 60});
    ASSERT_NE(f, nullptr);
    s.stick->UpdateMovement({5, 0});
    EXPECT_FLOAT_EQ(s.input->_rotX, rotX + 5.0f) << "with a craft the stick steers it instead";
    EXPECT_TRUE(f->m_rotating);
}
