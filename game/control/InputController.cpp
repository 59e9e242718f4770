/*
 * Turns mouse, touch and space-bar input into camera movement, brush strokes and weapon fire.
 * Outside Shoot mode, update runs a press through three stages: FirstPress records where it began,
 * PressHold paints, fires or rotates, and PressRelease fires on a tap and clears the press state.
 * In Shoot mode the pointer stages are skipped, and a held fire state shoots at whatever lies
 * under the screen centre. The stages share the last ray hit and the flags that mark a press as a
 * drag or as weapon use.
 */
#include "game/control/InputController.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/control/CameraController.h"
#include "game/core/GameController.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponController.h"

namespace {

constexpr int kUiLayer = 5;

WeaponBase* selectedWeapon() {
    return WeaponController::_selectedWeapon.get();
}

// Gives null when the component is not a brush, so test the result or call brushSelected first.
PlanetCreatorBrush* brushOf(const wb::Ref<wb::Component>& c) {
    return dynamic_cast<PlanetCreatorBrush*>(c.get());
}

// The pointer's motion this frame as an axis value: a tenth of the pixels moved, measured on a
// 1080-pixel-high screen so the view turns alike on every display.
glm::vec2 pointerAxis() {
    // On a 2160-pixel-high screen a pixel counts 0.05, so 100 pixels give 5. The floor of 1 avoids
    // dividing by a zero height.
    float perPixel = 0.1f * 1080.0f / static_cast<float>(std::max(wb::Screen::height(), 1));
    return wb::Input::mouseDelta() * perPixel;
}

}  // namespace

void InputController::awake() {
    _openUIs = 0;
    Control = wb::Ref<InputController>(this);
    wb::Scene& s = scene();
    _cameraController = wb::Ref<CameraController>(s.findObjectOfType<CameraController>(true));
    _weaponController = wb::Ref<WeaponController>(s.findObjectOfType<WeaponController>(true));
    // The brush is found by a cast on every component in the scene; if several match, the last one
    // is kept.
    for (wb::GameObject* g : s.objects())
        for (auto& c : g->components())
            if (dynamic_cast<PlanetCreatorBrush*>(c.get())) _planetCreator = wb::Ref<wb::Component>(c.get());
    _camera = wb::Ref<wb::Camera>(wb::Camera::main());
}

void InputController::start() {
    // Cameras and controllers made later in the recipe are there by now.
    if (!_camera) _camera = wb::Ref<wb::Camera>(wb::Camera::main());
    if (!_cameraController)
        _cameraController = wb::Ref<CameraController>(scene().findObjectOfType<CameraController>(true));
    if (!_weaponController)
        _weaponController = wb::Ref<WeaponController>(scene().findObjectOfType<WeaponController>(true));
}

void InputController::onDestroy() {
    // A controller that woke later may already have taken Control, and that reference must survive
    // this one's destruction.
    if (Control.get() == this) Control.reset();
}

void InputController::OverUIElement(bool isOver) {
    _overUI = isOver;
}

void InputController::HoldFire(bool state) {
    _holdFire = state;
    // With a Fighter the state goes to it alone. Otherwise a weapon already firing is stopped on
    // press as well as on release, and in Shoot mode update starts the new shots while _holdFire
    // stays set.
    if (Fighter) {
        Fighter->m_shooting = state;
    } else if (WeaponBase* w = selectedWeapon(); w && w->_firing) {
        w->StopFiring();
    }
}

bool InputController::IsPointerOverUI() {
    // The mouse pointer, id -1, counts only while no finger is down; after that the first touch is
    // asked by its own id. A selected object on the UI layer also counts, wherever the pointer is.
    if (wb::EventSystem::isPointerOverUI(-1) && wb::Input::touchCount() == 0) return true;
    if (wb::Input::touchCount() > 0 && wb::EventSystem::isPointerOverUI(wb::Input::getTouch(0).fingerId))
        return true;
    wb::GameObject* sel = wb::EventSystem::currentSelectedGameObject();
    return sel && sel->layer() == kUiLayer;
}

bool InputController::brushSelected() const {
    PlanetCreatorBrush* b = brushOf(_planetCreator);
    return b && b->brushSelected != PlanetCreatorBrush::Brush::Default;
}

bool InputController::castFromScreen(glm::vec2 pixels, float maxDistance, std::uint32_t mask,
                                     wb::RaycastHit& hit) {
    wb::Camera* cam = _camera.get();
    if (!cam) cam = wb::Camera::main();
    if (!cam) return false;
    // Input counts pixels from the bottom; the camera's rays from the top.
    wb::Ray ray = cam->screenPointToRay(pixels.x, static_cast<float>(wb::Screen::height()) - pixels.y);
    return scene().system<wb::PhysicsWorld>().raycast(ray.origin, ray.direction, hit, maxDistance, mask,
                                                      wb::QueryTriggerInteraction::Ignore);
}

// On a miss only _mouseOverObject is cleared. _hit and _target keep their earlier values, so use
// them only after a true result.
bool InputController::GetRaycastHitPos(std::uint32_t mask) {
    wb::RaycastHit hit;
    if (!castFromScreen(wb::Input::mousePosition(), 2000.0f, mask, hit)) {
        _mouseOverObject.reset();
        return false;
    }
    _hit = hit;
    _target = wb::Ref<wb::GameObject>(hit.gameObject());
    _mouseOverObject = _target;
    return true;
}

void InputController::update() {
    if (_firstFrame) {
        _firstFrame = false;
        return;
    }
    // Handled before the mode check, so a press of the space bar can already fire in this same
    // frame.
    if (wb::Input::getKeyDown(SDL_SCANCODE_SPACE))
        HoldFire(true);
    else if (wb::Input::getKeyUp(SDL_SCANCODE_SPACE))
        HoldFire(false);
    GameController* gc = GameController::Control.get();
    bool shoot = gc && gc->_gameType == GameController::GameType::Shoot;
    if (!shoot) {
        // The order matters for a tap that begins and ends in one frame: the start position must
        // be set before the drag test, and the object under the pointer found before the release
        // looks at it.
        FirstPress();
        PressHold();
        PressRelease();
        desktopZoom();
    } else if (_holdFire && selectedWeapon()) {
        FireJoystickWeapon();
    }
}

void InputController::desktopZoom() {
    // A mouse has no second finger: the wheel zooms, and a right-button drag pinches (up spreads,
    // down closes). Touch screens take the two-finger path in PressHold.
    CameraController* cc = _cameraController.get();
    if (!cc || wb::Input::touchCount() > 0) return;
    if (_openUIs > 0 || IsPointerOverUI()) return;
    float wheel = wb::Input::mouseScrollDelta();
    if (wheel != 0) cc->WheelBy(wheel);
    if (wb::Input::getMouseButton(1) && !wb::Input::getMouseButton(0)) {
        float dy = wb::Input::mouseDelta().y;
        // Mouse y grows upwards, so dragging up by 15 passes -15 and moves the zoom target one
        // unit forward.
        if (dy != 0) cc->PinchBy(-dy);
    }
}

void InputController::FirstPress() {
    if (!wb::Input::getMouseButtonDown(0)) return;
    _firstPressPos = wb::Input::mousePosition();
    _followTargetDrag = true;
}

void InputController::PressHold() {
    // A press released within the same frame (a quick tap on a slow frame) still gets its one held
    // frame: the release fires only at an object the press ray found.
    if (!wb::Input::getMouseButton(0) && !wb::Input::getMouseButtonDown(0)) return;
    if (_overUI || _openUIs > 0) return;
    bool twoTouches = wb::Input::touchCount() == 2;
    if (twoTouches) {
        // Stays off until the next FirstPress, so lifting one finger after a pinch does not start
        // turning the view.
        _followTargetDrag = false;
        if (CameraController* cc = _cameraController.get()) cc->CameraZoom();
    }
    bool brush = brushSelected();
    GameController* gc = GameController::Control.get();
    std::uint32_t mask = brush ? _planetEditMask : (gc ? gc->_selectableMask : 0u);
    bool hit = GetRaycastHitPos(mask);
    glm::vec3 point = _hit.point;
    bool overUi = IsPointerOverUI();
    WeaponBase* w = selectedWeapon();
    // A held weapon stops as soon as the pointer slides off its target or onto the UI.
    if (w && w->_firing && (overUi || !hit)) w->StopFiring();
    if (hit && !overUi && brush) {
        brushOf(_planetCreator)->PaintArea(point);
        return;
    }
    w = selectedWeapon();
    // A press that has become a drag no longer fires. In turn, _usingWeapon keeps a firing press
    // from becoming a drag in IsDragging.
    if (hit && w && w->_holdToFire && !_startDrag) {
        if (twoTouches) {
            if (w->_firing) w->StopFiring();
            return;
        }
        if (!overUi) {
            _usingWeapon = true;
            if (WeaponController* wc = _weaponController.get()) wc->SpawnWeapon(point, _target.get());
            return;
        }
    }
    // The zero vector is ignored here: with game false, BodyRotate reads the pointer's motion
    // itself.
    if (IsDragging() && _followTargetDrag) BodyRotate(glm::vec2(0.0f), false);
}

void InputController::PressRelease() {
    if (!wb::Input::getMouseButtonUp(0)) return;
    GameController* gc = GameController::Control.get();
    // _mouseOverObject comes from PressHold's ray. The second cast uses the body mask and runs
    // last, because it overwrites _hit and _target.
    if (!IsDragging() && _mouseOverObject && !IsPointerOverUI() && !brushSelected() && gc &&
        GetRaycastHitPos(gc->_bodyMask)) {
        if (WeaponController* wc = _weaponController.get()) wc->SpawnWeapon(_hit.point, _target.get());
    }
    // Must follow the spawn, so that a weapon which that spawn set firing stops with the press.
    if (WeaponBase* w = selectedWeapon(); w && w->_firing) w->StopFiring();
    _usingWeapon = false;
    _startDrag = false;
    _followTargetDrag = false;
    _overUI = false;
}

bool InputController::IsDragging() {
    // Once begun, a drag lasts until PressRelease, even if the pointer returns to where it
    // started.
    if (_startDrag) return true;
    if (_usingWeapon) return false;
    if (glm::length(_firstPressPos - wb::Input::mousePosition()) > _dragDist) {
        _startDrag = true;
        return true;
    }
    return false;
}

void InputController::BodyRotate(glm::vec2 move, bool game) {
    if (game) {
        _rotX += move.x;
        _rotY -= move.y;
    } else {
        wb::Camera* cam = _camera.get();
        // The view turns faster from further out: at distance 21 the factor is 3, so an axis value
        // of 5 becomes 15 and is cut to 11.
        float k = cam ? glm::length(cam->transform().position()) / 7.0f : 1.0f;
        glm::vec2 axis = pointerAxis();
        _rotX += std::clamp(axis.x * k, -11.0f, 11.0f);
        _rotY += std::clamp(axis.y * k, -11.0f, 11.0f);
    }
    // Pitch is limited for both input paths while yaw may grow freely. Only target rotations are
    // written below; the camera controller eases towards them.
    _rotY = std::clamp(_rotY, -40.0f, 130.0f);
    if (CameraController* cc = _cameraController.get()) {
        cc->_camRot = wb::angleAxis(-_rotY, glm::vec3(1, 0, 0));
        cc->_controlRot = wb::angleAxis(_rotX, glm::vec3(0, 1, 0));
    }
}

void InputController::FireJoystickWeapon() {
    GameController* gc = GameController::Control.get();
    wb::RaycastHit hit;
    glm::vec2 centre(static_cast<float>(wb::Screen::width() / 2),
                     static_cast<float>(wb::Screen::height() / 2));
    // Without a game controller no ray is cast, which is treated like a miss: a firing weapon
    // stops and loses its target.
    if (gc && castFromScreen(centre, 1000.0f, gc->_selectableMask, hit)) {
        _target = wb::Ref<wb::GameObject>(hit.gameObject());
        if (WeaponController* wc = _weaponController.get()) wc->SpawnWeapon(hit.point, _target.get());
        return;
    }
    if (WeaponBase* w = selectedWeapon(); w && w->_firing) {
        _target.reset();
        w->StopFiring();
    }
}
