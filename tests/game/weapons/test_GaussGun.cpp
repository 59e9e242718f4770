#include <gtest/gtest.h>

#include <algorithm>

#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/SphereCollider.h"
#include "game/planet/Earth.h"
#include "game/voxel/VoxelChunk.h"
#include "game/weapons/GaussGun.h"
#include "tests/game/voxel/VoxelTestSupport.h"
#include "tests/game/weapons/test_BeamFixture.h"

using namespace beamtest;

namespace {

// The gun sits 60 units out on +z (the weapon controller's place) and fires at the planet at the origin.
class GaussGunTest : public BeamScene {
  protected:
    void SetUp() override {
        BeamScene::SetUp();
        gun = &weapon<GaussGun>("GaussGun");
        VoxelLink::graphicsLevel = [] { return 0; };
        gen =
            &wb::SceneManager::activeScene()->createObject("World Generator").addComponent<WorldGenerator>();
        gen->ApplyPlanetLayouts();
        gen->CreatePlanet(voxeltest::planet(0));
        sphere("Planet", 10, 15.0f);
        // A shell with one vertex on the line of fire, where the tunnel comes out, and one off it.
        wb::GameObject& shellObj = wb::SceneManager::activeScene()->createObject("Earth");
        earth = &shellObj.addComponent<Earth>();
        earth->_vertsWorldPos = {{0, 0, -15}, {10, 0, 11}};
        earth->_vertColours = {{0, 1, 0, 1}, {0, 1, 0, 1}};
        earth->_vertsLength = 2;
        PlanetController::_planetShell = *earth;
    }
    wb::GameObject& sphere(const char* name, int layer, float radius, const glm::vec3& at = glm::vec3(0.0f),
                           bool trigger = false) {
        wb::GameObject& obj = wb::SceneManager::activeScene()->createObject(name);
        obj.setLayer(layer);
        obj.transform().setPosition(at);
        auto& collider = obj.addComponent<wb::SphereCollider>();
        collider.setRadius(radius);
        collider.setIsTrigger(trigger);
        return obj;
    }
    float mass() const { return *VoxelLink::planetMass; }
    bool shoot(const glm::vec3& at) { return gun->Fire(at, record("GaussGun")); }

    GaussGun* gun = nullptr;
    WorldGenerator* gen = nullptr;
    Earth* earth = nullptr;
    const glm::vec3 tap{0, 0, 14};
};

}  // namespace

TEST_F(GaussGunTest, TunnelsRightThroughThePlanetAndTheShell) {
    const float before = mass();
    EXPECT_TRUE(shoot(tap));
    const float removed = before - mass();
    // One sample thin along the axis, through the whole planet (face samples count in both chunks).
    EXPECT_GE(removed, 25.0f);
    EXPECT_LE(removed, 80.0f);
    for (VoxelChunk* chunk : gen->chunks())
        EXPECT_TRUE(chunk->_updateChunk);
    EXPECT_EQ(earth->_vertColours[0], glm::vec4(1, 0, 1, 1)) << "the exit point is blown out";
    EXPECT_EQ(earth->_vertColours[1], glm::vec4(0, 1, 0, 1));

    // The shot's effects stretch over the full 200 m and the field is open for two frames.
    for (std::size_t k = 0; k < gun->particlesLength.size(); ++k) {
        const wb::ParticleSystem& ps = *gun->particlesLength[k];
        EXPECT_FLOAT_EQ(ps.shape.length, 200.0f);
        EXPECT_EQ(ps.emission.bursts.front().count, static_cast<int>(200.0f * gun->particlesBurst[k]));
    }
    EXPECT_FLOAT_EQ(gun->forceField->length, 200.0f);
    frame();
    EXPECT_FLOAT_EQ(gun->forceField->length, 200.0f);
    frame();
    EXPECT_FLOAT_EQ(gun->forceField->length, 0.0f);
    EXPECT_EQ(gun->forceFieldTick, 0);
}

TEST_F(GaussGunTest, AShieldStopsTheShotShortOfThePlanet) {
    wb::GameObject& shield = sphere("Shield", 17, 30.0f);
    shield.addComponent<Shield>();
    const float before = mass();
    // Shield at D = 30 from the muzzle, tap at T = 46: the tunnel would be D - T, less than nothing.
    EXPECT_TRUE(shoot(tap)) << "the planet still lies in the line of fire";
    EXPECT_EQ(calls, std::vector<std::string>{"shield (0,0,30) 50"});
    EXPECT_EQ(mass(), before);
    EXPECT_EQ(earth->_vertColours[0], glm::vec4(0, 1, 0, 1));
    for (std::size_t k = 0; k < gun->particlesLength.size(); ++k)
        EXPECT_FLOAT_EQ(gun->particlesLength[k]->shape.length, 30.0f) << "the effects stop at the shield";
}

TEST_F(GaussGunTest, AMissHurtsOnlyWhatIsInTheLine) {
    const float before = mass();
    EXPECT_FALSE(shoot({200, 0, 60})) << "fired off to the side: nothing in the line at all";
    target<Source>("Source", 19, {60, 0, 60}).addComponent<wb::SphereCollider>();
    target<BallStub>("Ball", 15, {80, 0, 60}).addComponent<wb::SphereCollider>();
    target<Rock>("Rock", 18, {100, 0, 60}).addComponent<wb::SphereCollider>();
    target<Piece>("Piece", 22, {120, 0, 60}).addComponent<wb::SphereCollider>();
    EXPECT_FALSE(shoot({200, 0, 60})) << "the planet was not in the line";
    std::sort(calls.begin(), calls.end());
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "ball Ball 100");
    EXPECT_EQ(calls[1].rfind("debris (", 0), 0u);
    EXPECT_EQ(calls[2], "rock gauss (200,0,60) (0,0,60) 200");
    EXPECT_EQ(calls[3], "source 100");
    EXPECT_EQ(mass(), before);
    EXPECT_EQ(earth->_vertColours[0], glm::vec4(0, 1, 0, 1));
}

TEST_F(GaussGunTest, AGasGiantAndTheChunksAreBothCarved) {
    auto gasPlanet = std::make_shared<PlanetObject>();
    gasPlanet->planetType = PlanetObject::PlanetType::Gas;
    PlanetController::_currentPlanetStatic = gasPlanet;
    wb::GameObject& gasObj = sphere("GasGiant", 26, 15.0f, glm::vec3(0.0f), true);
    gun->gasGiant = gasObj.addComponent<Gas>();
    // Only the gas giant's trigger is in the line: it alone must count as the planet.
    wb::SceneManager::activeScene()->find("Planet")->destroy();
    frame();
    const float before = mass();
    EXPECT_TRUE(shoot(tap));
    EXPECT_EQ(calls, std::vector<std::string>{"gas gauss (0,0,14) (0,0,60) 200 10"});
    EXPECT_LT(mass(), before);
}
