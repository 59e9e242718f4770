// The solar scene's driver: it spawns the star system from its template (and again on reset), owns
// the scene's one effect sound source and the speed control.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/planet/AchievementType.h"

namespace wb {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace wb

class GravityController;

/// One per solar scene, beside the gravity controller.
class OrbitalGameController : public wb::Component {
  public:
    /// Raised on every speed change.
    static inline wb::Event<> onSlowMoClick;
    /// Progress events of the scene's tools (a black hole dropped counts as a weapon fired).
    static inline AchievementValidationHandler onValidateAchievementE;
    /// The scene's one effect source (empty outside the solar scene).
    static inline wb::Ref<wb::AudioSource> _staticAudioSource;
    /// The spawned system.
    static inline wb::Ref<wb::GameObject> _currentSystem;
    /// Effect pitch for the current speed.
    static inline float pitch = 1.0f;

    wb::Template _solarSystem;  ///< the star system
    bool _dontSpawn = false;    ///< spawning disabled (designer data)
    wb::Ref<GravityController> _gravityController;

    /// Plays a clip once on the scene's source: at pitch (defaultPitch) or at a random pitch within
    /// 10 % of it. Nothing without a source or a clip.
    static void PlaySound(std::shared_ptr<const wb::AudioClip> sound, bool defaultPitch);
    /// Sets the time scale (asking for the current speed again, unless it is 1, returns to 1), raises
    /// onSlowMoClick, and sets pitch 1.5 and volume 0.75 above normal speed, else 1 and 1.
    void SetSpeed(float speedChange);
    /// Stops the scene's sound, empties the registry, destroys the old system and its labels, makes
    /// a fresh one at the origin, sends the camera home and installs the 0.01 s step.
    void SpawnSolarSystem();

    void awake() override;
    void onDestroy() override;
};
