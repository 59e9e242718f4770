// The planet creator's brushes, reset and switches on small hand-placed shells.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Widgets.h"
#include "game/creator/PlanetCreator.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetCatalogue.h"
#include "game/planet/PlanetController.h"

namespace {

// Vertices on the x axis at the given distances, each with its own colour.
std::shared_ptr<wb::Mesh> lineMesh(const std::vector<float>& xs, const std::vector<glm::vec4>& colours) {
    auto mesh = std::make_shared<wb::Mesh>();
    std::vector<glm::vec3> v;
    for (float x : xs)
        v.emplace_back(x, 0.0f, 0.0f);
    mesh->setVertices(std::move(v));
    mesh->setColors(colours);
    return mesh;
}

class CreatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        PlanetController::ResetStatics();
        wb::Shader::clearGlobals();
        custom = std::make_shared<PlanetObject>();
        custom->planetType = PlanetObject::PlanetType::Custom;
        PlanetController::_currentPlanetStatic = custom;
        scene.build([&] {
            auto& shellObj = scene.createObject("Shell");
            shellObj.addComponent<wb::MeshRenderer>();
            earth = &shellObj.addComponent<Earth>();
            creator = &shellObj.addComponent<PlanetCreator>();
        });
        PlanetController::_planetShell = earth;
    }
    void TearDown() override {
        PlanetController::ResetStatics();
        wb::Time::reset();
    }
    void setShell(const std::vector<float>& xs, const std::vector<glm::vec4>& colours) {
        earth->SetChunk(lineMesh(xs, colours), nullptr, *custom);
    }
    const glm::vec4& colour(int i) const { return earth->_vertColours[static_cast<std::size_t>(i)]; }

    wb::Scene scene{"planet"};
    std::shared_ptr<PlanetObject> custom;
    Earth* earth = nullptr;
    PlanetCreator* creator = nullptr;
};

using Brush = PlanetCreator::brushType;

TEST_F(CreatorTest, NoBrushChangesNothingNotEvenThePopulation) {
    setShell({0.0f}, {glm::vec4(0, 0.05f, 0, 1)});
    earth->SetPopCount(123);
    creator->PaintAreaFor(glm::vec3(0.0f), 1.0f);
    EXPECT_EQ(colour(0), glm::vec4(0, 0.05f, 0, 1));
    EXPECT_EQ(earth->GetPopCount(), 123);
}

TEST_F(CreatorTest, TerrainBrushSlowsAboveOneStopsAtTwoAndSkipsTheRim) {
    creator->range = 2.0f;
    creator->brushSelected = Brush::Terrain;
    // Centre from 0.2, a vertex exactly on the radius, one just inside.
    setShell({0.0f, 2.0f, 1.999f},
             {glm::vec4(0, 0, 0, 0.2f), glm::vec4(0, 0, 0, 0.2f), glm::vec4(0, 0, 0, 0.2f)});
    creator->PaintAreaFor(glm::vec3(0.0f), 0.1f);
    EXPECT_NEAR(colour(0).a, 0.7f, 1e-5f) << "5 per second at full strength";
    EXPECT_FLOAT_EQ(colour(1).a, 0.2f) << "distance equal to the range is outside";
    EXPECT_GT(colour(2).a, 0.2f);
    // 1 s of real time in 100 frames: slows past 1, never beyond 2.
    float last = colour(0).a;
    for (int i = 0; i < 100; ++i) {
        creator->PaintAreaFor(glm::vec3(0.0f), 0.01f);
        EXPECT_GE(colour(0).a, last);
        last = colour(0).a;
    }
    EXPECT_GT(colour(0).a, 1.0f);
    EXPECT_LE(colour(0).a, 2.0f);
    for (int i = 0; i < 1000; ++i)
        creator->PaintAreaFor(glm::vec3(0.0f), 0.5f);
    EXPECT_LE(colour(0).a, 2.0f);
}

TEST_F(CreatorTest, SinkingLandDrownsItsPeopleAndRaisingItDoesNotBringThemBack) {
    creator->range = 2.0f;
    creator->brushSelected = Brush::Terrain;
    setShell({0.0f}, {glm::vec4(0, 0.1f, 0, 0.6f)});
    creator->intensity = -1.0f;
    creator->PaintAreaFor(glm::vec3(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(colour(0).g, 0.1f) << "still land";
    creator->PaintAreaFor(glm::vec3(0.0f), 0.1f);
    EXPECT_LT(colour(0).a, 0.5f);
    EXPECT_EQ(colour(0).g, 0.0f);
    EXPECT_EQ(earth->GetPopCount(), 0);
    creator->intensity = 1.0f;
    creator->PaintAreaFor(glm::vec3(0.0f), 0.2f);
    EXPECT_GT(colour(0).a, 0.5f);
    EXPECT_EQ(colour(0).g, 0.0f);
}

TEST_F(CreatorTest, PopulationBrushPaintsLandOnlyScaledByScorchAndCountsTheWholeShell) {
    creator->range = 5.0f;
    creator->brushSelected = Brush::Population;
    // Water, burnt land, clean land; a full vertex far outside the brush.
    setShell({0.0f, 0.0f, 0.0f, 50.0f}, {glm::vec4(0, 0, 0, 0.5f), glm::vec4(1, 0, 0, 1),
                                         glm::vec4(0, 0, 0, 1), glm::vec4(0, 0.1f, 0, 1)});
    earth->SetPopCount(10);
    creator->PaintAreaFor(glm::vec3(0.0f), 1.0f);
    EXPECT_EQ(colour(0).g, 0.0f) << "water takes no people";
    EXPECT_EQ(colour(1).g, 0.0f) << "fully scorched land takes none";
    EXPECT_FLOAT_EQ(colour(2).g, 0.05f);
    EXPECT_EQ(earth->GetPopCount(), 10 + 5);
    EXPECT_EQ(creator->populationPainted, 5);
    creator->PaintAreaFor(glm::vec3(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(colour(2).g, 0.1f) << "capped at 0.1";
    EXPECT_EQ(earth->GetPopCount(), 20);
    EXPECT_EQ(earth->GetKilledPopCount(), 0) << "painting in is not killing";
}

TEST_F(CreatorTest, AFullVertexCountsTenAndOneJustBelowCountsNine) {
    EXPECT_EQ(PlanetCreator::CountPopulation({glm::vec4(0, 0.1f, 0, 1)}), 10);
    EXPECT_EQ(PlanetCreator::CountPopulation({glm::vec4(0, 0.0999f, 0, 1)}), 9);
}

TEST_F(CreatorTest, SlowMotionPaintsAtTheSameRealTimeRate) {
    creator->range = 2.0f;
    creator->brushSelected = Brush::Terrain;
    setShell({0.0f}, {glm::vec4(0, 0, 0, 0.2f)});
    wb::Time::setTimeScale(0.1f);
    wb::Time::beginFrame(0.1f);
    creator->PaintArea(glm::vec3(0.0f));
    EXPECT_NEAR(colour(0).a, 0.2f + 5.0f * wb::Time::unscaledDeltaTime(), 1e-5f);
    EXPECT_GT(colour(0).a, 0.2f);
    wb::Time::setTimeScale(1.0f);
}

TEST_F(CreatorTest, TheSameBrushButtonTwiceLeavesNoBrush) {
    wb::Image* raise = &scene.createObject("Raise").addComponent<wb::Image>();
    wb::Image* people = &scene.createObject("People").addComponent<wb::Image>();
    creator->SetTerrainBrush(raise);
    EXPECT_EQ(creator->brushSelected, Brush::Terrain);
    creator->SetTerrainBrush(raise);
    EXPECT_EQ(creator->brushSelected, Brush::Default);
    EXPECT_EQ(creator->selectedButton.get(), nullptr);
    // Another tool switches over rather than off.
    creator->SetTerrainBrush(raise);
    creator->SetPopulationBrush(people);
    EXPECT_EQ(creator->brushSelected, Brush::Population);
    EXPECT_EQ(creator->selectedButton.get(), people);
}

TEST_F(CreatorTest, ResetHealsTheCustomPlanetAndRestoresThePaletteForAnother) {
    setShell({0.0f}, {glm::vec4(0.7f, 0.08f, 0.4f, 1.6f)});
    creator->brushSelected = Brush::Terrain;
    creator->ResetPlanet();
    EXPECT_EQ(colour(0), glm::vec4(0, 0.08f, 0, 1.6f)) << "damage heals, terrain and people stay";
    EXPECT_EQ(earth->mesh()->colors()[0], colour(0));
    EXPECT_EQ(creator->brushSelected, Brush::Default);

    PlanetCreator::SetColour("_GroundColour", glm::vec4(1, 0, 0, 1));
    PlanetCreator::SetTemperature(0.1f);
    creator->SetShield(true, false);
    EXPECT_TRUE(creator->shield);
    auto other = std::make_shared<PlanetObject>();
    other->planetType = PlanetObject::PlanetType::Earth;
    PlanetController::_currentPlanetStatic = other;
    creator->ResetPlanet();
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), PlanetCreator::kGroundColour);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), PlanetCreator::kTemperature);
    EXPECT_FALSE(creator->shieldEnabled);
    EXPECT_FALSE(creator->shield);
}

}  // namespace
