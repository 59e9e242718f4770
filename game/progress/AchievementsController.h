// The lifetime totals: the live `Achievements` record that code across the game bumps (through
// ProgressSink), stored encrypted every minute of play, at once after the big events, when the totals
// window is filled and when the game quits or goes to the background. The same component fills the
// totals window. It survives scene loads; a later copy removes itself.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Achievements.h"

namespace wb {
class AudioSource;
class Text;
}  // namespace wb
class TweenBase;

/// The persistent totals keeper; reached through Control.
class AchievementsController : public wb::Component {
  public:
    /// Real seconds between timed saves.
    static constexpr float kSaveInterval = 60.0f;

    /// The persistent instance (empty before the first scene).
    static inline wb::Ref<AchievementsController> Control;
    /// The totals window (optional; TriggerTween toggles it).
    wb::Ref<TweenBase> _tween;
    /// Value texts of the totals window (each optional).
    wb::Ref<wb::Text> _population, _planets, _stars, _weapons, _ships, _time, _monsters;
    /// Label texts of the totals window (localised by their own components; optional).
    wb::Ref<wb::Text> _populationText, _planetsText, _starsText, _weaponsText, _shipsText, _timeText,
        _monstersText;
    /// The live lifetime totals.
    static inline ::Achievements Achievements;
    /// Real seconds until the next timed save; SaveStats restarts it.
    static inline float _waitToSave = kSaveInterval;
    /// Real seconds since the last counted second.
    float _timeCounter = 0.0f;
    /// The window's button sound (found on this object at creation when unset).
    wb::Ref<wb::AudioSource> _audioSource;

    /// Takes Control, survives loads, installs the progress sink and loads the stored totals. A later
    /// copy destroys its object and leaves the live totals alone.
    void awake() override;
    /// Counts seconds played and saves every kSaveInterval real seconds.
    void update() override;
    /// Saves.
    void onApplicationQuit() override;
    /// Saves when the game goes to the background.
    void onApplicationPause(bool paused) override;
    /// Uninstalls the sink and releases Control.
    void onDestroy() override;

    /// Stores the totals now (the timer keeps running). A failure is logged; the live totals stay.
    static void SaveAchievements();
    /// Restarts the save timer and stores the totals.
    static void SaveStats();
    /// Opens or closes the totals window, then fills it.
    void TriggerTween();
    /// Fills the seven value texts, then SaveStats().
    void SetStats();
    /// Fills the time text.
    void SetTime();
    /// Plays the button sound.
    void PlayButtonSound();

    /// A population figure in millions with blank-separated thousands and "m": 1234567 -> "1 234 567m".
    static std::string FormatPopulation(std::int32_t millions);
    /// Seconds as days, then hh:mm:ss: 3725 -> "0 d  01:02:05".
    static std::string FormatTime(std::int32_t seconds);
    /// Loads the stored totals into the live record; an unreadable value is kept aside and logged.
    static void LoadAchievements();
};
