/*
 * Keeps one process-wide tally of live Bullet objects: makeOwned adds to it through the detail
 * functions, and the matching BulletDelete overload subtracts just before it deletes.
 */
#include "engine/physics/BulletOwned.h"

#include <btBulletCollisionCommon.h>

namespace wb {
namespace {
BulletLiveCounts g_counts;
}

void BulletDelete::operator()(btCollisionShape* s) const {
    // Without this check, a direct call with null would lower the count.
    if (!s) return;
    --g_counts.shapes;
    delete s;
}

void BulletDelete::operator()(btCollisionObject* o) const {
    if (!o) return;
    --g_counts.objects;
    delete o;
}

void BulletDelete::operator()(btStridingMeshInterface* m) const {
    if (!m) return;
    --g_counts.meshes;
    delete m;
}

BulletLiveCounts bulletLiveCounts() {
    return g_counts;
}

namespace detail {
void countBulletShape(int delta) {
    g_counts.shapes += delta;
}
void countBulletObject(int delta) {
    g_counts.objects += delta;
}
void countBulletMesh(int delta) {
    g_counts.meshes += delta;
}
}  // namespace detail

}  // namespace wb
