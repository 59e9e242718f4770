// Per-scene game control: the game type, the designer layer masks that weapons and input query, the
// scene's shared one-shot sound source, and the time scale with the sound pitch that follows it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace wb {
class AudioClip;
class AudioSource;
}  // namespace wb

/// The planet camera's side of a game-type change; the camera controller implements it.
class GameTypeSpeedListener {
  public:
    virtual ~GameTypeSpeedListener() = default;
    /// Re-reads the game type and picks the matching follow speed.
    virtual void SetGameTypeSpeed() = 0;
};

/// One per scene; reached through Control.
class GameController : public wb::Component {
  public:
    /// What the scene is doing; stored as a 32-bit integer.
    enum class GameType : std::int32_t { Menu = 0, Planet = 1, Solar = 2, Shoot = 3, Create = 4 };
    /// Handler of onSlowMoClick; receives the new sound pitch.
    using SlowMoAudioChange = wb::Event<float>;

    /// The live controller of the current scene (empty when none).
    static inline wb::Ref<GameController> Control;
    /// Physics layer of stars.
    static inline int _starLayer = 16;
    /// Physics layer of shields.
    static inline int _shieldLayer = 17;
    /// Raised by SetSpeed with the new pitch; looping sounds follow it.
    static inline SlowMoAudioChange onSlowMoClick;

    /// Current game type (designer data gives the start value).
    GameType _gameType = GameType::Planet;
    /// Layers that count as damageable bodies (bit i = layer i).
    std::uint32_t _bodyMask = 0;
    /// Layers a touch may select or fire at.
    std::uint32_t _selectableMask = 0;
    /// Layer of the exploding balls.
    std::uint32_t _ballMask = 0;
    /// The scene's shared one-shot source, taken from this object at creation.
    wb::Ref<wb::AudioSource> _audioSource;
    /// The planet camera controller found at creation (empty in scenes without one).
    wb::Ref<wb::Component> _camController;
    /// Pitch that non-interface sounds are played around.
    float pitch = 1.0f;

    /// Clears the atmosphere damage, takes Control, finds the camera controller and the sound source.
    void awake() override;

    /// Sets the game type for 0..3; any other value (Create included) keeps it. Always refreshes the
    /// camera's speed.
    void SetGameType(int type);
    /// Plays a clip once on the shared source: at the time scale's pitch for interface sounds
    /// (defaultPitch), else at a random pitch within 10 % of pitch. Nothing happens without a source.
    void PlaySound(std::shared_ptr<const wb::AudioClip> _sound, bool defaultPitch);
    /// Sets the time scale (the same non-1 value twice returns to 1) and the pitch that follows it,
    /// then raises onSlowMoClick and retunes the shared source.
    void SetSpeed(float speedChange);

    /// The pitch SetSpeed gives for a time scale t, or previous when t is exactly 0.1.
    static float PitchForTimeScale(float t, float previous);
};
