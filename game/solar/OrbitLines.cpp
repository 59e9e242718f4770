/*
 * At start, each Body found in the scene is told to hide its orbit.
 */
#include "game/solar/OrbitLines.h"

#include "engine/core/Scene.h"
#include "game/solar/Body.h"

void OrbitLines::HideOrbits() {
    for (Body* b : scene().findObjectsOfType<Body>(true))
        b->HideOrbit();
}

void OrbitLines::start() {
    HideOrbits();
}
