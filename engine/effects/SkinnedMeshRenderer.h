// A mesh bent by a hierarchy of bone transforms: up to four weighted bones per vertex, skinned on the
// CPU each frame (after the late-update hooks) into a mesh the render system draws like any other.
// Its material copy (material()) carries per-creature values such as "_Transparency".
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/MeshRenderer.h"

namespace wb {

/// Up to four bones that move one vertex; the weights are normalised when skinning.
struct BoneWeight {
    int boneIndex[4] = {0, 0, 0, 0};             ///< indices into the renderer's bones
    float weight[4] = {1.0f, 0.0f, 0.0f, 0.0f};  ///< influence of each bone (zero entries are skipped)
};

/// Skinned mesh component; the drawn mesh (mesh()) is owned by the renderer and rewritten each frame.
class SkinnedMeshRenderer : public MeshRenderer {
  public:
    /// An empty renderer (no mesh, no bones).
    SkinnedMeshRenderer();
    /// A renderer of a bind-pose mesh with one shared material.
    SkinnedMeshRenderer(std::shared_ptr<Mesh> sharedMesh, std::shared_ptr<Material> material);

    /// The mesh in its bind pose, in this object's local space.
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    /// Sets the bind-pose mesh (its triangles, colours and UVs are copied to the drawn mesh).
    void setSharedMesh(std::shared_ptr<Mesh> mesh);
    /// The bones, in the order weights index them.
    const std::vector<Ref<Transform>>& bones() const { return bones_; }
    /// Sets the bones.
    void setBones(const std::vector<Transform*>& bones);
    /// Per-bone inverse bind matrices: from this object's local space into the bone's, at bind time.
    const std::vector<glm::mat4>& bindPoses() const { return bindPoses_; }
    /// Sets the inverse bind matrices (one per bone).
    void setBindPoses(std::vector<glm::mat4> bindPoses);
    /// Takes the bones' current placement as the bind pose.
    void computeBindPoses();
    /// Sets the weights, one per vertex of the shared mesh.
    void setBoneWeights(std::vector<BoneWeight> weights);
    /// The weights.
    const std::vector<BoneWeight>& boneWeights() const { return weights_; }

    /// Skins the shared mesh into the drawn mesh now; false (logged once) when the weights, bones or
    /// bind poses do not match the mesh, in which case the bind pose is drawn.
    bool updateSkin();

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    bool valid() const;
    void copyStatic();

    std::shared_ptr<Mesh> sharedMesh_;
    std::shared_ptr<Mesh> skinned_;
    std::vector<Ref<Transform>> bones_;
    std::vector<glm::mat4> bindPoses_;
    std::vector<BoneWeight> weights_;
    std::vector<glm::mat4> palette_;
    std::vector<glm::mat3> normalPalette_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    int copiedVertexCount_ = -1;
    bool warned_ = false;
};

}  // namespace wb
