/*
 * Drives PlanetController through a small scene in which its neighbours (voxel world, gas giant,
 * shield, shell, creator, HUD and progress) are fakes that count calls or hold set values. The
 * fixture wires the controller, subscribes to its static events and runs the scene's starts, so
 * each fixture test begins with the Earth already set. Tests then write the controller's static
 * mass, temperature and population, step the clock by hand and call PlanetDestroy or update once a
 * frame. Physics is replaced by a probe that counts boxes in the fixture's collider list, which
 * lets a test carve the planet by assigning that list. Statics outlive a test, so they are reset
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "game/core/GameController.h"
#include "game/planet/Planet.h"
#include "game/planet/PlanetController.h"
#include "game/planet/RingSpawner.h"
#include "tests/support/FakeShell.h"

using PlanetType = PlanetObject::PlanetType;

namespace {

constexpr int kBodyLayer = 10;
constexpr std::uint32_t kBodyMask = 1u << kBodyLayer;

using wbtest::FakeShell;

// Remembers the names in the order they were built, so a test can see both which planet reached
// the voxel world and how often.
struct FakeWorld : VoxelWorld {
    std::vector<std::string> built;
    int apocalypses = 0;
    void CreatePlanet(const PlanetObject& p) override { built.push_back(p.planetName); }
    void VoxelApocalypse() override { ++apocalypses; }
};

// The size is checked on each spawn, so any test that sets a gas planet also fails if it is asked
// for anything but 30.
struct FakeGas : GasGiantBody {
    int spawns = 0, debris = 0;
    void Spawn(int size, std::shared_ptr<wb::Material>) override {
        EXPECT_EQ(size, 30);
        ++spawns;
    }
    void ApocalypseDebris() override { ++debris; }
};

struct FakeShield : WorldShield {
    int up = 0, down = 0, disabled = 0;
    void ActivateShield() override { ++up; }
    void DeactivateShield() override { ++down; }
    void DisableShield() override { ++disabled; }
};

struct FakeCreator : PlanetCreatorLink {
    int resets = 0;
    void ResetPlanet() override { ++resets; }
};

struct FakeHud : CreateUiLink {
    std::vector<bool> states;
    void ForceSetCreateUIState(bool s) override { states.push_back(s); }
};

// Destroys its own object, so a test can watch a reference to the ball go empty.
struct FakeBall : wb::Component, ApocalypseBall {
    void Destroy() override { gameObject().destroy(); }
};

// Hands out its totals by reference, so whatever is added to the lifetime totals shows up in the
// member the tests read. Ships and monsters are not counted because no test here looks at them.
struct FakeProgress : ProgressSink {
    Achievements totals;
    int saves = 0;
    std::int32_t killedStatistic = 0;
    Achievements& LifetimeTotals() override { return totals; }
    void SaveAchievements() override { ++saves; }
    void AddPopulationKilled(std::int32_t d) override { killedStatistic += d; }
    void AddShipDestroyed() override {}
    void AddMonsterSummoned() override {}
};

// Colliders as sets of boxes, the way a carved chunk's mesh sits inside its cell; a query counts a
// collider when any of its boxes overlaps the query box.
struct Box {
    glm::vec3 min, max;
};
struct Collider {
    std::vector<Box> boxes;
    int layer = kBodyLayer;
};

int countOverlaps(const std::vector<Collider>& colliders, const glm::vec3& c, const glm::vec3& h,
                  std::uint32_t mask) {
    // The query box is given by centre and half size. Comparisons are strict, so boxes that merely
    // touch do not overlap.
    const glm::vec3 qmin = c - h, qmax = c + h;
    int n = 0;
    for (const Collider& col : colliders) {
        // A collider whose layer bit is missing from the mask is passed over, as a physics query
        // would do.
        if (!(mask & (1u << col.layer))) continue;
        const bool hit = std::any_of(col.boxes.begin(), col.boxes.end(), [&](const Box& b) {
            return b.min.x < qmax.x && qmin.x < b.max.x && b.min.y < qmax.y && qmin.y < b.max.y &&
                   b.min.z < qmax.z && qmin.z < b.max.z;
        });
        // One per collider however many of its boxes are hit, since the rules under test count
        // chunks and not pieces of rock.
        n += hit ? 1 : 0;
    }
    return n;
}

// The 3 x 3 x 3 grid of 10-unit chunks, with each chunk's solid clipped to a region.
std::vector<Collider> carve(const Box& solid, bool skipCentre = false) {
    std::vector<Collider> out;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) {
                if (skipCentre && x == 1 && y == 1 && z == 1) continue;
                // Cells run from -15 to -5, -5 to 5 and 5 to 15 on each axis.
                const glm::vec3 lo(-15 + 10 * x, -15 + 10 * y, -15 + 10 * z);
                const Box b{glm::max(lo, solid.min), glm::min(lo + 10.0f, solid.max)};
                // A cell the solid does not reach gives an empty or inverted box and adds no
                // collider. The slab of |y| < 2.5 thus yields 9 colliders, and a cube of half size
                // 9 yields 27, or 26 with the centre skipped.
                if (b.min.x < b.max.x && b.min.y < b.max.y && b.min.z < b.max.z) out.push_back({{b}});
            }
    return out;
}

// A flat slab |y| < 2.5 whose middle chunk keeps rock only in its corners: a ring and a slab at once.
std::vector<Collider> holedSlab() {
    // The eight outer chunks of the slab, with the centre left out so that it can be added by hand
    // below.
    std::vector<Collider> cols = carve({{-15, -2.5f, -15}, {15, 2.5f, 15}}, true);
    // One collider with four boxes, each from 3 to 5 units out in x and z. The chunk still counts
    // as present, yet a query kept within 3 units of the middle finds nothing.
    Collider centre;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            centre.boxes.push_back({{std::min(sx * 3, sx * 5), -2.5f, std::min(sz * 3, sz * 5)},
                                    {std::max(sx * 3, sx * 5), 2.5f, std::max(sz * 3, sz * 5)}});
    cols.push_back(centre);
    return cols;
}

// Builds a record directly, without the JSON checks, so tests can also use out-of-range indexes.
// The core temperature is filled in for every kind, and clouds follow from the kind being Earth.
PlanetRef record(const char* name, PlanetType type, int atmosphere = 0, int star = 0) {
    auto p = std::make_shared<PlanetObject>();
    p->planetName = name;
    p->planetType = type;
    p->atmosphereIndex = atmosphere;
    p->starIndex = star;
    p->atmosphereColour = wb::Color(0.1f, 0.2f, 0.3f, 1);
    p->coreTemps = {{1, 5}};
    p->clouds = type == PlanetType::Earth;
    return p;
}

class PlanetControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        PlanetController::ResetStatics();
        CelestialOnlyFlag::_celestialOnly = true;
        // Starts away from 1 so the test of the first planet can see that the controller put it
        // back.
        PlanetSceneZoom::ZoomValue = 3;
        ProgressSink::current = &progress;
        wb::Shader::clearGlobals();
        earth = record("Earth", PlanetType::Earth, 0, 0);
        rocky = record("Rock", PlanetType::Basic, 1, 1);
        flat = record("Flat Earth", PlanetType::Flat, 2, 0);
        donut = record("Donut Earth", PlanetType::Donut, 3, 0);
        cube = record("Cube Earth", PlanetType::Cube, 4, 0);
        // Three vertices, so a spawned ring is expected to have three pieces at known places.
        auto ringMesh = std::make_shared<wb::Mesh>();
        ringMesh->setVertices({{20, 0, 0}, {0, 0, 20}, {-20, 0, 0}});

        // Objects are made and linked here, but starts wait for runStarts below; the links must
        // all be in place by then, because the controller sets its first planet on start.
        scene.build([&] {
            auto& gcObj = scene.createObject("GameController");
            gcObj.addComponent<GameController>()._bodyMask = kBodyMask;
            auto& shellObj = scene.createObject("Shell");
            shell = &shellObj.addComponent<FakeShell>();
            // Simple answers that differ by input, so a test can tell that the controller's static
            // queries really went through to the shell.
            shell->closestPop = [](const glm::vec3& p) { return p.x > 0 ? 7 : 3; };
            shell->popValue = [](std::int32_t i) { return static_cast<float>(i) * 0.1f; };
            creatorComp = &shellObj.addComponent<FakeCreator>();
            world = &scene.createObject("World").addComponent<FakeWorld>();
            gas = &scene.createObject("Gas").addComponent<FakeGas>();
            shield = &scene.createObject("Shield").addComponent<FakeShield>();
            hud = &scene.createObject("Hud").addComponent<FakeHud>();
            ring = &scene.createObject("Ring").addComponent<RingSpawner>();
            ring->ringMesh = ringMesh;
            ring->ringPiece = wb::Template("Piece", [](wb::GameObject&) {});
            platforms = &scene.createObject("Platforms");
            gasRing = &scene.createObject("GasRing");
            for (int i = 0; i < 5; ++i)
                atmospheres.push_back(&scene.createObject("Atmosphere"));
            for (int i = 0; i < 2; ++i)
                stars.push_back(&scene.createObject("Star"));

            pc = &scene.createObject("PlanetController").addComponent<PlanetController>();
            pc->_planetMask = kBodyMask;
            pc->_gasGiant = gas;
            pc->_ring = gasRing;
            pc->_currentPlanet = earth;
            pc->_flatEarth = flat;
            pc->_donutEarth = donut;
            pc->_cubeEarth = cube;
            pc->_ringSpawner = ring;
            for (auto* s : stars)
                pc->_starIndex.push_back(s);
            for (auto* a : atmospheres)
                pc->_atmospheres.push_back(a);
            pc->_missilePlatforms = platforms;
            pc->_planetShellStart = shell;
            pc->_worldGenerator = world;
            pc->_uiPlanet = hud;
            pc->_machineworldShield = shield;
            pc->_planetExplodeEffectStart = wb::Template("Explosion", [](wb::GameObject&) {});
            pc->_nebula = wb::Template("Nebula", [](wb::GameObject&) {});
            // The probe reads the fixture's list when it is called, not when it is set, so a test
            // may replace colliders at any time before the next check. The list is empty during
            // the start.
            pc->_boxProbe = [this](const glm::vec3& c, const glm::vec3& h, std::uint32_t m) {
                return countOverlaps(colliders, c, h, m);
            };
        });
        // Listeners are added before runStarts, otherwise the resets raised by the start would be
        // missed.
        PlanetController::onValidateAchievementE.add([this](std::int32_t v, AchievementType t) {
            events.push_back({v, t});
        });
        PlanetController::onPlanetReset.add([this] { ++resets; });
        PlanetController::onResetStar.add([this] { ++starResets; });
        // Set before the start so that the first planet is counted with 120 people.
        shell->_population = 120;
        scene.runStarts();
    }
    void TearDown() override {
        PlanetSceneZoom::ZoomValue = 1;
        // The sink is a member of this fixture and is about to go away, so the global pointer must
        // not keep it.
        ProgressSink::current = nullptr;
        PlanetController::ResetStatics();
        wb::Time::reset();
    }

    int count(AchievementType t) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [t](auto& e) { return e.second == t; }));
    }
    // Advances the clock by one frame of dt game seconds.
    static void frame(float dt = 0.25f) { wb::Time::beginFrame(dt); }
    static float global(const char* n) { return wb::Shader::getGlobalFloat(n); }

    // Declared before the scene, so it is destroyed after it and still listens while the scene is
    // torn down.
    wb::LogCapture quiet_;  // the fixture's planets have no material files
    wb::Scene scene{"planet"};
    PlanetController* pc = nullptr;
    // This and the other raw pointers refer to objects owned by the scene and are valid as long as
    // it lives.
    FakeShell* shell = nullptr;
    FakeCreator* creatorComp = nullptr;
    FakeWorld* world = nullptr;
    FakeGas* gas = nullptr;
    FakeShield* shield = nullptr;
    FakeHud* hud = nullptr;
    RingSpawner* ring = nullptr;
    wb::GameObject* platforms = nullptr;
    wb::GameObject* gasRing = nullptr;
    std::vector<wb::GameObject*> atmospheres, stars;
    FakeProgress progress;
    std::vector<Collider> colliders;
    std::vector<std::pair<std::int32_t, AchievementType>> events;
    // Both already stand at 1 when a test body begins, because of the start; tests compare with a
    // value noted beforehand.
    int resets = 0, starResets = 0;
    PlanetRef earth, rocky, flat, donut, cube;
};

}  // namespace

TEST_F(PlanetControllerTest, StartSetsTheFirstPlanetAndRaisesBothResets) {
    EXPECT_EQ(PlanetController::_currentPlanetStatic, earth);
    EXPECT_EQ(world->built, std::vector<std::string>{"Earth"});
    EXPECT_EQ(shell->setChunks, 1);
    EXPECT_TRUE(shell->clouds);
    EXPECT_EQ(PlanetController::_popCount, 120);
    EXPECT_TRUE(platforms->activeSelf());
    EXPECT_FALSE(gas->gameObject().activeSelf());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(starResets, 1);
    // The fixture set 3, so this shows the zoom being reset.
    EXPECT_FLOAT_EQ(PlanetSceneZoom::ZoomValue, 1.0f);
    EXPECT_TRUE(VoxelWorld::WorldGeneratorUpdate);
    EXPECT_EQ(hud->states, std::vector<bool>{true});
    EXPECT_EQ(creatorComp->resets, 1);
    EXPECT_EQ(progress.totals.PopulationDestroyed, 0) << "setting a planet counts nobody as killed";
    EXPECT_EQ(PlanetController::GetClosestPop({1, 0, 0}), 7);
    EXPECT_FLOAT_EQ(PlanetController::GetPopCountIndex(3), 0.3f);
}

TEST_F(PlanetControllerTest, SwitchingPlanetsMovesAtmosphereAndStarAndTheShieldFollowsTheType) {
    // The fixture's start has already set the Earth, hence one call before this test does
    // anything.
    EXPECT_EQ(shield->down, 1) << "the Earth switched the designer's live shield off";
    auto machine = record("Machine", PlanetType::Shielded, 1, 1);
    pc->SetPlanet(machine);
    EXPECT_FALSE(atmospheres[0]->activeSelf());
    EXPECT_TRUE(atmospheres[1]->activeSelf());
    EXPECT_FALSE(stars[0]->activeSelf());
    EXPECT_TRUE(stars[1]->activeSelf());
    EXPECT_FALSE(platforms->activeSelf());
    EXPECT_EQ(shield->up, 1);
    pc->SetPlanet(rocky);
    EXPECT_EQ(shield->down, 2);
    EXPECT_FALSE(shield->gameObject().activeSelf());

    // An index past the designer's arrays switches nothing instead of reaching past them.
    auto odd = record("Odd", PlanetType::Basic, 40, -2);
    // The fixture has five atmospheres and two stars, so 40 lies past the end and -2 before the
    // beginning. The atmosphere of the previous planet is still switched off.
    pc->SetPlanet(odd);
    EXPECT_EQ(PlanetController::_currentPlanetStatic, odd);
    EXPECT_FALSE(atmospheres[1]->activeSelf());

    wb::LogCapture log;
    // A null record leaves the current planet in place and writes an error.
    pc->SetPlanet(nullptr);
    EXPECT_EQ(PlanetController::_currentPlanetStatic, odd);
    EXPECT_TRUE(log.contains(wb::LogLevel::Error, "PlanetController: no planet record to set"));
}

TEST_F(PlanetControllerTest, ResettingAnUncarvedEarthGivesTheEarthWithItsPlatforms) {
    colliders = carve({{-12, -12, -12}, {12, 12, 12}});  // the whole sphere still there
    // Switched off beforehand, so finding them on afterwards proves the reset did it.
    platforms->setActive(false);
    pc->ResetPlanet();
    EXPECT_EQ(PlanetController::_currentPlanetStatic, earth);
    EXPECT_TRUE(platforms->activeSelf());
    ASSERT_FALSE(events.empty());
    // The survivors are reported first, with the 120 people the fixture gave the shell.
    EXPECT_EQ(events.front(), std::make_pair(std::int32_t{120}, AchievementType::PopulationSaved));
    EXPECT_EQ(count(AchievementType::EarthFlat) + count(AchievementType::EarthDonut) +
                  count(AchievementType::EarthCube),
              0);
}

TEST_F(PlanetControllerTest, CarvedShapesBecomeTheirSecretPlanetsRaisingOnlyTheFirstMatch) {
    struct Case {
        const char* name;
        std::vector<Collider> colliders;
        float mass;
        PlanetRef expected;
        AchievementType raised;
    };
    // The holed slab meets the flat and the donut conditions together and must come out as the
    // donut, with a single event, so the order in which the shapes are tried matters.
    const std::vector<Case> cases = {
        {"flat", carve({{-15, -2.5f, -15}, {15, 2.5f, 15}}), 5000, flat, AchievementType::EarthFlat},
        {"donut and flat at once", holedSlab(), 5000, donut, AchievementType::EarthDonut},
        {"cube", carve({{-9, -9, -9}, {9, 9, 9}}, true), 6859, cube, AchievementType::EarthCube},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This first call is preparation: what it raises is thrown away by the clear, so events
        // holds just what the second call raises with the case's rock and mass in place.
        pc->SetPlanet(earth);
        events.clear();
        colliders = c.colliders;
        PlanetController::_planetMass = c.mass;
        pc->SetPlanet(earth);
        EXPECT_EQ(PlanetController::_currentPlanetStatic, c.expected);
        EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, AchievementType>>{{1, c.raised}}));
    }
}

TEST_F(PlanetControllerTest, TheCubeNeedsExactlyTwentySixCollidersAndAMassStrictlyInRange) {
    struct Case {
        const char* name;
        std::vector<Collider> colliders;
        float mass;
        bool cube;
    };
    // Each failing case differs from the first in one respect. The bounds 4500 and 11000 are
    // themselves refused, and an uncut centre makes 27 colliders. Raising one face from 9 to 10
    // keeps the count at 26, so that case is refused for the position of its rock and not for the
    // number.
    const std::vector<Case> cases = {
        {"in range", carve({{-9, -9, -9}, {9, 9, 9}}, true), 6859, true},
        {"mass at the lower bound", carve({{-9, -9, -9}, {9, 9, 9}}, true), 4500, false},
        {"mass at the upper bound", carve({{-9, -9, -9}, {9, 9, 9}}, true), 11000, false},
        {"centre chunk has a surface too", carve({{-9, -9, -9}, {9, 9, 9}}), 6859, false},
        {"a face reaches a slab", carve({{-9, -9, -9}, {9, 10, 9}}, true), 6859, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colliders = c.colliders;
        PlanetController::_planetMass = c.mass;
        events.clear();
        EXPECT_EQ(pc->CheckCubeEarth(), c.cube);
        EXPECT_EQ(count(AchievementType::EarthCube), c.cube ? 1 : 0);
    }
}

TEST_F(PlanetControllerTest, WithoutAProbeNoSecretPlanetIsFound) {
    // An empty probe must not be called; the Earth is kept and a warning says why the shapes are
    // not looked for.
    pc->_boxProbe = nullptr;
    wb::LogCapture log;
    pc->SetPlanet(earth);
    EXPECT_EQ(PlanetController::_currentPlanetStatic, earth);
    EXPECT_TRUE(log.contains(wb::LogLevel::Warning,
                             "PlanetController: no physics box probe, the secret planets cannot be found"));
}

TEST_F(PlanetControllerTest, DamagedPlanetDarkensAndADyingOneIsDestroyedExactlyOnce) {
    PlanetController::_fullMass = 10000;
    // 7900 of 10000 lies above the 62.5 % limit, so over 15 game seconds the people die and the
    // sky darkens, but the planet itself survives.
    PlanetController::_planetMass = 7900;  // 79 % left
    for (int i = 0; i < 60; ++i) {
        frame();
        pc->PlanetDestroy();
    }
    EXPECT_EQ(PlanetController::_popCount, 0);
    EXPECT_FALSE(PlanetController::_planetDead);
    EXPECT_NEAR(global("_DamageAmount"), 0.4f, 0.01f);
    EXPECT_FLOAT_EQ(global("_AtmosphereDamage"), 1.0f);

    // A new planet starts with a clear sky; the damage shown for the last one must not carry over.
    pc->SetPlanet(rocky);
    EXPECT_FLOAT_EQ(global("_AtmosphereDamage"), 0.0f);
    events.clear();
    PlanetController::_fullMass = 10000;
    // 6240 of 10000 is 62.4 %, just under the limit, so this planet dies.
    PlanetController::_planetMass = 6240;  // below 62.5 %
    int framesToDeath = 0;
    // The cap of 100 frames keeps a planet that never dies from hanging the test.
    while (!PlanetController::_planetDead && framesToDeath < 100) {
        frame();
        pc->PlanetDestroy();
        ++framesToDeath;
    }
    // 0.1 a second times 0.25 s is 0.025 a frame, and 1 / 0.025 makes 40 frames. One frame of
    // slack covers rounding in the repeated additions.
    EXPECT_NEAR(framesToDeath, 40, 1) << "0.1 a game second from 0 at 0.25 s a frame";
    // Further frames after the death must not raise the events, the total or the save a second
    // time.
    for (int i = 0; i < 20; ++i) {
        frame();
        pc->PlanetDestroy();
    }
    EXPECT_EQ(count(AchievementType::PlanetDestroyed), 1);
    EXPECT_EQ(count(AchievementType::EarthGhost), 1) << "only the celestial weapon was used";
    EXPECT_EQ(progress.totals.PlanetsDestroyed, 1);
    EXPECT_EQ(progress.saves, 1);

    pc->SetPlanet(rocky);
    // With another weapon used, the same death raises the destruction but not the ghost. At 0.1 a
    // second, the 50 frames below are more than the 40 it takes.
    CelestialOnlyFlag::_celestialOnly = false;
    events.clear();
    PlanetController::_fullMass = 10000;
    PlanetController::_planetMass = 100;
    for (int i = 0; i < 50; ++i) {
        frame();
        pc->PlanetDestroy();
    }
    EXPECT_EQ(count(AchievementType::PlanetDestroyed), 1);
    EXPECT_EQ(count(AchievementType::EarthGhost), 0);
}

TEST_F(PlanetControllerTest, AFullyKilledPopulationWipesTheShellAndDarkensTheSky) {
    // The mass is full, so whatever darkens in this test comes from the people being dead.
    PlanetController::_fullMass = PlanetController::_planetMass = 10000;
    PlanetController::_killedPopCount = 120;
    PlanetController::_popCount = 0;
    // Stops as soon as the damage reaches 1; the cap of 200 frames turns a stalled fade into a
    // failed check and not an endless loop.
    for (int i = 0; i < 200 && global("_DamageAmount") < 1.0f; ++i) {
        frame();
        pc->PlanetDestroy();
    }
    EXPECT_GT(shell->wipes, 0);
    EXPECT_FLOAT_EQ(global("_DamageAmount"), 1.0f) << "snaps to 1 from 0.95";
    EXPECT_FLOAT_EQ(global("_AtmosphereDamage"), 1.0f);
    EXPECT_FALSE(PlanetController::_planetDead) << "only mass loss destroys a planet";
}

TEST_F(PlanetControllerTest, GasGiantsAndShelllessPlanetsLeaveThePopulationStatisticsAlone) {
    auto bare = record("Bare", PlanetType::NoShell);
    auto giant = record("Giant", PlanetType::GasRing);
    // The Earth stands between two visits to the giant, so the step from a populated planet to one
    // without people is tried as well. Leaving people behind must not count as killing them.
    for (const PlanetRef& p : {bare, giant, earth, giant}) {
        pc->SetPlanet(p);
        EXPECT_EQ(progress.totals.PopulationDestroyed, 0) << p->planetName;
        EXPECT_EQ(progress.killedStatistic, 0);
    }
    EXPECT_EQ(PlanetController::_popCount, 0);
    EXPECT_TRUE(gas->gameObject().activeSelf());
    EXPECT_TRUE(gasRing->activeSelf());
    EXPECT_FALSE(shell->gameObject().activeSelf());
    EXPECT_FALSE(world->gameObject().activeSelf());
    // Once for each of the two times the giant was set.
    EXPECT_EQ(gas->spawns, 2);

    // Killing people does count.
    pc->SetPlanet(earth);
    // The shell's numbers are changed by hand, and PopulationCount then has to carry the 20 dead
    // into the controller, the lifetime totals and the statistic.
    shell->_population = 100;
    shell->_killedPopulation = 20;
    PlanetController::PopulationCount();
    EXPECT_EQ(progress.totals.PopulationDestroyed, 20);
    EXPECT_EQ(progress.killedStatistic, 20);
    EXPECT_EQ(PlanetController::_killedPopCount, 20);
}

TEST_F(PlanetControllerTest, TwoCustomPlanetsKeepThePaintingAndTheAtmosphereColour) {
    auto custom = record("Custom", PlanetType::Custom);
    auto other = record("Custom 2", PlanetType::Custom);
    pc->SetPlanet(custom);
    EXPECT_EQ(hud->states.back(), false);
    // Noted after the first custom planet, so the checks below see just what the change to the
    // second one adds.
    const int chunks = shell->setChunks;
    const int creatorResets = creatorComp->resets;
    // Stands in for a colour the player picked. It differs from the record's 0.1, 0.2, 0.3, so an
    // overwrite would show.
    wb::Shader::setGlobalColor("_AtmosphereColour", wb::Color(0.9f, 0.1f, 0.1f, 1));
    pc->SetPlanet(other);
    EXPECT_EQ(shell->setChunks, chunks);
    EXPECT_EQ(shell->customResets, 1);
    EXPECT_EQ(wb::Shader::getGlobalColor("_AtmosphereColour"), wb::Color(0.9f, 0.1f, 0.1f, 1));
    EXPECT_EQ(creatorComp->resets, creatorResets) << "the creator keeps its state between custom planets";
    pc->ResetPlanet();
    EXPECT_EQ(creatorComp->resets, creatorResets + 1)
        << "resetting the custom planet resets the creator once";
}

TEST_F(PlanetControllerTest, TheRingIsSpawnedForBeltPlanetsAndForACreatorRing) {
    auto belt = record("Belt", PlanetType::Belt);
    pc->SetPlanet(belt);
    ASSERT_EQ(ring->transform().childCount(), 3);
    // The second vertex of the ring mesh lies at (0, 0, 20), and its piece must sit there.
    EXPECT_FLOAT_EQ(ring->transform().child(1).position().z, 20.0f);
    pc->SetPlanet(belt);
    // Destroyed pieces stay children until the end of the frame, so counting before this call
    // could include the old ring.
    scene.endOfFrame();
    EXPECT_EQ(ring->transform().childCount(), 3) << "a reset replaces the ring, it does not add one";
    pc->SetPlanet(rocky);
    scene.endOfFrame();
    EXPECT_EQ(ring->transform().childCount(), 0);
    // A ring switched on in the creator is enough, even though the planet is not of the belt kind.
    creatorComp->ringEnabled = true;
    pc->SetPlanet(rocky);
    EXPECT_EQ(ring->transform().childCount(), 3);
}

TEST_F(PlanetControllerTest, TheFrozenEarthIsRaisedOnlyWhileUncarved) {
    PlanetController::_fullMass = PlanetController::_planetMass = 20000;
    // The limit is strict: -11001 is cold enough and -11000 is not. The check keeps no memory, so
    // two calls raise the event twice.
    PlanetController::_planetTemp = -11001;
    pc->CheckIcePlanet();
    pc->CheckIcePlanet();
    EXPECT_EQ(count(AchievementType::EarthFrozen), 2);
    PlanetController::_planetTemp = -11000;
    pc->CheckIcePlanet();
    PlanetController::_planetTemp = -20000;
    // One unit of mass missing counts as carved, however cold the planet is.
    PlanetController::_planetMass = 19999;
    pc->CheckIcePlanet();
    EXPECT_EQ(count(AchievementType::EarthFrozen), 2);
}

TEST_F(PlanetControllerTest, AnApocalypseOnABigGasGiantThrowsDebrisAndLeavesANebula) {
    auto giant = record("Giant", PlanetType::Gas);
    pc->SetPlanet(giant);
    // A scale unlike 1 lets the checks below tell that the nebula and the explosion take their
    // size from the giant.
    gas->gameObject().transform().setLocalScale(glm::vec3(0.9f));
    PlanetController::_planetMass = 19801;
    PlanetController::_apocalypse = true;
    const int resetsBefore = resets;
    wb::LogCapture log;
    int frames = 0;
    // The apocalypse runs over several frames and clears its own flag when done; the cap ends the
    // loop if it does not.
    while (PlanetController::_apocalypse && frames < 500) {
        frame();
        pc->update();
        ++frames;
    }
    EXPECT_FALSE(PlanetController::_apocalypse);
    EXPECT_EQ(gas->debris, 1);
    ASSERT_TRUE(PlanetController::_spawnedNebula);
    EXPECT_FLOAT_EQ(PlanetController::_spawnedNebula->transform().localScale().x, 0.9f);
    ASSERT_TRUE(PlanetController::_apocalypseEffect);
    EXPECT_FLOAT_EQ(PlanetController::_apocalypseEffect->transform().localScale().y, 0.9f);
    EXPECT_TRUE(log.contains("mass 19801"));
    EXPECT_FALSE(gas->gameObject().activeSelf());
    // Compared with the count noted before the apocalypse, since the start and setting the giant
    // may already have raised it.
    EXPECT_EQ(resets, resetsBefore + 1);
    EXPECT_EQ(count(AchievementType::PlanetDestroyed), 1);
    EXPECT_TRUE(PlanetController::_planetDead);

    // Setting a planet clears what the apocalypse left.
    pc->SetPlanet(giant);
    // Destruction is carried out at the end of the frame, so the references are checked after it.
    scene.endOfFrame();
    EXPECT_FALSE(PlanetController::_spawnedNebula);
    EXPECT_FALSE(PlanetController::_apocalypseEffect);
}

TEST_F(PlanetControllerTest, ASmallApocalypseMakesNoExplosionAndAVoxelOneBreaksTheChunks) {
    auto giant = record("Giant", PlanetType::Gas);
    pc->SetPlanet(giant);
    // A smaller and much lighter giant than in the test above; its apocalypse must finish without
    // debris, explosion or nebula.
    gas->gameObject().transform().setLocalScale(glm::vec3(0.5f));
    PlanetController::_planetMass = 10;
    PlanetController::_apocalypse = true;
    for (int i = 0; i < 500 && PlanetController::_apocalypse; ++i) {
        frame();
        pc->update();
    }
    EXPECT_FALSE(PlanetController::_apocalypseEffect);
    EXPECT_FALSE(PlanetController::_spawnedNebula);
    EXPECT_EQ(gas->debris, 0);

    pc->SetPlanet(earth);
    auto& ballObj = scene.createObject("Ball");
    ballObj.addComponent<FakeBall>();
    // A Ref goes empty when its object is destroyed, whereas the plain reference would be left
    // dangling.
    wb::Ref<wb::GameObject> ball(&ballObj);
    PlanetController::_planetMass = 5000;
    PlanetController::_apocalypse = true;
    for (int i = 0; i < 500 && PlanetController::_apocalypse; ++i) {
        frame();
        pc->update();
    }
    // The fade is asked for once although update runs on many frames, and the people are all gone
    // by the time the chunks have been broken.
    EXPECT_EQ(shell->apocalypseFades, 1) << "the population fades while any is left";
    EXPECT_EQ(PlanetController::_popCount, 0);
    EXPECT_EQ(world->apocalypses, 1);
    EXPECT_FALSE(world->gameObject().activeSelf());
    scene.endOfFrame();
    EXPECT_FALSE(ball) << "the apocalypse removes the balls";
}

TEST(PlanetSpinTest, TurnsAboutItsUpByAFixedStepEachFrame) {
    wb::Scene scene("spin");
    auto& planet = scene.createObject("Planet").addComponent<Planet>();
    planet._planetRotate = 2.0f;
    // 45 updates of 2 degrees make 90. The clock is never moved, so the step depends on the number
    // of updates and not on time.
    for (int i = 0; i < 45; ++i)
        planet.update();
    const glm::vec3 f = planet.transform().forward();
    EXPECT_NEAR(f.x, -1.0f, 1e-4f) << "90 degrees the negative way about +Y";
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
    EXPECT_NEAR(planet.transform().up().y, 1.0f, 1e-5f);
}
