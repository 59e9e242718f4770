/*
 * Uses the object's child list as the only record of the ring, so any other child would be removed
 * with the pieces.
 */
#include "game/planet/RingSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"

void RingSpawner::PopulateRing() {
    if (transform().childCount() > 0) RemoveRing();
    // Checked after the removal, so a missing mesh or template still clears the old ring.
    if (!ringMesh || !ringPiece) return;
    for (const glm::vec3& v : ringMesh->vertices()) {
        const float a = static_cast<float>(wb::Random::range(-25, 25));
        const float b = static_cast<float>(wb::Random::range(0, 360));
        const float c = static_cast<float>(wb::Random::range(-25, 25));
        ringPiece.instantiate(scene(), v, wb::quatFromEuler({a, b, c}), &transform());
    }
}

void RingSpawner::RemoveRing() {
    // Counting down keeps the remaining indices valid even if a child leaves the list.
    for (int i = transform().childCount() - 1; i >= 0; --i)
        transform().child(i).gameObject().destroy();
}
