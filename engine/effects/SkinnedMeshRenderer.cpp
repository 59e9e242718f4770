/*
 * Bends a bind-pose mesh on the CPU with weighted bone matrices and writes the result into a
 * second mesh, created in the constructor and handed to the base renderer. Bones, bind poses and
 * weights may arrive in any order, since they are checked against each other only when
 * updateSkin() runs. That call refreshes the static copy, validates, builds a matrix per bone and
 * blends the vertices. Enabling the component registers it with its scene's EffectsSystem, and
 * disabling removes it.
 */
#include "engine/effects/SkinnedMeshRenderer.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/effects/EffectsSystem.h"

namespace wb {

SkinnedMeshRenderer::SkinnedMeshRenderer() : skinned_(std::make_shared<Mesh>()) {
    setMesh(skinned_);
}

SkinnedMeshRenderer::SkinnedMeshRenderer(std::shared_ptr<Mesh> sharedMesh, std::shared_ptr<Material> material)
    : SkinnedMeshRenderer() {
    if (material) setSharedMaterial(std::move(material));
    setSharedMesh(std::move(sharedMesh));
}

void SkinnedMeshRenderer::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    // -1 matches no vertex count, so copyStatic() copies again even when the new mesh has as many
    // vertices as the old one.
    copiedVertexCount_ = -1;
    warned_ = false;
    copyStatic();
}

void SkinnedMeshRenderer::setBones(const std::vector<Transform*>& bones) {
    bones_.assign(bones.begin(), bones.end());
    warned_ = false;
}

void SkinnedMeshRenderer::setBindPoses(std::vector<glm::mat4> bindPoses) {
    bindPoses_ = std::move(bindPoses);
    warned_ = false;
}

// Needs the bones set and standing in their bind pose. Each matrix leads from mesh space through
// world space to bone space: with the mesh at the origin and an unrotated, unscaled bone at
// (0,2,0), the point (0,3,0) becomes (0,1,0). A null bone still gets an entry, which keeps the
// list as long as bones_.
void SkinnedMeshRenderer::computeBindPoses() {
    bindPoses_.clear();
    const glm::mat4 meshToWorld = transform().localToWorldMatrix();
    for (const Ref<Transform>& b : bones_)
        bindPoses_.push_back(b ? glm::inverse(b->localToWorldMatrix()) * meshToWorld : glm::mat4(1.0f));
}

void SkinnedMeshRenderer::setBoneWeights(std::vector<BoneWeight> weights) {
    weights_ = std::move(weights);
    warned_ = false;
}

void SkinnedMeshRenderer::copyStatic() {
    if (!sharedMesh_) {
        skinned_->clear();
        copiedVertexCount_ = -1;
        return;
    }
    if (copiedVertexCount_ == sharedMesh_->vertexCount()) return;
    skinned_->clear();
    // 16-bit indices reach no further than 65535.
    if (sharedMesh_->vertexCount() > 65535) skinned_->setIndexFormat(IndexFormat::UInt32);
    skinned_->setVertices(sharedMesh_->vertices());
    skinned_->setNormals(sharedMesh_->normals());
    skinned_->setColors(sharedMesh_->colors());
    skinned_->setUVs(sharedMesh_->uvs());
    for (int s = 0; s < sharedMesh_->subMeshCount(); ++s)
        skinned_->setTriangles(sharedMesh_->triangles(s), s);
    copiedVertexCount_ = sharedMesh_->vertexCount();
}

// Guards the unchecked indexing in updateSkin(). A bone index matters only where its weight is
// nonzero, because the skinning loop skips the same slots.
bool SkinnedMeshRenderer::valid() const {
    if (!sharedMesh_ || bones_.empty()) return false;
    if (static_cast<int>(weights_.size()) != sharedMesh_->vertexCount()) return false;
    if (bindPoses_.size() != bones_.size()) return false;
    const int n = static_cast<int>(bones_.size());
    for (const BoneWeight& w : weights_)
        for (int k = 0; k < 4; ++k)
            if (w.weight[k] != 0.0f && (w.boneIndex[k] < 0 || w.boneIndex[k] >= n)) return false;
    return true;
}

bool SkinnedMeshRenderer::updateSkin() {
    copyStatic();
    if (!sharedMesh_) return false;
    if (!valid()) {
        if (!warned_) {
            Log::error(fmt::format(
                "SkinnedMeshRenderer '{}': bones, bind poses and weights do not match the mesh", name()));
            warned_ = true;
        }
        return false;
    }
    // Bone matrices take bind-pose local points to where the bone now puts them, in this object's space.
    const glm::mat4 worldToMesh = transform().worldToLocalMatrix();
    palette_.resize(bones_.size());
    normalPalette_.resize(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const Transform* b = bones_[i].get();
        // Continuing the example in computeBindPoses(): once that bone moves to (1,2,0), the point
        // goes from (0,3,0) to (0,1,0) to (1,3,0).
        palette_[i] = b ? worldToMesh * b->localToWorldMatrix() * bindPoses_[i] : glm::mat4(1.0f);
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
        // stretching x by 2 scales a normal's x by 0.5.
        normalPalette_[i] = glm::transpose(glm::inverse(glm::mat3(palette_[i])));
    }
    const auto& src = sharedMesh_->vertices();
    const auto& srcNormals = sharedMesh_->normals();
    const bool hasNormals = srcNormals.size() == src.size();
    positions_.resize(src.size());
    normals_.resize(hasNormals ? src.size() : 0);
    for (std::size_t v = 0; v < src.size(); ++v) {
        const BoneWeight& w = weights_[v];
        float total = 0.0f;
        glm::vec3 p(0.0f), n(0.0f);
        for (int k = 0; k < 4; ++k) {
            if (w.weight[k] == 0.0f) continue;
            const auto bone = static_cast<std::size_t>(w.boneIndex[k]);
            p += w.weight[k] * glm::vec3(palette_[bone] * glm::vec4(src[v], 1.0f));
            if (hasNormals) n += w.weight[k] * (normalPalette_[bone] * srcNormals[v]);
            total += w.weight[k];
        }
        // A vertex whose weights are all zero stays at its bind position, which also avoids a
        // division by zero.
        if (total <= 0.0f) {
            positions_[v] = src[v];
            if (hasNormals) normals_[v] = srcNormals[v];
            continue;
        }
        // Weights need not sum to 1: weights 1 and 3 on bones that put the vertex at x = 0 and x =
        // 4 give 12 / 4 = 3.
        positions_[v] = p / total;
        if (hasNormals) {
            const float len = glm::length(n);
            // Opposing bones can cancel the sum, leaving no direction to normalise.
            normals_[v] = len > 1e-8f ? n / len : srcNormals[v];
        }
    }
    skinned_->setVertices(positions_);
    if (hasNormals) skinned_->setNormals(normals_);
    return true;
}

void SkinnedMeshRenderer::onEnable() {
    MeshRenderer::onEnable();
    scene().system<EffectsSystem>().addSkin(this);
}

void SkinnedMeshRenderer::onDisable() {
    MeshRenderer::onDisable();
    if (auto* fx = scene().findSystem<EffectsSystem>()) fx->removeSkin(this);
}

void SkinnedMeshRenderer::onSceneMoved(Scene& from, Scene& to) {
    MeshRenderer::onSceneMoved(from, to);
    if (auto* fx = from.findSystem<EffectsSystem>()) fx->removeSkin(this);
    if (isActiveAndEnabled()) to.system<EffectsSystem>().addSkin(this);
}

}  // namespace wb
