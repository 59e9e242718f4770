#include "game/scenes/PlanetScene.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Application.h"
#include "engine/app/Probes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Starfield.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/control/CameraController.h"
#include "game/control/InputController.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/core/PhysicsLinks.h"
#include "game/planet/Clouds.h"
#include "game/planet/DayNight.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetCatalogue.h"
#include "game/planet/PlanetController.h"
#include "game/ui/HudProbes.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/PlanetHud.h"
#include "game/ui/ScreenTransition.h"
#include "game/ui/StatusHud.h"
#include "game/ui/UiStyle.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/DebrisTemplates.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/WorldGenerator.h"
#include "game/weapons/BeamTemplates.h"
#include "game/weapons/ProjectileTemplates.h"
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

std::string folded(std::string s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const PlanetCatalogueData& catalogue() {
    static PlanetCatalogueData data = [] {
        auto r = PlanetCatalogue::Load();
        if (!r) {
            wb::Log::error("the planet catalogue cannot be loaded: " + r.error());
            return PlanetCatalogueData{};
        }
        return r.value();
    }();
    return data;
}

const WeaponCatalogue& weapons() {
    static WeaponCatalogue data = [] {
        WeaponCatalogue c;
        std::string error;
        if (!WeaponCatalogue::load(c, error)) wb::Log::error("the weapon list cannot be loaded: " + error);
        return c;
    }();
    return data;
}

PlanetRef findPlanet(const std::string& name) {
    const auto& cat = catalogue();
    std::vector<PlanetRef> all = cat.planets;
    for (const PlanetRef& p : {cat.flatEarth, cat.donutEarth, cat.cubeEarth})
        if (p) all.push_back(p);
    for (const PlanetRef& p : all)
        if (p && folded(p->planetName) == folded(name)) return p;
    return nullptr;
}

// A soft additive rim around the planet; the shader reads the atmosphere globals.
wb::GameObject& makeAtmosphere(wb::Scene& scene, wb::Transform& parent, const char* name, glm::vec3 scale) {
    wb::GameObject& g = scene.createObject(name, &parent);
    static auto sphere = wb::MeshShapes::uvSphere(1.0f, 64, 32);
    g.addComponent<wb::MeshRenderer>(sphere, wb::Material::load("Effects/Atmosphere"));
    g.transform().setLocalScale(scale);
    g.setActive(false);
    return g;
}

// A distant star disc in the sun's direction.
wb::GameObject& makeStar(wb::Scene& scene, wb::Transform& parent, const char* name, wb::Color colour,
                         float size, glm::vec3 direction) {
    wb::GameObject& g = scene.createObject(name, &parent);
    g.setLayer(16);
    static auto disc = wb::MeshShapes::icosphere(1.0f, 3);
    auto mat = wb::Material::load("Effects/Additive");
    auto& r = g.addComponent<wb::MeshRenderer>(disc, mat);
    if (auto* m = r.material()) m->setColor("_Color", colour * 6.0f);
    g.transform().setPosition(glm::normalize(direction) * 600.0f);
    g.transform().setLocalScale(glm::vec3(size));
    g.setActive(false);
    return g;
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
            if (folded(rec.name) != folded(wanted)) continue;
            if (WeaponBase* w = rec._weaponObject.get())
                wc->SetSelectedWeapon(w);
            else
                wb::Log::warning("weapon '" + rec.name + "' has no template in this build yet");
            return;
        }
    }
};

}  // namespace

PlanetRef findPlanetByName(const std::string& name) {
    return findPlanet(name);
}

std::vector<std::string> planetNames() {
    std::vector<std::string> out;
    const auto& cat = catalogue();
    for (auto& p : cat.planets)
        if (p) out.push_back(p->planetName);
    for (const PlanetRef& p : {cat.flatEarth, cat.donutEarth, cat.cubeEarth})
        if (p) out.push_back(p->planetName);
    return out;
}

std::vector<std::string> weaponNames() {
    std::vector<std::string> out;
    for (auto& w : weapons()._weapons)
        out.push_back(w.name);
    return out;
}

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
    ScreenTransition::create(scene);

    wb::RenderSystem& rs = scene.system<wb::RenderSystem>();
    rs.setSkybox(wb::Starfield::generate());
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
    for (auto [name, s] : std::initializer_list<std::pair<const char*, glm::vec3>>{
             {"Atmosphere Thick", glm::vec3(18.5f)},
             {"Atmosphere Thin", glm::vec3(17.2f)},
             {"Atmosphere Machine", glm::vec3(17.0f)},
             {"Atmosphere Flat", glm::vec3(27.0f, 9.0f, 27.0f)},
             {"Atmosphere Donut", glm::vec3(27.0f, 12.0f, 27.0f)},
             {"Atmosphere Gas", glm::vec3(34.0f)},
             {"Atmosphere Cube", glm::vec3(22.0f)}})
        atmospheres.emplace_back(makeAtmosphere(scene, planetRoot.transform(), name, s));
    std::vector<wb::Ref<wb::GameObject>> stars;
    stars.emplace_back(
        makeStar(scene, sunPivot.transform(), "Star Yellow", wb::Color(1.0f, 0.9f, 0.7f), 14, towardSun));
    stars.emplace_back(
        makeStar(scene, sunPivot.transform(), "Star Red", wb::Color(1.0f, 0.45f, 0.3f), 20, towardSun));
    stars.emplace_back(
        makeStar(scene, sunPivot.transform(), "Star Blue", wb::Color(0.7f, 0.8f, 1.0f), 10, towardSun));

    wb::GameObject& world = scene.createObject("WorldGenerator");
    auto& gen = world.addComponent<WorldGenerator>();
    gen.ApplyPlanetLayouts();
    DebrisTemplates::Assign(gen);

    // The surface shell over the voxel core, with its cloud deck.
    wb::GameObject& shellObj = scene.createObject("Shell", &planetRoot.transform());
    shellObj.setLayer(10);
    shellObj.addComponent<wb::MeshRenderer>();
    auto& earth = shellObj.addComponent<Earth>();
    earth.worldGenerator = wb::Ref<WorldGenerator>(&gen);
    wb::GameObject& cloudObj = scene.createObject("Clouds", &shellObj.transform());
    cloudObj.addComponent<wb::MeshRenderer>(nullptr, wb::Material::load("PlanetMaterials/Surface/Clouds"));
    auto& clouds = cloudObj.addComponent<Clouds>();
    clouds.earth = wb::Ref<Earth>(&earth);
    earth.clouds = wb::Ref<Clouds>(&clouds);

    auto& pc = planetRoot.addComponent<PlanetController>();
    pc._worldGenerator = wb::Ref<VoxelWorld>(&gen);
    pc._planetShellStart = wb::Ref<PlanetShell>(&earth);
    pc._atmospheres = atmospheres;
    pc._starIndex = stars;
    pc._planetMask = bit(10);
    const auto& cat = catalogue();
    pc._flatEarth = cat.flatEarth;
    pc._donutEarth = cat.donutEarth;
    pc._cubeEarth = cat.cubeEarth;
    std::string wanted = wb::LaunchOptions::selection("planet");
    pc._currentPlanet = wanted.empty() ? nullptr : findPlanet(wanted);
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
    BeamTemplates::Register();
    ProjectileTemplates::Register();
    ProjectileTemplates::AddSceneServices(scene);
    wc.LoadWeapons(weapons());
    weaponsObj.addComponent<LaunchWeaponSelection>().controller = wb::Ref<WeaponController>(&wc);

    wb::GameObject& input = scene.createObject("InputController");
    input.addComponent<InputController>();

    // The HUD: every action of the scene within reach of a finger.
    PlanetHudSetup hudSetup;
    hudSetup.planetController = &pc;
    hudSetup.weaponController = &wc;
    hudSetup.weapons = &weapons();
    for (const PlanetRef& p : cat.planets)
        // Gas giants need their own body; a build without one leaves them out of the menu.
        if (p && (!p->isGas() || pc._gasGiant)) hudSetup.planets.push_back(p);
    for (const PlanetRef& p : {cat.flatEarth, cat.donutEarth, cat.cubeEarth})
        if (p) hudSetup.secretPlanets.push_back(p);
    BuildPlanetHud(scene, hudSetup);

    // Desktop shortcuts.
    wb::GameObject& keys = scene.createObject("Shortcuts");
    auto& status = keys.addComponent<StatusHud>();
    status.planetController = wb::Ref<PlanetController>(&pc);
    status.weaponController = wb::Ref<WeaponController>(&wc);
}

void registerPlanetProbes() {
    using wb::Probes;
    RegisterHudProbes();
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
    Probes::add("shell.destroyedVertices", []() -> nlohmann::json {
        auto* e = dynamic_cast<Earth*>(PlanetController::_planetShell.get());
        return e ? nlohmann::json(e->DestroyedVertexCount()) : nlohmann::json(nullptr);
    });
    Probes::add("planet.fullMass", [] { return PlanetController::_fullMass; });
    Probes::add("planet.temperature", [] { return PlanetController::_planetTemp; });
    Probes::add("planet.population", [] { return PlanetController::_popCount; });
    Probes::add("planet.killed", [] { return PlanetController::_killedPopCount; });
    Probes::add("planet.dead", [] { return PlanetController::_planetDead; });
    Probes::add("planet.apocalypse", [] { return PlanetController::_apocalypse; });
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
    Probes::add("weapon.index", [] { return WeaponController::_weaponIndex; });
    Probes::add("stats.weaponsFired", [] { return WeaponController::_shotsCounted; });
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
