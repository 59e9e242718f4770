// A planet scene cut down to what the beam weapons touch: the game controller with its masks, the
// weapon controller loaded with the beam family's real templates, recording stand-ins for every target
// a beam can strike, the area-damage query seam, and a frame clock in real seconds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/control/InputController.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/voxel/WorldGenerator.h"
#include "game/weapons/BeamTemplates.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponInterfaces.h"
#include "tests/support/FakeShell.h"

namespace beamtest {

/// Every call a target received, in order, as readable text.
inline std::vector<std::string> calls;

using wbtest::num;
using wbtest::v3;

struct Shield : wb::Component, ShieldTarget {
    void ShieldImpact(const glm::vec3& pos, float size) override {
        calls.push_back("shield " + v3(pos) + " " + num(size));
    }
};
struct Source : wb::Component, PowerSourceTarget {
    void Damage(float amount) override { calls.push_back("source " + num(amount)); }
};
struct Star : wb::Component, StarTarget {
    void RemoveHealth() override { calls.push_back("star"); }
};
struct Piece : wb::Component, DebrisTarget {
    void ApplyForce(const glm::vec3& pos, float intensity, float range, float amplitude) override {
        calls.push_back("debris " + v3(pos) + " " + num(intensity) + " " + num(range) + " " + num(amplitude));
    }
};
struct Rock : wb::Component, VoxelAsteroidTarget {
    void RemoveTerrain(const glm::vec3& pos, float brush, float amplitude, std::int32_t layer) override {
        calls.push_back("rock " + v3(pos) + " " + num(brush) + " " + num(amplitude) + " " +
                        std::to_string(layer));
    }
    void RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance) override {
        calls.push_back("rock gauss " + v3(pos) + " " + v3(gaussPoint) + " " + num(maxDistance));
    }
};
struct BallStub : wb::Component, BallTarget {
    void Damage(wb::GameObject& ball, float damage) override {
        calls.push_back("ball " + ball.name() + " " + num(damage));
    }
};
struct Gas : GasGiantBody, GasGiantTarget, GasGiantGaussTarget {
    void Spawn(int, std::shared_ptr<wb::Material>) override {}
    void ApocalypseDebris() override {}
    bool RemoveTerrain(const glm::vec3& pos, float brush, float amplitude, bool debris,
                       bool impact) override {
        calls.push_back("gas " + v3(pos) + " " + num(brush) + " " + num(amplitude) + " " +
                        std::to_string(debris) + std::to_string(impact));
        return true;
    }
    bool RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance, float brush,
                            float, bool, bool) override {
        calls.push_back("gas gauss " + v3(pos) + " " + v3(gaussPoint) + " " + num(maxDistance) + " " +
                        num(brush));
        return true;
    }
};
/// The shared fake shell, writing its damage into calls.
struct Shell : wbtest::FakeShell {
    Shell() { log = &calls; }
};

/// One sphere query the area damage made.
struct Query {
    glm::vec3 centre;
    float radius;
    std::uint32_t mask;
};

/// The scene, the controller with the shipped weapon list and the real beam templates, and the seams.
class BeamScene : public ::testing::Test {
  protected:
    static constexpr std::uint32_t kBodyMask = (1u << 10) | (1u << 17) | (1u << 26);
    static constexpr std::uint32_t kBallMask = 1u << 15;

    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        WeaponController::ResetStatics();
        PlanetController::ResetStatics();
        WeaponTemplates::Clear();
        WorldGenerator::_voxelChunks.clear();
        VoxelLink::reset();
        aim = nullptr;
        HudPanelIndex::_panelIndex = 0;
        calls.clear();
        queries.clear();
        bodies.clear();
        balls.clear();
        WeaponLinks::overlapSphere = [this](const glm::vec3& c, float r, std::uint32_t mask) {
            if (mask == kBallMask) return balls;
            queries.push_back({c, r, mask});
            return bodies;
        };
        BeamTemplates::Register();
        wb::SceneManager::registerScene("planet", [this](wb::Scene& s) {
            auto& game = s.createObject("Game").addComponent<GameController>();
            game._bodyMask = kBodyMask;
            game._ballMask = kBallMask;
            wb::GameObject& wc = s.createObject("Weapons");
            wc.transform().setPosition({0, 0, 60});
            controller = &wc.addComponent<WeaponController>();
            wb::GameObject& spawn = s.createObject("Spawn", &wc.transform());
            controller->_weaponSpawn = spawn.transform();
            if (extra) extra(s);
        });
        ASSERT_TRUE(wb::SceneManager::loadSceneNow("planet"));
        WeaponCatalogue catalogue;
        std::string error;
        ASSERT_TRUE(WeaponCatalogue::load(catalogue, error)) << error;
        controller->LoadWeapons(catalogue);
        frame(1.0f / 60.0f);
    }
    // What the pointer is over: tests pass it with every shot, and each weapon fired directly aims at it.
    void aimAt(wb::GameObject* obj) {
        aim = obj;
        for (auto& rec : controller->_weapons)
            if (WeaponBase* w = rec._weaponObject.get()) w->_target = wb::Ref<wb::GameObject>(obj);
    }
    void TearDown() override {
        WeaponLinks::overlapSphere = nullptr;
        aim = nullptr;
        WeaponController::ResetStatics();
        PlanetController::ResetStatics();
        WeaponTemplates::Clear();
        WorldGenerator::_voxelChunks.clear();
        VoxelLink::reset();
        wb::SceneManager::reset();
        wb::Time::reset();
    }

    /// The record of a weapon by its designer name.
    int indexOf(const std::string& name) const {
        for (std::size_t i = 0; i < controller->_weapons.size(); ++i)
            if (controller->_weapons[i].name == name) return static_cast<int>(i);
        ADD_FAILURE() << "no record " << name;
        return 0;
    }
    WeaponList& record(const std::string& name) {
        return controller->_weapons[static_cast<std::size_t>(indexOf(name))];
    }
    template <class W>
    W& weapon(const std::string& name) {
        W* w = dynamic_cast<W*>(record(name)._weaponObject.get());
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    void select(const std::string& name) { controller->SetSelectedWeapon(record(name)._weaponObject.get()); }
    /// An object in the scene on a layer, with a stand-in component.
    template <class C>
    wb::GameObject& target(const char* name, int layer, const glm::vec3& at = glm::vec3(0.0f)) {
        wb::GameObject& obj = wb::SceneManager::activeScene()->createObject(name);
        obj.setLayer(layer);
        obj.transform().setPosition(at);
        obj.addComponent<C>();
        return obj;
    }
    /// One frame of real seconds (the game step is that times the time scale).
    void frame(float real = 1.0f / 60.0f) { wb::SceneManager::tick(real); }

    WeaponController* controller = nullptr;
    wb::GameObject* aim = nullptr;  ///< what the pointer is over (see aimAt)
    std::vector<Query> queries;
    std::vector<OverlapHit> bodies;
    std::vector<OverlapHit> balls;
    std::function<void(wb::Scene&)> extra;
    wb::LogCapture log;  // the weapons of other families are not there yet; keep their lines quiet
};

}  // namespace beamtest
