/*
 * Puts a planet on the scene, follows its mass and population, and carries out its end. SetPlanet
 * swaps the terrain, shell, gas giant, atmosphere and stars, and announces the reset. update
 * publishes time and temperature to the shaders and runs the two ways a planet dies, PlanetDestroy
 * for lost mass and ApocalypseEvent for a triggered apocalypse. Both keep their progress in global
 * shader floats and share _planetDead. awake must run before start, because it fills the static
 * handles and terrain links that SetPlanet relies on.
 */
#include "game/planet/PlanetController.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Shader.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/planet/Atmosphere.h"
#include "game/planet/RingSpawner.h"
#include "game/voxel/VoxelInterfaces.h"

using PlanetType = PlanetObject::PlanetType;

namespace {

// These shader globals are also the stored state of the damage: SetPlanet zeroes them, and the
// destruction code reads them back, raises them and writes them again.
constexpr const char* kDamageAmount = "_DamageAmount";
constexpr const char* kAtmosphereDamage = "_AtmosphereDamage";
constexpr const char* kApocalypseEvent = "_ApocalypseEvent";

float globalFloat(const char* name) {
    return wb::Shader::getGlobalFloat(name);
}
void setGlobalFloat(const char* name, float v) {
    wb::Shader::setGlobalFloat(name, v);
}

bool isType(const PlanetRef& p, PlanetType t) {
    return p && p->planetType == t;
}

// Designer arrays are indexed by record data; an index past the array must not reach past it.
wb::GameObject* objectAt(const std::vector<wb::Ref<wb::GameObject>>& list, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void setActive(wb::GameObject* obj, bool on) {
    if (obj) obj->setActive(on);
}

void setActive(const wb::Ref<wb::GameObject>& obj, bool on) {
    setActive(obj.get(), on);
}

template <class T>
void setOwnerActive(const wb::Ref<T>& component, bool on) {
    // An empty reference is skipped, so a scene may leave out optional parts.
    if (T* c = component.get()) c->gameObject().setActive(on);
}

// One more planet in the lifetime totals, stored at once.
void countPlanetDestroyed() {
    // Without a progress sink nothing is counted. The sum saturates instead of overflowing.
    if (ProgressSink* sink = ProgressSink::current) {
        Achievements::AddSaturated(sink->LifetimeTotals().PlanetsDestroyed, 1);
        sink->SaveAchievements();
    }
}

// Planet-scene materials are large; drop the cache's hold so a material no planet uses any more can go.
void releaseUnusedAssets() {
    wb::Material::clearCache();
}

}  // namespace

// --- Creation and frame ---------------------------------------------------------------------------

void PlanetController::awake() {
    // Static copies of the scene's references let static functions such as GetClosestPop and
    // GetPopCountIndex work without a controller instance.
    _planetShell = _planetShellStart;
    _voxelParent = _worldGenerator ? &_worldGenerator->gameObject() : nullptr;
    _planetExplodeEffect = _planetExplodeEffectStart;
    _machineworldShieldStatic = _machineworldShield;
    _gasGiantObject = _gasGiant ? &_gasGiant->gameObject() : nullptr;
    _nebulaObject = _nebula;

    // The terrain keeps its counters in ours and reads the scene's settings through these.
    VoxelLink::planetMass = &_planetMass;
    VoxelLink::fullMass = &_fullMass;
    VoxelLink::planetTemp = &_planetTemp;
    VoxelLink::currentPlanetType = [] {
        return _currentPlanetStatic ? _currentPlanetStatic->planetType : PlanetType::Basic;
    };
    VoxelLink::graphicsLevel = [] { return Graphics::_graphicsLevel; };
    VoxelLink::bodyMask = [] {
        GameController* gc = GameController::Control.get();
        return gc ? gc->_bodyMask : ~std::uint32_t{0};
    };
}

void PlanetController::start() {
    wb::Log::info(wb::DataFolder::path());
    SetPlanet(_currentPlanet);
}

void PlanetController::onEnable() {
    slowMoToken_ = GameController::onSlowMoClick.add([this](float scale) { ChangeAudioPitch(scale); }, this);
}

void PlanetController::onDisable() {
    GameController::onSlowMoClick.remove(slowMoToken_);
    slowMoToken_ = 0;
}

void PlanetController::update() {
    // One unit lasts 20 seconds, so after a minute the shaders read 3.0.
    setGlobalFloat("_TimeReference", static_cast<float>(wb::Time::time() / 20.0));
    // The shells tell frost from fire by it.
    setGlobalFloat("_PlanetTemperature", _planetTemp);
    PlanetDestroy();
    ApocalypseEvent(_apocalypseAudioSource.get(), _apocalypseCharge, _apocalypseBlast);
    CheckIcePlanet();
}

void PlanetController::ChangeAudioPitch(float scale) {
    if (wb::AudioSource* source = _apocalypseAudioSource.get()) source->setPitch(scale);
}

void PlanetController::raise(AchievementType type, std::int32_t value) {
    if (onValidateAchievementE.hasSubscribers()) onValidateAchievementE(value, type);
}

PlanetCreatorLink* PlanetController::creator() const {
    PlanetShell* shell = _planetShellStart.get();
    return shell ? shell->gameObject().getComponent<PlanetCreatorLink>() : nullptr;
}

// Statics outlive a scene, so without this the next one would start with the last one's counters,
// handles and subscribers.
void PlanetController::ResetStatics() {
    _planetMass = _fullMass = _planetTemp = 0.0f;
    _currentPlanetStatic.reset();
    _machineworldShieldStatic.reset();
    _planetShell.reset();
    _popCount = _killedPopCount = 0;
    _apocalypse = false;
    _voxelParent.reset();
    _planetExplodeEffect = {};
    _apocalypseEffect.reset();
    _gasGiantObject.reset();
    _nebulaObject = {};
    _spawnedNebula.reset();
    _planetDead = false;
    _apocalypseSound = false;
    onPlanetReset.clear();
    onResetStar.clear();
    onValidateAchievementE.clear();
}

// --- Setting a planet -----------------------------------------------------------------------------

void PlanetController::SetPlanet(PlanetRef planet) {
    // Refused before anything changes, so the current planet stays as it is.
    if (!planet) {
        wb::Log::error("PlanetController: no planet record to set");
        return;
    }
    VoxelWorld::WorldGeneratorUpdate = true;
    if (wb::GameObject* effect = _apocalypseEffect.get()) effect->destroy();
    _apocalypseEffect.reset();
    PlanetSceneZoom::ZoomValue = 1.0f;

    // A carved Earth turns into the secret planet its core was carved into. A secret record the scene
    // does not provide is never chosen, so its check does not run either.
    if (planet->planetType == PlanetType::Earth) {
        // The shapes are looked for when Earth is set again over a current Earth. Donut comes
        // first: a disc with a narrow hole can pass the flat check too, and the first match wins.
        const bool wasEarth = isType(_currentPlanet, PlanetType::Earth);
        if (wasEarth && _donutEarth && CheckDonutEarth())
            planet = _donutEarth;
        else if (wasEarth && _flatEarth && CheckFlatEarth())
            planet = _flatEarth;
        else if (wasEarth && _cubeEarth && CheckCubeEarth())
            planet = _cubeEarth;
        else
            setActive(_missilePlatforms, true);
    } else {
        setActive(_missilePlatforms, false);
    }

    // Zeroed after the shape checks, because CheckCubeEarth reads the old planet's mass.
    _planetMass = _fullMass = _planetTemp = 0.0f;
    CelestialOnlyFlag::_celestialOnly = true;

    // Worked out now, while _currentPlanet still holds the planet being replaced.
    const bool bothCustom =
        isType(_currentPlanet, PlanetType::Custom) && planet->planetType == PlanetType::Custom;
    PlanetShell* shell = _planetShellStart.get();
    // Stays 0 for gas giants and NoShell planets, which have no shell to read it from.
    std::int32_t population = 0;
    if (planet->isGas()) {
        setOwnerActive(_planetShellStart, false);
        setOwnerActive(_worldGenerator, false);
        setActive(objectAt(_atmospheres, planet->atmosphereIndex), false);
        setOwnerActive(_gasGiant, true);
        setActive(_ring, planet->planetType == PlanetType::GasRing);
        // The material is found by planet name, with "Fallback" added when Graphics::GLES3 is off.
        const std::string material =
            "PlanetMaterials/Core/" + planet->planetName + (Graphics::GLES3 ? "" : "Fallback");
        if (GasGiantBody* gas = _gasGiant.get()) gas->Spawn(30, wb::Material::load(material));
    } else {
        // The gas giant's ring is not part of a rocky planet.
        setActive(_ring, false);
        if (planet->planetType == PlanetType::NoShell) {
            setOwnerActive(_planetShellStart, false);
        } else {
            setOwnerActive(_planetShellStart, true);
            // The custom planet set again keeps its painted shell; the first time it loads one.
            if (shell && bothCustom && shell->HasShellMesh()) {
                shell->SetChunkCustomReset();
            } else if (shell) {
                std::shared_ptr<wb::Mesh> mesh;
                if (!planet->planetMesh.empty()) mesh = wb::MeshFile::load(planet->planetMesh);
                shell->SetChunk(std::move(mesh),
                                wb::Material::load("PlanetMaterials/Surface/" + planet->planetName), *planet);
            }
        }
        setOwnerActive(_worldGenerator, true);
        if (VoxelWorld* world = _worldGenerator.get()) world->CreatePlanet(*planet);
        setOwnerActive(_gasGiant, false);
        if (planet->planetType != PlanetType::NoShell && shell) population = shell->_population;
    }
    // Stored directly so that PopulationCount below finds no difference. Otherwise a change from
    // 500 people to 300 would be booked as 200 killed.
    _popCount = population;

    if (wb::GameObject* nebula = _spawnedNebula.get()) nebula->destroy();
    _spawnedNebula.reset();

    if (!bothCustom) {
        wb::Shader::setGlobalColor("_AtmosphereColour", planet->atmosphereColour);
        // An atmosphere shell publishes its own colour when it first starts: it must be this planet's.
        if (wb::GameObject* air = objectAt(_atmospheres, planet->atmosphereIndex))
            if (Atmosphere* atmosphere = air->getComponent<Atmosphere>())
                atmosphere->colour = planet->atmosphereColour;
    }
    setGlobalFloat(kApocalypseEvent, 0.0f);
    setGlobalFloat(kDamageAmount, 0.0f);
    setGlobalFloat(kAtmosphereDamage, 0.0f);
    _apocalypse = false;
    if (wb::AudioSource* source = _apocalypseAudioSource.get(); source && source->isPlaying()) source->stop();

    // Listeners run while _currentPlanet is still the old record, but the population and damage
    // are already the new planet's.
    onPlanetReset();

    // Compares records by pointer. Setting the current record again, as start does, leaves these
    // objects alone, so the scene must already show the right atmosphere and stars for its first
    // planet.
    if (planet != _currentPlanet) {
        if (_currentPlanet) {
            // Old objects go off before new ones come on: if both planets use index 0, the shared
            // object ends up on.
            setActive(objectAt(_atmospheres, _currentPlanet->atmosphereIndex), false);
            setActive(objectAt(_starIndex, _currentPlanet->starIndex), false);
        }
        // A gas giant draws its own rim; its atmosphere object stays off as set above.
        if (!planet->isGas()) setActive(objectAt(_atmospheres, planet->atmosphereIndex), true);
        setActive(objectAt(_starIndex, planet->starIndex), true);
    }

    // Raised after the star objects are switched, since FlatEarthScenery listens only while
    // enabled and ignores the call on an inactive rig.
    onResetStar();
    _planetDead = false;
    _currentPlanet = planet;
    _currentPlanetStatic = planet;

    SetType(*planet);
    releaseUnusedAssets();
    // Needs _currentPlanetStatic from above. It copies the shell's kill count, so the zeroing has
    // to follow it.
    PopulationCount();
    _killedPopCount = 0;
    if (shell) {
        shell->ResetKilledPopCount();
        shell->SetClouds(planet->clouds);
    }
}

void PlanetController::SetType(const PlanetObject& planet) {
    if (planet.planetType == PlanetType::Shielded) {
        if (WorldShield* shield = _machineworldShield.get()) {
            shield->gameObject().setActive(true);
            shield->ActivateShield();
        }
    } else if (WorldShield* shield = _machineworldShield.get(); shield && shield->gameObject().activeSelf()) {
        shield->DeactivateShield();
        shield->gameObject().setActive(false);
    }

    const bool custom = planet.planetType == PlanetType::Custom;
    PlanetCreatorLink* planetCreator = creator();
    if (!custom && planetCreator) planetCreator->ResetPlanet();
    if (CreateUiLink* ui = _uiPlanet.get()) ui->ForceSetCreateUIState(!custom);

    if (RingSpawner* ring = _ringSpawner.get()) {
        if (planet.planetType == PlanetType::Belt || (planetCreator && planetCreator->ringEnabled))
            ring->PopulateRing();
        else
            ring->RemoveRing();
    }
}

void PlanetController::ResetPlanet() {
    // Reported first, because SetPlanet overwrites _popCount with the fresh population.
    raise(AchievementType::PopulationSaved, _popCount);
    SetPlanet(_currentPlanet);
    // SetType skips the creator's reset for custom planets, so an explicit reset does it here.
    if (isType(_currentPlanet, PlanetType::Custom))
        if (PlanetCreatorLink* planetCreator = creator()) planetCreator->ResetPlanet();
}

// --- Secret shapes --------------------------------------------------------------------------------
// The boxes look at the chunks' mesh colliders (never their trigger boxes). The default sphere is a
// 3 x 3 x 3 grid of 10-unit chunks spanning -15..15.

int PlanetController::probe(const glm::vec3& centre, const glm::vec3& halfExtents, std::uint32_t mask) {
    // -1 also stands for no probe being installed; the warning about it is logged once.
    const int n = _boxProbe ? _boxProbe(centre, halfExtents, mask) : -1;
    if (n < 0 && !probeWarned_) {
        probeWarned_ = true;
        wb::Log::warning("PlanetController: no physics box probe, the secret planets cannot be found");
    }
    return n;
}

bool PlanetController::emptyBox(const glm::vec3& centre, const glm::vec3& halfExtents, std::uint32_t mask) {
    // The -1 of a missing probe does not equal 0, so it does not pass for an empty box.
    return probe(centre, halfExtents, mask) == 0;
}

namespace {
std::uint32_t bodyMask() {
    GameController* gc = GameController::Control.get();
    return gc ? gc->_bodyMask : 0u;
}
}  // namespace

bool PlanetController::CheckFlatEarth() {
    const std::uint32_t mask = bodyMask();
    const glm::vec3 slab(15, 3, 15);
    // With half height 3, the slabs cover y 9 to 15 and -15 to -9. Both must be free of chunks,
    // while the band from -3 to 3 must touch at least 9, the full 3 x 3 middle layer.
    if (!emptyBox({0, 12, 0}, slab, mask) || !emptyBox({0, -12, 0}, slab, mask)) return false;
    if (probe({0, 0, 0}, slab, mask) < 9) return false;
    raise(AchievementType::EarthFlat);
    return true;
}

bool PlanetController::CheckDonutEarth() {
    const std::uint32_t mask = bodyMask();
    const glm::vec3 slab(15, 3, 15);
    // Here the cleared slabs start 11 units from the centre, so a donut may be thicker than a
    // disc.
    if (!emptyBox({0, 14, 0}, slab, mask) || !emptyBox({0, -14, 0}, slab, mask)) return false;
    if (!emptyBox({0, 0, 0}, {2, 30, 2}, mask)) return false;
    // Eight is the middle layer without its centre chunk; a ninth is allowed, as the centre chunk
    // may keep some rock round the hole.
    if (probe({0, 0, 0}, {15, 5, 15}, mask) < 8) return false;
    raise(AchievementType::EarthDonut);
    return true;
}

bool PlanetController::CheckCubeEarth() {
    const std::uint32_t mask = _planetMask;
    const glm::vec3 flatY(15, 2.5f, 15), flatX(2.5f, 15, 15), flatZ(15, 15, 2.5f);
    // Each pass clears one side on all three axes, from 9.5 to 14.5 units out, so two passes cover
    // the six faces.
    for (float s : {12.0f, -12.0f}) {
        if (!emptyBox({0, s, 0}, flatY, mask)) return false;
        if (!emptyBox({s, 0, 0}, flatX, mask)) return false;
        if (!emptyBox({0, 0, s}, flatZ, mask)) return false;
    }
    // One less than the 27 chunks of the full grid. The mass must also lie strictly between 4500
    // and 11000.
    if (probe({0, 0, 0}, {15, 15, 15}, mask) != 26) return false;
    if (!(_planetMass > 4500.0f && _planetMass < 11000.0f)) return false;
    raise(AchievementType::EarthCube);
    return true;
}

// --- Population -----------------------------------------------------------------------------------

void PlanetController::PopulationCount() {
    const std::int32_t before = _popCount;
    const PlanetRef& current = _currentPlanetStatic;
    // With no record yet, the shell is still asked. Gas giants and NoShell planets count as empty
    // whatever the shell holds.
    if (!current || !(current->isGas() || current->planetType == PlanetType::NoShell)) {
        if (PlanetShell* shell = _planetShell.get()) {
            _popCount = shell->_population;
            _killedPopCount = shell->_killedPopulation;
        }
    } else {
        _popCount = 0;
        _killedPopCount = 0;
    }
    // Positive when people died: 500 before and 460 now gives 40 for the lifetime and sink totals.
    const std::int32_t change = before - _popCount;
    if (change == 0) return;
    if (ProgressSink* sink = ProgressSink::current) {
        Achievements::AddSaturated(sink->LifetimeTotals().PopulationDestroyed, change);
        sink->AddPopulationKilled(change);
    }
}

std::int32_t PlanetController::GetClosestPop(const glm::vec3& pos) {
    PlanetShell* shell = _planetShell.get();
    return shell ? shell->GetClosestPop(pos) : 0;
}

float PlanetController::GetPopCountIndex(std::int32_t index) {
    PlanetShell* shell = _planetShell.get();
    return shell ? shell->GetPopValue(index) : 0.0f;
}

// --- Destruction and apocalypse -------------------------------------------------------------------

void PlanetController::PlanetDestroy() {
    if (_planetDead) return;
    const float dt = wb::Time::deltaTime();

    // Asks for at least one kill, so a planet that never had people is not counted as wiped out.
    if (_killedPopCount > 0 && _popCount <= 0 && !isType(_currentPlanet, PlanetType::Custom)) {
        // Closes about half of the remaining gap per second: from 0, a 0.02 second frame gives
        // 0.01.
        float d = wb::lerp(globalFloat(kDamageAmount), 1.0f, dt * 0.5f);
        if (PlanetShell* shell = _planetShell.get()) shell->WipePopulation();
        // The easing alone only creeps towards 1, so the last stretch is a jump.
        if (d >= 0.95f) d = 1.0f;
        setGlobalFloat(kAtmosphereDamage, d);
        setGlobalFloat(kDamageAmount, d);
    }

    // Below 62.5 percent of the full mass, or 6250 of 10000, the planet is dying. The strict
    // comparison keeps out a planet with both masses at 0.
    if (_planetMass < _fullMass / 1.6f) {
        setGlobalFloat(kDamageAmount, wb::lerp(globalFloat(kDamageAmount), 1.0f, dt * 0.5f));
        // Rises by 0.1 a second, so an intact atmosphere lasts about 10 seconds before the planet
        // counts as dead.
        setGlobalFloat(kAtmosphereDamage, wb::clamp01(globalFloat(kAtmosphereDamage) + dt / 10.0f));
        _popCount = 0;
        if (globalFloat(kAtmosphereDamage) >= 1.0f) {
            _planetDead = true;
            countPlanetDestroyed();
            // _celestialOnly was set to true by SetPlanet and must have stayed so.
            if (CelestialOnlyFlag::_celestialOnly) raise(AchievementType::EarthGhost);
            raise(AchievementType::PlanetDestroyed);
            if (_currentPlanet && _currentPlanet->isGas())
                if (GasGiantBody* gas = _gasGiant.get()) gas->Explode();
        }
    } else if (_planetMass < _fullMass / 1.25f) {
        // Between 62.5 and 80 percent the surface damage settles at 0.4 and the planet does not
        // die here. The atmosphere still wears away, so crossing the lower limit later can kill at
        // once.
        setGlobalFloat(kDamageAmount, wb::lerp(globalFloat(kDamageAmount), 0.4f, dt * 0.5f));
        setGlobalFloat(kAtmosphereDamage, wb::clamp01(globalFloat(kAtmosphereDamage) + dt / 10.0f));
        _popCount = 0;
    }
}

void PlanetController::ApocalypseEvent(wb::AudioSource* audioSource,
                                       const std::shared_ptr<const wb::AudioClip>& apocalypseSound,
                                       const std::shared_ptr<const wb::AudioClip>& apocalypseBlast) {
    if (!_apocalypse) return;
    wb::GameObject* generator = _voxelParent.get();
    wb::GameObject* gasObject = _gasGiantObject.get();
    const bool generatorOn = generator && generator->activeInHierarchy();
    const bool gasOn = gasObject && gasObject->activeInHierarchy();
    if (!generatorOn && !gasOn) return;
    wb::Scene& scene = generatorOn ? generator->scene() : gasObject->scene();
    const float dt = wb::Time::deltaTime();

    if (audioSource && !audioSource->isPlaying()) {
        audioSource->setClip(apocalypseSound);
        audioSource->play();
    }
    if (_popCount > 0) {
        if (PlanetShell* shell = _planetShell.get()) shell->ApolcaypseEvent();
        PopulationCount();
    }

    setGlobalFloat(kDamageAmount, wb::clamp01(globalFloat(kDamageAmount) + dt / 10.0f));
    setGlobalFloat(kAtmosphereDamage, wb::clamp01(globalFloat(kAtmosphereDamage) + dt / 10.0f));
    // By these steps alone, an undamaged planet takes about 3 seconds to pass 0.3, then the event
    // value needs 15 more to reach 1.5: some 18 seconds in all.
    if (globalFloat(kDamageAmount) > 0.3f)
        setGlobalFloat(kApocalypseEvent, globalFloat(kApocalypseEvent) + dt / 10.0f);
    if (globalFloat(kApocalypseEvent) < 1.5f) return;

    // The planet breaks apart.
    if (!_planetDead) {
        // PlanetDestroy may have counted this planet already; the flag keeps the total and the
        // achievement to one.
        _planetDead = true;
        countPlanetDestroyed();
        raise(AchievementType::PlanetDestroyed);
    }
    if (WorldShield* shield = _machineworldShieldStatic.get()) {
        shield->DisableShield();
        shield->gameObject().setActive(false);
    }
    setGlobalFloat(kAtmosphereDamage, 1.0f);
    setGlobalFloat(kDamageAmount, 1.0f);
    // With a mass of 10 or less left there is no explosion and no blast sound.
    if (_planetMass > 10.0f) {
        if (_planetExplodeEffect)
            _apocalypseEffect = _planetExplodeEffect.instantiate(scene, glm::vec3(0.0f));
        if (audioSource && apocalypseBlast) audioSource->playOneShot(apocalypseBlast);
    }
    onPlanetReset();

    if (_currentPlanetStatic && _currentPlanetStatic->isGas()) {
        const glm::vec3 gasScale = gasObject ? gasObject->transform().localScale() : glm::vec3(1.0f);
        if (wb::GameObject* effect = _apocalypseEffect.get()) effect->transform().setLocalScale(gasScale);
        wb::Log::info(fmt::format("mass {}", _planetMass));
        GasGiantBody* gas = gasObject ? gasObject->getComponent<GasGiantBody>() : nullptr;
        // In other words, debris needs a mass above 19800.
        if (gas && _planetMass - 19000.0f > 800.0f) gas->ApocalypseDebris();
        if (gasScale.x > 0.75f && _nebulaObject) {
            _spawnedNebula = _nebulaObject.instantiate(scene, glm::vec3(0.0f));
            if (wb::GameObject* nebula = _spawnedNebula.get())
                nebula->transform().setLocalScale(glm::vec3(gasScale.x));
        }
    } else if (generator) {
        if (VoxelWorld* world = generator->getComponent<VoxelWorld>()) world->VoxelApocalypse();
    }

    // Cleared so that the next frame does not blow up the planet again.
    _apocalypse = false;
    _apocalypseSound = false;
    setActive(generator, false);
    setActive(gasObject, false);

    // Copy first: destroying a ball may change what the scene lists.
    for (ApocalypseBall* ball : scene.findObjectsOfType<ApocalypseBall>())
        ball->Destroy();
}

void PlanetController::CheckIcePlanet() {
    // Equal masses mean that no net mass has been lost. The temperature test keeps out the moment
    // after SetPlanet zeroes its counters. The event repeats every frame while this holds.
    if (isType(_currentPlanet, PlanetType::Earth) && _planetMass == _fullMass && _planetTemp < -11000.0f)
        raise(AchievementType::EarthFrozen);
}
