// The planet camera rig's zoom band and the view-turning limits.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/control/CameraController.h"
#include "game/control/InputController.h"

namespace {

struct Rig {
    wb::Scene scene{"rig"};
    CameraController* cc = nullptr;
    wb::Transform* zoom = nullptr;
    Rig() {
        scene.build([&] {
            wb::GameObject& root = scene.createObject("Rig");
            cc = &root.addComponent<CameraController>();
            wb::GameObject& pitch = scene.createObject("Pitch", &root.transform());
            wb::GameObject& z = scene.createObject("ZoomTarget", &pitch.transform());
            z.transform().setLocalPosition({0, 0, 21});
            z.transform().setLocalRotation(wb::angleAxis(180, {0, 1, 0}));  // facing the planet
            cc->_zoomTarget = wb::Ref<wb::Transform>(z.transform());
            cc->_rotateTarget = wb::Ref<wb::Transform>(pitch.transform());
            zoom = &z.transform();
        });
    }
    float distance() const { return glm::length(zoom->position()); }
};

}  // namespace

TEST(CameraControllerTest, PinchStopsAtTheBandAndAmendZoomNudgesBack) {
    Rig r;
    // Spreading fingers move the target in, closing fingers move it out, by diff / 15 units.
    r.cc->PinchBy(-30);
    EXPECT_NEAR(r.distance(), 19, 1e-4);
    r.cc->PinchBy(30);
    EXPECT_NEAR(r.distance(), 21, 1e-4);
    // A huge closing pinch from inside the band: the target may not leave it.
    r.cc->PinchBy(150);  // would go to 31
    EXPECT_LE(r.distance(), r.cc->_zoomMax + 1e-3f);
    // Past the band (placed there by hand), AmendZoom walks it back one unit a frame.
    r.zoom->setPosition(glm::normalize(r.zoom->position()) * 28.0f);
    r.cc->AmendZoom();
    EXPECT_NEAR(r.distance(), 27, 1e-4);
    r.cc->AmendZoom();
    r.cc->AmendZoom();
    EXPECT_NEAR(r.distance(), 25, 1e-4);
    r.cc->AmendZoom();
    EXPECT_NEAR(r.distance(), 25, 1e-4) << "inside the band nothing moves";
    PlanetSceneZoom::ZoomValue = 0.5f;  // a shrunken gas giant halves the band
    r.cc->AmendZoom();
    EXPECT_FLOAT_EQ(r.cc->_zoomMax, 12.5f);
    EXPECT_NEAR(r.distance(), 24, 1e-4);
    PlanetSceneZoom::ZoomValue = 1.0f;
}

TEST(CameraControllerTest, WheelIsRefusedAtTheHeightLimits) {
    Rig r;
    // Put the target high above the planet: a wheel step that would pass the top height is refused.
    r.zoom->setPosition({0, 107.5f, -0.1f});
    r.zoom->setRotation(wb::lookRotation(-r.zoom->position()));
    r.cc->_zoomMax = r.cc->_defaultZoomMax = 200;
    glm::vec3 before = r.zoom->position();
    r.cc->ZoomMovement(-0.5f);  // outwards: q.y would reach ~161
    EXPECT_EQ(r.zoom->position(), before);
    r.cc->ZoomMovement(0.005f);  // a small inward step is fine
    EXPECT_LT(r.zoom->position().y, before.y);
}

TEST(InputControllerTest, BodyRotateClampsPitchAndEachFrameStep) {
    wb::Time::reset();
    wb::Input::reset();
    wb::Scene scene("input");
    InputController* ic = nullptr;
    scene.build([&] { ic = &scene.createObject("Input").addComponent<InputController>(); });
    ic->BodyRotate({0, 500}, true);  // the joystick path subtracts y
    EXPECT_FLOAT_EQ(ic->_rotY, -40.0f);
    ic->BodyRotate({0, -1000}, true);
    EXPECT_FLOAT_EQ(ic->_rotY, 130.0f);
    ic->BodyRotate({720, 0}, true);
    EXPECT_FLOAT_EQ(ic->_rotX, 720.0f) << "yaw accumulates without bound";
    // The drag path: a huge pointer jump still turns at most 11 degrees a frame per axis.
    ic->_rotY = 25;
    wb::Input::newFrame();
    wb::Input::mouseMove({0, 0});
    wb::Input::newFrame();
    wb::Input::mouseMove({5000, -5000});
    ic->BodyRotate({0, 0}, false);
    EXPECT_FLOAT_EQ(ic->_rotX, 731.0f);
    EXPECT_FLOAT_EQ(ic->_rotY, 14.0f);
    wb::Input::reset();
}

TEST(InputControllerTest, DragThresholdAndHoldToFireBlock) {
    wb::Input::reset();
    wb::Scene scene("input");
    InputController* ic = nullptr;
    scene.build([&] { ic = &scene.createObject("Input").addComponent<InputController>(); });
    ic->_firstPressPos = {100, 100};
    struct Case {
        glm::vec2 pointer;
        bool usingWeapon, dragging;
    };
    for (Case c :
         {Case{{120, 100}, false, false}, Case{{120.5f, 100}, false, true}, Case{{300, 300}, true, false}}) {
        ic->_startDrag = false;
        ic->_usingWeapon = c.usingWeapon;
        wb::Input::mouseMove(c.pointer);
        EXPECT_EQ(ic->IsDragging(), c.dragging) << c.pointer.x;
    }
    ic->_usingWeapon = false;
    ic->_startDrag = true;
    wb::Input::mouseMove({100, 100});
    EXPECT_TRUE(ic->IsDragging()) << "a press stays a drag until release";
    wb::Input::reset();
}
