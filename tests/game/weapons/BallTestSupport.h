// A planet scene small enough for the ball and voxel-asteroid tests: real physics, a game controller with
// the masks, a terrain piece and an Earth shell that record the damage they are given, and the weapons'
// sphere query answered by the physics world.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/WeaponInterfaces.h"

namespace balltest {

/// One damage call a recorder was given.
struct Hit {
    glm::vec3 pos{0.0f};
    float size = 0.0f;
};

/// A terrain trigger that records the brushes it is carved with.
struct RecordingTerrain : wb::Component, TerrainTarget {
    std::vector<Hit> hits;
    float RemoveTerrainDensity(const glm::vec3& pos, float brush, float, bool, bool) override {
        hits.push_back({pos, brush});
        return 1.0f;
    }
    bool RemoveTerrain(const glm::vec3& pos, float brush, float a, bool d, bool i) override {
        return RemoveTerrainDensity(pos, brush, a, d, i) > 0.0f;
    }
    bool RemoveTerrainGauss(const glm::vec3&, const glm::vec3&, float, float, float, bool, bool) override {
        return true;
    }
};

/// An Earth shell that records its area damage.
struct RecordingShell : PlanetShell, EarthShellTarget {
    std::vector<Hit> hits;
    void SetChunk(std::shared_ptr<wb::Mesh>, std::shared_ptr<wb::Material>, const PlanetObject&) override {}
    void SetChunkCustomReset() override {}
    void ResetKilledPopCount() override {}
    void SetClouds(bool) override {}
    void ApolcaypseEvent() override {}
    void WipePopulation() override {}
    std::int32_t GetClosestPop(const glm::vec3&) override { return 0; }
    float GetPopValue(std::int32_t) override { return 0.0f; }
    void NewShockwave(float, float, const glm::vec3&) override {}
    void ApplyDamage(float, float range, const glm::vec3& pos, bool) override {
        hits.push_back({pos, range});
    }
};

/// A shield that records its impacts.
struct RecordingShield : wb::Component, ShieldTarget {
    std::vector<Hit> hits;
    void ShieldImpact(const glm::vec3& pos, float size) override { hits.push_back({pos, size}); }
};

struct BallScene {
    wb::LogCapture quiet;
    wb::Scene* scene = nullptr;
    GameController* game = nullptr;
    RecordingShell* shell = nullptr;
    RecordingTerrain* terrain = nullptr;

    BallScene() {
        wb::SceneManager::reset();
        wb::SceneManager::registerScene("balls", [](wb::Scene&) {});
        wb::SceneManager::loadSceneNow("balls");
        scene = wb::SceneManager::activeScene();
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        scene->system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
        game = &scene->createObject("Game").addComponent<GameController>();
        game->_bodyMask = (1u << 10) | (1u << 17) | (1u << 18) | (1u << 26);
        game->_ballMask = 1u << 15;
        shell = &scene->createObject("EarthShell").addComponent<RecordingShell>();
        PlanetController::_planetShell = shell;
        // A terrain piece: a trigger ball of radius 20 around the centre.
        wb::GameObject& chunk = scene->createObject("Chunk");
        chunk.setLayer(10);
        auto& box = chunk.addComponent<wb::SphereCollider>();
        box.setRadius(20.0f);
        box.setIsTrigger(true);
        terrain = &chunk.addComponent<RecordingTerrain>();
        WeaponLinks::overlapSphere = [this](const glm::vec3& c, float r, std::uint32_t mask) {
            std::vector<OverlapHit> out;
            for (wb::Collider* col : scene->system<wb::PhysicsWorld>().overlapSphere(
                     c, r, mask, wb::QueryTriggerInteraction::Collide))
                out.push_back(OverlapHit{&col->gameObject(), col->isTrigger()});
            return out;
        };
        PlanetController::_planetMass = 18000.0f;
        frames(1);
    }
    ~BallScene() {
        WeaponLinks::overlapSphere = nullptr;
        PlanetController::_planetShell.reset();
        PlanetController::_planetMass = 0.0f;
        wb::SceneManager::reset();
    }

    /// A solid shield ball of radius r on layer 17 at pos.
    RecordingShield& shield(const glm::vec3& pos, float r) {
        wb::GameObject& obj = scene->createObject("Shield");
        obj.setLayer(17);
        obj.transform().setPosition(pos);
        obj.addComponent<wb::SphereCollider>().setRadius(r);
        return obj.addComponent<RecordingShield>();
    }

    /// n frames of dt seconds each, the main loop's way.
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(dt);
    }
};

}  // namespace balltest
