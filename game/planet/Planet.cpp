/*
 * Adds a fixed rotation step against the object's up direction.
 */
#include "game/planet/Planet.h"

#include "engine/core/Transform.h"

void Planet::update() {
    transform().rotate(-transform().up() * _planetRotate, false);
}
