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
#include "game/creator/SliderUpdate.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetCatalogue.h"
#include "game/planet/PlanetController.h"
#include "game/planet/RingSpawner.h"
#include "game/ui/ScaleTween.h"
#include "tests/support/FrameStep.h"

namespace {

// Vertices on the x axis at the given distances, each with its own colour.
std::shared_ptr<wb::Mesh> lineMesh(const std::vector<float>& xs, const std::vector<glm::vec4>& colours) {
    // Needs one colour for each distance, since the brushes read positions and colours by the same
    // index. With y and z at zero, the distance from a brush at the origin is simply the x value.
    auto mesh = std::make_shared<wb::Mesh>();
    std::vector<glm::vec3> v;
    for (float x : xs)
        v.emplace_back(x, 0.0f, 0.0f);
    mesh->setVertices(std::move(v));
    mesh->setColors(colours);
    return mesh;
}

// Puts a shell and its creator on one object and makes a custom planet the current one. In the
// vertex colours used here alpha is the terrain height, green the people and red the scorching.
// The planet statics, the clock and the shader globals are shared by the process, so each test
// begins by resetting them.
class CreatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        // Has to run before the planet and the shell are stored in these statics further down, or
        // it would wipe them again.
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
        // A plain pointer to a component that the scene owns, so it must not be used after the
        // scene is gone.
        PlanetController::_planetShell = earth;
    }
    // Runs before the fixture's members are destroyed, so the statics let go of the shell while
    // the scene still holds it.
    void TearDown() override {
        PlanetController::ResetStatics();
        wb::Time::reset();
    }
    // Each test calls this before painting, since the fixture's shell starts without a mesh. The
    // indices given to colour() follow the order of xs.
    void setShell(const std::vector<float>& xs, const std::vector<glm::vec4>& colours) {
        earth->SetChunk(lineMesh(xs, colours), nullptr, *custom);
    }
    const glm::vec4& colour(int i) const { return earth->_vertColours[static_cast<std::size_t>(i)]; }

    wb::Scene scene{"planet"};
    std::shared_ptr<PlanetObject> custom;
    // Both components belong to the scene; the fixture only points at them.
    Earth* earth = nullptr;
    PlanetCreator* creator = nullptr;
};

using Brush = PlanetCreator::brushType;

TEST_F(CreatorTest, NoBrushChangesNothingNotEvenThePopulation) {
    setShell({0.0f}, {glm::vec4(0, 0.05f, 0, 1)});
    // 123 is deliberately not what the shell holds. A recount would give 5 for the single vertex
    // with green at 0.05, so a recount without a brush would show.
    earth->SetPopCount(123);
    creator->PaintAreaFor(glm::vec3(0.0f), 1.0f);
    EXPECT_EQ(colour(0), glm::vec4(0, 0.05f, 0, 1));
    EXPECT_EQ(earth->GetPopCount(), 123);
}

TEST_F(CreatorTest, TerrainBrushSlowsAboveOneStopsAtTwoAndSkipsTheRim) {
    creator->range = 2.0f;
    // The second vertex shows that the test against the range is strict. The third lies so close
    // to the rim that its strength is small, so it is only checked for having risen.
    creator->brushSelected = Brush::Terrain;
    // Centre from 0.2, a vertex exactly on the radius, one just inside.
    setShell({0.0f, 2.0f, 1.999f},
             {glm::vec4(0, 0, 0, 0.2f), glm::vec4(0, 0, 0, 0.2f), glm::vec4(0, 0, 0, 0.2f)});
    // At the centre the strength is full: 0.2 + 5 * 0.1 gives 0.7. PaintAreaFor takes the seconds
    // as an argument, so the result does not depend on the clock.
    creator->PaintAreaFor(glm::vec3(0.0f), 0.1f);
    EXPECT_NEAR(colour(0).a, 0.7f, 1e-5f) << "5 per second at full strength";
    EXPECT_FLOAT_EQ(colour(1).a, 0.2f) << "distance equal to the range is outside";
    EXPECT_GT(colour(2).a, 0.2f);
    // 1 s of real time in 100 frames: slows past 1, never beyond 2.
    float last = colour(0).a;
    for (int i = 0; i < 100; ++i) {
        creator->PaintAreaFor(glm::vec3(0.0f), 0.01f);
        // Equality is allowed because the height may reach its ceiling and stay there, but it may
        // never fall while the brush is raising.
        EXPECT_GE(colour(0).a, last);
        last = colour(0).a;
    }
    EXPECT_GT(colour(0).a, 1.0f);
    EXPECT_LE(colour(0).a, 2.0f);
    // Half a second is 2.5 of height before any slowing, more than the whole span up to 2. Steps
    // this long would overshoot if the limit were tested only before adding.
    for (int i = 0; i < 1000; ++i)
        creator->PaintAreaFor(glm::vec3(0.0f), 0.5f);
    EXPECT_LE(colour(0).a, 2.0f);
}

TEST_F(CreatorTest, SinkingLandDrownsItsPeopleAndRaisingItDoesNotBringThemBack) {
    creator->range = 2.0f;
    creator->brushSelected = Brush::Terrain;
    setShell({0.0f}, {glm::vec4(0, 0.1f, 0, 0.6f)});
    // A negative intensity turns the terrain brush round, so the same call digs instead of
    // raising.
    creator->intensity = -1.0f;
    // Takes off about 0.05 and leaves 0.55, still above the water line at 0.5, so the people stay.
    creator->PaintAreaFor(glm::vec3(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(colour(0).g, 0.1f) << "still land";
    // Takes off about another 0.5 and ends near 0.05. Crossing the line clears the green value
    // itself, and the shell's population is brought down to match.
    creator->PaintAreaFor(glm::vec3(0.0f), 0.1f);
    EXPECT_LT(colour(0).a, 0.5f);
    EXPECT_EQ(colour(0).g, 0.0f);
    EXPECT_EQ(earth->GetPopCount(), 0);
    creator->intensity = 1.0f;
    // Enough to lift the vertex well clear of the water again. The people do not return because
    // their number was erased when the land sank, not hidden.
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
    // Agrees with the fourth vertex, whose 0.1 counts as 10 people, so the total is right before
    // the brush starts.
    earth->SetPopCount(10);
    creator->PaintAreaFor(glm::vec3(0.0f), 1.0f);
    // The height here is exactly 0.5, which still counts as water; land begins above it.
    EXPECT_EQ(colour(0).g, 0.0f) << "water takes no people";
    EXPECT_EQ(colour(1).g, 0.0f) << "fully scorched land takes none";
    // People grow by 0.05 a second at full strength on land without scorching.
    EXPECT_FLOAT_EQ(colour(2).g, 0.05f);
    // 10 for the distant vertex and 5 for the one painted. The total covers the whole shell, while
    // populationPainted holds only what the brush added.
    EXPECT_EQ(earth->GetPopCount(), 10 + 5);
    EXPECT_EQ(creator->populationPainted, 5);
    // Ten seconds would add 0.5. The vertex stops at 0.1, worth 10 people, which with the distant
    // 10 makes 20.
    creator->PaintAreaFor(glm::vec3(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(colour(2).g, 0.1f) << "capped at 0.1";
    EXPECT_EQ(earth->GetPopCount(), 20);
    EXPECT_EQ(earth->GetKilledPopCount(), 0) << "painting in is not killing";
}

TEST_F(CreatorTest, AFullVertexCountsTenAndOneJustBelowCountsNine) {
    // A vertex counts its green value times 100 with the fraction dropped. 0.0999 gives 9.99 and
    // so 9, which is why a vertex has to reach the cap to count as full.
    EXPECT_EQ(PlanetCreator::CountPopulation({glm::vec4(0, 0.1f, 0, 1)}), 10);
    EXPECT_EQ(PlanetCreator::CountPopulation({glm::vec4(0, 0.0999f, 0, 1)}), 9);
}

TEST_F(CreatorTest, SlowMotionPaintsAtTheSameRealTimeRate) {
    creator->range = 2.0f;
    creator->brushSelected = Brush::Terrain;
    setShell({0.0f}, {glm::vec4(0, 0, 0, 0.2f)});
    // At a tenth of normal speed the scaled frame time is a tenth of the real one. Painting by the
    // scaled time would raise the vertex by only a tenth of what is expected below.
    wb::Time::setTimeScale(0.1f);
    wb::Time::beginFrame(0.1f);
    // Unlike PaintAreaFor, this call takes the frame time from the clock itself, which is why a
    // frame has to be begun first.
    creator->PaintArea(glm::vec3(0.0f));
    EXPECT_NEAR(colour(0).a, 0.2f + 5.0f * wb::Time::unscaledDeltaTime(), 1e-5f);
    // If the frame time were zero, the comparison above would hold with nothing painted; this
    // check rules that out.
    EXPECT_GT(colour(0).a, 0.2f);
    wb::Time::setTimeScale(1.0f);
}

// The creator remembers which button chose the brush. The same button again clears both the brush
// and the remembered button, and another button replaces them.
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
    // All four channels start away from zero, so the check after the reset can tell the two that
    // are cleared, red and blue, from the two that are kept.
    setShell({0.0f}, {glm::vec4(0.7f, 0.08f, 0.4f, 1.6f)});
    creator->brushSelected = Brush::Terrain;
    creator->ResetPlanet();
    EXPECT_EQ(colour(0), glm::vec4(0, 0.08f, 0, 1.6f)) << "damage heals, terrain and people stay";
    // The shell keeps its own colour array and the mesh has a copy for drawing. Both must change,
    // or the planet would go on looking damaged.
    EXPECT_EQ(earth->mesh()->colors()[0], colour(0));
    EXPECT_EQ(creator->brushSelected, Brush::Default);

    // The palette, the climate and the shield are all moved off their defaults first, so that the
    // reset has something to restore.
    PlanetCreator::SetColour("_GroundColour", glm::vec4(1, 0, 0, 1));
    PlanetCreator::SetTemperature(0.1f);
    creator->SetShield(true, false);
    EXPECT_TRUE(creator->shield);
    auto other = std::make_shared<PlanetObject>();
    other->planetType = PlanetObject::PlanetType::Earth;
    // The reset looks at the planet that is current when it is called, so swapping this static is
    // enough to take the path for a planet that is not custom.
    PlanetController::_currentPlanetStatic = other;
    creator->ResetPlanet();
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), PlanetCreator::kGroundColour);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), PlanetCreator::kTemperature);
    // The setting and the shield itself are separate, and the reset has to clear both.
    EXPECT_FALSE(creator->shieldEnabled);
    EXPECT_FALSE(creator->shield);
}

// Two tool panels (each popping one element in) with their buttons, and a climate slider.
class CreatorPanelsTest : public CreatorTest {
  protected:
    void SetUp() override {
        // The base has to go first, because the panels and the slider below are handed to the
        // creator it makes.
        CreatorTest::SetUp();
        scene.build([&] {
            for (int i = 0; i < 2; ++i) {
                wb::GameObject& holder = scene.createObject(i == 0 ? "Brushes" : "Climate");
                auto& tween = holder.addComponent<ScaleTween>();
                wb::GameObject& body = scene.createObject("Body", &holder.transform());
                tween._objectsToTween.emplace_back(body.transform());
                // The body starts inactive, so both panels begin closed and the first ShowMenu has
                // something to open.
                body.setActive(false);
                wb::GameObject& button = scene.createObject("Button");
                auto& image = button.addComponent<wb::Image>();
                // Ties a panel's tween to the button that is lit while it is open and to the name
                // that OpenPanelName reports.
                creator->toolPanels.push_back(
                    {wb::Ref<TweenBase>(&tween), wb::Ref<wb::Image>(&image), i == 0 ? "brush" : "climate"});
                panels[i] = &tween;
            }
            wb::GameObject& strip = scene.createObject("Strip");
            wb::GameObject& track = scene.createObject("Track", &strip.transform());
            track.addComponent<wb::Image>();
            auto& slider = track.addComponent<wb::Slider>();
            auto& update = scene.createObject("Temperature").addComponent<SliderUpdate>();
            update._shaderValue = "_Temperature";
            // The value the slider goes back to on a reset, the same constant that the creator
            // uses for the temperature.
            update._defaultValue = PlanetCreator::kTemperature;
            update._slider = wb::Ref<wb::Slider>(&slider);
            update._sliderObject = wb::Ref<wb::GameObject>(&strip);
            auto* u = &update;
            // Moving the slider is what carries its value on to the shader global, so tests can
            // set the slider and read the global. The lambda copies the pointer, not the
            // component.
            slider.onValueChanged.add([u](float) { u->UpdateSliderVal(); });
            creator->slidersToUpdate.emplace_back(&update);
            temperature = &update;
            // Hidden only after everything is wired, so the slider starts out of sight as a closed
            // tool does.
            strip.setActive(false);
        });
        settle();
    }
    // 30 frames of 0.02 s are 0.6 s, long enough for a panel to finish opening, or for one to
    // close and the next to open after it.
    void settle() { wbtest::stepFrames(scene, 30, 0.02f); }
    ScaleTween* panels[2] = {nullptr, nullptr};
    SliderUpdate* temperature = nullptr;
};

TEST_F(CreatorPanelsTest, OnePanelAtATimeTheOtherOpensOnceTheFirstHasClosed) {
    creator->ShowMenu(panels[0]);
    settle();
    EXPECT_EQ(creator->OpenPanelName(), "brush");
    EXPECT_EQ(creator->toolPanels[0].button->color, wb::Color::hex(0x38BDF8)) << "its button is lit";
    // Set by hand so that the switch to the other panel has a brush to put away.
    creator->brushSelected = Brush::Terrain;
    creator->ShowMenu(panels[1]);
    EXPECT_EQ(creator->brushSelected, Brush::Default) << "switching panels puts the brush away";
    // A single frame is too short for the first panel to close, so this catches the second opening
    // over it.
    wbtest::stepFrame(scene, 0.02f);
    EXPECT_FALSE(panels[1]->CheckOpen()) << "waits for the first to close";
    settle();
    EXPECT_EQ(creator->OpenPanelName(), "climate");
    EXPECT_FALSE(panels[0]->CheckOpen());
    EXPECT_EQ(creator->toolPanels[0].button->color, wb::Color::hex(0x1E293B));
    creator->ShowMenu(panels[1]);
    settle();
    EXPECT_EQ(creator->OpenPanelName(), "") << "its own button again closes it";
    // Opening once more after everything was closed shows that no request or open panel is still
    // remembered from before.
    creator->ShowMenu(panels[0]);
    settle();
    EXPECT_EQ(creator->OpenPanelName(), "brush") << "and any panel opens again";
}

TEST_F(CreatorPanelsTest, ResetHidesEverySliderAndReturnsItsValue) {
    temperature->ElementDisplay();
    // Moves the value off its default, so the reset is seen to restore it and not just to hide the
    // strip.
    temperature->SetSliderValue(0.2f);
    ASSERT_TRUE(temperature->Shown());
    creator->ResetPlanet();
    EXPECT_FALSE(temperature->Shown());
    EXPECT_FLOAT_EQ(temperature->Value(), PlanetCreator::kTemperature);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), PlanetCreator::kTemperature);
}

TEST_F(CreatorPanelsTest, ASavedPlanetComesBackWithItsTerrainPeoplePaletteAndClimate) {
    setShell({0.0f, 3.0f, 6.0f},
             {glm::vec4(0.4f, 0.05f, 0.3f, 1.5f), glm::vec4(0, 0.1f, 0, 0.7f), glm::vec4(0, 0, 0, 0.2f)});
    // Counts 5, 10 and 0 for the three vertices, so the saved population should be 15.
    earth->SetPopCount(PlanetCreator::CountPopulation(earth->_vertColours));
    PlanetCreator::SetColour("_GroundColour", glm::vec4(0.1f, 0.7f, 0.2f, 1));
    PlanetCreator::SetColour("_AtmosphereColour", glm::vec4(1, 0.5f, 0.2f, 1));
    // Goes through the slider rather than the global alone, so that both hold 0.3 when the record
    // is taken.
    temperature->SetSliderValue(0.3f);
    PlanetCreator::SetCloudEdge(0.4f);
    // Only the setting is changed and no shield is built, so the shield found at the end must come
    // from the load.
    creator->shieldEnabled = true;
    const PlanetCreatorSaveData saved = creator->GetSaveData();
    EXPECT_EQ(saved.SaveVersion, 1);
    EXPECT_EQ(saved.population, 15);
    // A vertex is saved as height and people, that is alpha and green. Red and blue are not
    // written, which is why damage cannot come back with a save.
    EXPECT_EQ(saved.vertColours, (std::vector<glm::vec2>{{1.5f, 0.05f}, {0.7f, 0.1f}, {0.2f, 0.0f}}));
    EXPECT_FLOAT_EQ(saved.temperature, 0.3f);
    EXPECT_EQ(saved.saveDateTicks % SaveDate::kTicksPerDay, 0) << "midnight";
    EXPECT_TRUE(saved.shieldEnabled);

    // Another planet painted over it, then the save applied.
    earth->_vertColours = {glm::vec4(1, 0, 1, 0), glm::vec4(1, 0, 1, 0), glm::vec4(1, 0, 1, 0)};
    earth->SetPopCount(0);
    PlanetCreator::SetColour("_GroundColour", glm::vec4(1, 0, 0, 1));
    temperature->SetSliderValue(0.9f);
    PlanetCreator::SetCloudEdge(0.9f);
    creator->SetShield(false, false);
    ASSERT_TRUE(creator->LoadSaveData(saved));
    EXPECT_EQ(colour(0), glm::vec4(0, 0.05f, 0, 1.5f)) << "damage is not part of a saved planet";
    EXPECT_EQ(colour(1), glm::vec4(0, 0.1f, 0, 0.7f));
    // As with a reset, the loaded colours must reach the mesh and not only the shell's array.
    EXPECT_EQ(earth->mesh()->colors()[1], colour(1));
    EXPECT_EQ(earth->GetPopCount(), 15);
    // The population is also mirrored in a static of the controller, which has to follow the load.
    EXPECT_EQ(PlanetController::_popCount, 15);
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), glm::vec4(0.1f, 0.7f, 0.2f, 1));
    EXPECT_EQ(wb::Shader::getGlobalVector("_AtmosphereColour"), glm::vec4(1, 0.5f, 0.2f, 1));
    // The load resets the planet, which returns the sliders to their defaults; the saved climate wins.
    EXPECT_FLOAT_EQ(temperature->Value(), 0.3f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 0.3f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_CloudEdge"), 0.4f);
    EXPECT_TRUE(creator->shieldEnabled);
    EXPECT_TRUE(creator->shield) << "the shield is built again";
}

TEST_F(CreatorPanelsTest, LoadingARecordWithTheRingOnRebuildsARingAlreadyShown) {
    RingSpawner* ring = nullptr;
    scene.build([&] {
        ring = &scene.createObject("Ring").addComponent<RingSpawner>();
        // Three vertices make a ring of three pieces, one at each vertex, which is the number
        // counted below.
        auto band = std::make_shared<wb::Mesh>();
        band->setVertices({glm::vec3(24, 0, 0), glm::vec3(0, 0, 24), glm::vec3(-24, 0, 0)});
        ring->ringMesh = band;
        ring->ringPiece = wb::Template("Rock", [](wb::GameObject&) {});
    });
    creator->ringSpawner = wb::Ref<RingSpawner>(ring);
    // A record is accepted only if it has as many vertices as the shell, so even a test about the
    // ring needs a shell.
    setShell({0.0f}, {glm::vec4(0, 0, 0, 1)});
    creator->SetRing(true, false);
    wbtest::stepFrame(scene, 0.02f);
    ASSERT_EQ(ring->transform().childCount(), 3);
    // The reference turns false once its object is destroyed. That tells a rebuilt ring from an
    // old one left standing, which the count of three alone could not.
    wb::Ref<wb::GameObject> before(&ring->transform().child(0).gameObject());
    PlanetCreatorSaveData record = creator->GetSaveData();
    ASSERT_TRUE(record.ringEnabled);
    // The ring is already on here, so a load that acted only on a change of the flag would skip
    // it, and one that merely added pieces would leave six.
    ASSERT_TRUE(creator->LoadSaveData(record));
    wbtest::stepFrame(scene, 0.02f);
    EXPECT_FALSE(before) << "the old pieces are gone";
    EXPECT_EQ(ring->transform().childCount(), 3) << "and a whole new ring stands";
    EXPECT_TRUE(creator->ringEnabled);
    record.ringEnabled = false;
    ASSERT_TRUE(creator->LoadSaveData(record));
    wbtest::stepFrame(scene, 0.02f);
    EXPECT_EQ(ring->transform().childCount(), 0);
}

TEST_F(CreatorPanelsTest, ARecordOfAnotherShellOrAnotherPlanetIsRefusedWhole) {
    setShell({0.0f, 3.0f}, {glm::vec4(0, 0.1f, 0, 1), glm::vec4(0, 0, 0, 0.2f)});
    PlanetCreatorSaveData other;
    other.vertColours = {{2, 0.1f}, {2, 0.1f}, {2, 0.1f}};
    // Differs from the green set below, so a palette applied before the refusal would be noticed.
    // A refused record must change nothing at all.
    other.groundColour = glm::vec4(1, 0, 0, 1);
    PlanetCreator::SetColour("_GroundColour", glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(creator->LoadSaveData(other));
    EXPECT_EQ(colour(0), glm::vec4(0, 0.1f, 0, 1));
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), glm::vec4(0, 1, 0, 1));
    // Leaves two vertices, the same as the shell, so from here on the type of the planet is the
    // only reason to refuse.
    other.vertColours.pop_back();
    auto earthPlanet = std::make_shared<PlanetObject>();
    earthPlanet->planetType = PlanetObject::PlanetType::Earth;
    PlanetController::_currentPlanetStatic = earthPlanet;
    EXPECT_FALSE(creator->LoadSaveData(other)) << "only the custom planet takes a saved planet";
    EXPECT_EQ(colour(0), glm::vec4(0, 0.1f, 0, 1));
}

}  // namespace
