/*
 * Feeds steering from the on-screen stick, or from the keys in Shoot mode, to the craft if there
 * is one and otherwise to the planet view. A held stick takes precedence over the keys. The craft
 * takes an offset in pixels and applies frame time itself, while the view takes degrees already
 * scaled by real time.
 */
#include "game/control/PlayerJoystick.h"

#include <SDL_scancode.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"
#include "game/control/InputController.h"
#include "game/control/PlayerFighter.h"
#include "game/core/GameController.h"

namespace {

// Arrows or WASD as a stick direction, y up.
glm::vec2 keyStick() {
    auto key = [](SDL_Scancode a, SDL_Scancode b) { return wb::Input::getKey(a) || wb::Input::getKey(b); };
    glm::vec2 v(0.0f);
    // Opposite keys cancel to 0, and two neighbouring keys give a full 1 on both axes.
    if (key(SDL_SCANCODE_LEFT, SDL_SCANCODE_A)) v.x -= 1.0f;
    if (key(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) v.x += 1.0f;
    if (key(SDL_SCANCODE_UP, SDL_SCANCODE_W)) v.y += 1.0f;
    if (key(SDL_SCANCODE_DOWN, SDL_SCANCODE_S)) v.y -= 1.0f;
    return v;
}

}  // namespace

void PlayerJoystick::awake() {
    Control = wb::Ref<PlayerJoystick>(this);
    if (!joystick) joystick = gameObject().getComponent<wb::Joystick>();
    // A craft already flying (a joystick rebuilt under it) is steered from now on.
    if (wb::GameObject* craft = PlayerFighter::fighter.get()) Fighter = craft->getComponent<PlayerFighter>();
}

void PlayerJoystick::start() {
    _input = InputController::Control;
}

void PlayerJoystick::onDestroy() {
    // A newer joystick may already have registered, and its entry must stay.
    if (Control.get() == this) Control.reset();
}

glm::vec2 PlayerJoystick::newPos() const {
    const wb::Joystick* stick = joystick.get();
    if (!stick) return {0.0f, 0.0f};
    const glm::vec2 p = stick->pixelOffset();
    // Rounds toward zero, so -3.7 becomes -3 and an offset under one pixel does not steer.
    return {std::trunc(p.x), std::trunc(p.y)};
}

void PlayerJoystick::update() {
    wb::Joystick* stick = joystick.get();
    if (stick && stick->held()) {
        // Full deflection for 1/60 second is 1.5 degrees. With a craft, UpdateMovement ignores
        // this value and reads the pixel offset.
        UpdateMovement(stick->value() * degreesPerSecond * wb::Time::unscaledDeltaTime());
        return;
    }
    // The desktop keyboard stands in for the stick in shoot mode.
    GameController* gc = GameController::Control.get();
    if (!gc || gc->_gameType != GameController::GameType::Shoot) return;
    const glm::vec2 keys = keyStick();
    // Returning without a call lets the craft's model level out.
    if (keys == glm::vec2(0.0f)) return;
    if (Fighter)
        Fighter->ControlMovement(keys * kKeyPixels);
    else if (InputController* input = InputController::Control.get())
        input->BodyRotate(keys * degreesPerSecond * wb::Time::unscaledDeltaTime(), true);
}

void PlayerJoystick::UpdateMovement(glm::vec2 posMovement) {
    // Looks again in case no input controller was registered when start ran.
    if (!_input) _input = InputController::Control;
    if (Fighter) {
        Fighter->ControlMovement(newPos());
    } else if (InputController* input = _input.get()) {
        input->BodyRotate(posMovement, true);
    }
}
