/*
 * Turns pointer and touch input into actions on bodies, rocks and the camera. A press picks a
 * target, each held frame acts on it according to the current tool, and the release lets it go and
 * clears the state of the press. Camera gestures only write the static MovePos, ZoomAmount and
 * RotateAmount, which OrbitalCamera reads in its own update. lateUpdate then measures how far the
 * rig has moved, which the next pan step needs, and lets the turn die away.
 */
#include "game/solar/OrbitalInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Poolable.h"
#include "game/solar/AsteroidBelt.h"
#include "game/solar/Body.h"
#include "game/solar/GravityController.h"
#include "game/solar/OrbitalCamera.h"
#include "game/solar/OrbitalGameController.h"
#include "game/solar/StarOrbital.h"
#include "game/solar/TemperatureBeam.h"

namespace {

constexpr float kRayLength = 10000.0f;

wb::Rigidbody* bodyOf(Body* b) {
    return b ? b->Rigidbody() : nullptr;
}

}  // namespace

void OrbitalInput::awake() {
    _orbitalCamera = scene().findObjectOfType<OrbitalCamera>(true);
}

// ---------------------------------------------------------------------------------------------------
// Tools
// ---------------------------------------------------------------------------------------------------

void OrbitalInput::SetFling() {
    _inputType = _inputType == InputType::Fling ? InputType::Default : InputType::Fling;
}

void OrbitalInput::SetAsteroid() {
    _inputType = _inputType == InputType::Asteroid ? InputType::Default : InputType::Asteroid;
}

void OrbitalInput::SetBlackHole() {
    _inputType = _inputType == InputType::BlackHole ? InputType::Default : InputType::BlackHole;
}

void OrbitalInput::SetBeam(int temp) {
    // The old _beamTemp is compared here before it is overwritten below; a different temperature
    // keeps the beam on and only switches its value.
    if (_inputType == InputType::Beam && _beamTemp == temp)
        _inputType = InputType::Default;
    else
        _inputType = InputType::Beam;
    _beamTemp = temp;
}

// ---------------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------------

bool OrbitalInput::IsPointerOverUI() {
    // With no touches down, id -1 is passed for the mouse pointer.
    if (wb::Input::touchCount() == 0) return wb::EventSystem::isPointerOverUI(-1);
    return wb::EventSystem::isPointerOverUI(wb::Input::getTouch(0).fingerId);
}

// Writes to the caller's hit and leaves _raycastHit alone; without a main camera it reports a
// miss.
bool OrbitalInput::RayHit(std::uint32_t mask, wb::RaycastHit& hit) const {
    wb::Camera* cam = wb::Camera::main();
    if (!cam) return false;
    const glm::vec2 p = wb::Input::mousePosition();
    // Input counts pixels from the bottom; the camera's rays from the top.
    const wb::Ray ray = cam->screenPointToRay(p.x, static_cast<float>(wb::Screen::height()) - p.y);
    return scene().system<wb::PhysicsWorld>().raycast(ray.origin, ray.direction, hit, kRayLength, mask,
                                                      wb::QueryTriggerInteraction::Ignore);
}

bool OrbitalInput::Raycast(std::uint32_t mask) {
    return RayHit(mask, _raycastHit);
}

Body* OrbitalInput::GetBody(const glm::vec3& point) {
    // The radius grows as the view zooms out, when bodies look smaller: with a base of 10 it is 6
    // at zoom 0.5, 11 at zoom 1 and still 1 at zoom 0.
    const float radius = _bodySelectDistance * ZoomAmount + 1.0f;
    Body* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (wb::Collider* c : scene().system<wb::PhysicsWorld>().overlapSphere(
             point, radius, _bodyLayer, wb::QueryTriggerInteraction::Ignore)) {
        Body* b = c->gameObject().getComponentInParent<Body>();
        if (!b || b->_destroyed) continue;
        // Distance is taken to the body's position, not its surface, so a small body close to the
        // point can win over a large one whose edge covers it.
        const float d = glm::distance(b->transform().position(), point);
        if (d < bestDist) {
            bestDist = d;
            best = b;
        }
    }
    return best;
}

// Works like GetBody, but on the rock layer and without a destroyed check.
AsteroidBelt* OrbitalInput::GetAsteroid(const glm::vec3& point) {
    const float radius = _bodySelectDistance * ZoomAmount + 1.0f;
    AsteroidBelt* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (wb::Collider* c : scene().system<wb::PhysicsWorld>().overlapSphere(
             point, radius, _asteroidLayer, wb::QueryTriggerInteraction::Ignore)) {
        AsteroidBelt* a = c->gameObject().getComponentInParent<AsteroidBelt>();
        if (!a) continue;
        const float d = glm::distance(a->transform().position(), point);
        if (d < bestDist) {
            bestDist = d;
            best = a;
        }
    }
    return best;
}

bool OrbitalInput::IsDragging() {
    if (_rotating) return false;
    if (_dragging) return true;
    // This latches: once past the threshold the press stays a drag until OnPressRelease, even if
    // the pointer returns to its start.
    if (glm::distance(wb::Input::mousePosition(), _dragStart) > _dragDist) _dragging = true;
    return _dragging;
}

// ---------------------------------------------------------------------------------------------------
// Camera gestures
// ---------------------------------------------------------------------------------------------------

bool OrbitalInput::OnTwoTouch() {
    if (wb::Input::touchCount() != 2) return false;
    // Stays set until the release, so lifting one finger of a pinch does not turn the other into a
    // drag.
    _rotating = true;
    const wb::Touch& t0 = wb::Input::getTouch(0);
    const wb::Touch& t1 = wb::Input::getTouch(1);
    // Sorting by x makes a the right-hand touch and b the left-hand one, whichever landed first.
    const wb::Touch& a = t0.position.x > t1.position.x ? t0 : t1;
    const wb::Touch& b = &a == &t0 ? t1 : t0;
    // Previous horizontal gap minus the present one: fingers spreading from 300 to 380 pixels give
    // -80, which moves ZoomAmount 0.1 nearer.
    CameraZoom(((a.position.x - a.deltaPosition.x) - (b.position.x - b.deltaPosition.x)) -
               (a.position.x - b.position.x));
    CameraRotate(b.deltaPosition.y, a.deltaPosition.y);
    return true;
}

void OrbitalInput::CameraZoom(float deltaMagnitudeDiff) {
    ZoomAmount = std::clamp(ZoomAmount + deltaMagnitudeDiff / 800.0f, 0.0f, 1.0f);
}

// The result equals (leftPos - rightPos) / 10 and replaces the old turn rather than adding to it.
// Equal values give no turn, so two fingers sliding up together do not rotate the view.
void OrbitalInput::CameraRotate(float rightPos, float leftPos) {
    const float a = std::abs(rightPos - leftPos) / 10.0f;
    RotateAmount = leftPos < rightPos ? -a : a;
}

void OrbitalInput::HidePredictionLines() {
    for (const auto& ref : GravityController::_bodies)
        if (Body* b = ref.get()) b->HideOrbit();
}

// ---------------------------------------------------------------------------------------------------
// The press
// ---------------------------------------------------------------------------------------------------

void OrbitalInput::update() {
    // The press comes first so that the hold step of the same frame already works on the new pick.
    OnPressDown();
    OnPressHold();
    OnPressRelease();
    MouseMove();
}

void OrbitalInput::OnPressDown() {
    // The anchor for turning is recorded before the interface check, so it is set wherever the
    // pointer is.
    if (wb::Input::getMouseButtonDown(1)) _rotateDrag = wb::Input::mousePosition();
    if (!wb::Input::getMouseButtonDown(0)) return;
    if (IsPointerOverUI()) {
        // Makes OnPressHold ignore this press until the release, even if the pointer slides off
        // the interface.
        _overObject = true;
        return;
    }
    wb::RaycastHit hit;
    if (_inputType == InputType::BlackHole) {
        if (!RayHit(_gridLayer, hit)) return;
        OrbitalGameController::onValidateAchievementE.invoke(1, AchievementType::WeaponsFired);
        wb::GameObject* system = OrbitalGameController::_currentSystem.get();
        // Parenting the black hole to the current system means a respawn destroys it together with
        // that system. The quaternion is the identity, w first.
        scene().instantiate(_blackHole, hit.point, glm::quat(1, 0, 0, 0),
                            system ? &system->transform() : nullptr);
        return;
    }
    if (RayHit(_bodyLayer, hit)) {
        Body* b = hit.collider ? hit.collider->gameObject().getComponentInParent<Body>() : nullptr;
        // Starting from the body's own position rather than the struck surface point makes a fling
        // begin at its centre.
        _inputPos = b ? b->Position() : hit.collider->transform().position();
    } else if (RayHit(_gridLayer, hit)) {
        _inputPos = hit.point;
    }
    // Picking and dragging work on the plane y = 0, so any height from the hit is dropped.
    _inputPos.y = 0.0f;
    // GetBody searches a radius, so a press that narrowly misses a body still picks it. Rocks are
    // tried only when no body is found.
    _selectedBody = GetBody(_inputPos);
    if (!_selectedBody) _selectedAsteroid = GetAsteroid(_inputPos);
    _inputStart = _inputPos;
    _dragStart = wb::Input::mousePosition();
}

void OrbitalInput::OnPressHold() {
    if (!wb::Input::getMouseButton(0)) return;
    // OnTwoTouch has to be called first, since it applies the zoom and turn itself; _rotating then
    // blocks the rest of the press after a finger lifts.
    if (OnTwoTouch() || _rotating || _overObject) return;
    wb::RaycastHit hit;
    const float timeScale = wb::Time::timeScale();
    switch (_inputType) {
        case InputType::Beam: {
            TemperatureBeam* beam = _beam.get();
            if (RayHit(_bodyLayer, hit)) {
                if (beam) beam->FireBeam(hit.point, _beamTemp);
                wb::GameObject* obj =
                    hit.collider->gameObject().getComponentInParent<Body>()
                        ? &hit.collider->gameObject().getComponentInParent<Body>()->gameObject()
                        : &hit.collider->gameObject();
                // StarOrbital is tested first, so a star changes mass instead of temperature. This
                // runs on every held frame: a _beamTemp of 2 passes 10000000 to ChangeMass each
                // time.
                if (auto* star = obj->getComponent<StarOrbital>())
                    star->ChangeMass(static_cast<float>(_beamTemp * 5000000));
                else if (auto* body = obj->getComponent<Body>())
                    body->ChangeTemperature(static_cast<float>(_beamTemp), hit.point);
            } else if (beam) {
                beam->StopBeam();
            }
            // Control goes on to the shared code below, so a beam press with nothing picked can
            // still pan, while a picked body is not moved.
            break;
        }
        case InputType::BlackHole:
            // The drop was made in OnPressDown; returning here keeps the held press from panning.
            return;
        case InputType::Asteroid:
            // The wait runs down only while the press is held, and by deltaTime, so the spray rate
            // follows the game speed.
            if (_spawnWait > 0.0f) {
                _spawnWait -= wb::Time::deltaTime();
                return;
            }
            _spawnWait = 0.1f;
            if (RayHit(_gridLayer, hit)) {
                const glm::vec3 offset(static_cast<float>(wb::Random::range(-5, 5)), 0.0f,
                                       static_cast<float>(wb::Random::range(-5, 5)));
                if (wb::GameObject* rock = Core::Utilities::Poolable::TryGetPoolable(_asteroid)) {
                    // The rock is placed before OnSpawn runs, so OnSpawn sees its final position.
                    rock->transform().setPosition(hit.point + offset);
                    if (auto* r = rock->getComponent<AsteroidBelt>()) r->OnSpawn();
                }
                return;
            }
            break;
        default:
            break;
    }

    Body* body = _selectedBody.get();
    AsteroidBelt* rock = _selectedAsteroid.get();
    if (!body && !rock) {
        if (IsDragging() && RayHit(_gridLayer, hit)) {
            // The point under a still pointer shifts when the rig moves, and _cameraMovement
            // cancels that. If the rig moved 3 on x after the last hold step, hit.point is 3
            // further on and _cameraMovement is -3, so the sum is -3 + 3 = 0. Without it the pan
            // would feed on its own motion.
            MovePos += _inputPos - hit.point - _cameraMovement;
            _inputPos = hit.point;
        }
        MovePos.x = std::clamp(MovePos.x, _minRange.x, _maxRange.x);
        MovePos.z = std::clamp(MovePos.z, _minRange.z, _maxRange.z);
    } else if (body) {
        if (_inputType == InputType::Default) body->_staticBody = true;
        if (RayHit(_gridLayer, hit)) {
            _inputPos = hit.point;
            const glm::vec3 toPointer = hit.point - body->Position();
            const float dist = glm::length(toPointer);
            const glm::vec3 dir = dist > 0.0f ? toPointer / dist : glm::vec3(0.0f);
            wb::Rigidbody* rb = bodyOf(body);
            if (_inputType == InputType::Fling) {
                if (rb) {
                    // A flung body is pinned to the press point while it is being pulled back.
                    rb->setPosition(_inputStart);
                    rb->setAngularVelocity(glm::vec3(0.0f));
                }
                // Velocity points against the pull at a tenth of its length: pulling 50 units
                // toward -x gives 5 toward +x. The release adds nothing in this mode, so the last
                // value set here is the launch.
                body->OverrideVelocity((_inputStart - _inputPos) / 10.0f);
                body->OnMove();
            } else if (_inputType == InputType::Default) {
                // At 0.1 or slower the division would give huge speeds, so the body is placed at
                // the pointer directly.
                if (timeScale > 0.1f) {
                    // Speed is proportional to the gap, so the body slows as it nears the pointer.
                    // A gap of 30 at time scale 2 gives 15, which is 30 units per real second.
                    const glm::vec3 v = dir * dist / timeScale;
                    if (rb) {
                        rb->setVelocity(v);
                        rb->setAngularVelocity(glm::vec3(0.0f));
                    }
                    body->OverrideVelocity(v);
                } else if (rb) {
                    rb->setPosition(_inputPos);
                }
            }
        }
    } else if (RayHit(_gridLayer, hit)) {
        _inputPos = hit.point;
        if (_inputType == InputType::Default) {
            const glm::vec3 toPointer = hit.point - rock->transform().position();
            const float dist = glm::length(toPointer);
            const glm::vec3 dir = dist > 0.0f ? toPointer / dist : glm::vec3(0.0f);
            wb::Rigidbody* rb = rock->_rb.get();
            if (timeScale > 0.1f) {
                // Same rule as for a body, but the speed goes into the rock's own _velocity and
                // not into its rigidbody.
                rock->_velocity = dir * dist / timeScale;
                if (rb) rb->setAngularVelocity(glm::vec3(0.0f));
            } else if (rb) {
                rb->setPosition(_inputPos);
            } else {
                rock->transform().setPosition(_inputPos);
            }
        }
    }
    // Holds the rig's position for now; lateUpdate turns it into a difference.
    if (OrbitalCamera* cam = _orbitalCamera.get()) _cameraMovement = cam->transform().position();
}

void OrbitalInput::OnPressRelease() {
    if (!wb::Input::getMouseButtonUp(0)) return;
    if (Body* body = _selectedBody.get()) {
        body->_staticBody = false;
        if (_inputType == InputType::Default)
            if (wb::Rigidbody* rb = body->Rigidbody()) {
                // The drag speed is handed to the body before the rigidbody is zeroed, so a body
                // let go in mid-drag keeps moving as thrown.
                body->OverrideVelocity(rb->velocity());
                rb->setVelocity(glm::vec3(0.0f));
            }
    }
    _selectedBody.reset();
    _selectedAsteroid.reset();
    HidePredictionLines();
    _dragging = _rotating = _overObject = false;
    if (TemperatureBeam* beam = _beam.get()) beam->StopBeam();
}

void OrbitalInput::MouseMove() {
    const float scale = wb::Time::timeScale();
    // Zoom moves 2 per real second, about 0.033 a frame at 60 frames per second. Only the wheel's
    // direction counts, not its amount, and at time scale 0 the step is 0.
    const float step = scale > 0.0f ? 2.0f * wb::Time::deltaTime() / scale : 0.0f;
    const float wheel = wb::Input::mouseScrollDelta();
    if (wheel < 0.0f) ZoomAmount = std::min(ZoomAmount + step, 1.0f);
    if (wheel > 0.0f) ZoomAmount = std::max(ZoomAmount - step, 0.0f);
    if (wb::Input::getMouseButton(1) && !wb::Input::getMouseButton(0)) {
        const float d = wb::Input::mousePosition().x - _rotateDrag.x;
        // The two arguments work out to a turn of d / 500: 250 pixels right of the press point
        // gives 0.5 degrees per frame. Because d is measured from the press, holding the pointer
        // still keeps the view turning.
        CameraRotate(d / -100.0f, d / 100.0f);
    }
}

void OrbitalInput::lateUpdate() {
    // Leaves old position minus new: a rig going from x = 10 to 13 gives -3, the sign that the pan
    // step in OnPressHold expects.
    if (OrbitalCamera* cam = _orbitalCamera.get()) _cameraMovement -= cam->transform().position();
    if (!wb::Input::getMouseButton(1)) {
        const float scale = wb::Time::timeScale();
        // At 60 frames per second f is 1/6, so a turn of 0.5 drops to about 0.42 after one frame.
        // When time is stopped f is 1 and the turn ends at once.
        const float f = scale > 0.0f ? std::min(wb::Time::deltaTime() * 10.0f / scale, 1.0f) : 1.0f;
        RotateAmount += (0.0f - RotateAmount) * f;
    }
}
