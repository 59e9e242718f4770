// The progress screens: the achievements window (one row per achievement with its progress, secret
// ones hidden until found, the level and its experience bar), the notification that slides in when an
// achievement completes, the statistics window, and buttons locked until the player reaches a level.
// The windows live on one persistent canvas built by BuildProgressWindows; the first one built stays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace wb {
class AudioClip;
class AudioSource;
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Scene;
class ScrollRect;
class Slider;
class Text;
class Transform;
}  // namespace wb
class WindowTween;

namespace Orvane {

class Achievement;
class Level;
class UILocalisedText;

/// Helpers on transforms.
struct TransformEx {
    /// Destroys every child of t (at the end of the frame) and returns t.
    static wb::Transform& Clear(wb::Transform& t);
};

/// One row of the achievements window.
class UIAchievementItem : public wb::Component {
  public:
    std::shared_ptr<Achievement> data;                    ///< the achievement shown
    wb::Ref<wb::Image> achievementColour;                 ///< the progress fill, in the row's colour
    wb::Ref<wb::Text> titleText;                          ///< localised by the component beside it
    wb::Ref<wb::Text> descriptionText;                    ///< localised by the component beside it
    wb::Ref<wb::Text> rewardedText;                       ///< "100 XP"
    wb::Ref<wb::Slider> progressSlider;                   ///< current against completion count
    wb::Ref<wb::Text> progressSliderText;                 ///< "3/5" or the completed word
    wb::Ref<wb::Image> achievementIcon;                   ///< the achievement's icon
    wb::Ref<wb::Image> background;                        ///< the row's accent strip
    wb::Ref<wb::GameObject> lockOverlay;                  ///< the padlock shown while locked
    wb::Ref<wb::Image> lockOverlayImage;                  ///< its tinted part
    wb::Color unlockedColour = wb::Color::hex(0x38BDF8);  ///< set by the window
    wb::Color lockedColour = wb::Color::hex(0x475569);    ///< set by the window
    wb::Color secretColour = wb::Color::hex(0xA78BFA);    ///< set by the window

    /// Shows value (see the .cpp): texts, reward, progress, icon or padlock, colours, visibility.
    void SetValues(const std::shared_ptr<Achievement>& value);
    /// SetValues again when value is this row's achievement.
    void UpdateValues(const Achievement& value);
};

/// The notification that slides up from below the screen when an achievement completes.
class UIAchievementNotification : public wb::Component {
  public:
    /// Movement state.
    enum class CurrentState : std::int32_t { IDLE = 0, SHOW = 1, HIDE = 2 };

    CurrentState state = CurrentState::IDLE;
    wb::Ref<wb::Image> icon;               ///< the achievement's icon (designer)
    wb::Ref<wb::Text> titleText;           ///< shows the achievement's description (designer)
    wb::Ref<UILocalisedText> titleLocale;  ///< the title's localised-text component
    glm::vec3 startingPosition{0.0f};      ///< hidden, screen pixels from the bottom left
    glm::vec3 finalPosition{0.0f};         ///< shown, screen pixels from the bottom left
    glm::vec3 velocity{0.0f};              ///< smoothing velocity, pixels per second
    float smoothTime = 0.5f;               ///< seconds of the critically damped approach
    wb::Ref<wb::RectTransform> rt;         ///< its own rectangle
    wb::Ref<wb::Canvas> canvas;            ///< the canvas that scales it
    float timeToHideNotification = 3.0f;   ///< game seconds shown before it leaves
    /// Where the notification is now, screen pixels from the bottom left.
    glm::vec3 position{0.0f};
    /// The uid of the achievement shown last ("" before the first).
    std::string shownUid;
    /// Completions shown since the run began.
    int shownCount = 0;
    /// The uids shown, oldest first (the last 32).
    std::vector<std::string> shownHistory;

    /// Computes both positions from the screen and places itself at the hidden one.
    void awake() override;
    /// Moves towards the state's target while not IDLE.
    void update() override;
    /// Takes the achievement's icon and description key, and refreshes the text.
    void SetValues(const Achievement& data);
    /// true: SHOW and a timed hide; false: HIDE.
    void TriggerTransition(bool value);
    /// The state's name ("IDLE", "SHOW", "HIDE").
    static const char* StateName(CurrentState s);
    /// One step of critically damped smoothing from current towards target over dt seconds.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

  private:
    wb::Routine TimedHide();
    void place();
};

/// The statistics window's texts; the first instance is the live one.
class UIStatistic : public wb::Component {
  public:
    static inline wb::Ref<UIStatistic> instance;
    wb::Ref<wb::Text> timePlayedText, populationKilledText, planetsDestroyedText, starsDestroyedText,
        weaponsFiredText, shipsDestroyedText, monstersSummonedText;

    /// Takes instance; a different later one destroys its object.
    void awake() override;
    /// Follows the counted seconds and fills every text.
    void onEnable() override;
    /// Stops following the counted seconds.
    void onDisable() override;
    /// Releases instance.
    void onDestroy() override;

    /// Fills all seven texts from the statistics controller.
    void SetStats();
    /// The time text of t seconds.
    void SetTimeText(std::int32_t timePlayed);
    /// The killed-population text (in millions); at 9 characters or more "∞" in font size 45.
    void SetPopulationText(std::int32_t population);

    /// t seconds as "{d}d {hh}:{mm}:{ss}": 3725 -> "0d 01:02:05".
    static std::string TimeText(std::int32_t t);
    /// Millions as "999 m", "1 b 000 m", "12 t 345 b 678 m", or "∞" from 9 characters on (infinite set).
    static std::string PopulationText(std::int32_t p, bool* infinite = nullptr);

  private:
    wb::EventToken timeToken_ = 0;
};

/// The persistent achievements window with the statistics window and the notification.
class UIAchievement : public wb::Component {
  public:
    static inline wb::Ref<UIAchievement> instance;
    wb::Template uiAchievementItemObj;                ///< one row (designer)
    wb::Ref<wb::Transform> contentPanel;              ///< parent of the rows (designer)
    wb::Ref<UIAchievementNotification> notification;  ///< (designer)
    wb::Ref<WindowTween> tween;                       ///< the achievements window (designer)
    wb::Ref<WindowTween> statsTween;                  ///< the statistics window (designer)
    wb::Ref<wb::ScrollRect> scrollRect;               ///< the rows' scroll view (designer)
    wb::Color unlockedColour = wb::Color::hex(0x38BDF8);
    wb::Color lockedColour = wb::Color::hex(0x475569);
    wb::Color secretColour = wb::Color::hex(0xA78BFA);
    wb::Ref<wb::Text> currentLevelText;                        ///< "Level 3"
    wb::Ref<wb::Text> experienceText;                          ///< "40/200"
    wb::Ref<wb::Slider> experienceSlider;                      ///< the experience bar
    wb::Ref<wb::AudioSource> audioSource;                      ///< on the same object
    std::shared_ptr<const wb::AudioClip> buttonSound;          ///< what PlayButtonSound plays
    std::vector<wb::Ref<UIAchievementItem>> achievementItems;  ///< the rows, in achievement order
    /// Runs after the rows are built (the builder lays the new rows out).
    std::function<void()> onRowsBuilt;

    /// Takes instance and survives loads, or destroys its object when one exists.
    void awake() override;
    /// Listens for completions and level changes.
    void onEnable() override;
    /// Stops listening.
    void onDisable() override;
    /// Builds the rows and shows the level.
    void start() override;
    /// Releases instance.
    void onDestroy() override;

    /// Shows the level's caption, experience text and bar (the last level full after the last one).
    void UpdateLevelInformation(Level* level);
    /// The notification shows data and starts its timed hide.
    void ShowNotification(Achievement& data);
    /// Refreshes the level and every row, then opens or closes the achievements window.
    void TriggerTween();
    /// Opens or closes the statistics window and refills it.
    void TriggerStatsTween();
    /// Plays the button sound.
    void PlayButtonSound();
    /// True while the achievements window is open (or opening).
    bool AchievementsOpen() const;
    /// True while the statistics window is open (or opening).
    bool StatisticsOpen() const;

  private:
    void refreshRows();
    wb::EventToken completedToken_ = 0, levelToken_ = 0;
};

/// A button that stays locked until the player reaches a level.
class UIUnlockable : public wb::Component {
  public:
    std::int32_t levelRequiredToUnlock = 1;  ///< (designer)
    bool unlocked = false;
    wb::Ref<wb::Button> button;         ///< on the same object (found at creation)
    wb::Ref<wb::GameObject> lockBadge;  ///< shown while locked (optional)

    /// Finds the button.
    void awake() override;
    /// Locks the button when the stored level is below the required one.
    void start() override;
    /// Follows level-ups.
    void onEnable() override;
    /// Stops following level-ups.
    void onDisable() override;
    /// Unlocks once currentLevel reaches the required level.
    void CheckLockStatus(std::int32_t currentLevel);

  private:
    wb::EventToken levelToken_ = 0;
};

}  // namespace Orvane

/// Builds the persistent progress canvas (the two windows and the notification) into scene, unless one
/// already lives; safe to call from every scene recipe.
void BuildProgressWindows(wb::Scene& scene);
/// Adds a padlock with a "Level N" caption over a button, shown while the button is locked; returns it.
wb::GameObject& AddLevelLock(wb::Scene& scene, wb::Button& button, std::int32_t level);
/// Registers the progress screens' report probes.
void RegisterProgressWindowProbes();
