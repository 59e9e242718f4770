/*
 * Lets a rock be dented at run time by editing a private copy of its starting vertices. awake must
 * find a starting mesh, because it fills the arrays and the vertex count that Dent loops over; a
 * contact then goes through Dent, which moves vertices for good, and Rebuild, which turns the
 * arrays into a mesh again. Dents add up, since each one starts from the vertices the last one
 * left.
 */
#include "game/voxel/DeformAsteroid.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

float DeformAsteroid::DentFraction(float d) {
    // NaN (a broken contact point) compares false and dents nothing.
    if (!(d < kDentRadius)) return 0.0f;
    // At distance 1.5 this gives (2 - 1.5) * 0.1 = 0.05, so the vertex covers 5 percent of its way
    // to the mesh's origin.
    return std::clamp((kDentRadius - d) * kDentRate, 0.0f, 1.0f);
}

void DeformAsteroid::awake() {
    _rb = gameObject().getComponent<wb::Rigidbody>();
    _meshFilter = gameObject().getComponent<wb::MeshRenderer>();
    _meshCollider = gameObject().getComponent<wb::MeshCollider>();
    _mesh = std::make_shared<wb::Mesh>();
    const wb::MeshRenderer* holder = _meshFilter.get();
    const wb::Mesh* start = holder ? holder->mesh().get() : nullptr;
    if (!start) return;
    _verts = start->vertices();
    _triangles = start->allTriangles();
    _vertcount = start->vertexCount();
    colors_ = start->colors();
    uvs_ = start->uvs();
    // A big rock needs 32-bit indices; the new mesh would start at 16 and refuse its vertices.
    indexFormat_ = start->indexFormat();
}

void DeformAsteroid::update() {
    transform().translate(glm::vec3(0.0f, 0.0f, 1.0f) * kDriftSpeed * wb::Time::deltaTime(), true);
}

void DeformAsteroid::onCollisionEnter(const wb::Collision& collision) {
    // A contact reported without points (a pair parting in the same step) has nowhere to dent.
    if (collision.contacts.empty()) return;
    Dent(collision.contacts.front().point);
}

void DeformAsteroid::Dent(const glm::vec3& point) {
    if (_vertcount == 0) return;
    const wb::Transform& t = transform();
    for (int i = 0; i < _vertcount; ++i) {
        glm::vec3& v = _verts[static_cast<std::size_t>(i)];
        // The distance is measured in world space, so the object's scale counts, while the move
        // below shrinks the vertex in its own space.
        const float f = DentFraction(glm::distance(t.transformPoint(v), point));
        if (f > 0.0f) v -= v * f;
    }
    Rebuild();
}

void DeformAsteroid::Rebuild() {
    _mesh->clear();
    _mesh->setIndexFormat(indexFormat_);
    _mesh->setVertices(_verts);
    _mesh->setColors(colors_);
    _mesh->setUVs(uvs_);
    _mesh->setTriangles(_triangles);
    _mesh->recalculateNormals();
    if (wb::MeshRenderer* holder = _meshFilter.get()) holder->setMesh(_mesh);
    if (wb::MeshCollider* collider = _meshCollider.get()) collider->setMesh(_verts, _triangles);
}
