#include "game/scenes/PlanetScene.h"

#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Application.h"
#include "engine/app/Probes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Starfield.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/control/CameraController.h"
#include "game/control/InputController.h"
#include "game/control/KeyboardShortcuts.h"
#include "game/control/PlayerCraftTemplates.h"
#include "game/control/PlayerFighter.h"
#include "game/core/FoldedName.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/creator/CreatePanel.h"
#include "game/creator/CreatorProbes.h"
#include "game/creator/PlanetCreator.h"
#include "game/mobile/MobileServices.h"
#include "game/planet/Atmosphere.h"
#include "game/planet/Clouds.h"
#include "game/planet/DayNight.h"
#include "game/planet/Earth.h"
#include "game/planet/FlatEarthScenery.h"
#include "game/planet/MissilePlatform.h"
#include "game/planet/PlanetCatalogue.h"
#include "game/planet/PlanetController.h"
#include "game/planet/RingSpawner.h"
#include "game/planet/Shield.h"
#include "game/planet/ShieldScenery.h"
#include "game/planet/Star.h"
#include "game/progress/AchievementsController.h"
#include "game/progress/LevelController.h"
#include "game/progress/OrvaneAchievementsController.h"
#include "game/progress/ProgressCatalogue.h"
#include "game/progress/ProgressWindows.h"
#include "game/progress/UISecretPlanet.h"
#include "game/progress/UISecretPlanets.h"
#include "game/scenes/PhysicsLinks.h"
#include "game/scenes/StateHash.h"
#include "game/ui/HudProbes.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/PlanetHud.h"
#include "game/ui/ScreenTransition.h"
#include "game/ui/TweenBase.h"
#include "game/ui/UI.h"
#include "game/ui/UIPlanet.h"
#include "game/ui/UiStyle.h"
#include "game/ui/WindowTween.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/DebrisTemplates.h"
#include "game/voxel/GasGiant.h"
#include "game/voxel/GasGiantTemplates.h"
#include "game/voxel/VoxelAsteroid.h"
#include "game/voxel/VoxelAsteroidTemplates.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/WorldGenerator.h"
#include "game/weapons/Ball.h"
#include "game/weapons/BallTemplates.h"
#include "game/weapons/BeamTemplates.h"
#include "game/weapons/BlackHole.h"
#include "game/weapons/BlackHoleTemplates.h"
#include "game/weapons/Celestial.h"
#include "game/weapons/CreatureTemplates.h"
#include "game/weapons/Dradpole.h"
#include "game/weapons/Dragon.h"
#include "game/weapons/DragonClutch.h"
#include "game/weapons/DragonTemplates.h"
#include "game/weapons/Drill.h"
#include "game/weapons/DrillTemplates.h"
#include "game/weapons/NukeSecret.h"
#include "game/weapons/OrbitalCannon.h"
#include "game/weapons/PlanetKiller.h"
#include "game/weapons/Present.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/ShieldShip.h"
#include "game/weapons/ShipTemplates.h"
#include "game/weapons/SummonedCreatures.h"
#include "game/weapons/UFO.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponCatalogue.h"
#include "game/weapons/WeaponController.h"

namespace game {
namespace {

constexpr std::uint32_t bit(int layer) {
    return 1u << layer;
}
// Layers: 5 interface, 10 bodies, 15 balls, 16 stars, 17 shields, 18 voxel asteroids, 19 power
// sources, 21 saucers, 22 debris, 26 gas giant.
constexpr std::uint32_t kBodyMask =
    bit(10) | bit(15) | bit(17) | bit(18) | bit(19) | bit(21) | bit(22) | bit(26);
constexpr std::uint32_t kSelectableMask = bit(10) | bit(16) | bit(17) | bit(18) | bit(21) | bit(26);
constexpr std::uint32_t kBallMask = bit(15);
constexpr float kDefaultDistance = 52.0f;

// A soft additive rim around the planet; the shader reads the atmosphere globals. Older devices keep
// the simpler rim; the Atmosphere component swaps in the full one where the device can run it.
wb::GameObject& makeAtmosphere(wb::Scene& scene, wb::Transform& parent, const char* name, glm::vec3 scale,
                               wb::Color colour) {
    wb::GameObject& g = scene.createObject(name, &parent);
    static auto sphere = wb::MeshShapes::uvSphere(1.0f, 64, 32);
    g.addComponent<wb::MeshRenderer>(sphere, wb::Material::load("Effects/AtmosphereSimple"));
    auto& atmosphere = g.addComponent<Atmosphere>();
    atmosphere.colour = colour;
    atmosphere.highQuality = wb::Material::load("Effects/Atmosphere");
    g.transform().setLocalScale(scale);
    g.setActive(false);
    return g;
}

// A distant sun in the sun's direction; a beam can blow it up.
wb::GameObject& makeStar(wb::Scene& scene, wb::Transform& parent, const char* name, wb::Color colour,
                         float size, glm::vec3 direction) {
    return makePlanetSceneStar(scene, parent, name, colour, size, glm::normalize(direction) * 600.0f);
}

// Applies --weapon NAME once the weapon controller has loaded its list.
class LaunchWeaponSelection : public wb::Component {
  public:
    wb::Ref<WeaponController> controller;
    void start() override {
        std::string wanted = wb::LaunchOptions::selection("weapon");
        WeaponController* wc = controller.get();
        if (!wc) return;
        if (wanted.empty()) {
            // A player in a window starts with a weapon in hand; the headless runner only fires what
            // it is told to.
            if (wb::LaunchOptions::headless() || WeaponController::_selectedWeapon) return;
            for (auto& rec : wc->_weapons)
                if (WeaponBase* w = rec._weaponObject.get()) {
                    wc->SetSelectedWeapon(w);
                    return;
                }
            return;
        }
        for (auto& rec : wc->_weapons) {
            if (foldedName(rec.name) != foldedName(wanted)) continue;
            if (WeaponBase* w = rec._weaponObject.get())
                wc->SetSelectedWeapon(w);
            else
                wb::Log::warning("weapon '" + rec.name + "' has no template in this build yet");
            return;
        }
    }
};

// Hands the HUD's totals window to the persistent totals keeper once the scene runs (the keeper of the
// first scene takes its place only then; later scenes' windows replace the ones that went with theirs).
class TotalsWindowLink : public wb::Component {
  public:
    TotalsWindowWidgets totals;
    void start() override {
        AchievementsController* ac = AchievementsController::Control.get();
        if (!ac) return;
        ac->_tween = wb::Ref<TweenBase>(totals.tween.get());
        wb::Ref<wb::Text>* values[7] = {&ac->_population, &ac->_planets, &ac->_stars,   &ac->_weapons,
                                        &ac->_ships,      &ac->_time,    &ac->_monsters};
        wb::Ref<wb::Text>* labels[7] = {&ac->_populationText, &ac->_planetsText, &ac->_starsText,
                                        &ac->_weaponsText,    &ac->_shipsText,   &ac->_timeText,
                                        &ac->_monstersText};
        for (std::size_t i = 0; i < 7; ++i) {
            *values[i] = totals.values[i];
            *labels[i] = totals.labels[i];
        }
    }
};

// Game time at which the planet first fell below the dying mass (62.5 % left) and at which it was
// declared destroyed, for the weapon table and the contact sheet; -1 until it happens. A fresh planet
// (nothing carved) starts both clocks over.
class DestructionClock : public wb::Component {
  public:
    static inline double dyingAt = -1.0;
    static inline double deadAt = -1.0;
    void update() override {
        const double now = wb::Time::time();
        if (PlanetController::_fullMass > 0.0f &&
            PlanetController::_planetMass >= PlanetController::_fullMass)
            dyingAt = deadAt = -1.0;
        if (dyingAt < 0.0 && PlanetController::_planetMass < PlanetController::_fullMass / 1.6f)
            dyingAt = now;
        if (deadAt < 0.0 && PlanetController::_planetDead) deadAt = now;
    }
};

}  // namespace

void buildPlanetScene(wb::Scene& scene) {
    installPhysicsLinks();
    scene.setFixedDeltaTime(0.02f);
    wb::PhysicsWorld& physics = scene.system<wb::PhysicsWorld>();
    physics.setGravity(glm::vec3(0.0f));

    // Persistent settings and scene loading; a second copy removes itself.
    wb::GameObject& master = scene.createObject("Master");
    master.addComponent<MasterController>();
    master.addComponent<Graphics>();
    master.addComponent<Orvane::LocalisationController>();
    ProgressCatalogue::AddControllers(master);
    ScreenTransition::create(scene);

    wb::RenderSystem& rs = scene.system<wb::RenderSystem>();
    wb::StarfieldSettings sky;
    sky.faceSize = Graphics::StarfieldFaceSize();
    rs.setSkybox(wb::Starfield::generate(sky));
    rs.setAmbientColor(wb::Color(0.08f, 0.1f, 0.15f));

    // The sun: from the upper left and slightly behind the camera's shoulder.
    // Screen right is world -X (the camera looks down -Z), so +X is the upper left.
    const glm::vec3 towardSun(0.75f, 0.55f, 0.45f);
    // Day and night: the sun, its light marker and the star discs turn slowly around the planet.
    wb::GameObject& sunPivot = scene.createObject("SunPivot");
    wb::GameObject& sunMarker = scene.createObject("SunPosition", &sunPivot.transform());
    sunMarker.transform().setLocalPosition(glm::normalize(towardSun) * 600.0f);
    auto& dayNight = sunPivot.addComponent<DayNight>();
    dayNight._lightPos = wb::Ref<wb::Transform>(sunMarker.transform());
    wb::GameObject& sun = scene.createObject("Sun", &sunPivot.transform());
    auto& light = sun.addComponent<wb::Light>(wb::LightType::Directional);
    light.setColor(wb::Color(1.0f, 0.95f, 0.86f));
    light.setIntensity(1.15f);
    sun.transform().setRotation(wb::lookRotation(-towardSun));

    // The game controller with the designer masks and the shared sound source.
    wb::GameObject& control = scene.createObject("GameController");
    control.addComponent<wb::AudioSource>();
    auto& gc = control.addComponent<GameController>();
    gc._gameType = GameController::GameType::Planet;
    gc._bodyMask = kBodyMask;
    gc._selectableMask = kSelectableMask;
    gc._ballMask = kBallMask;

    // Camera rig: root (yaw) -> pitch -> camera and zoom target, both facing the planet.
    wb::GameObject& rig = scene.createObject("CameraRig");
    auto& cam = rig.addComponent<CameraController>();
    wb::GameObject& pitch = scene.createObject("Pitch", &rig.transform());
    pitch.transform().setLocalRotation(wb::angleAxis(-25.0f, {1, 0, 0}));
    wb::GameObject& zoom = scene.createObject("ZoomTarget", &pitch.transform());
    zoom.transform().setLocalPosition({0, 0, kDefaultDistance});
    zoom.transform().setLocalRotation(wb::angleAxis(180.0f, {0, 1, 0}));
    wb::GameObject& camObj = scene.createObject("Main Camera", &pitch.transform());
    camObj.setTag("MainCamera");
    camObj.transform().setLocalPosition({0, 0, kDefaultDistance});
    camObj.transform().setLocalRotation(wb::angleAxis(180.0f, {0, 1, 0}));
    auto& camera = camObj.addComponent<wb::Camera>();
    camera.setFieldOfView(50.0f);
    camera.setNearClipPlane(0.3f);
    camera.setFarClipPlane(2000.0f);
    // The planet fills about 60 % of the screen height at the default distance.
    cam._zoomMin = 30.0f;
    cam._zoomMax = 70.0f;
    cam._zoomTarget = wb::Ref<wb::Transform>(zoom.transform());
    cam._rotateTarget = wb::Ref<wb::Transform>(pitch.transform());
    cam._camRot = pitch.transform().localRotation();
    gc._camController = wb::Ref<wb::Component>(&cam);

    // The planet: atmosphere shells and star discs the controller switches per catalogue record.
    wb::GameObject& planetRoot = scene.createObject("Planet");
    std::vector<wb::Ref<wb::GameObject>> atmospheres;
    // Each shell's own colour is the air of the first planet that wears it; the controller hands it the
    // colour of whichever planet switches it on.
    struct AtmosphereShell {
        const char* name;
        glm::vec3 scale;
        std::uint32_t colour;
    };
    for (const AtmosphereShell& a : std::initializer_list<AtmosphereShell>{
             {"Atmosphere Thick", glm::vec3(18.5f), 0x6FB7FF},
             {"Atmosphere Thin", glm::vec3(17.2f), 0xE0A96D},
             {"Atmosphere Machine", glm::vec3(17.0f), 0x7CF5E3},
             {"Atmosphere Flat", glm::vec3(27.0f, 9.0f, 27.0f), 0x6FB7FF},
             {"Atmosphere Donut", glm::vec3(27.0f, 12.0f, 27.0f), 0x6FB7FF},
             {"Atmosphere Gas", glm::vec3(34.0f), 0xF7E2B0},
             {"Atmosphere Cube", glm::vec3(22.0f), 0x6FB7FF}})
        atmospheres.emplace_back(
            makeAtmosphere(scene, planetRoot.transform(), a.name, a.scale, wb::Color::hex(a.colour)));
    std::vector<wb::Ref<wb::GameObject>> stars;
    stars.emplace_back(
        makeStar(scene, sunPivot.transform(), "Star Yellow", wb::Color(1.0f, 0.9f, 0.7f), 14, towardSun));
    stars.emplace_back(
        makeStar(scene, sunPivot.transform(), "Star Red", wb::Color(1.0f, 0.45f, 0.3f), 20, towardSun));
    stars.emplace_back(
        makeStar(scene, sunPivot.transform(), "Star Blue", wb::Color(0.7f, 0.8f, 1.0f), 10, towardSun));
    // The flat Earth brings its own sky: a sun and a moon circling above the disc.
    stars.emplace_back(makeFlatEarthScenery(scene, planetRoot.transform()));

    wb::GameObject& world = scene.createObject("WorldGenerator");
    auto& gen = world.addComponent<WorldGenerator>();
    gen.ApplyPlanetLayouts();
    DebrisTemplates::Assign(gen);

    // The surface shell over the voxel core, with its cloud deck.
    wb::GameObject& shellObj = scene.createObject("Shell", &planetRoot.transform());
    shellObj.setLayer(10);
    shellObj.addComponent<wb::MeshRenderer>();
    auto& earth = shellObj.addComponent<Earth>();
    earth.worldGenerator = wb::Ref<VoxelWorld>(&gen);
    wb::GameObject& cloudObj = scene.createObject("Clouds", &shellObj.transform());
    cloudObj.addComponent<wb::MeshRenderer>(nullptr, wb::Material::load("PlanetMaterials/Surface/Clouds"));
    auto& clouds = cloudObj.addComponent<Clouds>();
    clouds.earth = wb::Ref<Earth>(&earth);
    earth.clouds = wb::Ref<Clouds>(&clouds);

    // The gas giant, switched on by the controller for gas planets.
    const GasGiantObjects gasGiant = GasGiantTemplates::Build(scene, &planetRoot.transform());

    auto& pc = planetRoot.addComponent<PlanetController>();
    pc._gasGiant = wb::Ref<GasGiantBody>(gasGiant.gasGiant);
    pc._ring = wb::Ref<wb::GameObject>(gasGiant.ring);
    pc._nebula = GasGiantTemplates::Nebula();
    DestructionClock::dyingAt = DestructionClock::deadAt = -1.0;
    planetRoot.addComponent<DestructionClock>();
    pc._worldGenerator = wb::Ref<VoxelWorld>(&gen);
    pc._planetShellStart = wb::Ref<PlanetShell>(&earth);
    pc._atmospheres = atmospheres;
    pc._starIndex = stars;
    pc._planetMask = bit(10);
    const auto& cat = planetCatalogue();
    pc._flatEarth = cat.flatEarth;
    pc._donutEarth = cat.donutEarth;
    pc._cubeEarth = cat.cubeEarth;
    std::string wanted = wb::LaunchOptions::selection("planet");
    pc._currentPlanet = wanted.empty() ? nullptr : findPlanetByName(wanted);
    if (!pc._currentPlanet) {
        // Players start on the first planet of the catalogue (the Earth).
        for (auto& p : cat.planets)
            if (p && !p->isGas()) {
                pc._currentPlanet = p;
                break;
            }
    }
    // The controller switches atmospheres and stars when the planet changes; the first planet's own
    // are switched on here.
    if (const PlanetRef& first = pc._currentPlanet) {
        auto on = [](std::vector<wb::Ref<wb::GameObject>>& list, int i) {
            if (i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)])
                list[static_cast<std::size_t>(i)]->setActive(true);
        };
        if (!first->isGas()) on(atmospheres, first->atmosphereIndex);
        on(stars, first->starIndex);
    }
    // The machine world's dome with its generator, and the Earth's two launch platforms.
    pc._machineworldShield =
        wb::Ref<WorldShield>(&ShieldScenery::BuildWorldShield(scene, planetRoot.transform()));
    std::vector<MissilePlatform*> platforms;
    pc._missilePlatforms = wb::Ref<wb::GameObject>(
        &ShieldScenery::BuildMissilePlatforms(scene, planetRoot.transform(), &platforms));
    for (MissilePlatform* platform : platforms)
        platform->_missile = NukeSecret::Template();
    pc._boxProbe = [&scene](const glm::vec3& c, const glm::vec3& h, std::uint32_t mask) {
        return static_cast<int>(
            scene.system<wb::PhysicsWorld>()
                .overlapBox(c, h, glm::quat(1, 0, 0, 0), mask, wb::QueryTriggerInteraction::Ignore)
                .size());
    };

    // Weapons: spawned ones appear at the spawn point, in-place ones live under the controller.
    wb::GameObject& weaponsObj = scene.createObject("WeaponController", &planetRoot.transform());
    auto& wc = weaponsObj.addComponent<WeaponController>();
    wb::GameObject& spawn = scene.createObject("WeaponSpawn", &camObj.transform());
    spawn.transform().setLocalPosition({0, 3, 2});
    wc._weaponSpawn = wb::Ref<wb::Transform>(spawn.transform());
    wc._planetController = wb::Ref<PlanetController>(&pc);
    // Shoot mode's craft: the fighter, and the dragon, summoned when the dragon's record
    // (wc._dragonBase, bound below) is selected.
    wc._playerFighter = PlayerCraftTemplates::Fighter();
    wc._playerDragon = PlayerCraftTemplates::Dragon();
    BeamTemplates::Register();
    ProjectileTemplates::Register();
    ShipTemplates::Register();
    CreatureTemplates::Register();
    BallTemplates::Register();
    VoxelAsteroidTemplates::Register();
    DragonTemplates::Register();
    BlackHoleTemplates::Register();
    DrillTemplates::Register();
    // What a black hole does to the voxel room's debris and asteroids.
    BlackHole::swallowDebris = [](wb::GameObject& piece) {
        if (auto* d = piece.getComponentInParent<DebrisPiece>())
            d->DestroyObject();
        else
            piece.destroy();
    };
    BlackHole::pushAsteroid = [](wb::GameObject& rock, const glm::vec3& from) {
        if (auto* a = rock.getComponentInParent<VoxelAsteroid>()) a->ApplyForce(from);
    };
    ProjectileTemplates::AddSceneServices(scene);
    wc.LoadWeapons(weaponCatalogue());
    for (const WeaponList& record : wc._weapons)
        if (dynamic_cast<Dragon*>(record._weaponObject.get())) wc._dragonBase = record._weaponObject;
    weaponsObj.addComponent<LaunchWeaponSelection>().controller = wb::Ref<WeaponController>(&wc);

    wb::GameObject& input = scene.createObject("InputController");
    input.addComponent<InputController>();

    // The HUD: every action of the scene within reach of a finger.
    PlanetHudSetup hudSetup;
    hudSetup.planetController = &pc;
    hudSetup.weaponController = &wc;
    hudSetup.weapons = &weaponCatalogue();
    for (const PlanetRef& p : cat.planets)
        // Gas giants need their own body; a build without one leaves them out of the menu.
        if (p && (!p->isGas() || pc._gasGiant)) hudSetup.planets.push_back(p);
    for (const PlanetRef& p : {cat.flatEarth, cat.donutEarth, cat.cubeEarth})
        if (p) hudSetup.secretPlanets.push_back(p);
    // The menu's achievements and statistics entries open the progress windows.
    hudSetup.achievementsWindow = [] {
        if (Orvane::UIAchievement* a = Orvane::UIAchievement::instance.get()) a->TriggerTween();
    };
    hudSetup.statisticsWindow = [] {
        if (Orvane::UIAchievement* a = Orvane::UIAchievement::instance.get()) a->TriggerStatsTween();
    };
    PlanetHud hud = BuildPlanetHud(scene, hudSetup);
    BuildProgressWindows(scene);
    // The two heaviest attackers are earned: each waits for a level.
    for (auto& [weaponName, button] : hud.weaponButtons) {
        const int level = weaponName == "PlanetKiller" ? 2 : weaponName == "Celestial" ? 3 : 0;
        if (level > 0 && button) AddLevelLock(scene, *button, level);
    }
    hud.uiPlanet->gameObject().addComponent<TotalsWindowLink>().totals = hud.totals;
    // The secret planets, revealed by their achievements.
    auto& secrets = hud.ui->gameObject().addComponent<UISecretPlanets>();
    secrets.secretPlanetButton = hud.secretPlanetsButton;
    const ProgressRecords& progress = ProgressCatalogue::Shared();
    for (const SecretPlanetWidgets& w : hud.secretPlanets) {
        for (const SecretPlanetRecord& r : progress.secretPlanets) {
            if (!w.planet || foldedName(r.planet) != foldedName(w.planet->planetName)) continue;
            auto& secret = w.button->gameObject().addComponent<UISecretPlanet>();
            for (const auto& a : progress.achievements)
                if (a && a->uid == r.achievement) secret.achievement = a;
            // The button keeps its own look; the icon inside it comes to full light once unlocked.
            secret.text = w.caption;
            secrets.secretPlanets.emplace_back(&secret);
        }
    }

    // The planet creator on the shell, its brush cursor and its panel in the HUD.
    auto& creator = shellObj.addComponent<PlanetCreator>();
    creator.earth = wb::Ref<Earth>(&earth);
    creator.populationDensity = wb::Material::load("PlanetMaterials/Surface/Population Density");
    creator.shieldParent = wb::Ref<wb::Transform>(planetRoot.transform());
    {
        wb::GameObject& cursor = scene.createObject("BrushCursor", &planetRoot.transform());
        auto look = wb::Material::load("Effects/Additive");
        auto material = look ? std::make_shared<wb::Material>(*look) : nullptr;
        if (material) {
            material->setColor("_Color", wb::Color(0.22f, 0.74f, 0.97f, 1.0f));
            material->setFloat("_Intensity", 0.55f);
        }
        cursor.addComponent<wb::MeshRenderer>(wb::MeshShapes::cylinder(1.0f, 0.12f, 40), material);
        cursor.setActive(false);
        creator.cursor = wb::Ref<wb::GameObject>(&cursor);
    }
    if (auto* ic = input.getComponent<InputController>()) {
        ic->_planetCreator = wb::Ref<wb::Component>(&creator);
        ic->_planetEditMask = bit(10);
    }
    {
        // The custom planet's ring: a band of tumbling rocks in the equator's plane, out past the
        // atmosphere, laid out once so every ring the player switches on looks the same.
        wb::GameObject& ringObj = scene.createObject("CreatorRing", &planetRoot.transform());
        auto& ring = ringObj.addComponent<RingSpawner>();
        auto band = std::make_shared<wb::Mesh>();
        std::vector<glm::vec3> spots;
        std::uint32_t h = 0x9E3779B9u;
        auto next = [&h] {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            return static_cast<float>(h & 0xFFFFu) / 65535.0f;
        };
        for (int i = 0; i < 240; ++i) {
            const float a = 6.2831853f * (static_cast<float>(i) + next() * 0.8f) / 240.0f;
            const float r = 24.0f + 4.0f * next() * next() + 1.5f * next();
            spots.emplace_back(r * std::cos(a), (next() - 0.5f) * 0.6f, r * std::sin(a));
        }
        band->setVertices(std::move(spots));
        ring.ringMesh = band;
        auto rock = wb::Material::load("PlanetMaterials/Core/RingRock");
        auto pebble = wb::MeshShapes::icosphere(0.32f, 1);
        pebble->setColors(
            std::vector<glm::vec4>(static_cast<std::size_t>(pebble->vertexCount()), glm::vec4(0, 0, 0, 1)));
        ring.ringPiece = wb::Template("RingRock", [rock, pebble, made = 0](wb::GameObject& g) mutable {
            g.addComponent<wb::MeshRenderer>(pebble, rock);
            g.transform().setLocalScale(glm::vec3(0.7f + 0.15f * static_cast<float>(made++ % 5)));
        });
        creator.ringSpawner = wb::Ref<RingSpawner>(&ring);
        pc._ringSpawner = wb::Ref<RingSpawner>(&ring);
    }
    BuildCreatePanel(scene, *hud.uiPlanet, creator, &pc);

    // Desktop shortcuts; the HUD's highlights follow what they change.
    auto& keys = hud.uiPlanet->gameObject().addComponent<KeyboardShortcuts>();
    keys.planetController = wb::Ref<PlanetController>(&pc);
    keys.weaponController = wb::Ref<WeaponController>(&wc);

    // The reminder and the review request, with the desktop's in-game question.
    MobileServices::AddToScene(scene);
}

void registerPlanetProbes() {
    using wb::Probes;
    RegisterHudProbes();
    RegisterCreatorProbes();
    Probes::add("planet.name", []() -> nlohmann::json {
        auto p = PlanetController::_currentPlanetStatic;
        return p ? nlohmann::json(p->planetName) : nlohmann::json(nullptr);
    });
    Probes::add("planet.type", []() -> nlohmann::json {
        auto p = PlanetController::_currentPlanetStatic;
        return p ? nlohmann::json(PlanetCatalogue::TypeName(p->planetType)) : nlohmann::json(nullptr);
    });
    Probes::add("planet.mass", [] { return PlanetController::_planetMass; });
    Probes::add("debris.alive", [] { return DebrisPiece::Alive(); });
    Probes::add("balls.alive", [] { return Ball::Alive(); });
    Probes::add("balls.explosions", [] { return Ball::Explosions; });
    Probes::add("presents.opened", [] { return Present::Opened; });
    Probes::add("presents.released", [] { return Present::Released; });
    Probes::add("voxelAsteroid", []() -> nlohmann::json {
        VoxelAsteroid* rock = VoxelAsteroid::Latest.get();
        if (!rock) return nullptr;
        nlohmann::json out = {{"solid", rock->SolidCount()},
                              {"solidAtImpact", rock->_solidAtImpact},
                              {"vertices", rock->_vertsCount},
                              {"finished", rock->_destroy}};
        if (wb::Camera* c = wb::Camera::main()) {
            const glm::vec3 s = c->worldToScreenPoint(rock->transform().position());
            if (c->pixelWidth() > 0 && c->pixelHeight() > 0)
                out["screen"] = {s.x / static_cast<float>(c->pixelWidth()),
                                 s.y / static_cast<float>(c->pixelHeight())};
        }
        return out;
    });
    Probes::add("shell.destroyedVertices", []() -> nlohmann::json {
        auto* e = dynamic_cast<Earth*>(PlanetController::_planetShell.get());
        return e ? nlohmann::json(e->DestroyedVertexCount()) : nlohmann::json(nullptr);
    });
    // Creatures: the worms and tentacle creatures still in the scene, and the lifetime summons.
    Probes::add("creatures.alive", [] { return SummonedCreatures::Alive(); });
    Probes::add("stats.monstersSummoned",
                [] { return AchievementsController::Achievements.MonstersSummoned; });
    // Shields: the dome on show (null when none), the generators left, the interceptors launched.
    Probes::add("shield.active", []() -> nlohmann::json {
        for (Shield* s : Shield::All())
            if (s->gameObject().activeInHierarchy()) return s->blocking();
        return nullptr;
    });
    Probes::add("shield.integrity", []() -> nlohmann::json {
        for (Shield* s : Shield::All())
            if (s->gameObject().activeInHierarchy()) return s->_shieldIntegrity;
        return nullptr;
    });
    Probes::add("shield.powerSources", [] { return ShieldPowerSource::AliveCount(); });
    // Where the first standing generator's core shows on the screen, as 0..1 of its width and height.
    Probes::add("shield.generatorScreen", []() -> nlohmann::json {
        wb::Camera* c = wb::Camera::main();
        const int w = wb::Screen::width(), h = wb::Screen::height();
        if (!c || w <= 0 || h <= 0) return nullptr;
        for (ShieldPowerSource* s : ShieldPowerSource::All()) {
            if (s->_destroyed || !s->gameObject().activeInHierarchy()) continue;
            const wb::Transform& t = s->transform();
            const glm::vec3 p = c->worldToScreenPoint(t.position() + t.up() * 2.2f);
            return nlohmann::json::array({p.x / static_cast<float>(w), p.y / static_cast<float>(h)});
        }
        return nullptr;
    });
    // Where the shown sun is on screen (0..1 from the top left), null while it is behind the camera or
    // off screen; and whether it has gone supernova.
    Probes::add("star.screen", []() -> nlohmann::json {
        wb::Camera* c = wb::Camera::main();
        const int w = wb::Screen::width(), h = wb::Screen::height();
        if (!c || w <= 0 || h <= 0) return nullptr;
        for (const Star* s : Star::_live) {
            const glm::vec3 p = c->worldToScreenPoint(s->transform().position());
            const float x = p.x / static_cast<float>(w), y = p.y / static_cast<float>(h);
            if (p.z <= 0.0f || x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f) return nullptr;
            return nlohmann::json::array({x, y});
        }
        return nullptr;
    });
    Probes::add("star.detonated", [] {
        for (const Star* s : Star::_live)
            if (s->_detonate || s->_wait < 2.5f) return true;
        return false;
    });
    Probes::add("star.blastRadius", []() -> nlohmann::json {
        for (const Star* s : Star::_live)
            if (const wb::SphereCollider* b = s->_trigger.get()) return b->radius();
        return nullptr;
    });
    // The flat Earth's sun and moon: world positions while the rig is shown, else null.
    Probes::add("flat.sun", []() -> nlohmann::json {
        for (const FlatEarthStar* s : FlatEarthStar::_live) {
            const glm::vec3 p = s->transform().position();
            return nlohmann::json::array({p.x, p.y, p.z});
        }
        return nullptr;
    });
    Probes::add("flat.bodies", [] { return FlatEarthScenery::_bodies; });
    Probes::add("defence.launched", [] { return MissilePlatform::Launched; });
    Probes::add("stats.shipsDestroyed", [] { return AchievementsController::Achievements.ShipsDestroyed; });
    Probes::add("planet.fullMass", [] { return PlanetController::_fullMass; });
    // Attacker ships: how many of each are in the sky, what they have done, how they left.
    Probes::add("ships.alive", [] {
        return nlohmann::json{{"ufo", wb::SceneManager::findObjectsOfType<UFO>().size()},
                              {"planetKiller", wb::SceneManager::findObjectsOfType<PlanetKiller>().size()},
                              {"orbitalCannon", wb::SceneManager::findObjectsOfType<OrbitalCannon>().size()},
                              {"shieldShip", wb::SceneManager::findObjectsOfType<ShieldShip>().size()}};
    });
    Probes::add("ships.ufoBeams", [] { return UFO::BeamsFired; });
    Probes::add("ships.departed", [] {
        return nlohmann::json{{"ufo", UFO::WarpedOut},
                              {"planetKiller", PlanetKiller::Departed},
                              {"orbitalCannon", OrbitalCannon::Departed}};
    });
    Probes::add("ships.cannonOrbit", [] {
        float most = 0.0f;
        for (OrbitalCannon* c : wb::SceneManager::findObjectsOfType<OrbitalCannon>())
            most = std::max(most, c->orbited());
        return most;
    });
    Probes::add("ships.shieldsRaised", [] {
        int n = 0;
        for (ShieldShip* s : wb::SceneManager::findObjectsOfType<ShieldShip>())
            n += s->_shieldShipState == ShieldShip::ShieldShipState::Activate ? 1 : 0;
        return n;
    });
    Probes::add("gas.scale", []() -> nlohmann::json {
        wb::GameObject* gas = PlanetController::_gasGiantObject.get();
        if (!gas || !gas->activeInHierarchy()) return nullptr;
        return gas->transform().localScale().x;
    });
    Probes::add("gas.bursts", []() -> nlohmann::json {
        wb::GameObject* gas = PlanetController::_gasGiantObject.get();
        GasGiant* body = gas ? gas->getComponent<GasGiant>() : nullptr;
        if (!body || !gas->activeInHierarchy()) return nullptr;
        return body->explosions();
    });
    Probes::add("gas.impactTexture", []() -> nlohmann::json {
        wb::GameObject* gas = PlanetController::_gasGiantObject.get();
        GasGiant* body = gas ? gas->getComponent<GasGiant>() : nullptr;
        if (!body || !gas->activeInHierarchy()) return nullptr;
        return body->texture != nullptr;
    });
    Probes::add("planet.temperature", [] { return PlanetController::_planetTemp; });
    Probes::add("planet.population", [] { return PlanetController::_popCount; });
    Probes::add("planet.killed", [] { return PlanetController::_killedPopCount; });
    // The creator: the brush (0 none, 1 terrain, 2 population), the people painted in since the scene
    // began, and the ring and shield switches.
    Probes::add("creator.brush", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        return c ? nlohmann::json(static_cast<int>(c->brushSelected)) : nlohmann::json(nullptr);
    });
    Probes::add("creator.painted", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        return c ? nlohmann::json(c->populationPainted) : nlohmann::json(nullptr);
    });
    Probes::add("creator.ring", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        return c ? nlohmann::json(c->ringEnabled) : nlohmann::json(nullptr);
    });
    Probes::add("creator.shield", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        return c ? nlohmann::json(c->shieldEnabled && c->shield) : nlohmann::json(nullptr);
    });
    Probes::add("planet.dead", [] { return PlanetController::_planetDead; });
    Probes::add("planet.dyingAt", []() -> nlohmann::json {
        return DestructionClock::dyingAt < 0.0 ? nlohmann::json(nullptr)
                                               : nlohmann::json(DestructionClock::dyingAt);
    });
    Probes::add("planet.deadAt", []() -> nlohmann::json {
        return DestructionClock::deadAt < 0.0 ? nlohmann::json(nullptr)
                                              : nlohmann::json(DestructionClock::deadAt);
    });
    Probes::add("planet.apocalypse", [] { return PlanetController::_apocalypse; });
    Probes::add("dragon.alive", [] { return static_cast<int>(Dragon::_live.size()); });
    Probes::add("dragon.breathing", [] {
        int n = 0;
        for (const Dragon* d : Dragon::_live)
            n += d->shooting ? 1 : 0;
        return n;
    });
    Probes::add("dragon.fireStrikes", [] { return DragonBreath::_strikes; });
    // Area weapons: live black holes, the newest one's size and bite radius, what they have eaten (solid
    // samples and debris pieces); live drills, the deepest any has bored and the bites they have taken.
    Probes::add("blackHole.alive", [] { return BlackHole::Alive(); });
    Probes::add("blackHole.radius", []() -> nlohmann::json {
        BlackHole* b = BlackHole::Latest();
        return b ? nlohmann::json(b->_rangeCurrent) : nlohmann::json(nullptr);
    });
    Probes::add("blackHole.size", []() -> nlohmann::json {
        BlackHole* b = BlackHole::Latest();
        return b ? nlohmann::json(b->_scaleCurrent) : nlohmann::json(nullptr);
    });
    Probes::add("blackHole.eaten", [] { return BlackHole::Eaten; });
    Probes::add("blackHole.swallowed", [] { return BlackHole::Swallowed; });
    Probes::add("drill.alive", [] { return Drill::Alive(); });
    Probes::add("drill.depth", [] { return Drill::Deepest; });
    Probes::add("drill.bites", [] { return Drill::TotalBites; });
    Probes::add("celestial.alive", [] { return Celestial::_live; });
    Probes::add("celestial.punches", [] { return Celestial::_punchesLanded; });
    Probes::add("dragon.eggs", [] { return DragonClutch::_laid; });
    Probes::add("dradpole.alive", [] { return wb::SceneManager::findObjectsOfType<Dradpole>().size(); });
    Probes::add("planet.chunks", [] {
        int n = 0;
        for (auto& c : WorldGenerator::_voxelChunks)
            if (c) ++n;
        return n;
    });
    Probes::add("planet.triangles", [] {
        long n = 0;
        for (auto& c : WorldGenerator::_voxelChunks)
            if (VoxelChunk* ch = c.get()) n += static_cast<long>(ch->_triangles.size() / 3);
        return n;
    });
    Probes::add("game.type", []() -> nlohmann::json {
        GameController* gc = GameController::Control.get();
        return gc ? nlohmann::json(static_cast<int>(gc->_gameType)) : nlohmann::json(nullptr);
    });
    Probes::add("weapon.selected", []() -> nlohmann::json {
        WeaponBase* w = WeaponController::_selectedWeapon.get();
        if (!w) return nullptr;
        WeaponController* wc = wb::SceneManager::findObjectOfType<WeaponController>();
        if (wc && WeaponController::_weaponIndex >= 0 &&
            WeaponController::_weaponIndex < static_cast<int>(wc->_weapons.size()))
            return wc->_weapons[static_cast<std::size_t>(WeaponController::_weaponIndex)].name;
        return w->gameObject().name();
    });
    Probes::add("weapon.firing", [] {
        WeaponBase* w = WeaponController::_selectedWeapon.get();
        return w != nullptr && w->_firing;
    });
    Probes::add("planet.atmosphere", []() -> nlohmann::json {
        // The atmosphere shell on show: its object, the material it draws with, and the air colour every
        // shader reads.
        for (Atmosphere* a : wb::SceneManager::findObjectsOfType<Atmosphere>()) {
            auto* r = a->gameObject().getComponent<wb::MeshRenderer>();
            std::shared_ptr<wb::Material> m = r ? r->sharedMaterial() : nullptr;
            const wb::Color c = wb::Shader::getGlobalColor("_AtmosphereColour");
            return {{"object", a->gameObject().name()},
                    {"material", m ? nlohmann::json(m->name()) : nlohmann::json(nullptr)},
                    {"colour", nlohmann::json::array({c.r, c.g, c.b})}};
        }
        return nullptr;
    });
    Probes::add("graphics.level", [] { return Graphics::_graphicsLevel; });
    Probes::add("weapon.index", [] { return WeaponController::_weaponIndex; });
    Probes::add("state.hash", [] { return planetStateHash(); });
    // Lifetime progress: the totals record, the stored level and the experience gathered in all levels.
    Probes::add("stats.weaponsFired", [] { return AchievementsController::Achievements.WeaponsFired; });
    Probes::add("stats.planetsDestroyed",
                [] { return AchievementsController::Achievements.PlanetsDestroyed; });
    Probes::add("stats.populationDestroyed",
                [] { return AchievementsController::Achievements.PopulationDestroyed; });
    Probes::add("stats.timePlayed", [] { return AchievementsController::Achievements.TimePlayed; });
    Probes::add("progress.level", [] { return Orvane::LevelController::Level(); });
    Probes::add("progress.experience", []() -> nlohmann::json {
        Orvane::LevelController* lc = Orvane::LevelController::controller.get();
        return lc ? nlohmann::json(lc->TotalExperience()) : nlohmann::json(nullptr);
    });
    Probes::add("achievements.unlocked", []() -> nlohmann::json {
        Orvane::AchievementsController* ac = Orvane::AchievementsController::controller.get();
        return ac ? nlohmann::json(ac->UnlockedCount()) : nlohmann::json(nullptr);
    });
    Probes::add("fighter.alive", [] { return static_cast<bool>(PlayerFighter::fighter); });
    Probes::add("fighter.position", []() -> nlohmann::json {
        wb::GameObject* f = PlayerFighter::fighter.get();
        if (!f) return nullptr;
        const glm::vec3 p = f->transform().position();
        return nlohmann::json::array({p.x, p.y, p.z});
    });
    Probes::add("fighter.speed", []() -> nlohmann::json {
        wb::GameObject* f = PlayerFighter::fighter.get();
        wb::Rigidbody* rb = f ? f->getComponent<wb::Rigidbody>() : nullptr;
        if (!rb) return nullptr;
        return glm::length(rb->velocity());
    });
    Probes::add("fighter.heading", []() -> nlohmann::json {
        wb::GameObject* f = PlayerFighter::fighter.get();
        if (!f) return nullptr;
        const glm::vec3 v = f->transform().forward();
        return nlohmann::json::array({v.x, v.y, v.z});
    });
    Probes::add("fighter.dragon", []() -> nlohmann::json {
        wb::GameObject* f = PlayerFighter::fighter.get();
        PlayerFighter* craft = f ? f->getComponent<PlayerFighter>() : nullptr;
        return craft ? nlohmann::json(craft->IsDragon()) : nlohmann::json(nullptr);
    });
    Probes::add("fighter.breathing", []() -> nlohmann::json {
        wb::GameObject* f = PlayerFighter::fighter.get();
        PlayerFighter* craft = f ? f->getComponent<PlayerFighter>() : nullptr;
        wb::ParticleSystem* fire = craft ? craft->dragonFire.get() : nullptr;
        return fire ? nlohmann::json(fire->isPlaying()) : nlohmann::json(nullptr);
    });
    Probes::add("camera.distance", []() -> nlohmann::json {
        wb::Camera* c = wb::Camera::main();
        return c ? nlohmann::json(glm::length(c->transform().position())) : nlohmann::json(nullptr);
    });
    Probes::add("camera.rotation", []() -> nlohmann::json {
        wb::Camera* c = wb::Camera::main();
        if (!c) return nullptr;
        glm::vec3 e = c->transform().eulerAngles();
        return nlohmann::json::array({e.x, e.y, e.z});
    });
}

}  // namespace game
