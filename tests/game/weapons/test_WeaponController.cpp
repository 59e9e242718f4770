/*
 * Runs the weapon controller in a small scene with test weapons and checks selecting, firing, the
 * limits while paused, the counting of shots and the changing of a weapon's settings. A test
 * registers templates and records through the fixture, selects one by index, lets a frame pass for
 * the fire delay and calls SpawnWeapon. What came of it is read from static counters in the test
 * shot, from the recorded events and from the progress totals. Much of this state is static, so
 * the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/core/MasterController.h"
#include "game/planet/PlanetController.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/voxel/WorldGenerator.h"
#include "game/weapons/UICustomisedWeapon.h"
#include "game/weapons/WeaponController.h"
#include "tests/game/voxel/VoxelTestSupport.h"

using namespace wb;

namespace weapontest {

// A spawned test shot: records its spawn and digs where it was aimed.
struct TestShot : WeaponBase {
    // Static because each shot is a new copy that the test never holds. The fixture resets spawns
    // and dig, while the other two keep the values of the latest shot.
    static inline int spawns = 0;
    static inline glm::vec3 spawnedAt{0.0f};
    static inline bool dig = false;
    static inline GameObject* aimedAt = nullptr;
    void OnSpawn(const glm::vec3& hitPos, WeaponList& settings) override {
        WeaponBase::OnSpawn(hitPos, settings);
        ++spawns;
        // Holds the object passed to SpawnWeapon along with the point.
        aimedAt = _target.get();
        spawnedAt = transform().position();
        if (!dig) return;
        _amplitude = 3.0f;  // deep enough to turn rock into air in one blow
        DamageArea(hitPos, _damageIntensity, _damageRange, false, false, false);
    }
};

// An in-place weapon: tap (gauss) or hold; Fire answers what the test asks.
struct TestGun : WeaponBase {
    int fired = 0;
    // The answer given by Fire. For a held weapon, false means that nothing went off on this call,
    // and the controller then counts no shot.
    bool tick = true;
    bool Fire(const glm::vec3&, WeaponList&) override {
        ++fired;
        return tick;
    }
};

// The SummonedCreature base is all that sets it apart from a plain shot: the controller spawns it
// but does not count it among the weapons fired.
struct TestWorm : TestShot, SummonedCreature {};

struct Totals : ProgressSink {
    Achievements totals;
    Achievements& LifetimeTotals() override { return totals; }
    void SaveAchievements() override {}
    void AddPopulationKilled(std::int32_t) override {}
    void AddShipDestroyed() override {}
    void AddMonsterSummoned() override {}
};

// The planet scene's weapon side: game controller, weapon controller with its spawn point 50 units up,
// and a stand-in for the physics sphere query that finds the blockers the test places and the chunks.
class WeaponSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        SceneManager::reset();
        WeaponController::ResetStatics();
        WeaponTemplates::Clear();
        HudPanelIndex::_panelIndex = 0;
        PlayerFighterSlot::fighter.reset();
        TestShot::spawns = 0;
        TestShot::dig = false;
        ProgressSink::current = &sink;
        shots.clear();
        // Blockers are tested by their centre alone, whatever their size, and chunks by the
        // nearest point of their box. The flag in each answer is true for a chunk and false for a
        // blocker.
        WeaponLinks::overlapSphere = [this](const glm::vec3& c, float r, std::uint32_t mask) {
            std::vector<OverlapHit> out;
            for (auto& b : blockers)
                if (b && glm::distance(b->transform().position(), c) <= r && (mask >> b->layer() & 1u))
                    out.push_back({b.get(), false});
            for (auto& ref : WorldGenerator::_voxelChunks) {
                VoxelChunk* chunk = ref.get();
                if (!chunk || !(mask >> chunk->gameObject().layer() & 1u)) continue;
                // A chunk reaches 5 units each way from its centre. For a chunk at the origin and
                // a point at y = 12, the nearest point is y = 5, so a radius of 7 or more finds
                // it.
                glm::vec3 nearest = glm::clamp(c, chunk->_chunkPos - 5.0f, chunk->_chunkPos + 5.0f);
                if (glm::distance(nearest, c) <= r) out.push_back({&chunk->gameObject(), true});
            }
            return out;
        };
        // The token is kept because the lambda writes into this fixture and has to be taken off
        // again in TearDown.
        shotToken = WeaponController::onValidateAchievementE.add([this](std::int32_t n, AchievementType t) {
            shots.push_back({n, t});
        });
        SceneManager::registerScene("planet", [this](Scene& s) {
            auto& game = s.createObject("Game").addComponent<GameController>();
            game._bodyMask = 1u << 10;
            game._ballMask = 1u << 15;
            GameObject& wc = s.createObject("Weapons");
            controller = &wc.addComponent<WeaponController>();
            GameObject& spawn = s.createObject("Spawn", &wc.transform());
            // A child of the controller, which stays at the origin, so its place in the world is
            // also (0, 50, 0).
            spawn.transform().setLocalPosition({0, 50, 0});
            controller->_weaponSpawn = spawn.transform();
            if (extra) extra(s);
        });
        ASSERT_TRUE(SceneManager::loadSceneNow("planet"));
        SceneManager::tick(0.01f);
    }
    void TearDown() override {
        // The event and the sphere query both hold lambdas that capture this fixture, and the
        // progress pointer leads to its member. All three must be let go here, as they outlive the
        // test.
        WeaponController::onValidateAchievementE.remove(shotToken);
        WeaponLinks::overlapSphere = nullptr;
        ProgressSink::current = nullptr;
        PlayerFighterSlot::fighter.reset();
        WeaponController::ResetStatics();
        WeaponTemplates::Clear();
        WorldGenerator::_voxelChunks.clear();
        // Drops the links to the planet's masses that the digging test sets up.
        VoxelLink::reset();
        SceneManager::reset();
        Time::reset();
    }

    // Registers a spawned weapon's template and gives it a record; returns the record's index.
    template <class W = TestShot>
    int addSpawned(const std::string& name, std::int32_t cluster) {
        // The template has to be registered before LoadWeapons, which reports a record without one
        // as not available and leaves it with no weapon object.
        WeaponTemplates::Register(name, Template(name, [](GameObject& g) { g.addComponent<W>(); }));
        WeaponCatalogue cat = catalogue;
        cat._weapons.push_back(record(name, cluster, false, false));
        catalogue = cat;
        // Loads the whole list again, not just the new record, so take references to records or
        // guns after the last weapon has been added.
        controller->LoadWeapons(catalogue);
        return static_cast<int>(catalogue._weapons.size()) - 1;
    }
    // An in-place weapon; returns it.
    int addInPlace(const std::string& name, std::int32_t cluster, bool hold) {
        // A weapon is either held or gauss here, so one flag sets both. Either kind is fired in
        // place and never copied.
        WeaponTemplates::Register(name, Template(name, [](GameObject& g) { g.addComponent<TestGun>(); }));
        catalogue._weapons.push_back(record(name, cluster, hold, !hold));
        controller->LoadWeapons(catalogue);
        return static_cast<int>(catalogue._weapons.size()) - 1;
    }
    // The cast is not checked, so the index must come from addInPlace.
    TestGun& gun(int index) { return static_cast<TestGun&>(*controller->_weapons[index]._weaponObject); }
    // A negative cluster marks one that is fixed: it counts as a single shot and cannot be
    // changed.
    static WeaponRecord record(const std::string& name, std::int32_t cluster, bool hold, bool gauss) {
        WeaponRecord r;
        r.name = r.templateName = name;
        r.family = "test";
        r.cluster = cluster;
        r.holdToFire = hold;
        r.gauss = gauss;
        return r;
    }
    // Works as a toggle: selecting the weapon that is already selected clears the selection.
    void select(int index) { controller->SetSelectedWeapon(controller->_weapons[index]._weaponObject.get()); }
    // Lets the fire delay run out: a frame of real seconds at the current time scale.
    void frame(float real = 0.5f) { SceneManager::tick(real); }
    // Stands half a unit from the spawn point, inside the 1 m the controller keeps free. Tests
    // move it away to open the point again.
    GameObject& blockSpawnPoint() {
        GameObject& b = SceneManager::activeScene()->createObject("InTheWay");
        b.transform().setPosition({0, 50.5f, 0});
        blockers.push_back(b);
        return b;
    }

    WeaponController* controller = nullptr;
    // A palette of two colours, so 0 and 1 are the valid colour indices, and no weapons yet.
    WeaponCatalogue catalogue{{Color::red(), Color::white()}, {}, 0, {}};
    std::vector<Ref<GameObject>> blockers;
    std::vector<std::pair<std::int32_t, AchievementType>> shots;
    Totals sink;
    EventToken shotToken = 0;
    std::function<void(Scene&)> extra;
};

}  // namespace weapontest

using weapontest::TestGun;
using weapontest::TestShot;
using weapontest::WeaponSceneTest;

TEST_F(WeaponSceneTest, SpawnedCopyAppearsAtTheSpawnPointAndReselectingClears) {
    int shot = addSpawned("Shot", 1);
    frame();
    select(shot);
    EXPECT_EQ(WeaponController::_weaponIndex, shot);
    GameObject& aim = SceneManager::activeScene()->createObject("Aim");
    controller->SpawnWeapon({0, 10, 0}, &aim);
    EXPECT_EQ(TestShot::aimedAt, &aim) << "the copy knows what the press found";
    EXPECT_EQ(TestShot::spawns, 1);
    // The shot appears at the spawn point at y = 50, not at the tapped point at y = 10.
    EXPECT_EQ(TestShot::spawnedAt, glm::vec3(0, 50, 0));
    EXPECT_NE(controller->_weapons[shot]._weaponObject.get(), nullptr) << "the prototype stays behind";

    select(shot);
    EXPECT_FALSE(WeaponController::_selectedWeapon);
    EXPECT_EQ(WeaponController::_weaponIndex, -1);
    // Lets the fire delay pass, so that only the missing selection can be what stops the next
    // shot.
    frame();
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_EQ(TestShot::spawns, 1) << "nothing selected, nothing fired";
    EXPECT_EQ(shots.size(), 1u);
}

TEST_F(WeaponSceneTest, PauseLimitCountsBlockedShotsAndNormalSpeedResetsIt) {
    int shot = addSpawned("Shot", 1);
    select(shot);
    WeaponList& rec = controller->_weapons[shot];
    // A frame of 0.5 s is 0.025 s of game time at this scale. That is slow enough to count as
    // paused, yet each frame still lets one attempt through.
    Time::setTimeScale(0.05f);
    for (int i = 0; i < 11; ++i) {
        frame();
        controller->SpawnWeapon({0, 10, 0});
    }
    // The first ten attempts take the counter from 0 to 10. The eleventh is refused and leaves it
    // there.
    EXPECT_EQ(TestShot::spawns, 10) << "the eleventh paused attempt finds the counter at 10";
    EXPECT_EQ(rec.PausedWeapons, 10);
    Time::setTimeScale(1.0f);
    frame();
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_EQ(TestShot::spawns, 11);
    // The shot at normal speed is fired and sets the counter back, which gives the next pause its
    // full ten.
    EXPECT_EQ(rec.PausedWeapons, 0);

    // Attempts dropped at a blocked spawn point still use up the paused allowance.
    frame();
    frame();
    Time::setTimeScale(0.05f);
    GameObject& blocker = blockSpawnPoint();
    for (int i = 0; i < 10; ++i) {
        frame();
        controller->SpawnWeapon({0, 10, 0});
    }
    EXPECT_EQ(rec.PausedWeapons, 10);
    // Now 2 units from the spawn point and out of the way, so only the used-up limit can hold the
    // next shot back.
    blocker.transform().setPosition({0, 52, 0});
    frame();
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_EQ(TestShot::spawns, 11) << "the limit was used up while blocked";
}

TEST_F(WeaponSceneTest, TimeStoppedAllowsOneTapShot) {
    int shot = addSpawned("Shot", 1);
    select(shot);
    // Lets the delay run out while time still moves. Otherwise even the first tap would be
    // refused.
    frame();
    Time::setTimeScale(0.0f);
    for (int i = 0; i < 3; ++i) {
        frame();
        controller->SpawnWeapon({0, 10, 0});
    }
    EXPECT_EQ(TestShot::spawns, 1) << "with game time standing, the fire delay never passes";
}

TEST_F(WeaponSceneTest, BlockedSpawnPointDropsTheShotWithoutRenewingTheDelay) {
    int shot = addSpawned("Shot", 1);
    select(shot);
    frame();
    const float delayBefore = controller->_fireDelay;
    GameObject& blocker = blockSpawnPoint();
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_EQ(TestShot::spawns, 0);
    // Compared exactly, since a dropped shot must not write the field at all.
    EXPECT_EQ(controller->_fireDelay, delayBefore);
    EXPECT_TRUE(shots.empty()) << "a dropped shot is not counted";
    blocker.transform().setPosition({0, 51.5f, 0});  // just beyond 1 m
    // No frame has passed since the dropped shot, so game time is the same and a renewed delay
    // would still be running.
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_EQ(TestShot::spawns, 1) << "the delay was not renewed, so the next attempt fires at once";
    EXPECT_FLOAT_EQ(controller->_fireDelay, static_cast<float>(Time::time()) + 0.25f);
}

TEST_F(WeaponSceneTest, ShotsAreCountedByClusterTickAndKind) {
    int five = addSpawned("Five", 5);
    int fixed = addSpawned("Fixed", -1);
    int worm = addSpawned<weapontest::TestWorm>("Worm", 3);
    const int beamIndex = addInPlace("Beam", -1, true);
    const int gaussIndex = addInPlace("Gauss", 4, false);
    // Taken only after all five weapons are in, because each add loads the list again.
    TestGun& beam = gun(beamIndex);
    TestGun& gauss = gun(gaussIndex);
    struct Case {
        int index;
        bool tick;
        std::int32_t counted;  // 0: nothing
    };
    // A cluster of 5 counts as five shots and a fixed one of -1 as one. The worm counts as none in
    // spite of its cluster of 3, and the beam counts only when Fire says it went off.
    const Case cases[] = {{five, true, 5},      {fixed, true, 1},      {worm, true, 0},
                          {beamIndex, true, 1}, {beamIndex, false, 0}, {gaussIndex, true, 4}};
    for (const Case& c : cases) {
        shots.clear();
        sink.totals = {};
        beam.tick = c.tick;
        select(c.index);
        frame();
        controller->SpawnWeapon({0, 10, 0});
        SCOPED_TRACE(controller->_weapons[c.index].name);
        if (c.counted == 0) {
            EXPECT_TRUE(shots.empty());
        } else {
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0], std::make_pair(c.counted, AchievementType::WeaponsFired));
        }
        EXPECT_EQ(sink.totals.WeaponsFired, c.counted);
        // Needed between cases: the beam comes twice in a row, and selecting it while still
        // selected would switch it off.
        controller->SetSelectedWeapon(nullptr);
    }
    // Fire ran in both beam cases, so the uncounted one was really fired and only answered false.
    EXPECT_EQ(beam.fired, 2);
    EXPECT_EQ(gauss.fired, 1) << "a gauss weapon is fired in place, not copied";
}

TEST_F(WeaponSceneTest, ChangeOperationsClampAndRefreshTheHud) {
    int shot = addSpawned("Shot", 95);
    GameObject& hud = SceneManager::activeScene()->createObject("Hud");
    auto& cluster = hud.addComponent<Text>();
    auto& speed = hud.addComponent<Text>();
    auto& intensity = hud.addComponent<Text>();
    controller->_UIclusterText = cluster;
    controller->_UIspeedText = speed;
    controller->_UIintensityText = {intensity};
    controller->ChangeWeaponCluster(10);  // nothing selected: no effect, no crash
    select(shot);
    WeaponList& rec = controller->_weapons[shot];
    EXPECT_EQ(cluster.text, "95") << "selecting refreshes the widgets";
    controller->ChangeWeaponCluster(10);
    // 95 + 10 = 105 is held at 100. The step of -500 below ends at the lower bound of 1.
    EXPECT_EQ(rec.WeaponCluster, 100);
    EXPECT_EQ(cluster.text, "100");
    controller->ChangeWeaponCluster(-500);
    EXPECT_EQ(rec.WeaponCluster, 1);

    struct Step {
        float start, amount, expected;
        bool speedField;
    };
    // Intensity stays within 0.5 to 5 and speed within 1 to 10: 4.5 + 2 = 6.5 becomes 5, 9 + 3 =
    // 12 becomes 10 and 1 - 0.5 becomes 1. The middle step stays inside the range and must come
    // through unchanged.
    for (const Step& s :
         {Step{0.5f, -1.0f, 0.5f, false}, Step{4.5f, 2.0f, 5.0f, false}, Step{1.5f, 1.0f, 2.5f, false},
          Step{9.0f, 3.0f, 10.0f, true}, Step{1.0f, -0.5f, 1.0f, true}}) {
        float& field = s.speedField ? rec.WeaponSpeed : rec.WeaponIntensity;
        field = s.start;
        if (s.speedField)
            controller->ChangeWeaponSpeed(s.amount);
        else
            controller->ChangeWeaponIntensity(s.amount);
        EXPECT_FLOAT_EQ(field, s.expected) << s.start << " + " << s.amount;
    }
    // The widgets show the last step made on each field: 1.5 + 1 = 2.5 for intensity and the lower
    // bound of 1 for speed.
    EXPECT_EQ(intensity.text, "2.5");
    EXPECT_EQ(speed.text, "1");

    rec.WeaponCluster = -1;
    controller->ChangeWeaponCluster(10);
    EXPECT_EQ(rec.WeaponCluster, -1) << "a fixed cluster cannot be customised";
    controller->ChangeWeaponColour(1);
    EXPECT_EQ(rec.WeaponColour, Color::white());
    controller->ChangeWeaponColour(7);  // not a palette entry
    // The unknown index is ignored, so the colour chosen just before stays in place.
    EXPECT_EQ(rec.WeaponColourIndex, 1);

    std::vector<std::int32_t> customised;
    auto token = UICustomisedWeapon::onValidateAchievementE.add([&](std::int32_t n, AchievementType t) {
        // An event of another type is stored as -1, so the single expected 1 checks the type as
        // well as the number.
        customised.push_back(t == AchievementType::WeaponCustomised ? n : -1);
    });
    hud.addComponent<UICustomisedWeapon>().OnButtonPress();
    UICustomisedWeapon::onValidateAchievementE.remove(token);
    EXPECT_EQ(customised, (std::vector<std::int32_t>{1}));
}

TEST_F(WeaponSceneTest, CelestialFlagAndShootModeFighter) {
    int salvo = addSpawned("Salvo", 66);
    int celestial = addSpawned("Celestial", -1);
    // Set after the last add, when the index of the record is known.
    controller->_celestialIndex = celestial;
    select(celestial);
    frame();
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_TRUE(WeaponController::_celestialOnly);
    select(salvo);
    // No frame passes after the celestial shot, so the flag has to fall on the first press with
    // another weapon.
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_FALSE(WeaponController::_celestialOnly);

    // The craft announces itself, as the player fighter does.
    struct Craft : Component {
        // Fills the slot the moment the craft is created, which lets the controller see on the
        // next press that one is already flying.
        void awake() override { PlayerFighterSlot::fighter = gameObject(); }
    };
    controller->_playerFighter = Template("Fighter", [](GameObject& g) { g.addComponent<Craft>(); });
    GameController::Control->_gameType = GameController::GameType::Shoot;
    // The shots above have raised the static counter, so it is compared with its value from here.
    const int before = TestShot::spawns;
    shots.clear();
    frame();
    controller->SpawnWeapon({0, 10, 0});
    ASSERT_TRUE(PlayerFighterSlot::fighter);
    EXPECT_EQ(PlayerFighterSlot::fighter->transform().position(), glm::vec3(0, 50, 0));
    frame();
    // With a craft in the slot, this press must neither fire a shot nor bring in a second craft.
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_EQ(TestShot::spawns, before) << "the craft does the firing";
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(SceneManager::activeScene()->findObjectsOfType<Craft>().size(), 1u);
}

TEST_F(WeaponSceneTest, UnavailableWeaponIsLoggedAndNeverFires) {
    // Has to exist before LoadWeapons, as the line it looks for is written during that call.
    LogCapture log;
    // Added without a registered template, which is what makes the two unavailable.
    catalogue._weapons.push_back(record("Vortex", -1, false, false));
    catalogue._weapons.push_back(record("Quasar", -1, false, false));
    // The return value is the number of weapons that can be used. Both records still stay in the
    // list, so the indices keep matching the catalogue.
    EXPECT_EQ(controller->LoadWeapons(catalogue), 0);
    EXPECT_TRUE(log.contains(LogLevel::Info, "weapons not available yet (no template): Vortex, Quasar"))
        << "one line for all of them";
    int lines = 0;
    for (const wb::LogLine& line : log.lines())
        lines += line.text.find("not available yet") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(controller->_weapons.size(), 2u);
    EXPECT_FALSE(controller->_weapons[0]._weaponObject);
    // The weapon object is null, so this selects nothing and the press below has nothing to fire.
    controller->SetSelectedWeapon(controller->_weapons[0]._weaponObject.get());
    controller->SpawnWeapon({0, 10, 0});
    EXPECT_EQ(WeaponController::_weaponIndex, -1);
    EXPECT_TRUE(shots.empty());
}

TEST_F(WeaponSceneTest, SpawnedShotCarvesThePlanetByExactlyWhatTheChunksRemoved) {
    LogCapture quiet;  // the test planet has no materials
    GameObject& world = SceneManager::activeScene()->createObject("World Generator");
    WorldGenerator& gen = world.addComponent<WorldGenerator>();
    gen.ApplyPlanetLayouts();
    // The links must point at the two masses before CreatePlanet, which fills them through these
    // pointers. Zeroing them first keeps out what an earlier test left behind.
    VoxelLink::planetMass = &PlanetController::_planetMass;
    VoxelLink::fullMass = &PlanetController::_fullMass;
    PlanetController::_planetMass = PlanetController::_fullMass = 0;
    gen.CreatePlanet(voxeltest::planet(0));
    // Without a mass the comparison at the end would have nothing to measure.
    ASSERT_GT(PlanetController::_planetMass, 0.0f);

    // Counts the voxels that are alive and whose density lies below the terrain surface value,
    // over all chunks. This is the test's own measure, independent of the mass the planet keeps.
    auto solid = [&] {
        long n = 0;
        for (VoxelChunk* c : gen.chunks())
            for (std::size_t i = 0; i < c->_density.size(); ++i)
                if (c->_voxelAlive[i] && c->_density[i] < c->_terrainSurface) ++n;
        return n;
    };
    const long solidBefore = solid();
    const float massBefore = PlanetController::_planetMass;
    int shot = addSpawned("Digger", 1);
    // Set just before the shot, as the copy reads it while being spawned. The digging is therefore
    // finished when SpawnWeapon returns.
    TestShot::dig = true;
    select(shot);
    frame();
    controller->SpawnWeapon({0, 15, 0});
    ASSERT_EQ(TestShot::spawns, 1);
    const long removed = solidBefore - solid();
    EXPECT_GT(removed, 0);
    // Each voxel weighs 1, so a blow that clears 200 of them must lower the mass by exactly 200.
    EXPECT_FLOAT_EQ(massBefore - PlanetController::_planetMass, static_cast<float>(removed));
}
