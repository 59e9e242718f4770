// The planet scene's owner of the current planet: sets a catalogue planet up (terrain or gas giant,
// surface shell, atmosphere, star, shield, ring, missile platforms), keeps the population figures and
// feeds the statistics, watches the remaining mass to darken the atmosphere and declare the planet
// destroyed, runs the apocalypse, and turns a carved Earth into a secret planet on reset.
//
// Sections of PlanetController.cpp: creation and frame; setting a planet; secret shapes; population;
// destruction and apocalypse.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/planet/AchievementType.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/planet/PlanetObject.h"

namespace wb {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace wb
class RingSpawner;

/// One per planet scene.
class PlanetController : public wb::Component {
  public:
    // Designer data, in the designer's order.
    /// Layers the cube-Earth check looks at.
    std::uint32_t _planetMask = 0;
    /// The gas giant.
    wb::Ref<GasGiantBody> _gasGiant;
    /// The ring object of ringed gas giants.
    wb::Ref<wb::GameObject> _ring;
    /// The planet shown first, then the current planet.
    PlanetRef _currentPlanet;
    /// The secret planets' records.
    PlanetRef _flatEarth, _donutEarth, _cubeEarth;
    /// The ring of pieces.
    wb::Ref<RingSpawner> _ringSpawner;
    /// Star objects, indexed by a record's starIndex.
    std::vector<wb::Ref<wb::GameObject>> _starIndex;
    /// Atmosphere objects, indexed by a record's atmosphereIndex.
    std::vector<wb::Ref<wb::GameObject>> _atmospheres;
    /// The object holding the Earth's missile platforms.
    wb::Ref<wb::GameObject> _missilePlatforms;
    /// Source of the apocalypse sounds.
    wb::Ref<wb::AudioSource> _apocalypseAudioSource;
    /// The apocalypse's charge and blast clips.
    std::shared_ptr<const wb::AudioClip> _apocalypseCharge, _apocalypseBlast;
    /// The surface shell.
    wb::Ref<PlanetShell> _planetShellStart;
    /// The voxel world generator.
    wb::Ref<VoxelWorld> _worldGenerator;
    /// Template of the planet explosion effect.
    wb::Template _planetExplodeEffectStart;
    /// The HUD's create controls.
    wb::Ref<CreateUiLink> _uiPlanet;
    /// The machine world's shield.
    wb::Ref<WorldShield> _machineworldShield;
    /// Template of the nebula an exploded gas giant leaves.
    wb::Template _nebula;
    /// The physics box probe used by the secret-shape checks (the scene wires the physics layer in).
    BoxOverlapCount _boxProbe;

    // Shared state read across the planet scene.
    /// Solid voxel samples left.
    static inline float _planetMass = 0.0f;
    /// Solid voxel samples when the planet was built.
    static inline float _fullMass = 0.0f;
    /// Net change of the temperature field since the planet was set.
    static inline float _planetTemp = 0.0f;
    /// The current planet.
    static inline PlanetRef _currentPlanetStatic;
    /// The machine world's shield.
    static inline wb::Ref<WorldShield> _machineworldShieldStatic;
    /// The surface shell.
    static inline wb::Ref<PlanetShell> _planetShell;
    /// Living population shown by the HUD, in millions.
    static inline std::int32_t _popCount = 0;
    /// Population killed on this planet, in millions.
    static inline std::int32_t _killedPopCount = 0;
    /// The apocalypse is running.
    static inline bool _apocalypse = false;
    /// The world generator's object.
    static inline wb::Ref<wb::GameObject> _voxelParent;
    /// The explosion effect template.
    static inline wb::Template _planetExplodeEffect;
    /// The explosion effect the apocalypse created (empty when none).
    static inline wb::Ref<wb::GameObject> _apocalypseEffect;
    /// The gas giant's object.
    static inline wb::Ref<wb::GameObject> _gasGiantObject;
    /// The nebula template.
    static inline wb::Template _nebulaObject;
    /// The nebula an exploded gas giant left (empty when none).
    static inline wb::Ref<wb::GameObject> _spawnedNebula;
    /// The planet has been declared destroyed.
    static inline bool _planetDead = false;
    /// Cleared when the apocalypse ends.
    static inline bool _apocalypseSound = false;

    /// Raised whenever a planet is set and when the apocalypse ends.
    static inline wb::Event<> onPlanetReset;
    /// Raised whenever a planet is set.
    static inline wb::Event<> onResetStar;
    /// Progress events of the planet controller.
    static inline AchievementValidationHandler onValidateAchievementE;

    /// Fills the statics from the designer data and points the voxel terrain at them.
    void awake() override;
    /// Logs the data folder and sets the first planet.
    void start() override;
    /// Follows the slow-motion pitch.
    void onEnable() override;
    /// Stops following the slow-motion pitch.
    void onDisable() override;
    /// "_TimeReference", then PlanetDestroy, ApocalypseEvent, CheckIcePlanet.
    void update() override;

    /// Shows a catalogue planet (a carved Earth may become a secret planet). A null record is refused.
    void SetPlanet(PlanetRef planet);
    /// Rebuilds the current planet, reporting the population saved.
    void ResetPlanet();
    /// Shield, planet creator, HUD and ring for a planet's type.
    void SetType(const PlanetObject& planet);
    /// True (raising EarthFlat) when the carved core is a flat slab.
    bool CheckFlatEarth();
    /// True (raising EarthDonut) when the carved core is a ring.
    bool CheckDonutEarth();
    /// True (raising EarthCube) when the carved core is a cube.
    bool CheckCubeEarth();

    /// Recounts the population from the shell and feeds the statistics with the change.
    static void PopulationCount();
    /// The shell vertex nearest to a position (0 without a shell).
    static std::int32_t GetClosestPop(const glm::vec3& pos);
    /// A shell vertex's population value 0..1 (0 without a shell).
    static float GetPopCountIndex(std::int32_t index);

    /// One frame of destruction by mass loss.
    void PlanetDestroy();
    /// One frame of the apocalypse, with the apocalypse source and its charge and blast clips.
    static void ApocalypseEvent(wb::AudioSource* audioSource,
                                const std::shared_ptr<const wb::AudioClip>& apocalypseSound,
                                const std::shared_ptr<const wb::AudioClip>& apocalypseBlast);
    /// Raises EarthFrozen while the uncarved Earth is frozen.
    void CheckIcePlanet();
    /// Sets the apocalypse sound's pitch.
    void ChangeAudioPitch(float scale);

    /// Clears every static of the planet scene (tests and scene teardown).
    static void ResetStatics();

  private:
    int probe(const glm::vec3& centre, const glm::vec3& halfExtents, std::uint32_t mask);
    bool emptyBox(const glm::vec3& centre, const glm::vec3& halfExtents, std::uint32_t mask);
    PlanetCreatorLink* creator() const;
    static void raise(AchievementType type, std::int32_t value = 1);

    wb::EventToken slowMoToken_ = 0;
    bool probeWarned_ = false;
};
