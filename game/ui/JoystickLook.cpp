/*
 * Scales the held stick by unscaled frame time, so turning speed depends on neither frame rate nor
 * time scale; input->Fighter suspends it.
 */
#include "game/ui/JoystickLook.h"

#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/control/InputController.h"

void JoystickLook::update() {
    wb::Joystick* stick = joystick.get();
    InputController* input = InputController::Control.get();
    if (!stick || !input || !stick->held() || input->Fighter) return;
    input->BodyRotate(stick->value() * degreesPerSecond * wb::Time::unscaledDeltaTime(), true);
}
