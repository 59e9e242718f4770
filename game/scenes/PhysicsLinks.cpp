/*
 * Hands the terrain and weapon code its physics through replaceable static hooks, so that code
 * needs no direct call into the physics world. One hook builds a chunk's collider pair; the other
 * two run sphere queries against whichever scene is active at the time of the call.
 */
#include "game/scenes/PhysicsLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// Looked up afresh on each query, so the hooks hold no pointer to a world that a scene change
// could remove. Null when no scene is active.
wb::PhysicsWorld* activeWorld() {
    wb::Scene* s = wb::SceneManager::activeScene();
    return s ? &s->system<wb::PhysicsWorld>() : nullptr;
}

// A chunk's two colliders: the trigger box weapons find it by, and the terrain surface itself.
class EngineChunkColliders : public ChunkColliders {
  public:
    explicit EngineChunkColliders(wb::GameObject& chunk)
        : box_(chunk.addComponent<wb::BoxCollider>()), mesh_(chunk.addComponent<wb::MeshCollider>()) {
        // As a trigger, the box is skipped by overlapsSolid; otherwise the empty space inside it
        // would count as solid ground.
        box_->setIsTrigger(true);
    }
    void setTriggerBox(const glm::vec3& centre, float size) override {
        if (wb::BoxCollider* b = box_.get()) {
            // The chunk object sits at the origin, so its local centre is the world centre.
            b->setCenter(centre);
            b->setSize(glm::vec3(size));
        }
    }
    void setMesh(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices) override {
        if (wb::MeshCollider* m = mesh_.get()) m->setMesh(vertices, indices);
    }

  private:
    wb::Ref<wb::BoxCollider> box_;
    wb::Ref<wb::MeshCollider> mesh_;
};

}  // namespace

// The hooks capture nothing, so calling this again for another scene merely assigns the same
// behaviour.
void installPhysicsLinks() {
    VoxelChunk::makeColliders = [](wb::GameObject& chunk) -> std::unique_ptr<ChunkColliders> {
        return std::make_unique<EngineChunkColliders>(chunk);
    };
    VoxelLink::overlapsSolid = [](const glm::vec3& centre, float radius, std::uint32_t mask) {
        wb::PhysicsWorld* w = activeWorld();
        if (!w) return false;
        wb::Collider* hit[1];
        // One slot is enough, because only whether the count exceeds zero matters.
        return w->overlapSphereNonAlloc(centre, radius, hit, 1, mask, wb::QueryTriggerInteraction::Ignore) >
               0;
    };
    WeaponLinks::overlapSphere = [](const glm::vec3& centre, float radius, std::uint32_t mask) {
        std::vector<OverlapHit> out;
        wb::PhysicsWorld* w = activeWorld();
        if (!w) return out;
        // Triggers are included here so that chunk boxes are found. Entries are per collider, so a
        // chunk touched on both box and mesh can appear twice, told apart by the trigger flag.
        for (wb::Collider* c : w->overlapSphere(centre, radius, mask, wb::QueryTriggerInteraction::Collide))
            out.push_back(OverlapHit{&c->gameObject(), c->isTrigger()});
        return out;
    };
}
