// A planet scene small enough for the missile family's tests: real physics with a solid planet ball
// (and optionally a shield shell around it), a game controller with the masks, a pool manager and the
// blast pooler, and an Earth shell and shield that record the area damage they are given. The weapons'
// sphere query is replaced by one that records its calls and finds what the test lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/Nuke.h"
#include "game/weapons/ParticlePooler.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponInterfaces.h"
#include "tests/support/FakeShell.h"

namespace projectiletest {

/// The shared fake shell; its hits give back DamageArea's own intensity and range.
using RecordingShell = wbtest::FakeShell;

/// A shield that records the sizes of its impacts.
struct RecordingShield : wb::Component, ShieldTarget {
    std::vector<float> impacts;
    void ShieldImpact(const glm::vec3&, float size) override { impacts.push_back(size); }
};

/// One call of the weapons' sphere query.
struct Query {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    std::uint32_t mask = 0;
};

struct ProjectileScene {
    wb::LogCapture quiet;
    wb::Scene* scene = nullptr;
    GameController* game = nullptr;
    RecordingShell* shell = nullptr;
    wb::GameObject* planet = nullptr;
    std::vector<Query> queries;
    std::vector<OverlapHit> found;  // what a body-mask query finds

    static constexpr std::uint32_t kBodyMask = (1u << 10) | (1u << 17);
    static constexpr std::uint32_t kBallMask = 1u << 15;

    /// planetRadius 0 leaves the planet ball out; a shieldRadius adds a shield shell on layer 17.
    explicit ProjectileScene(float planetRadius = 10.0f, float shieldRadius = 0.0f) {
        wb::SceneManager::reset();
        wb::SceneManager::registerScene("projectiles", [](wb::Scene&) {});
        wb::SceneManager::loadSceneNow("projectiles");
        scene = wb::SceneManager::activeScene();
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        Nuke::AliveMissiles = 0;
        game = &scene->createObject("Game").addComponent<GameController>();
        game->_bodyMask = kBodyMask;
        game->_ballMask = kBallMask;
        wb::GameObject& shellObj = scene->createObject("EarthShell");
        shell = &shellObj.addComponent<RecordingShell>();
        PlanetController::_planetShell = shell;
        if (planetRadius > 0.0f) {
            planet = &scene->createObject("Planet");
            planet->setLayer(10);
            planet->addComponent<wb::SphereCollider>().setRadius(planetRadius);
        }
        if (shieldRadius > 0.0f) shield(shieldRadius);
        ProjectileTemplates::AddSceneServices(*scene);
        WeaponLinks::overlapSphere = [this](const glm::vec3& c, float r, std::uint32_t mask) {
            queries.push_back({c, r, mask});
            return mask == kBodyMask ? found : std::vector<OverlapHit>{};
        };
        // Start hooks first: the pool manager sets its pools up when the scene starts.
        frames(1);
    }
    ~ProjectileScene() {
        WeaponLinks::overlapSphere = nullptr;
        PlanetController::_planetShell.reset();
        wb::SceneManager::reset();
        Nuke::AliveMissiles = 0;
    }

    /// Adds a shield ball of radius r on layer 17 around the origin.
    RecordingShield& shield(float r) {
        wb::GameObject& obj = scene->createObject("Shield");
        obj.setLayer(17);
        obj.addComponent<wb::SphereCollider>().setRadius(r);
        return obj.addComponent<RecordingShield>();
    }

    /// n frames of dt real seconds each, the main loop's way.
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(dt);
    }

    /// Copies of a template (by its root name) alive in the scene.
    int count(const std::string& name) const {
        int n = 0;
        for (wb::GameObject* obj : scene->rootObjects())
            if (obj->name() == name && !obj->destroyPending()) ++n;
        return n;
    }

    /// Ball detonations (queries on the ball mask).
    int detonations() const {
        int n = 0;
        for (const Query& q : queries)
            n += q.mask == kBallMask ? 1 : 0;
        return n;
    }
};

}  // namespace projectiletest
