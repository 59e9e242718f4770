/*
 * Keeps the lifetime totals alive across scenes, saves them and shows them in the totals window.
 * The first instance to wake becomes Control, installs the progress sink and loads the record;
 * from then on update counts play time and saves on a timer. The record and the save timer are
 * static, so the instance callbacks check Control before acting on them.
 */
#include "game/progress/AchievementsController.h"

#include <fmt/format.h>

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/core/SaveGameData.h"
#include "game/progress/ProgressCounters.h"
#include "game/ui/TweenBase.h"

void AchievementsController::awake() {
    // A copy made by a later scene goes without touching the live totals: reloading them here would
    // drop whatever was counted since the last save.
    if (AchievementsController* first = Control.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    Control = this;
    wb::SceneManager::dontDestroyOnLoad(gameObject());
    if (!_audioSource) _audioSource = gameObject().getComponent<wb::AudioSource>();
    // Code that tests this pointer, such as Star::RemoveHealth, skips its lifetime counting while
    // it is null.
    ProgressSink::current = &ProgressCounters::instance();
    LoadAchievements();
}

void AchievementsController::LoadAchievements() {
    const wb::Status status = SaveGameData::Load(Achievements);
    if (!status) {
        wb::Log::error(
            fmt::format("AchievementsController: {}; the unreadable value is kept under \"{}\" "
                        "and the totals count on from zero",
                        status.error(), SaveGameData::UnreadableAchievementsKey));
    }
}

void AchievementsController::update() {
    // Totals and timer are shared, so a second instance running this would count each second
    // twice.
    if (Control.get() != this) return;
    // Unscaled time, so slowing or stopping game time does not affect the played seconds or the
    // save interval.
    const float dt = wb::Time::unscaledDeltaTime();
    _timeCounter += dt;
    if (_timeCounter > 1.0f) {
        _timeCounter = 0.0f;
        ::Achievements::AddSaturated(Achievements.TimePlayed, 1);
        SetTime();
    }
    _waitToSave -= dt;
    if (_waitToSave <= 0.0f) SaveStats();
}

void AchievementsController::onApplicationQuit() {
    if (Control.get() == this) SaveAchievements();
}

void AchievementsController::onApplicationPause(bool paused) {
    if (paused && Control.get() == this) SaveAchievements();
}

void AchievementsController::onDestroy() {
    // A surplus copy destroyed in awake also ends up here and must leave the keeper's Control and
    // sink in place.
    if (Control.get() != this) return;
    Control.reset();
    // Cleared only if it is still ours, so a sink installed by other code survives.
    if (ProgressSink::current == &ProgressCounters::instance()) ProgressSink::current = nullptr;
}

void AchievementsController::SaveAchievements() {
    const wb::Status status = SaveGameData::Save(Achievements);
    if (!status) wb::Log::error("AchievementsController: the totals could not be saved: " + status.error());
}

void AchievementsController::SaveStats() {
    // Restarted before saving and whatever the outcome, so a failed save is retried after a full
    // interval rather than on every frame.
    _waitToSave = kSaveInterval;
    SaveAchievements();
}

void AchievementsController::TriggerTween() {
    if (TweenBase* tween = _tween.get()) tween->TriggerTransition(false);
    SetStats();
}

void AchievementsController::SetStats() {
    auto set = [](const wb::Ref<wb::Text>& text, const std::string& value) {
        if (wb::Text* t = text.get()) t->text = value;
    };
    set(_population, FormatPopulation(Achievements.PopulationDestroyed));
    set(_planets, std::to_string(Achievements.PlanetsDestroyed));
    set(_stars, std::to_string(Achievements.StarsDestroyed));
    set(_weapons, std::to_string(Achievements.WeaponsFired));
    set(_ships, std::to_string(Achievements.ShipsDestroyed));
    set(_monsters, std::to_string(Achievements.MonstersSummoned));
    SetTime();
    // Filling the window also writes the store, so this is not a cheap call to make every frame.
    SaveStats();
}

void AchievementsController::SetTime() {
    if (wb::Text* t = _time.get()) t->text = FormatTime(Achievements.TimePlayed);
}

void AchievementsController::PlayButtonSound() {
    if (wb::AudioSource* source = _audioSource.get()) source->play();
}

std::string AchievementsController::FormatPopulation(std::int32_t millions) {
    const bool negative = millions < 0;
    // Through 64 bits, so the most negative int32 has a magnitude to print.
    std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(millions) : millions);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Puts a blank wherever the digits still to come are a multiple of three: with 1234567,
        // before the 2 (six left) and before the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return (negative ? "-" : "") + grouped + "m";
}

std::string AchievementsController::FormatTime(std::int32_t seconds) {
    const std::int32_t t = seconds < 0 ? 0 : seconds;
    // Each unit subtracts the larger ones: 90061 s gives 1 day, 25 - 24 = 1 hour, 1501 - 1500 = 1
    // minute and 1 second, shown as "1 d  01:01:01".
    const std::int32_t d = t / 86400, h = t / 3600 - 24 * d, m = t / 60 - 60 * (t / 3600), s = t % 60;
    return fmt::format("{} d  {:02}:{:02}:{:02}", d, h, m, s);
}
