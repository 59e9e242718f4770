/*
 * Keeps a mesh and its materials for one object and registers the object with its scene's
 * RenderSystem while it is enabled. Materials start out shared; the first mutable access swaps an
 * entry for a private copy and marks it in owned_, which runs parallel to materials_. The setters
 * that replace entries clear those marks.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace wb {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    if (material) setSharedMaterial(std::move(material));
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

// The copy takes the shared material's place in materials_, so sharedMaterial() returns it from
// then on. Later calls hand out the same copy. An empty or out-of-range entry gives null.
Material* MeshRenderer::ownCopy(size_t index) {
    if (index >= materials_.size() || !materials_[index]) return nullptr;
    if (!owned_[index]) {
        materials_[index] = std::make_shared<Material>(*materials_[index]);
        materials_[index]->setName(materials_[index]->name() + " (Instance)");
        owned_[index] = true;
    }
    return materials_[index].get();
}

Material* MeshRenderer::material() {
    return ownCopy(0);
}

std::vector<Material*> MeshRenderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); ++i)
        out.push_back(ownCopy(i));
    return out;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh_) return {};
    const Bounds& local = mesh_->bounds();
    const glm::mat4 m = transform().localToWorldMatrix();
    Bounds world;
    world.center = glm::vec3(m * glm::vec4(local.center, 1.0f));
    // Extents of a transformed box: the absolute matrix applied to the half sizes.
    for (int axis = 0; axis < 3; ++axis) {
        // m is indexed [column][row], so this sums along a row. A unit cube turned 45 degrees
        // about Y gets an x extent of 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
        world.extents[axis] = std::abs(m[0][axis]) * local.extents.x +
                              std::abs(m[1][axis]) * local.extents.y + std::abs(m[2][axis]) * local.extents.z;
    }
    return world;
}

void MeshRenderer::onEnable() {
    scene().system<RenderSystem>().addRenderer(this);
}

void MeshRenderer::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->removeRenderer(this);
}

void MeshRenderer::onSceneMoved(Scene& from, Scene& to) {
    // An inactive renderer is not registered, so there is nothing to move.
    if (!isActiveAndEnabled()) return;
    if (auto* rs = from.findSystem<RenderSystem>()) rs->removeRenderer(this);
    to.system<RenderSystem>().addRenderer(this);
}

}  // namespace wb
