// The gas giant: filling, the damage rules (near and far, heat, freeze, the density squeeze, the puffs),
// regrowth every second frame and the shrinking it brings, the scale at which regrowth stops, the impact
// texture on the high tier only, the burst into a cloud happening once, and the planet controller's mass
// following the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Graphics.h"
#include "game/planet/PlanetController.h"
#include "game/voxel/GasGiant.h"
#include "game/voxel/VoxelInterfaces.h"

namespace {

constexpr int kN = GasGiant::kSamples;

int sampleIndex(int x, int y, int z) {
    return x * kN * kN + y * kN + z;
}

// One gas giant on its own object (scale 2 at the origin), on the tier asked for.
struct GasScene {
    wb::Scene scene{"gas-test"};
    GasGiant* gas = nullptr;
    wb::ParticleSystem* puffs[3] = {};
    wb::ParticleSystem* ring = nullptr;
    wb::LogCapture log;
    bool wasHigh = Graphics::GLES3;

    explicit GasScene(bool high = false) {
        wb::Time::reset();
        VoxelLink::reset();
        PlanetSceneZoom::ZoomValue = 1.0f;
        Graphics::GLES3 = high;
        wb::GameObject& obj = scene.createObject("Gas Giant");
        gas = &obj.addComponent<GasGiant>();
        const char* names[3] = {"Small", "Medium", "Large"};
        for (int i = 0; i < 3; ++i) {
            auto& ps = scene.createObject(names[i]).addComponent<wb::ParticleSystem>();
            ps.main.playOnAwake = false;
            ps.main.looping = false;
            puffs[i] = &ps;
        }
        gas->_gasImpactSmall = puffs[0];
        gas->_gasImpactMedium = puffs[1];
        gas->_gasImpactLarge = puffs[2];
        ring = &scene.createObject("Ring").addComponent<wb::ParticleSystem>();
        gas->_rings = {wb::Ref<wb::ParticleSystem>(ring)};
        gas->Spawn(30, nullptr);
    }
    ~GasScene() {
        Graphics::GLES3 = wasHigh;
        VoxelLink::reset();
        PlanetSceneZoom::ZoomValue = 1.0f;
    }

    void frame(float dt = 1.0f / 60.0f) {
        wb::Time::beginFrame(dt);
        scene.runStarts();
        scene.update();
        scene.lateUpdate();
        scene.endOfFrame();
    }
    float scale() const { return gas->transform().localScale().x; }
    // World position of grid sample (x, y, z): (grid - 15) times the body's scale (2 when spawned).
    static glm::vec3 world(int x, int y, int z) { return glm::vec3(x - 15, y - 15, z - 15) * 2.0f; }
    glm::vec3 at(int x, int y, int z) const { return glm::vec3(x - 15, y - 15, z - 15) * scale(); }
    float& density(int x, int y, int z) {
        return gas->_density[static_cast<std::size_t>(sampleIndex(x, y, z))];
    }
    float& temperature(int x, int y, int z) {
        return gas->_temperature[static_cast<std::size_t>(sampleIndex(x, y, z))];
    }
    // A puff that played was moved to the hit (they all start at the origin).
    int puffsPlayed(int i) const { return puffs[i]->transform().position() != glm::vec3(0.0f) ? 1 : 0; }
};

TEST(GasGiantTest, FillsASphereAtTwiceItsSizeAndAddsItsMass) {
    GasScene s;
    EXPECT_FLOAT_EQ(s.scale(), 2.0f);
    EXPECT_FLOAT_EQ(s.gas->SampleTerrainOffset(0, 0, 0), -1.0f);   // the centre sample
    EXPECT_FLOAT_EQ(s.gas->SampleTerrainOffset(15, 0, 0), 0.5f);   // 15 - 14.5 on the surface
    EXPECT_FLOAT_EQ(s.gas->SampleTerrainOffset(16, 0, 0), 10.0f);  // outside the grid reads as open gas
    int solid = 0;
    for (float d : s.gas->_defaultDensity)
        if (d < 0.5f) ++solid;
    EXPECT_FLOAT_EQ(s.gas->_mass, 2.0f * static_cast<float>(solid));
    EXPECT_FLOAT_EQ(*VoxelLink::fullMass, s.gas->_mass);
    EXPECT_FLOAT_EQ(*VoxelLink::planetMass, s.gas->_mass);
    EXPECT_FLOAT_EQ(PlanetSceneZoom::ZoomValue, 2.0f);
    // Temperature: clamp((13 - |p + 0.5|) / 2, 0, 10), hot inside, 0 at the cloud tops.
    EXPECT_NEAR(s.temperature(15, 15, 15), (13.0f - std::sqrt(0.75f)) * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(s.temperature(29, 15, 15), 0.0f);

    // A closed surface whose vertices carry (distortion, 0, temperature, 1) of the cube that made them.
    ASSERT_GT(s.gas->_vertices.size(), 1000u);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < s.gas->_triangles.size(); t += 3) {
        const auto* tri = &s.gas->_triangles[t];
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;  // collapsed on a sample
        for (int k = 0; k < 3; ++k) {
            auto a = s.gas->_triangles[t + k], b = s.gas->_triangles[t + (k + 1) % 3];
            ++edges[std::minmax(a, b)];
        }
    }
    for (const auto& [e, n] : edges)
        ASSERT_EQ(n, 2) << "open edge " << e.first << "-" << e.second;
    for (const glm::vec4& c : s.gas->_vertColour) {
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_EQ(c.a, 1.0f);
    }
    EXPECT_EQ(s.gas->_mesh->indexFormat(), wb::IndexFormat::UInt16);

    // A field torn into a checkerboard needs more vertices than 16-bit indices reach: the mesh takes
    // 32-bit ones rather than wrapping.
    std::fill(s.gas->_voxelAlive.begin(), s.gas->_voxelAlive.end(), std::uint8_t{1});
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z)
                s.density(x, y, z) = (x + y + z) % 2 ? 0.0f : 1.0f;
    s.gas->stopRegen = true;
    s.gas->CreateMeshData();
    EXPECT_GT(s.gas->_vertices.size(), 65535u);
    EXPECT_EQ(s.gas->_mesh->indexFormat(), wb::IndexFormat::UInt32);
    EXPECT_EQ(s.gas->_mesh->vertexCount(), static_cast<int>(s.gas->_vertices.size()));
}

TEST(GasGiantTest, DamageRulesNearAndFar) {
    // Far out (|pos| >= 10): the temperature is overwritten with 4m and the gas is blown away whatever the
    // sign; near the centre a freeze only cools and heat never reaches 1.
    struct Case {
        const char* name;
        glm::ivec3 sample;
        float amplitude;
        bool densityRises;
        float temperature;  // expected at the struck sample (k = 1, m = 0.25); NAN: checked below
    };
    const Case cases[] = {
        {"far heat", {27, 15, 15}, 1.0f, true, 1.0f},     {"far freeze", {27, 15, 15}, -1.0f, true, 1.0f},
        {"near freeze", {17, 15, 15}, -1.0f, false, NAN}, {"near heat", {17, 15, 15}, 1.0f, true, NAN},
        {"near mark", {17, 15, 15}, 0.0f, false, NAN},
    };
    for (const Case& c : cases) {
        GasScene s;
        const glm::ivec3 g = c.sample;
        const float before = s.density(g.x, g.y, g.z);
        const float t0 = s.temperature(g.x, g.y, g.z);
        EXPECT_TRUE(s.gas->RemoveTerrain(GasScene::world(g.x, g.y, g.z), 1.5f, c.amplitude, false, false))
            << c.name;
        const float after = s.density(g.x, g.y, g.z);
        EXPECT_EQ(after > before, c.densityRises) << c.name;
        const float t = s.temperature(g.x, g.y, g.z);
        if (!std::isnan(c.temperature))
            EXPECT_FLOAT_EQ(t, c.temperature) << c.name;
        else if (c.amplitude < 0.0f)
            EXPECT_FLOAT_EQ(t, t0 - 0.25f) << c.name;
        else  // the core is already hotter than heating may lift it
            EXPECT_FLOAT_EQ(t, t0) << c.name;
        EXPECT_TRUE(s.gas->_chunkDamaged) << c.name;
    }
    // Heating near the centre: a cool sample climbs in steps of 5m (here 0.625) but never to 1 or more.
    GasScene s;
    s.temperature(17, 15, 15) = 0.0f;
    for (int i = 0; i < 10; ++i)
        s.gas->RemoveTerrain(GasScene::world(17, 15, 15) + glm::vec3(0, 1, 0), 1.0f, 1.0f, false, false);
    EXPECT_FLOAT_EQ(s.temperature(17, 15, 15), 0.625f);
}

TEST(GasGiantTest, PushedDensitiesAreSqueezedAndMassCountsSolidToGas) {
    GasScene s;
    // 2.9 + 0.1 = 3 is squeezed to 1 + 3/10 = 1.3; 1.5 + 0.1 = 1.6 to 1 + 1.6/4 = 1.4.
    s.density(27, 15, 15) = 2.9f;
    s.density(15, 27, 15) = 1.5f;
    s.gas->RemoveTerrain(GasScene::world(27, 15, 15), 0.5f, 0.1f, false, false);
    s.gas->RemoveTerrain(GasScene::world(15, 27, 15), 0.5f, 0.1f, false, false);
    EXPECT_FLOAT_EQ(s.density(27, 15, 15), 1.3f);
    EXPECT_FLOAT_EQ(s.density(15, 27, 15), 1.4f);
    // A solid sample blown past the iso level costs one unit of the body's own mass.
    const float mass = s.gas->_mass;
    s.density(15, 15, 26) = 0.2f;
    s.gas->RemoveTerrain(GasScene::world(15, 15, 26), 0.5f, 1.0f, false, false);
    EXPECT_FLOAT_EQ(s.gas->_mass, mass - 1.0f);
    // The distortion goes to the sample one step down each axis.
    EXPECT_FLOAT_EQ(s.gas->_gasDistortion[static_cast<std::size_t>(sampleIndex(14, 14, 25))], 1.0f);
    // Nothing alive in reach: nothing touched.
    EXPECT_FALSE(s.gas->RemoveTerrain(glm::vec3(200.0f), 2.0f, 1.0f, false, false));
}

TEST(GasGiantTest, PuffsFollowTheBrushAndNotNearTheCentre) {
    const struct {
        float brush;
        glm::vec3 pos;
        int puff;  // -1: none
    } cases[] = {{1.9f, GasScene::world(28, 15, 15), 0},
                 {2.0f, GasScene::world(28, 15, 15), 1},
                 {4.99f, GasScene::world(28, 15, 15), 1},
                 {5.0f, GasScene::world(28, 15, 15), 2},
                 {3.0f, GasScene::world(20, 15, 15), -1}};  // |pos| = 10, inside 11
    for (const auto& c : cases) {
        GasScene s;
        s.gas->RemoveTerrain(c.pos, c.brush, 1.0f, false, false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.puffsPlayed(i), i == c.puff ? 1 : 0) << "brush " << c.brush << " puff " << i;
    }
}

TEST(GasGiantTest, RegrowsEverySecondFrameShrinkingAndTheMassFollowsTheScale) {
    GasScene s;
    const int builds = s.gas->buildCount();
    s.gas->RemoveTerrain(GasScene::world(28, 15, 15), 3.0f, 1.0f, false, false);
    s.frame();  // the first damaged frame re-meshes and regrows
    EXPECT_EQ(s.gas->buildCount(), builds + 1);
    s.frame();  // the next only clears the alternation
    EXPECT_EQ(s.gas->buildCount(), builds + 1);
    s.frame();
    EXPECT_EQ(s.gas->buildCount(), builds + 2);
    EXPECT_LT(s.scale(), 2.0f);
    EXPECT_NEAR(*VoxelLink::planetMass, *VoxelLink::fullMass * s.gas->transform().localScale().x, 60.0f);
    EXPECT_FLOAT_EQ(PlanetSceneZoom::ZoomValue, s.scale());

    // Paused time (a scale below 0.1) holds regrowth.
    wb::Time::setTimeScale(0.05f);
    const int held = s.gas->buildCount();
    for (int i = 0; i < 6; ++i)
        s.frame();
    EXPECT_EQ(s.gas->buildCount(), held);
    wb::Time::setTimeScale(1.0f);

    // Left alone, the gas flows back to its defaults and re-meshing stops.
    for (int i = 0; i < 2000 && s.gas->_chunkDamaged; ++i)
        s.frame(0.05f);
    EXPECT_FALSE(s.gas->_chunkDamaged);
    for (std::size_t i = 0; i < s.gas->_density.size(); ++i)
        if (s.gas->_voxelAlive[i]) {
            ASSERT_EQ(s.gas->_density[i], s.gas->_defaultDensity[i]) << i;
        }
    const int settled = s.gas->buildCount();
    s.frame();
    s.frame();
    EXPECT_EQ(s.gas->buildCount(), settled);
    EXPECT_GT(s.scale(), 0.7f);
}

TEST(GasGiantTest, AtScaleSevenTenthsRegrowthStopsTheRingsStopAndDamageStays) {
    GasScene s;
    s.ring->play();
    s.gas->transform().setLocalScale(glm::vec3(0.7005f));
    s.gas->RemoveTerrain(s.at(28, 15, 15), 4.0f, 1.0f, false, false);
    for (int i = 0; i < 40 && !s.gas->stopRegen; ++i)
        s.frame(0.1f);
    ASSERT_TRUE(s.gas->stopRegen);
    EXPECT_LE(s.scale(), 0.7f);
    EXPECT_FALSE(s.ring->isPlaying());
    const float shrunk = s.scale();

    // From now on damage is permanent and the mass is what is left, times the scale.
    s.density(28, 16, 15) = 0.0f;
    s.gas->_defaultDensity[static_cast<std::size_t>(sampleIndex(28, 16, 15))] = 0.0f;
    s.gas->RemoveTerrain(s.at(28, 16, 15), 1.0f, 1.0f, false, false);
    const float carved = s.density(28, 16, 15);
    EXPECT_GE(carved, 0.5f);
    EXPECT_FLOAT_EQ(*VoxelLink::planetMass, s.gas->_mass * shrunk);
    for (int i = 0; i < 20; ++i)
        s.frame(0.1f);
    EXPECT_EQ(s.density(28, 16, 15), carved);
    EXPECT_EQ(s.scale(), shrunk);
}

TEST(GasGiantTest, LowTierHasNoImpactTextureHighTierPaintsAndEasesIt) {
    {
        GasScene low(false);
        EXPECT_TRUE(low.gas->coloursArray.empty());
        EXPECT_FALSE(low.gas->texture);
        low.gas->RemoveTerrain(GasScene::world(28, 15, 15), 3.0f, 1.0f, false, false);
        low.gas->RemoveTerrainGauss(GasScene::world(28, 15, 15), glm::vec3(200, 0, 0), 100.0f, 1.0f, 1.0f,
                                    false, false);
        for (int i = 0; i < 10; ++i)
            low.frame();
        EXPECT_TRUE(low.gas->coloursArray.empty());
        EXPECT_EQ(low.gas->textureUploads(), 0);
        EXPECT_EQ(low.gas->textureUpdate, 0.0f);
    }
    GasScene high(true);
    ASSERT_EQ(high.gas->coloursArray.size(), static_cast<std::size_t>(GasGiant::kTexelCount));
    // A large brush (R = 2 x 3 >= 5) reddens around the hit and drains green.
    high.gas->RemoveTerrain(GasScene::world(28, 15, 15), 3.0f, 1.0f, false, false);
    const std::size_t texel = 28 + 32 * 15 + 1024 * 15;
    EXPECT_GT(high.gas->coloursArray[texel].r, 0.5f);
    EXPECT_EQ(high.gas->coloursArray[texel].g, 0.0f);
    EXPECT_EQ(high.gas->coloursArray2[texel].r, 0.0f);
    high.frame();
    EXPECT_GT(high.gas->coloursArray2[texel].r, 0.0f);  // eased towards the target
    EXPECT_LT(high.gas->coloursArray2[texel].r, high.gas->coloursArray[texel].r);
    EXPECT_LT(high.gas->textureUpdate, 0.0f);
    // The texture eases for one second of game time after a hit, then stops.
    for (int i = 0; i < 200; ++i)
        high.frame(0.05f);
    EXPECT_LE(high.gas->_textureTime, 0.0f);
}

TEST(GasGiantTest, GaussTunnelsAlongTheLineAndLeavesTheMass) {
    GasScene s;
    const float mass = s.gas->_mass;
    // A shot along +x through the centre: samples on the axis beyond the hit are forced open.
    EXPECT_TRUE(s.gas->RemoveTerrainGauss(GasScene::world(20, 15, 15),
                                          GasScene::world(30, 15, 15) + glm::vec3(40, 0, 0), 60.0f, 2.0f,
                                          1.0f, false, false));
    EXPECT_GE(s.density(10, 15, 15), 5.0f);
    EXPECT_LT(s.density(10, 17, 15), 0.5f);
    EXPECT_EQ(s.gas->_mass, mass);
    EXPECT_TRUE(s.gas->forceUpdate);
    const int builds = s.gas->buildCount();
    s.frame();
    EXPECT_EQ(s.gas->buildCount(), builds + 1);
    EXPECT_FALSE(s.gas->forceUpdate);
}

TEST(GasGiantTest, BurstsOnceAndASpawnBringsItBack) {
    GasScene s;
    s.gas->_explosion = wb::Template("Cloud", [](wb::GameObject&) {});
    s.gas->Explode();
    s.gas->Explode();
    EXPECT_EQ(s.gas->explosions(), 1);
    EXPECT_FALSE(s.gas->_meshRenderer->enabled());
    EXPECT_FALSE(s.gas->_triggerSphere->enabled());
    EXPECT_EQ(s.gas->transform().childCount(), 1);  // the cloud hangs where the body was
    s.gas->Spawn(30, nullptr);
    s.frame();
    EXPECT_TRUE(s.gas->_meshRenderer->enabled());
    EXPECT_EQ(s.gas->transform().childCount(), 0);
    s.gas->Explode();
    EXPECT_EQ(s.gas->explosions(), 2);
}

TEST(GasGiantTest, ThePlanetControllerDeclaresItDeadOnceAndItBurstsOnce) {
    PlanetController::ResetStatics();
    GasScene s;
    s.gas->_explosion = wb::Template("Cloud", [](wb::GameObject&) {});
    auto& pc = s.scene.createObject("Planet").addComponent<PlanetController>();
    pc._gasGiant = wb::Ref<GasGiantBody>(s.gas);
    auto planet = std::make_shared<PlanetObject>();
    planet->planetName = "Giant";
    planet->planetType = PlanetObject::PlanetType::Gas;
    pc._currentPlanet = planet;
    pc.awake();
    pc.SetPlanet(planet);
    EXPECT_FLOAT_EQ(PlanetController::_fullMass, s.gas->_mass);
    int destroyed = 0;
    PlanetController::onValidateAchievementE.add([&](std::int32_t, AchievementType t) {
        if (t == AchievementType::PlanetDestroyed) ++destroyed;
    });
    // Regrowth stopped with most of the gas gone: the mass is below 62.5 % of the full mass.
    s.gas->stopRegen = true;
    s.gas->_mass = PlanetController::_fullMass * 0.3f;
    s.gas->RemoveTerrain(GasScene::world(28, 15, 15), 1.0f, 1.0f, false, false);
    EXPECT_LT(PlanetController::_planetMass, PlanetController::_fullMass / 1.6f);
    for (int i = 0; i < 400; ++i) {
        wb::Time::beginFrame(0.1f);
        pc.PlanetDestroy();
    }
    EXPECT_TRUE(PlanetController::_planetDead);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(s.gas->explosions(), 1);
    PlanetController::ResetStatics();
}

}  // namespace

namespace {

TEST(GasGiantTest, ApocalypseDebrisOnlyWhereTheGasStillReaches) {
    GasScene s;
    int made = 0;
    s.gas->_debris = wb::Template("Debris", [&made](wb::GameObject&) { ++made; });
    // One point inside the body (radius 15 x 2) and one far outside it.
    s.gas->_debrisSpawnPos = {glm::vec3(0.0f, 20.0f, 0.0f), glm::vec3(200.0f, 0.0f, 0.0f)};
    s.frame();
    for (int round = 0; round < 20; ++round) {
        const int before = made;
        s.gas->ApocalypseDebris();
        EXPECT_GE(made - before, 1);  // one to four copies at the reached point, none at the far one
        EXPECT_LE(made - before, 4);
    }
}

}  // namespace
