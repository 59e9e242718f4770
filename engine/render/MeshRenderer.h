// Draws a mesh on the object's transform: one material per sub-mesh, in the pass its material's queue names.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace wb {

/// Mesh plus materials on a game object; drawn while enabled and active, on the object's layer.
class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    /// A renderer of a mesh with one shared material.
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    /// The mesh (may be null: nothing is drawn).
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    /// Sets the mesh (shared: several renderers may draw one mesh).
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    /// The first material as shared with other renderers (null when none).
    std::shared_ptr<Material> sharedMaterial() const;
    /// Sets the first material, shared.
    void setSharedMaterial(std::shared_ptr<Material> material);
    /// All materials as shared; sub-mesh i draws with entry i, sub-meshes past the end are not drawn.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    /// Sets all materials.
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// This renderer's own copy of the first material, made on first use and kept, so changes affect only
    /// this renderer; null when there is no material.
    Material* material();
    /// This renderer's own copies of all materials (made on first use).
    std::vector<Material*> materials();

    /// World-space bounds of the mesh under the transform (an AABB around the transformed box).
    Bounds worldBounds() const;

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    Material* ownCopy(size_t index);

    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
};

}  // namespace wb
