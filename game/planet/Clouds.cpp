/*
 * Keeps the cloud deck's per-vertex damage in a working copy of its colours and uploads that copy
 * to the deck's mesh. Earth has the deck rebuilt whenever it takes a mesh, which can happen before
 * awake. For a hit, Earth sets the impact point first, then calls one of the damage methods per
 * vertex, and UpdateColours last, since the damage methods never touch the mesh. An index outside
 * the colour list is ignored.
 */
#include "game/planet/Clouds.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/planet/Earth.h"

void Clouds::awake() {
    if (!meshFilter) meshFilter = gameObject().getComponent<wb::MeshRenderer>();
    if (!earth) {
        // The layer hangs below the shell; its own object is not the shell.
        if (wb::Transform* parent = transform().parent())
            earth = parent->gameObject().getComponentInParent<Earth>();
    }
    wb::MeshRenderer* holder = meshFilter.get();
    if (mesh_) {
        // The shell was set while this layer was still switched off: its deck is already built.
        if (holder) holder->setMesh(mesh_);
        return;
    }
    if (holder) mesh_ = holder->mesh();
    vertColours.clear();
    if (mesh_) {
        vertColours = mesh_->colors();
        // Pads missing colours with zero, which means full cloud, so every deck vertex has an
        // entry.
        vertColours.resize(static_cast<std::size_t>(mesh_->vertexCount()), glm::vec4(0.0f));
    }
}

bool Clouds::InRange(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < vertColours.size();
}

bool Clouds::ImpactOffset(std::int32_t index, glm::vec3& offset) const {
    const Earth* shell = earth.get();
    if (!shell || !InRange(index) || static_cast<std::size_t>(index) >= shell->_vertsWorldPos.size())
        return false;
    // The inverse rotation turns the world offset into the impact point's own axes; callers use x
    // and y, across the line to the centre, and the gauss pass also uses z for the length.
    offset = glm::inverse(impactRotation_) *
             (shell->_vertsWorldPos[static_cast<std::size_t>(index)] - impactPointPos);
    return true;
}

void Clouds::SetImpactPoint(const glm::vec3& point) {
    // At the centre there is no direction to face; the last one stays.
    if (glm::length(point) > 1e-6f) impactRotation_ = wb::lookRotation(-point);
    if (wb::Transform* marker = impactPoint.get()) marker->setPositionAndRotation(point, impactRotation_);
    impactPointPos = point;
}

void Clouds::UpdateVerts(float range, std::int32_t index, float distance) {
    if (!InRange(index)) return;
    glm::vec4& c = vertColours[static_cast<std::size_t>(index)];
    // With range 3 and distance 1 this adds 1 - 1/4 = 0.75. Alpha is not clamped, so repeated hits
    // add up past 1.
    if (distance < range + 1.0f) c.a += 1.0f - distance / (range + 1.0f);
    glm::vec3 offset;
    if (distance < range + 2.0f && ImpactOffset(index, offset)) {
        const glm::vec3 v = offset / 5.0f;
        // The push reaches one unit further than the hole. With range 3, distance 1 and an offset
        // x of 1, f is 0.8 and red changes by 0.8 * -0.025 * 0.2 = -0.004.
        const float f = 1.0f - distance / (range + 2.0f);
        c.r += f * (-0.025f * v.x);
        c.b += f * (-0.025f * v.y);
    }
}

void Clouds::UpdateVertsShockwave(float range, std::int32_t index, float distance) {
    if (!InRange(index)) return;
    glm::vec4& c = vertColours[static_cast<std::size_t>(index)];
    if (distance < range) c.a += 1.0f - distance / range;
    glm::vec3 offset;
    // Alpha has already been raised by this pass, so a vertex whose cloud is fully gone keeps its
    // last push. A zero range fails both distance tests, so nothing is divided by it.
    if (distance < 1.5f * range && c.a < 1.0f && ImpactOffset(index, offset)) {
        const glm::vec3 v = offset / 5.0f;
        const float f = 1.0f - distance / (1.5f * range);
        // Assigned rather than added, because a running wave visits the same vertex on every frame
        // and the push would otherwise pile up.
        c.r = -0.1f * f * v.x;
        c.b = -0.1f * f * v.y;
    }
}

void Clouds::UpdateVertsGauss(std::int32_t index, float fade) {
    if (!InRange(index)) return;
    glm::vec4& c = vertColours[static_cast<std::size_t>(index)];
    c.a += fade;
    glm::vec3 offset;
    if (ImpactOffset(index, offset)) {
        const float len = glm::length(offset);
        // Only the direction counts here, not the distance. A vertex exactly at the impact has
        // none and gets no push.
        const glm::vec3 d = len > 0.0f ? offset / len : glm::vec3(0.0f);
        c.r += -0.025f * d.x;
        c.b += -0.025f * d.y;
    }
}

void Clouds::CloudsReset() {
    for (glm::vec4& c : vertColours)
        c = glm::vec4(0.0f);
    UpdateColours();
}

void Clouds::UpdateColours() {
    if (mesh_ && static_cast<std::size_t>(mesh_->vertexCount()) == vertColours.size())
        mesh_->setColors(vertColours);
}

void Clouds::FollowShell(const wb::Mesh* shell) {
    // Dropping the mesh and the colours together makes every index out of range, so later damage
    // calls do nothing.
    if (!shell || shell->vertexCount() == 0) {
        mesh_.reset();
        vertColours.clear();
        if (wb::MeshRenderer* holder = meshFilter.get()) holder->setMesh(nullptr);
        return;
    }
    auto deck = std::make_shared<wb::Mesh>();
    deck->setIndexFormat(shell->indexFormat());
    std::vector<glm::vec3> normals = shell->normals();
    // The lifting loop below reads one normal per vertex, so a list of another length cannot be
    // used.
    if (normals.size() != shell->vertices().size()) {
        // A shell without normals: take the smooth ones of its own triangles.
        wb::Mesh scratch;
        scratch.setIndexFormat(shell->indexFormat());
        scratch.setVertices(shell->vertices());
        scratch.setTriangles(shell->allTriangles());
        scratch.recalculateNormals();
        normals = scratch.normals();
    }
    std::vector<glm::vec3> positions = shell->vertices();
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] += normals[i] * kCloudHeight;
    deck->setVertices(std::move(positions));
    deck->setNormals(std::move(normals));
    if (!shell->uvs().empty()) deck->setUVs(shell->uvs());
    // Copying each submesh under its own number keeps the shell's triangle grouping in the deck.
    for (int s = 0; s < shell->subMeshCount(); ++s)
        deck->setTriangles(shell->triangles(s), s);
    vertColours.assign(static_cast<std::size_t>(shell->vertexCount()), glm::vec4(0.0f));
    deck->setColors(vertColours);
    mesh_ = deck;
    if (wb::MeshRenderer* holder = meshFilter.get()) holder->setMesh(mesh_);
}
