// Sections: helpers; rows; notification; statistics; the achievements window; level locks; the
// builder (canvas, achievements window, statistics window, notification); probes.
#include "game/progress/ProgressWindows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Probes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/progress/Achievement.h"
#include "game/progress/Level.h"
#include "game/progress/LevelController.h"
#include "game/progress/OrvaneAchievementsController.h"
#include "game/progress/StatisticsController.h"
#include "game/ui/HudLayout.h"
#include "game/ui/HudText.h"
#include "game/ui/MenuKit.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UiStyle.h"
#include "game/ui/WindowTween.h"

namespace Orvane {
namespace {

// Moves each channel halfway to 1, alpha included: 0.2 becomes 0.6 and 1 stays 1.
wb::Color meanWithWhite(const wb::Color& c) {
    return wb::Color((c.r + 1.0f) * 0.5f, (c.g + 1.0f) * 0.5f, (c.b + 1.0f) * 0.5f, (c.a + 1.0f) * 0.5f);
}

void refreshLocale(wb::Text* text, const std::string& key) {
    if (!text) return;
    // A text with a UILocalisedText stores the key, so a later UpdateLocale on it uses the new
    // key. A plain text gets its words once, with the key itself as the fallback.
    if (auto* l = text->gameObject().getComponent<UILocalisedText>()) {
        l->jsonKey = key;
        l->UpdateLocale();
    } else {
        text->setText(game::ui::Localised(key, key));
    }
}

std::string levelCaption(std::int32_t level) {
    return game::ui::Localised("LEVEL", "Level") + " " + std::to_string(level);
}

}  // namespace

// ---- Helpers ----

wb::Transform& TransformEx::Clear(wb::Transform& t) {
    // The children are destroyed; t itself stays and is returned, so that calls can be chained.
    for (wb::Transform* child : t.children())
        child->gameObject().destroy();
    return t;
}

// ---- Rows ----

void UIAchievementItem::SetValues(const std::shared_ptr<Achievement>& value) {
    // Stored before the null test: a null value clears the row's data, leaves its visuals as they
    // were, and makes refreshRows pass over the row.
    data = value;
    if (!value) return;
    const Achievement& a = *value;
    refreshLocale(titleText.get(), a.localised_title_key);
    refreshLocale(descriptionText.get(), a.localised_desc_key);
    if (wb::Text* t = rewardedText.get())
        t->setText(fmt::format("{} {}", a.rewardedXp, game::ui::Localised("XP_SHORT", "XP")));
    if (wb::Slider* s = progressSlider.get()) {
        // The range is set before the value, so the value is applied against this achievement's
        // own target. The lower bound of 1 keeps the range from being empty.
        s->maxValue = static_cast<float>(std::max(a.completionCount, 1));
        s->setValue(static_cast<float>(a.currentCount), true);
    }
    // With a target of 5, a count of 3 reads "3/5" and a count of 5 reads the completed caption.
    if (wb::Text* t = progressSliderText.get())
        t->setText(a.currentCount == a.completionCount
                       ? game::ui::Localised("COMPLETED", "COMPLETED")
                       : fmt::format("{}/{}", a.currentCount, a.completionCount));
    wb::Image* iconImage = achievementIcon.get();
    if (iconImage) wb::IconAtlas::apply(*iconImage, a.icon);
    // A secret takes this branch even while locked, so its row never gets the padlock; the last
    // line of the method then hides it. Switching the row on here is what brings it back once the
    // secret is unlocked.
    if (a.IsUnlocked || a.secret) {
        gameObject().setActive(true);
        if (wb::GameObject* lock = lockOverlay.get()) lock->setActive(false);
        if (iconImage) iconImage->gameObject().setActive(true);
        const wb::Color colour = a.secret ? secretColour : unlockedColour;
        if (wb::Image* c = achievementColour.get()) c->color = colour;
        const wb::Color light = meanWithWhite(colour);
        // The accent strip and the icon take the lighter tint, while the progress bar's fill keeps
        // the full colour.
        if (wb::Image* b = background.get()) b->color = light;
        if (iconImage) iconImage->color = light;
    } else {
        if (wb::GameObject* lock = lockOverlay.get()) lock->setActive(true);
        if (wb::Image* l = lockOverlayImage.get()) l->color = lockedColour;
        if (wb::Image* c = achievementColour.get()) c->color = lockedColour;
        if (wb::Image* b = background.get()) b->color = lockedColour;
        // Icon and padlock sit in the same frame, so one is hidden whenever the other is shown.
        if (iconImage) iconImage->gameObject().setActive(false);
    }
    // A secret is kept until it is found: its row appears only once it is unlocked.
    if (a.secret && !a.IsUnlocked) gameObject().setActive(false);
}

void UIAchievementItem::UpdateValues(const Achievement& value) {
    // Compared by address, not by uid: an equal copy of the achievement does not refresh the row.
    if (data.get() == &value) SetValues(data);
}

// ---- Notification ----

void UIAchievementNotification::awake() {
    // Both positions are in screen pixels from the bottom edge, the first 400 below it and the
    // second 200 above it. A width of 1921 gives 960 for x, as the half is rounded down.
    const float half = std::floor(static_cast<float>(wb::Screen::width()) / 2.0f);
    startingPosition = glm::vec3(half, -400.0f, 0.0f);
    finalPosition = glm::vec3(half, 200.0f, 0.0f);
    // A reference set beforehand is kept; otherwise the object's own rect is used.
    if (!rt) rt = wb::Ref<wb::RectTransform>(wb::rectOf(gameObject()));
    position = startingPosition;
    place();
}

void UIAchievementNotification::place() {
    wb::RectTransform* r = rt.get();
    if (!r) return;
    // Screen pixels from the bottom left; the canvas lays out in its own units.
    const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-4f) : 1.0f;
    // Anchors in the bottom left corner make the offset count from there, and the middle pivot
    // makes it the place of the panel's centre.
    r->anchorMin = r->anchorMax = {0.0f, 0.0f};
    r->pivot = {0.5f, 0.5f};
    // A window resized or turned keeps the notification centred.
    position.x = std::floor(static_cast<float>(wb::Screen::width()) / 2.0f);
    // Pixels divided by the scale give canvas units: at a scale of 2, the pixel position (960,
    // 200) becomes (480, 100). The lower bound on the scale prevents a division by zero.
    r->anchoredPosition = {position.x / scale, position.y / scale};
}

// Moves current towards target like a critically damped spring and returns the new value. vel
// carries the speed from one call to the next, so the caller must keep it. Example from -400 to
// 200 with vel 0, time 0.2 and dt 0.02: omega is 10 and x is 0.2, the result is about -390, and
// vel becomes about 983.
float UIAchievementNotification::SmoothDamp(float current, float target, float& vel, float time, float dt) {
    // Keeps the division below from meeting zero.
    time = std::max(0.0001f, time);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never past the target: arriving ends the movement exactly there.
    if ((target - current > 0.0f) == (output > target)) {
        // Two true sides mean a rise has gone above the target; two false sides mean a fall has
        // reached it or gone below.
        output = target;
        vel = 0.0f;
    }
    return output;
}

void UIAchievementNotification::update() {
    if (state == CurrentState::IDLE) {
        // Placing goes on while nothing moves, so that a change of window size or canvas scale is
        // still followed.
        place();
        return;
    }
    // Only y is animated towards this target; place works out x anew from the screen width.
    const glm::vec3 target = state == CurrentState::SHOW ? finalPosition : startingPosition;
    position.y = SmoothDamp(position.y, target.y, velocity.y, smoothTime, wb::Time::deltaTime());
    place();
    // Within half a pixel it is where it is going: the approach would otherwise creep on for ever.
    if (std::fabs(position.y - target.y) < 0.5f) {
        // This runs after place, so the exact height is applied by the idle branch on the next
        // update.
        position.y = target.y;
        // Speed left over from this movement would otherwise carry into the next one.
        velocity = glm::vec3(0.0f);
        state = CurrentState::IDLE;
    }
}

void UIAchievementNotification::SetValues(const Achievement& data) {
    if (wb::Image* i = icon.get()) wb::IconAtlas::apply(*i, data.icon);
    if (UILocalisedText* l = titleLocale.get()) {
        // The large line of the notification shows the achievement's description, not its title.
        l->jsonKey = data.localised_desc_key;
        l->UpdateLocale();
    }
    shownUid = data.uid;
    ++shownCount;
    shownHistory.push_back(data.uid);
    // The history keeps the 32 latest uids and drops the oldest first; shownCount goes on counting
    // past that.
    if (shownHistory.size() > 32) shownHistory.erase(shownHistory.begin());
}

void UIAchievementNotification::TriggerTransition(bool value) {
    if (value) {
        // Just the state changes here. update then moves the panel from wherever it is, so a show
        // during a hide turns it round without a jump.
        state = CurrentState::SHOW;
        startRoutine(TimedHide());
    } else {
        state = CurrentState::HIDE;
    }
}

wb::Routine UIAchievementNotification::TimedHide() {
    // The wait starts with the show request, so the time the panel needs to slide in is part of
    // it.
    co_await wb::WaitSeconds{timeToHideNotification};
    TriggerTransition(false);
}

const char* UIAchievementNotification::StateName(CurrentState s) {
    switch (s) {
        case CurrentState::SHOW:
            return "SHOW";
        case CurrentState::HIDE:
            return "HIDE";
        default:
            return "IDLE";
    }
}

// ---- Statistics ----

void UIStatistic::awake() {
    if (UIStatistic* first = instance.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    instance = this;
}

void UIStatistic::onEnable() {
    // Time played is the one figure pushed by an event. The others are read when SetStats runs,
    // which is here and after TriggerStatsTween.
    timeToken_ = StatisticsController::onTimePlayedUpdatedE.add([this](std::int32_t t) { SetTimeText(t); });
    SetStats();
}

void UIStatistic::onDisable() {
    StatisticsController::onTimePlayedUpdatedE.remove(timeToken_);
    timeToken_ = 0;
}

void UIStatistic::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the first window.
    if (instance.get() == this) instance.reset();
}

void UIStatistic::SetStats() {
    StatisticsController* s = StatisticsController::controller.get();
    // With no statistics controller the texts keep what they showed before.
    if (!s) return;
    SetTimeText(s->TimePlayed);
    SetPopulationText(s->PopulationKilled());
    const std::pair<wb::Text*, std::int32_t> plain[] = {{planetsDestroyedText.get(), s->PlanetsDestroyed},
                                                        {starsDestroyedText.get(), s->StarsDestroyed},
                                                        {weaponsFiredText.get(), s->WeaponsFired},
                                                        {shipsDestroyedText.get(), s->ShipsDestroyed},
                                                        {monstersSummonedText.get(), s->MonstersSummoned}};
    // These five counters are shown as bare numbers; time and population have formats of their own
    // above.
    for (auto [text, value] : plain)
        if (text) text->setText(std::to_string(value));
}

std::string UIStatistic::TimeText(std::int32_t t) {
    // Each unit is the whole count minus what the larger units already hold. For 93784 seconds: d
    // = 1, h = 26 - 24 = 2, m = 1563 - 1560 = 3, s = 4, which reads "1d 02:03:04".
    const std::int32_t d = t / 86400, h = t / 3600 - 24 * d, m = t / 60 - 60 * (t / 3600), s = t % 60;
    return fmt::format("{}d {:02}:{:02}:{:02}", d, h, m, s);
}

void UIStatistic::SetTimeText(std::int32_t timePlayed) {
    if (wb::Text* t = timePlayedText.get()) t->setText(TimeText(timePlayed));
}

// Splits the decimal digits into groups of three from the right. 123 gives "123 m", 12345 gives
// "12 b 345 m" and 1234567 gives "1 t 234 b 567 m". From nine digits on, so from 100000000, the
// result is the infinity sign and infinite is set. The grouping expects a value that is not
// negative, because a minus sign would count as a digit.
std::string UIStatistic::PopulationText(std::int32_t p, bool* infinite) {
    const std::string s = std::to_string(p);
    const std::size_t n = s.size();
    if (infinite) *infinite = n >= 9;
    if (n <= 3) return s + " m";
    if (n <= 6) return s.substr(0, n - 3) + " b " + s.substr(n - 3) + " m";
    if (n <= 8) return s.substr(0, n - 6) + " t " + s.substr(n - 6, 3) + " b " + s.substr(n - 3) + " m";
    return "\u221E";
}

void UIStatistic::SetPopulationText(std::int32_t population) {
    wb::Text* t = populationKilledText.get();
    if (!t) return;
    bool infinite = false;
    t->setText(PopulationText(population, &infinite));
    // The single sign gets a font size of its own; grouped digits keep the size the text already
    // has.
    if (infinite) t->fontSize = 45.0f;
}

// ---- The achievements window ----

void UIAchievement::awake() {
    if (UIAchievement* first = instance.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    instance = this;
    // The component sits on the root of all the progress windows, so the whole tree outlives a
    // scene change together with it.
    wb::SceneManager::dontDestroyOnLoad(gameObject());
    if (!audioSource) audioSource = gameObject().getComponent<wb::AudioSource>();
}

void UIAchievement::onEnable() {
    // A later copy must not listen, or each completed achievement would be announced by it as
    // well.
    if (instance.get() != this) return;
    completedToken_ =
        Achievement::onAchievementCompletedE.add([this](Achievement& a) { ShowNotification(a); });
    levelToken_ = Level::onLevelUpdatedE.add([this](Level& l) { UpdateLevelInformation(&l); });
}

void UIAchievement::onDisable() {
    // The tokens are what identifies the two lambdas to their events; without them the handlers
    // could not be taken off again.
    Achievement::onAchievementCompletedE.remove(completedToken_);
    Level::onLevelUpdatedE.remove(levelToken_);
    completedToken_ = levelToken_ = 0;
}

void UIAchievement::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void UIAchievement::start() {
    // A later copy builds no rows.
    if (instance.get() != this) return;
    if (wb::Transform* content = contentPanel.get()) TransformEx::Clear(*content);
    // The old row objects are cleared just above, so the references to them have to go too.
    achievementItems.clear();
    AchievementsController* ac = AchievementsController::controller.get();
    if (ac && contentPanel && uiAchievementItemObj) {
        for (const std::shared_ptr<Achievement>& a : ac->achievements) {
            if (!a) continue;
            // Runs before SetValues, so that the row is filled from the state this call leaves in
            // the achievement.
            a->InitialiseAchievement();
            wb::GameObject* row = uiAchievementItemObj.instantiateUnder(*contentPanel);
            // The template leaves out the item component when its layout is gone; such a row is
            // skipped and not listed.
            UIAchievementItem* item = row ? row->getComponent<UIAchievementItem>() : nullptr;
            if (!item) continue;
            // SetValues paints with these three colours, so they must be copied into the row
            // before it is called.
            item->unlockedColour = unlockedColour;
            item->lockedColour = lockedColour;
            item->secretColour = secretColour;
            item->SetValues(a);
            achievementItems.emplace_back(item);
        }
    }
    // Creating the rows added new placements to the layout, and this callback applies them.
    if (onRowsBuilt) onRowsBuilt();
    LevelController* lc = LevelController::controller.get();
    // UpdateLevelInformation accepts null, which it gets when no level controller exists.
    UpdateLevelInformation(lc ? lc->GetLevel() : nullptr);
}

void UIAchievement::UpdateLevelInformation(Level* level) {
    const std::int32_t current = LevelController::Level();
    // Past the last level no entry matches: the last one shows full.
    LevelController* lc = LevelController::controller.get();
    // The caller's level may not be the current one. If an event brings level 3 while the current
    // level is 4, the entry from GetLevel is shown instead, so caption and bar speak of the same
    // level.
    if (level && level->level != current && lc) level = lc->GetLevel();
    if (!level && lc && !lc->levels.empty() && current > lc->levels.back()->level)
        level = lc->levels.back().get();
    if (wb::Text* t = currentLevelText.get()) t->setText(levelCaption(current));
    // With no level to show, the text reads "0/0".
    const std::int32_t have = level ? level->currentExperience : 0;
    const std::int32_t need = level ? level->completionExperience : 0;
    if (wb::Text* t = experienceText.get()) t->setText(fmt::format("{}/{}", have, need));
    if (wb::Slider* s = experienceSlider.get()) {
        // The lower bound of 1 gives the slider a valid range when need is 0.
        s->maxValue = static_cast<float>(std::max(need, 1));
        s->setValue(static_cast<float>(have), true);
    }
}

void UIAchievement::ShowNotification(Achievement& data) {
    UIAchievementNotification* n = notification.get();
    if (!n) return;
    // The contents are set first, so the panel does not start sliding in with the previous
    // achievement on it.
    n->SetValues(data);
    n->TriggerTransition(true);
}

void UIAchievement::refreshRows() {
    // Rows do not listen to their achievements, so this brings them up to date. Destroyed rows and
    // rows without data are passed over.
    for (auto& item : achievementItems)
        if (UIAchievementItem* i = item.get(); i && i->data) i->SetValues(i->data);
}

void UIAchievement::TriggerTween() {
    LevelController* lc = LevelController::controller.get();
    // Level and rows are refreshed on each press, before the window moves, so it opens with
    // current figures.
    UpdateLevelInformation(lc ? lc->GetLevel() : nullptr);
    refreshRows();
    // One window at a time: the statistics window gives way.
    if (WindowTween* s = statsTween.get(); s && s->CheckOpen() && tween && !tween->CheckOpen())
        s->TriggerTransition(true);
    // The same call opens a closed window and closes an open one, which is why the line above
    // tests both windows before using it on the other.
    if (WindowTween* w = tween.get()) w->TriggerTransition(true);
}

void UIAchievement::TriggerStatsTween() {
    // The mirror of TriggerTween: the achievements window is closed only if the statistics window
    // is about to open.
    if (WindowTween* a = tween.get(); a && a->CheckOpen() && statsTween && !statsTween->CheckOpen())
        a->TriggerTransition(true);
    if (WindowTween* w = statsTween.get()) w->TriggerTransition(true);
    // Read again here because the window's onEnable may have run long before this press.
    if (UIStatistic* s = UIStatistic::instance.get()) s->SetStats();
}

void UIAchievement::PlayButtonSound() {
    if (wb::AudioSource* s = audioSource.get(); s && buttonSound) s->playOneShot(buttonSound);
}

bool UIAchievement::AchievementsOpen() const {
    WindowTween* w = tween.get();
    return w && w->_scaleIn;
}

bool UIAchievement::StatisticsOpen() const {
    WindowTween* w = statsTween.get();
    return w && w->_scaleIn;
}

// ---- Level locks ----

void UIUnlockable::awake() {
    if (!button) button = gameObject().getComponent<wb::Button>();
}

void UIUnlockable::start() {
    // Settles the starting state. The unlocked branch leaves interactable alone, so a button that
    // was disabled for another reason stays disabled.
    if (LevelController::Level() < levelRequiredToUnlock) {
        if (wb::Button* b = button.get()) b->interactable = false;
        if (wb::GameObject* badge = lockBadge.get()) badge->setActive(true);
    } else {
        unlocked = true;
        if (wb::GameObject* badge = lockBadge.get()) badge->setActive(false);
    }
}

void UIUnlockable::onEnable() {
    levelToken_ =
        LevelController::onLevelUpdatedE.add([this](std::int32_t level) { CheckLockStatus(level); });
}

void UIUnlockable::onDisable() {
    LevelController::onLevelUpdatedE.remove(levelToken_);
    levelToken_ = 0;
}

void UIUnlockable::CheckLockStatus(std::int32_t currentLevel) {
    // Unlocking goes one way: a lower level reported later does not lock the button again. Once
    // unlocked, the method no longer touches interactable, so other code can control it.
    if (unlocked || currentLevel < levelRequiredToUnlock) return;
    unlocked = true;
    if (wb::Button* b = button.get()) b->interactable = true;
    if (wb::GameObject* badge = lockBadge.get()) badge->setActive(false);
}

}  // namespace Orvane

// ---- The builder ----

namespace {

using game::ui::kBodySize;
using game::ui::kCaptionSize;
using game::ui::kTitleSize;
using game::ui::MenuKit;
using game::ui::MenuWindow;

// B is the height of the labelled buttons, and G is the gap between two buttons and between two
// rows.
constexpr float B = 96.0f;
constexpr float G = 12.0f;
constexpr float Pad = 24.0f;
constexpr float Title = 56.0f;
constexpr glm::vec2 kAchievementsSize{1000.0f, 960.0f};
// Comes to 1000 - 48 - 8 = 944. At the full window width the scrolling view is 952 wide, which
// leaves 4 free on each side of a row.
constexpr float kRowWidth = 1000.0f - 2 * Pad - 8;
constexpr float kRowHeight = 132.0f;

// A padlock drawn from two rounded shapes: the shackle (a ring) and the body. Returns the body.
wb::Image& padlock(MenuKit& kit, wb::GameObject& parent, float size, const wb::Color& colour) {
    // All parts scale with size. At 60 the shackle is 30 across and raised by 8.4, and the body is
    // 42 by 27.6 and lowered by 9.6, so the body overlaps the lower end of the ring by 10.8.
    wb::GameObject& shackle = kit.node("Shackle", parent, {size * 0.5f, size * 0.5f});
    MenuKit::at(shackle, {0.5f, 0.5f}, {0, size * 0.14f}, {0.5f, 0.5f});
    auto& ring = shackle.addComponent<wb::Image>();
    // The fill is fully transparent, so just the border is drawn. A corner radius of half the side
    // turns the square into a circle.
    ring.color = wb::Color(0, 0, 0, 0);
    ring.cornerRadius = size * 0.25f;
    ring.borderWidth = size * 0.09f;
    ring.borderColor = colour;
    ring.raycastTarget = false;
    wb::GameObject& body = kit.node("Body", parent, {size * 0.7f, size * 0.46f});
    MenuKit::at(body, {0.5f, 0.5f}, {0, -size * 0.16f}, {0.5f, 0.5f});
    auto& img = body.addComponent<wb::Image>();
    img.color = colour;
    img.cornerRadius = size * 0.08f;
    img.raycastTarget = false;
    // Only the body is handed back, so a row that recolours its lock changes the body, while the
    // shackle keeps the colour it was built with.
    return img;
}

void placeIn(MenuKit& kit, wb::GameObject& g, glm::vec2 anchor, glm::vec2 offset) {
    // The place is recorded with the layout instead of being set here, so an object made later
    // needs the layout's Apply to run afterwards.
    kit.layout.placements.push_back({wb::Ref<wb::RectTransform>(wb::rectOf(g)), anchor, offset, offset});
}

// The row template: a slate strip with the accent at its start, the icon or padlock, the title and
// description, the reward and the progress bar at its end.
wb::Template rowTemplate(wb::Ref<HudLayout> layoutRef) {
    // The lambda runs for each row that is made, possibly long after the builder has returned, so
    // it holds a Ref and tests it. If the layout is gone, the row stays bare and start skips it.
    return wb::Template("AchievementRow", [layoutRef](wb::GameObject& g) {
        HudLayout* layout = layoutRef.get();
        if (!layout) return;
        MenuKit kit{g.scene(), *layout};
        g.setLayer(5);
        wb::rectOf(g).sizeDelta = {kRowWidth, kRowHeight};
        auto& panel = g.addComponent<wb::Image>();
        panel.color = game::ui::kButtonColour;
        panel.cornerRadius = 12.0f;
        panel.borderWidth = 1.0f;
        panel.borderColor = game::ui::kHairline;
        // Added before the parts, because the padlock and the progress bar take their first
        // colours from its fields.
        auto& item = g.addComponent<Orvane::UIAchievementItem>();

        wb::GameObject& strip = kit.node("Accent", g, {8, kRowHeight - 24});
        placeIn(kit, strip, {0, 0.5f}, {10, 0});
        auto& stripImage = strip.addComponent<wb::Image>();
        stripImage.cornerRadius = 4;
        stripImage.raycastTarget = false;
        // The item's background is this narrow strip, so SetValues tints the strip and the panel
        // itself keeps its slate colour.
        item.background = wb::Ref<wb::Image>(&stripImage);

        wb::GameObject& iconFrame = kit.node("IconFrame", g, {92, 92});
        placeIn(kit, iconFrame, {0, 0.5f}, {30, 0});
        auto& frameImage = iconFrame.addComponent<wb::Image>();
        frameImage.color = wb::Color::hex(0x0B0F1A, 0.6f);
        frameImage.cornerRadius = 46;
        frameImage.raycastTarget = false;
        // The sprite named here is a placeholder until SetValues applies the achievement's own
        // icon.
        wb::Image& icon = kit.icon(iconFrame, "ach.planet-broken", 12);
        item.achievementIcon = wb::Ref<wb::Image>(&icon);
        wb::GameObject& lock = kit.node("Lock", iconFrame, {0, 0});
        wb::rectOf(lock).setStretch();
        item.lockOverlayImage = wb::Ref<wb::Image>(&padlock(kit, lock, 60, item.lockedColour));
        item.lockOverlay = wb::Ref<wb::GameObject>(&lock);

        const float textX = 30 + 92 + 22, endWidth = 240;
        // What is left between icon and reward: textX is 144, so the width is 944 - 144 - 240 - 40
        // = 520.
        const float textWidth = kRowWidth - textX - endWidth - 40;
        wb::Text& title = kit.text("Title", g, {textWidth, 44}, kTitleSize, game::ui::kTextColour, "", " ");
        // With this component in place, refreshLocale stores the key on it instead of setting the
        // words once. The description below has one for the same reason.
        title.gameObject().addComponent<Orvane::UILocalisedText>();
        placeIn(kit, title.gameObject(), {0, 1}, {textX, -14});
        kit.alignStart(title);
        item.titleText = wb::Ref<wb::Text>(&title);
        wb::Text& desc =
            kit.text("Description", g, {textWidth, 60}, kBodySize, game::ui::kIconColour, "", " ");
        desc.gameObject().addComponent<Orvane::UILocalisedText>();
        desc.verticalAlignment = wb::TextVerticalAlign::Top;
        placeIn(kit, desc.gameObject(), {0, 0}, {textX, 12});
        kit.alignStart(desc);
        item.descriptionText = wb::Ref<wb::Text>(&desc);

        wb::Text& reward =
            kit.text("Reward", g, {endWidth, 36}, kBodySize, game::ui::kSelectedButtonColour, "", "0 XP");
        placeIn(kit, reward.gameObject(), {1, 1}, {-24, -16});
        kit.alignEnd(reward);
        item.rewardedText = wb::Ref<wb::Text>(&reward);
        wb::Slider& bar = kit.bar("Progress", g, {endWidth, 14}, item.unlockedColour);
        placeIn(kit, bar.gameObject(), {1, 0}, {-24, 52});
        item.progressSlider = wb::Ref<wb::Slider>(&bar);
        // The state colour of a row goes to the fill of the progress bar.
        item.achievementColour = wb::Ref<wb::Image>(bar.fillRect->gameObject().getComponent<wb::Image>());
        wb::Text& progress =
            kit.text("ProgressText", g, {endWidth, 34}, kCaptionSize, game::ui::kTextColour, "", "0/1");
        placeIn(kit, progress.gameObject(), {1, 0}, {-24, 12});
        kit.alignEnd(progress);
        item.progressSliderText = wb::Ref<wb::Text>(&progress);
    });
}

// A label and its value on one line of a window, label at the start and value at the end.
wb::Text& statLine(MenuKit& kit, wb::GameObject& body, const char* key, float y, float width,
                   const wb::Color& colour, std::vector<wb::GameObject*>& elements) {
    // Label, gap and value fill the line exactly: for a width of 712 that is 427.2 + 16 + 268.8.
    // The 16 taken from the value is the gap passed to row.
    wb::Text& label = kit.text("Label", body, {width * 0.6f, 52}, kBodySize, game::ui::kTextColour, key);
    wb::Text& value = kit.text("Value", body, {width * 0.4f - 16, 52}, kTitleSize, colour, "", "0");
    value.autoSize = true;
    kit.alignStart(label);
    kit.alignEnd(value);
    kit.row({&label.gameObject(), &value.gameObject()}, y, 16);
    // Both texts are reported to the caller, which passes the full list to closeContents at the
    // end.
    elements.push_back(&label.gameObject());
    elements.push_back(&value.gameObject());
    return value;
}

}  // namespace

void BuildProgressWindows(wb::Scene& scene) {
    // The windows survive scene changes, so a later scene that calls this again must not build a
    // second set.
    if (Orvane::UIAchievement::instance) return;
    auto click = wb::AudioClip::load("sounds/ui_click");
    auto back = wb::AudioClip::load("sounds/ui_back");

    wb::GameObject& root = scene.createObject("ProgressWindows");
    root.setLayer(5);
    auto& canvas = root.addComponent<wb::Canvas>();
    canvas.sortingOrder = 30;
    // Added ahead of UIAchievement, whose awake looks for an audio source on the same object.
    root.addComponent<wb::AudioSource>();
    auto& layout = root.addComponent<HudLayout>();
    layout.canvas = wb::Ref<wb::Canvas>(&canvas);
    MenuKit kit{scene, layout};
    auto& ua = root.addComponent<Orvane::UIAchievement>();
    ua.buttonSound = click;
    wb::GameObject& safe = kit.node("Safe", root, {0, 0});
    safe.addComponent<wb::SafeArea>();
    // The button callbacks capture raw pointers to components of root. The buttons are placed
    // below root, so both belong to the same tree.
    Orvane::UIAchievement* uaPtr = &ua;
    auto& scrim = root.addComponent<game::ui::WindowScrim>();
    game::ui::WindowScrim* scrimPtr = &scrim;
    // A press on the veil closes whatever is listed in scrim.windows, so each window built below
    // has to be added to that list.
    scrim.veil = wb::Ref<wb::GameObject>(&kit.veil(safe, [scrimPtr] { scrimPtr->CloseAll(); }));
    // Makes a click handler that plays one clip. The handler shares ownership of the clip and
    // looks the audio source up at the moment of the press.
    auto press = [uaPtr](std::shared_ptr<const wb::AudioClip> sound) {
        return [uaPtr, sound] {
            if (wb::AudioSource* s = uaPtr->audioSource.get(); s && sound) s->playOneShot(sound);
        };
    };

    // ---- The achievements window ----
    {
        MenuWindow w = kit.window("Achievements", safe, kAchievementsSize);
        ua.tween = wb::Ref<WindowTween>(w.tween);
        scrim.windows.emplace_back(w.tween);
        const glm::vec2 size = w.size;
        std::vector<wb::GameObject*> elements;
        wb::Text& title = kit.text("Title", *w.body, {size.x - 2 * Pad, Title}, kTitleSize * 1.3f,
                                   game::ui::kTextColour, "ACHIEVEMENTS");
        MenuKit::at(title.gameObject(), {0.5f, 1}, {0, -Pad}, {0.5f, 1});
        elements.push_back(&title.gameObject());
        // The level: caption at the start, experience at the end, the bar under both.
        const float levelY = size.y * 0.5f - Pad - Title - 24;
        wb::Text& level = kit.text("Level", *w.body, {(size.x - 2 * Pad) * 0.5f, 44}, kTitleSize,
                                   game::ui::kTextColour, "", "Level 1");
        wb::Text& xp = kit.text("Experience", *w.body, {(size.x - 2 * Pad) * 0.5f - 16, 44}, kBodySize,
                                game::ui::kIconColour, "", "0/0");
        kit.alignStart(level);
        kit.alignEnd(xp);
        // Heights are measured from the centre of the window. At a height of 960, levelY is 480 -
        // 24 - 56 - 24 = 376, and the bar lies 38 lower at 338.
        kit.row({&level.gameObject(), &xp.gameObject()}, levelY, 16);
        ua.currentLevelText = wb::Ref<wb::Text>(&level);
        ua.experienceText = wb::Ref<wb::Text>(&xp);
        wb::Slider& xpBar =
            kit.bar("ExperienceBar", *w.body, {size.x - 2 * Pad, 18}, game::ui::kSelectedButtonColour);
        MenuKit::at(xpBar.gameObject(), {0.5f, 0.5f}, {0, levelY - 38}, {0.5f, 0.5f});
        ua.experienceSlider = wb::Ref<wb::Slider>(&xpBar);
        elements.insert(elements.end(), {&level.gameObject(), &xp.gameObject(), &xpBar.gameObject()});

        // The rows scroll between the level and the buttons.
        const float top = Pad + Title + 24 + 38 + 9 + 20;
        const float bottom = Pad + B + G;
        // At a window height of 960, top is 171 and bottom is 132, so the view is 657 high. The
        // bar's lower edge is 151 from the window's top, which leaves 20 above the first row.
        wb::GameObject& view = kit.node("Rows", *w.body, {size.x - 2 * Pad, size.y - top - bottom});
        MenuKit::at(view, {0.5f, 1}, {0, -top}, {0.5f, 1});
        auto& viewImage = view.addComponent<wb::Image>();
        viewImage.color = wb::Color(0, 0, 0, 0.001f);
        view.addComponent<wb::Mask>();
        auto& scroll = view.addComponent<wb::ScrollRect>();
        wb::GameObject& content = kit.node("Content", view, {kRowWidth, 0});
        MenuKit::at(content, {0.5f, 1}, {0, 0}, {0.5f, 1});
        auto& list = content.addComponent<wb::LayoutGroup>();
        list.vertical = true;
        list.spacing = G;
        // The content starts with a height of 0, and the layout group fits it to its rows.
        list.fitContent = true;
        scroll.content = wb::Ref<wb::RectTransform>(wb::rectOf(content));
        ua.scrollRect = wb::Ref<wb::ScrollRect>(&scroll);
        ua.contentPanel = wb::Ref<wb::Transform>(content.transform());
        // Only the recipe is stored here; the rows are made from it in UIAchievement::start.
        ua.uiAchievementItemObj = rowTemplate(wb::Ref<HudLayout>(&layout));
        HudLayout* layoutPtr = &layout;
        ua.onRowsBuilt = [layoutPtr] { layoutPtr->Apply(); };
        elements.push_back(&view);

        WindowTween* tw = w.tween;
        // The two buttons share the inner width: at 1000 each is (952 - 12) / 2 = 470 wide, and
        // with the gap they fill 952.
        wb::Button& stats =
            kit.labelButton("Statistics", *w.body, {(size.x - 2 * Pad - G) * 0.5f, B}, "hud.statistics",
                            "STATISTICS", "achievements.statistics", [uaPtr] { uaPtr->TriggerStatsTween(); });
        // The sound is a second handler beside the button's action, so changing one leaves the
        // other alone.
        stats.onClick.add(press(click));
        wb::Button& close =
            kit.labelButton("Close", *w.body, {(size.x - 2 * Pad - G) * 0.5f, B}, "hud.close", "CLOSE",
                            "achievements.close", [tw] { tw->TriggerTransition(true); });
        close.onClick.add(press(back));
        // The height is the centre of the button row: at 960 it is -480 + 24 + 48 = -408, which
        // puts the lower edge 24 above the window's border.
        kit.row({&stats.gameObject(), &close.gameObject()}, -size.y * 0.5f + Pad + B * 0.5f, G);
        elements.insert(elements.end(), {&stats.gameObject(), &close.gameObject()});
        // Comes last in the block, when the list holds all elements of the window.
        MenuKit::closeContents(w, elements);
    }

    // ---- The statistics window ----
    {
        const float line = 60.0f;
        // The height adds up to 24 + 56 + 12 + 420 + 12 + 96 + 24 = 644. The 7 is the number of
        // calls to next below; another line needs a larger factor here.
        const glm::vec2 size(760, Pad + Title + 12 + 7 * line + G + B + Pad);
        MenuWindow w = kit.window("Statistics", safe, size);
        ua.statsTween = wb::Ref<WindowTween>(w.tween);
        scrim.windows.emplace_back(w.tween);
        // Placed on the window's root, so its event subscription follows the enabled state of that
        // object.
        auto& stat = w.root->addComponent<Orvane::UIStatistic>();
        std::vector<wb::GameObject*> elements;
        wb::Text& title = kit.text("Title", *w.body, {size.x - 2 * Pad, Title}, kTitleSize * 1.3f,
                                   game::ui::kTextColour, "STATISTICS");
        MenuKit::at(title.gameObject(), {0.5f, 1}, {0, -Pad}, {0.5f, 1});
        elements.push_back(&title.gameObject());
        const float width = size.x - 2 * Pad;
        // The centre of the first line. At a height of 644 it is 322 - 24 - 56 - 12 - 30 = 200,
        // and the seventh line ends up at -160.
        float y = size.y * 0.5f - Pad - Title - 12 - line * 0.5f;
        // Each call adds one line and moves y down by 60, so the order of the calls below is the
        // order on screen.
        auto next = [&](const char* key, const wb::Color& colour) {
            wb::Text& t = statLine(kit, *w.body, key, y, width, colour, elements);
            y -= line;
            return wb::Ref<wb::Text>(&t);
        };
        stat.timePlayedText = next("STAT_TIME_PLAYED", game::ui::kTextColour);
        stat.populationKilledText = next("STAT_POPULATION_KILLED", game::ui::kKilledColour);
        stat.planetsDestroyedText = next("STAT_PLANETS_DESTROYED", game::ui::kTextColour);
        stat.starsDestroyedText = next("STAT_STARS_DESTROYED", game::ui::kTextColour);
        stat.weaponsFiredText = next("STAT_WEAPONS_FIRED", game::ui::kTextColour);
        stat.shipsDestroyedText = next("STAT_SHIPS_DESTROYED", game::ui::kTextColour);
        stat.monstersSummonedText = next("STAT_MONSTERS_SUMMONED", game::ui::kTextColour);
        WindowTween* tw = w.tween;
        wb::Button& close = kit.labelButton("Close", *w.body, {width, B}, "hud.close", "CLOSE",
                                            "statistics.close", [tw] { tw->TriggerTransition(true); });
        close.onClick.add(press(back));
        MenuKit::at(close.gameObject(), {0.5f, 0}, {0, Pad}, {0.5f, 0});
        elements.push_back(&close.gameObject());
        MenuKit::closeContents(w, elements);
    }

    // ---- The notification ----
    {
        // Hangs directly under root and is not in scrim.windows, so closing all windows leaves a
        // notification alone.
        wb::GameObject& n = kit.panel("Notification", root, {780, 128});
        n.getComponent<wb::Image>()->raycastTarget = false;
        auto& note = n.addComponent<Orvane::UIAchievementNotification>();
        // place needs the canvas for its scale factor; without one it would treat screen pixels as
        // canvas units.
        note.canvas = wb::Ref<wb::Canvas>(&canvas);
        wb::GameObject& iconFrame = kit.node("IconFrame", n, {96, 96});
        placeIn(kit, iconFrame, {0, 0.5f}, {16, 0});
        auto& frame = iconFrame.addComponent<wb::Image>();
        frame.color = game::ui::kSelectedButtonColour;
        frame.cornerRadius = 48;
        frame.raycastTarget = false;
        wb::Image& icon = kit.icon(iconFrame, "ach.planet-broken", 14);
        icon.color = game::ui::kSelectedIconColour;
        note.icon = wb::Ref<wb::Image>(&icon);
        wb::Text& caption = kit.text("Caption", n, {620, 36}, kCaptionSize, game::ui::kSelectedButtonColour,
                                     "ACHIEVEMENT_UNLOCKED");
        // The text starts behind the icon: 16 of margin, 96 of frame and 24 of space make 136.
        placeIn(kit, caption.gameObject(), {0, 1}, {136, -16});
        kit.alignStart(caption);
        wb::Text& text = kit.text("Title", n, {620, 60}, kTitleSize, game::ui::kTextColour, "", " ");
        auto& locale = text.gameObject().addComponent<Orvane::UILocalisedText>();
        placeIn(kit, text.gameObject(), {0, 0}, {136, 14});
        kit.alignStart(text);
        note.titleText = wb::Ref<wb::Text>(&text);
        // SetValues changes the words through this component, so the blank text is replaced with
        // the first achievement shown.
        note.titleLocale = wb::Ref<Orvane::UILocalisedText>(&locale);
        // Until this is set, ShowNotification returns without showing anything.
        ua.notification = wb::Ref<Orvane::UIAchievementNotification>(&note);
    }
}

// Covers a button with a dark veil, a padlock and the required level, and adds the component that
// decides whether the lock applies. The badge is built visible; UIUnlockable::start switches it
// off if the level has already been reached.
wb::GameObject& AddLevelLock(wb::Scene& scene, wb::Button& button, std::int32_t level) {
    wb::GameObject& g = button.gameObject();
    wb::GameObject& badge = scene.createObject("LevelLock", &g.transform());
    badge.setLayer(5);
    wb::rectOf(badge).setStretch();
    auto& veil = badge.addComponent<wb::Image>();
    veil.color = wb::Color::hex(0x0B0F1A, 0.72f);
    veil.cornerRadius = game::ui::kCornerRadius;
    veil.raycastTarget = false;
    wb::GameObject& shackle = scene.createObject("Shackle", &badge.transform());
    wb::RectTransform& sr = wb::rectOf(shackle);
    sr.sizeDelta = {26, 26};
    // Equal anchors and pivot in the middle make the offset count from the badge's centre.
    sr.anchorMin = sr.anchorMax = sr.pivot = {0.5f, 0.5f};
    sr.anchoredPosition = {0, 18};
    auto& ring = shackle.addComponent<wb::Image>();
    ring.color = wb::Color(0, 0, 0, 0);
    ring.cornerRadius = 13;
    ring.borderWidth = 5;
    ring.borderColor = game::ui::kIconColour;
    ring.raycastTarget = false;
    wb::GameObject& body = scene.createObject("Body", &badge.transform());
    wb::RectTransform& br = wb::rectOf(body);
    br.sizeDelta = {36, 24};
    br.anchorMin = br.anchorMax = br.pivot = {0.5f, 0.5f};
    // The body covers heights -8 to 16 and the ring 5 to 31, so they overlap by 11 and read as one
    // padlock.
    br.anchoredPosition = {0, 4};
    auto& bodyImage = body.addComponent<wb::Image>();
    bodyImage.color = game::ui::kIconColour;
    bodyImage.cornerRadius = 4;
    bodyImage.raycastTarget = false;
    wb::GameObject& caption = scene.createObject("Caption", &badge.transform());
    wb::RectTransform& cr = wb::rectOf(caption);
    cr.sizeDelta = {92, 28};
    cr.anchorMin = cr.anchorMax = cr.pivot = {0.5f, 0.0f};
    cr.anchoredPosition = {0, 6};
    auto& text = caption.addComponent<wb::Text>();
    text.fontSize = kCaptionSize;
    // The text may shrink to size 10, so that a longer translation of the word can fit the width
    // of 92.
    text.autoSize = true;
    text.minSize = 10;
    text.color = game::ui::kTextColour;
    text.text = game::ui::Localised("LEVEL", "Level") + " " + std::to_string(level);
    // Sits on the button and not on the badge, because the badge is switched off on unlocking
    // while the listener belongs to the button.
    auto& unlockable = g.addComponent<Orvane::UIUnlockable>();
    unlockable.levelRequiredToUnlock = level;
    unlockable.button = wb::Ref<wb::Button>(&button);
    unlockable.lockBadge = wb::Ref<wb::GameObject>(&badge);
    return badge;
}

// Registers read-only views of the windows. Each probe looks its component up when it is asked, so
// registering may come before the windows are built; until then the answer is null.
void RegisterProgressWindowProbes() {
    using wb::Probes;
    Probes::add("progress.windows", []() -> nlohmann::json {
        Orvane::UIAchievement* ua = Orvane::UIAchievement::instance.get();
        if (!ua) return nullptr;
        return {{"achievements", ua->AchievementsOpen()}, {"statistics", ua->StatisticsOpen()}};
    });
    Probes::add("progress.notification", []() -> nlohmann::json {
        Orvane::UIAchievement* ua = Orvane::UIAchievement::instance.get();
        Orvane::UIAchievementNotification* n = ua ? ua->notification.get() : nullptr;
        if (!n) return nullptr;
        const wb::Text* t = n->titleText.get();
        // An empty shownUid means nothing has been shown yet and is reported as null. The height
        // is in screen pixels, as position is.
        return {{"state", Orvane::UIAchievementNotification::StateName(n->state)},
                {"achievement", n->shownUid.empty() ? nlohmann::json(nullptr) : nlohmann::json(n->shownUid)},
                {"shown", n->shownCount},
                {"history", n->shownHistory},
                {"height", n->position.y},
                {"text", t ? t->text : std::string()}};
    });
    Probes::add("progress.rows", []() -> nlohmann::json {
        Orvane::UIAchievement* ua = Orvane::UIAchievement::instance.get();
        if (!ua) return nullptr;
        nlohmann::json rows = nlohmann::json::array();
        for (auto& r : ua->achievementItems) {
            Orvane::UIAchievementItem* item = r.get();
            // Rows switched off themselves are left out, which covers secrets not yet unlocked.
            // The test reads the row's own flag, not the state of the window around it.
            if (!item || !item->data || !item->gameObject().activeSelf()) continue;
            const wb::Text* p = item->progressSliderText.get();
            rows.push_back({{"uid", item->data->uid}, {"progress", p ? p->text : std::string()}});
        }
        return rows;
    });
    Probes::add("progress.statistics", []() -> nlohmann::json {
        Orvane::UIStatistic* s = Orvane::UIStatistic::instance.get();
        if (!s) return nullptr;
        // A text that does not exist is reported as an empty string, so the record has the same
        // members each time.
        auto text = [](const wb::Ref<wb::Text>& t) { return t ? t->text : std::string(); };
        return {{"timePlayed", text(s->timePlayedText)},
                {"populationKilled", text(s->populationKilledText)},
                {"planetsDestroyed", text(s->planetsDestroyedText)},
                {"starsDestroyed", text(s->starsDestroyedText)},
                {"weaponsFired", text(s->weaponsFiredText)},
                {"shipsDestroyed", text(s->shipsDestroyedText)},
                {"monstersSummoned", text(s->monstersSummonedText)}};
    });
    Probes::add("progress.levelText", []() -> nlohmann::json {
        Orvane::UIAchievement* ua = Orvane::UIAchievement::instance.get();
        if (!ua || !ua->currentLevelText || !ua->experienceText) return nullptr;
        // Yields a list of two strings, the level caption first and the experience second.
        return {ua->currentLevelText->text, ua->experienceText->text};
    });
}
