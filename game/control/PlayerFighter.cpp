/*
 * Flies the shoot-mode craft from spawn to explosion. awake claims the single live slot and takes
 * over the camera, joystick and input; release hands them back once, whether Destroy or onDestroy
 * gets there first. In flight, ControlMovement turns the craft and sets a bank target,
 * SetShootState records the button, and lateUpdate then moves the camera, body and model and
 * fires. The flags owner_ and m_destroyed keep the ending from running twice and a surplus craft
 * from touching what the live one holds.
 */
#include "game/control/PlayerFighter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/control/CameraController.h"
#include "game/control/PlayerJoystick.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/LaserBlast.h"
#include "game/weapons/WeaponController.h"

namespace {

CameraController* cameraController(wb::Scene& scene) {
    return scene.findObjectOfType<CameraController>(true);
}

// The craft's own rotation by pitch and yaw degrees in its frame (pitch about its right axis, yaw about
// its up axis, as one turn of the two).
glm::quat turned(const glm::quat& q, float pitch, float yaw) {
    // Multiplying on the right turns the craft about its own current axes, not the world's.
    // Normalising stops rounding from building up, since each result is the next frame's input.
    return glm::normalize(q * wb::angleAxis(yaw, {0, 1, 0}) * wb::angleAxis(pitch, {1, 0, 0}));
}

}  // namespace

void PlayerFighter::awake() {
    // A surplus craft still runs the rest of awake, but owner_ stays false, so it returns before
    // the takeover below and release does nothing for it.
    if (fighter && fighter.get() != &gameObject()) {
        gameObject().destroy();
    } else {
        fighter = wb::Ref<wb::GameObject>(&gameObject());
        owner_ = true;
    }
    // Spawn clearance: the craft backs away along its heading until it is clear of the planet.
    wb::Transform& t = transform();
    const float d = glm::length(t.position());
    const PlanetRef& planet = PlanetController::_currentPlanetStatic;
    const bool gas = planet && planet->isGas();
    const float clearance = gas ? kGasClearance : kClearance;
    // Distances are measured from the world origin. A craft 10 units from a rocky planet and
    // facing its centre moves back 6, to 16.
    if (d < clearance) t.setPosition(t.position() - t.forward() * (clearance - d));

    m_camera = wb::Ref<wb::Camera>(wb::Camera::main());
    m_rigidbody = gameObject().getComponent<wb::Rigidbody>();
    if (wb::Rigidbody* rb = m_rigidbody.get()) {
        rb->setPosition(t.position());
        rb->setRotation(t.rotation());
    }
    if (wb::Transform* model = m_fighter.get()) m_rotatePos = model->localRotation();
    // Saved before the camera type changes and lateUpdate starts turning the camera, so that
    // release can restore it.
    if (wb::Camera* cam = m_camera.get()) m_cameraRot = cam->transform().rotation();
    if (!owner_) return;
    if (CameraController* cc = cameraController(scene()))
        cc->_cameraType = CameraController::CameraType::Fighter;
    if (PlayerJoystick* stick = PlayerJoystick::Control.get()) stick->Fighter = this;
    if (InputController* input = InputController::Control.get()) input->Fighter = this;
}

void PlayerFighter::onEnable() {
    resetToken_ = PlanetController::onPlanetReset.add([this] { Destroy(); }, this);
}

void PlayerFighter::onDisable() {
    if (resetToken_) PlanetController::onPlanetReset.remove(resetToken_);
    resetToken_ = 0;
}

void PlayerFighter::release() {
    if (!owner_) return;
    owner_ = false;
    if (CameraController* cc = cameraController(scene()))
        cc->_cameraType = CameraController::CameraType::Default;
    // Clears the link only if it still points here, so a craft registered since then keeps its
    // controls.
    if (PlayerJoystick* stick = PlayerJoystick::Control.get(); stick && stick->Fighter == this)
        stick->Fighter = nullptr;
    if (InputController* input = InputController::Control.get(); input && input->Fighter == this)
        input->Fighter = nullptr;
    if (wb::Camera* cam = m_camera.get()) cam->transform().setRotation(m_cameraRot);
    if (fighter.get() == &gameObject()) fighter.reset();
}

void PlayerFighter::onDestroy() {
    // Removed without exploding (the HUD leaving shoot mode, or the scene closing): the camera and the
    // controls still go back.
    m_destroyed = true;
    release();
}

void PlayerFighter::Destroy() {
    if (m_destroyed) return;
    // Set before anything else, because a contact, the star, a planet reset and the distance limit
    // can all lead here, and the effect and sound must come once.
    m_destroyed = true;
    release();
    const glm::vec3 pos = transform().position();
    // The effect faces the origin. Straight above or below it, that direction would run along the
    // up axis and leave the rotation undefined, so z is used instead.
    if (explode)
        explode.instantiate(scene(), pos,
                            wb::lookRotation(pos.x == 0 && pos.z == 0 ? glm::vec3(0, 0, 1) : -pos));
    if (GameController* gc = GameController::Control.get(); gc && explodeAudio)
        gc->PlaySound(explodeAudio, false);
    gameObject().destroy();
}

void PlayerFighter::onCollisionEnter(const wb::Collision& /*c*/) {
    if (!m_destroyed) Destroy();
}

void PlayerFighter::onTriggerEnter(wb::Collider& other) {
    if (other.gameObject().layer() == kStarLayer) Destroy();
}

void PlayerFighter::ControlMovement(glm::vec2 posMovement) {
    m_rotating = true;
    // A roll about z, given as w, x, y, z and normalised only in lateUpdate. A stick offset of 120
    // pixels gives z of about -0.34, a bank of about 52 degrees.
    m_rotatePos = glm::quat(0.7f, 0.0f, 0.0f, -posMovement.x / 350.0f);
    const float dt = wb::Time::deltaTime();
    wb::Transform& t = transform();
    // With turnSpeed 0.4, an offset of 120 pixels turns 48 degrees a second, or 0.8 degrees in a
    // frame of 1/60 second.
    t.setRotation(turned(t.rotation(), -posMovement.y * turnSpeed * dt, posMovement.x * turnSpeed * dt));
    if (wb::Rigidbody* rb = m_rigidbody.get()) rb->setRotation(t.rotation());
}

void PlayerFighter::SetShootState(bool state) {
    m_shooting = state;
}

void PlayerFighter::FireWeapon() {
    wb::Transform& t = transform();
    wb::GameObject* copy = laserBlast ? laserBlast.instantiate(scene(), t.position(), t.rotation()) : nullptr;
    LaserBlast* bolt = copy ? copy->getComponent<LaserBlast>() : nullptr;
    if (!bolt) return;
    bolt->FighterSpawn(t.forward(), kBlastColour);
    bolt->transform().setLocalScale(bolt->transform().localScale() * 0.5f);
    // Each blast is a weapon fired in the lifetime totals.
    if (WeaponController* wc = scene().findObjectOfType<WeaponController>(true)) wc->CountCraftShot();
}

void PlayerFighter::lateUpdate() {
    if (m_destroyed) return;
    const float dt = wb::Time::deltaTime();
    wb::Transform& t = transform();
    const glm::vec3 pos = t.position();
    if (wb::Camera* cam = m_camera.get()) {
        wb::Transform& c = cam->transform();
        const glm::vec3 target = pos + t.up() * cameraOffset.y - t.forward() * cameraOffset.x;
        // Closes a share of the gap each frame, 1/30 at 60 frames a second; the cap at 1 stops a
        // long frame from overshooting.
        c.setPosition(c.position() + (target - c.position()) * std::min(1.0f, 2.0f * dt));
        c.setRotation(
            glm::normalize(glm::slerp(c.rotation(), t.rotation(), std::clamp(dt * 10.0f, 0.0f, 1.0f))));
    }
    if (wb::Rigidbody* rb = m_rigidbody.get()) rb->setVelocity(t.forward() * moveSpeed);

    // ControlMovement must set m_rotating again each frame. A frame without steering makes level
    // the target, and the model eases back to it.
    if (!m_rotating) m_rotatePos = glm::quat(1, 0, 0, 0);
    m_rotating = false;
    if (wb::Transform* model = m_fighter.get())
        model->setLocalRotation(glm::normalize(glm::slerp(model->localRotation(), glm::normalize(m_rotatePos),
                                                          std::clamp(dt * 3.0f, 0.0f, 1.0f))));

    // The wait must be passed, not met: a blast due on the very frame its wait ends waits one frame
    // more, also when float rounding lands the clock a hair past it.
    const float now = static_cast<float>(wb::Time::time());
    const bool ready = now > m_wait + kTimeSlack;
    // The breath runs continuously, so this branch leaves m_wait alone and acts only when the
    // button and the playing state disagree.
    if (wb::ParticleSystem* breath = dragonFire.get()) {
        if (m_shooting && ready && !breath->isPlaying()) breath->play();
        if (!m_shooting && breath->isPlaying()) breath->stop();
    } else if (m_shooting && ready) {
        FireWeapon();
        // Counted from this frame, so a late blast is not made up for: one fired at 2.00 holds the
        // next until after 2.15.
        m_wait = now + kFireInterval;
    }

    // Comes last because Destroy restores the camera's rotation, which the follow code above would
    // otherwise overwrite.
    if (glm::length(pos) > kMaxDistance) Destroy();
}
