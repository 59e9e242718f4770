// The planet HUD's rules: the population text table, the layouts and their real-time fades, leaving
// the crosshair layout, the customisation button for weapons that cannot be customised, the weapon
// menus' queue, panels returning the game to normal speed, the layout on every screen shape and
// text direction, and the failed-save banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SaveNotice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/control/InputController.h"
#include "game/core/GameController.h"
#include "game/core/MasterController.h"
#include "game/ui/HudLayout.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/PopulationText.h"
#include "game/ui/SaveFailureNotice.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UI.h"
#include "game/ui/UIPlanet.h"
#include "game/ui/UIWeaponMenu.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// One tick is a sixtieth of a second, so the frame counts below turn directly into times: 30
// frames are half a second and 60 are one second.
constexpr float kFrame = 1.0f / 60.0f;

// The table fixes the format: the leading group is not padded, later groups are padded to three
// digits, and a minus sign stands before the first group. 1234567 splits into 1, 234 and 567. A
// value that needs a tenth digit gives "0 m", and so does the smallest 32-bit integer, whose
// negation would not fit in the type.
TEST(PopulationTextTest, GroupsOfThreeDigitsWithTheirUnits) {
    const struct {
        std::int32_t population;
        const char* text;
    } cases[] = {
        {0, "0 m"},
        {999, "999 m"},
        {1000, "1 b 000 m"},
        {7800, "7 b 800 m"},
        {999999, "999 b 999 m"},
        {1234567, "1 t 234 b 567 m"},
        {100000000, "100 t 000 b 000 m"},
        {999999999, "999 t 999 b 999 m"},
        {1234567890, "0 m"},
        {-5, "-5 m"},
        {-1000, "-1 b 000 m"},
        {std::numeric_limits<std::int32_t>::min(), "0 m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIPlanet::PopulationText(c.population), c.text) << c.population;
}

// Builds one scene with the whole HUD on a single canvas: the layouts, the panels and the weapon
// menus, beside the master, game and weapon controllers they work with. The builder stores raw
// pointers in the fixture, and these hold only while that scene lives.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        // These statics outlive a scene, so they are cleared before a new one is built; a count or
        // panel index left by an earlier test would otherwise be the starting state of this one.
        MasterController::Control.reset();
        InputController::_openUIs = 0;
        HudPanelIndex::_panelIndex = 0;
        wb::SceneManager::registerScene("hud", [this](wb::Scene& s) {
            s.createObject("Master").addComponent<MasterController>();
            game = &s.createObject("Game").addComponent<GameController>();
            wb::GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<wb::Canvas>();
            // Each group gets an image, a button and a CanvasGroup. The CanvasGroup is returned
            // because its alpha and raycast flags are what the layout tests read.
            auto group = [&](const char* name) {
                wb::GameObject& g = s.createObject(name, &canvas.transform());
                g.addComponent<wb::Image>();
                g.addComponent<wb::Button>();
                return &g.addComponent<wb::CanvasGroup>();
            };
            hud = &canvas.addComponent<UIPlanet>();
            // These two groups fade out together for the crosshair layout. The hide and shoot
            // buttons are held apart from them because each leaves play in a different layout.
            hud->_objectsToFade = {wb::Ref<wb::CanvasGroup>(group("Weapons")),
                                   wb::Ref<wb::CanvasGroup>(group("Speed"))};
            hud->_uiHideButton = group("Hide");
            hud->_uiShootButton = group("Shoot");
            hud->_shootUI = group("ShootControls");
            // The shoot controls belong to the crosshair layout only, so in the default layout
            // they start transparent and deaf to input.
            hud->_shootUI->alpha = 0;
            hud->_shootUI->interactable = hud->_shootUI->blocksRaycasts = false;
            ui = &canvas.addComponent<UI>();
            slowIcon = &s.createObject("SlowIcon", &canvas.transform()).addComponent<wb::Image>();
            ui->_slowMo = slowIcon;
            menus = &canvas.addComponent<UIWeaponMenu>();
            // The order gives the indices used by menu(): 0 is "beams" and 1 is "missiles". The
            // same string is stored in the menu entry and is what OpenMenuName is expected to
            // return.
            for (const char* name : {"beams", "missiles"}) {
                wb::GameObject& button = s.createObject(name, &canvas.transform());
                auto& image = button.addComponent<wb::Image>();
                s.createObject("Icon", &button.transform()).addComponent<wb::Image>();
                wb::GameObject& menu = s.createObject("Menu", &button.transform());
                auto& tween = menu.addComponent<ScaleTween>();
                for (int i = 0; i < 3; ++i) {
                    wb::GameObject& e = s.createObject("Item", &menu.transform());
                    e.addComponent<wb::Image>();
                    // The items start inactive, matching a closed menu.
                    e.setActive(false);
                    tween._objectsToTween.emplace_back(&e.transform());
                }
                menus->_menus.push_back({name, wb::Ref<TweenBase>(&tween), wb::Ref<wb::Image>(&image)});
            }
            customise = &s.createObject("Customise", &canvas.transform());
            // This button is hidden by a scale of zero and not by its active flag, so the tests
            // look at its scale.
            customise->transform().setLocalScale(glm::vec3(0.0f));
            menus->_weaponCustomisation = customise;
            weapons = &s.createObject("Weapons").addComponent<WeaponController>();
            // Weapons and their buttons are added in step, so index 0 is the customisable Laser in
            // both lists and index 1 the Railgun, whose type is Disabled. A weapon added to one
            // list only would break the pairing that weaponButton relies on.
            for (auto type : {WeaponCustomisationType::Beam, WeaponCustomisationType::Disabled}) {
                wb::GameObject& w = s.createObject("Weapon", &weapons->transform());
                auto& weapon = w.addComponent<WeaponBase>();
                weapon._weaponCustomisationType = type;
                WeaponList rec;
                rec._weaponObject = &weapon;
                rec.name = type == WeaponCustomisationType::Beam ? "Laser" : "Railgun";
                weapons->_weapons.push_back(rec);
                auto& button = s.createObject(rec.name, &canvas.transform()).addComponent<wb::Image>();
                s.createObject("Icon", &button.transform()).addComponent<wb::Image>();
                menus->_weaponButtons.emplace_back(&button);
            }
        });
        ASSERT_TRUE(wb::SceneManager::loadSceneNow("hud"));
        frames(1);
    }
    void TearDown() override {
        // The crosshair test puts an object from its scene into this static slot, so it is emptied
        // before the scene manager is reset.
        PlayerFighterSlot::fighter.reset();
        WeaponController::ResetStatics();
        HudPanelIndex::_panelIndex = 0;
        wb::SceneManager::reset();
        InputController::_openUIs = 0;
        wb::Time::reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(kFrame);
    }
    UIPlanet::UILayout layout() const { return hud->_currentLayout; }
    // The index is not checked, so only 0 and 1 are valid here; the same goes for weaponButton.
    TweenBase* menu(int i) const { return menus->_menus[static_cast<std::size_t>(i)].tween.get(); }
    wb::Image* weaponButton(int i) const { return menus->_weaponButtons[static_cast<std::size_t>(i)].get(); }

    GameController* game = nullptr;
    UIPlanet* hud = nullptr;
    UI* ui = nullptr;
    UIWeaponMenu* menus = nullptr;
    WeaponController* weapons = nullptr;
    wb::Image* slowIcon = nullptr;
    wb::GameObject* customise = nullptr;
};

}  // namespace

// SetLayout(1) switches between the default and crosshair layouts. The target changes at once, but
// the current layout and the game type follow only when the fade ends. The checks fall at 26
// frames (0.43 s), still fading, and 32 frames (0.53 s), done.
TEST_F(HudTest, TheShootLayoutTakesHalfASecondAndASecondPressMeanwhileIsIgnored) {
    hud->SetLayout(1);
    frames(1);
    EXPECT_FALSE(hud->_uiHideButton->blocksRaycasts) << "the hide button stops taking input at once";
    frames(5);
    // This press comes at frame 6. Had it restarted the fade, the end would move to about frame 36
    // and the check at frame 32 would fail; had it reversed the fade, the target would be the
    // default layout.
    hud->SetLayout(1);  // during the fade: ignored
    EXPECT_EQ(hud->_targetLayout, UIPlanet::UILayout::Crosshair);
    frames(20);
    EXPECT_EQ(layout(), UIPlanet::UILayout::Default) << "still fading at 0.43 s";
    EXPECT_GT(hud->_shootUI->alpha, 0.0f);
    frames(6);
    EXPECT_EQ(layout(), UIPlanet::UILayout::Crosshair);
    EXPECT_EQ(game->_gameType, GameController::GameType::Shoot);
    EXPECT_FLOAT_EQ(hud->_shootUI->alpha, 1.0f);
    EXPECT_TRUE(hud->_shootUI->blocksRaycasts);
    for (auto& g : hud->_objectsToFade) {
        EXPECT_FLOAT_EQ(g->alpha, 0.0f);
        EXPECT_FALSE(g->blocksRaycasts);
    }

    // Hide and crosshair never follow each other directly: the hide button is out of play.
    hud->SetLayout(1);
    // Half a second is exactly 30 frames; the extra frame keeps rounding in the summed frame times
    // from deciding the result.
    frames(31);
    EXPECT_EQ(layout(), UIPlanet::UILayout::Default);
    EXPECT_EQ(game->_gameType, GameController::GameType::Planet);
    EXPECT_TRUE(hud->_uiHideButton->blocksRaycasts);
    EXPECT_FLOAT_EQ(hud->_uiHideButton->alpha, 1.0f);
    EXPECT_FALSE(hud->_shootUI->blocksRaycasts);

    // From the default layout, 0 leads to Hide. The shoot button then stops taking input, just as
    // the hide button did in the crosshair layout.
    hud->SetLayout(0);
    frames(31);
    EXPECT_EQ(layout(), UIPlanet::UILayout::Hide);
    EXPECT_EQ(game->_gameType, GameController::GameType::Planet) << "hiding keeps the game type";
    EXPECT_FALSE(hud->_uiShootButton->blocksRaycasts);
}

// A fade measured in game time would fail at each of these speeds: at 0.1 it would need 300
// frames, at 0 it would never end, and at 25 it would be over in two.
TEST_F(HudTest, LayoutFadesRunInRealTimeAtEveryGameSpeed) {
    for (float scale : {0.1f, 0.0f, 25.0f}) {
        wb::Time::setTimeScale(scale);
        // Each pass switches the layout again, to Hide, back to Default and to Hide, so the checks
        // compare with the target and not with a fixed layout.
        hud->SetLayout(0);
        // 29 frames are 0.48 s, just short of the end, and two more make 0.52 s, just past it.
        frames(29);
        EXPECT_NE(layout(), hud->_targetLayout) << "time scale " << scale;
        frames(2);
        EXPECT_EQ(layout(), hud->_targetLayout) << "time scale " << scale;
    }
}

TEST_F(HudTest, LeavingTheCrosshairLayoutDestroysTheFighterBeforeTheHudFadesBack) {
    hud->SetLayout(1);
    frames(31);
    ASSERT_EQ(layout(), UIPlanet::UILayout::Crosshair);
    // A bare object is enough, since the slot refers to a GameObject and the test only asks
    // whether it still exists.
    wb::GameObject& fighter = hud->scene().createObject("PlayerFighter");
    PlayerFighterSlot::fighter = &fighter;
    hud->SetLayout(1);
    // Two frames are 0.03 s, far from the end of the fade, so the fighter must go at its start and
    // not when the layout changes.
    frames(2);
    EXPECT_FALSE(PlayerFighterSlot::fighter) << "gone on the transition's first frame";
    EXPECT_EQ(layout(), UIPlanet::UILayout::Crosshair) << "while the HUD is still fading back";
}

TEST_F(HudTest, AWeaponThatCannotBeCustomisedHidesTheCustomisationButton) {
    // The exact comparison with 1 works because no frame runs between a selection and its check:
    // the button has to switch at once, without a scale animation.
    auto shown = [&] { return customise->transform().localScale().x == 1.0f; };
    // The weapon controller is told first and the menu second, in this order for each press, since
    // the menu call is given only the button's image and not the weapon.
    weapons->SetSelectedWeapon(weapons->_weapons[0]._weaponObject.get());
    menus->SelectedWeaponIcon(weaponButton(0));
    EXPECT_TRUE(shown()) << "a beam weapon has a window";

    weapons->SetSelectedWeapon(weapons->_weapons[1]._weaponObject.get());
    menus->SelectedWeaponIcon(weaponButton(1));
    EXPECT_FALSE(shown()) << "Disabled";
    EXPECT_EQ(menus->_currentWeaponImage.get(), weaponButton(1));

    // Pressing the highlighted weapon again clears the selection and the highlight.
    weapons->SetSelectedWeapon(weapons->_weapons[1]._weaponObject.get());
    // Selecting the weapon that is already selected clears the selection, so by this call there is
    // no weapon left to highlight or customise.
    menus->SelectedWeaponIcon(weaponButton(1));
    EXPECT_FALSE(menus->_currentWeaponImage);
    EXPECT_FALSE(shown());
}

// Only the weapon controller is told here; SelectedWeaponIcon is not called. The menu must notice
// the change by itself within one frame, both when a weapon is selected and when the same weapon
// is selected again and so cleared.
TEST_F(HudTest, TheHighlightFollowsASelectionMadeElsewhere) {
    weapons->SetSelectedWeapon(weapons->_weapons[0]._weaponObject.get());  // a key, not a button
    frames(1);
    EXPECT_EQ(menus->_currentWeaponImage.get(), weaponButton(0));
    EXPECT_EQ(weaponButton(0)->color, MasterController::Control->_selectedColour);
    EXPECT_TRUE(customise->transform().localScale().x == 1.0f);
    weapons->SetSelectedWeapon(weapons->_weapons[0]._weaponObject.get());
    frames(1);
    EXPECT_FALSE(menus->_currentWeaponImage);
    EXPECT_EQ(weaponButton(0)->color, MasterController::Control->_defaultColour);
}

// The second press arrives while menu 0 is still opening, so menu 1 waits in _nextTween. Within
// the next 60 frames menu 0 has to finish opening and close, and menu 1 has to open and leave the
// queue empty.
TEST_F(HudTest, AMenuPressedWhileAnotherAnimatesOpensOnceThatOneIsIdle) {
    menus->ShowWeaponMenu(menu(0));
    EXPECT_FALSE(menu(0)->CheckIdle()) << "opening";
    menus->ShowWeaponMenu(menu(1));
    EXPECT_EQ(menus->_nextTween.get(), menu(1)) << "queued";
    EXPECT_FALSE(menu(1)->CheckOpen());
    frames(60);
    EXPECT_TRUE(menu(1)->CheckOpen());
    EXPECT_FALSE(menu(0)->CheckOpen()) << "at most one menu is open";
    EXPECT_FALSE(menus->_nextTween);
    EXPECT_EQ(menus->OpenMenuName(), "missiles");
    EXPECT_EQ(menus->_menus[1].button->color, MasterController::Control->_selectedColour);
    EXPECT_EQ(menus->_menus[0].button->color, MasterController::Control->_defaultColour);

    // Queuing the current menu clears the queue; pressing the open menu's button only closes it.
    menus->ShowWeaponMenu(menu(1));
    // If the open menu were queued behind its own closing, it would open again as soon as it
    // became idle.
    EXPECT_FALSE(menus->_nextTween);
    frames(60);
    EXPECT_EQ(menus->OpenMenuName(), "none");
    EXPECT_TRUE(menu(1)->CheckIdle());
}

TEST_F(HudTest, OpeningAPanelInSlowMotionReturnsToNormalSpeed) {
    // The icon's colour is compared exactly, so these are built from the same kind of byte
    // fractions instead of rounded decimals.
    const wb::Color normal(227 / 255.0f, 244 / 255.0f, 255 / 255.0f, 1.0f);
    const wb::Color slow(255 / 255.0f, 155 / 255.0f, 112 / 255.0f, 1.0f);
    // None is among the cases because closing the panels must restore the speed as well as opening
    // one.
    for (int panel : {UI::Planets, UI::None, UI::Menu}) {
        // Every pass slows the game down again, so each panel is tested from slow motion and not
        // from the normal speed the pass before left behind.
        game->SetSpeed(0.25f);
        frames(1);
        EXPECT_EQ(slowIcon->color, slow);
        ui->SetPanel(panel);
        // No frame runs after SetPanel, so the time scale, pitch, icon and shared panel index must
        // all be right when the call returns.
        EXPECT_FLOAT_EQ(wb::Time::timeScale(), 1.0f) << "panel " << panel;
        EXPECT_FLOAT_EQ(game->pitch, 1.0f);
        EXPECT_EQ(slowIcon->color, normal);
        EXPECT_EQ(HudPanelIndex::_panelIndex, panel) << "the value the weapon controller reads";
    }
}

// ---- Layout on screens of every shape ----

namespace {

// Puts a group of two buttons in the top left corner of a safe area and measures it in screen
// pixels. The scene is loaded by show(), not by SetUp, so that the first layout already sees the
// screen size the test asked for.
class HudLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        wb::Prefs::useMemory();
        wb::SceneManager::registerScene("layout", [this](wb::Scene& s) {
            localisation = &s.createObject("Localisation").addComponent<Orvane::LocalisationController>();
            wb::GameObject& root = s.createObject("Hud");
            canvas = &root.addComponent<wb::Canvas>();
            layout = &root.addComponent<HudLayout>();
            layout->canvas = canvas;
            wb::GameObject& safe = s.createObject("Safe", &root.transform());
            safe.addComponent<wb::SafeArea>();
            corner = &s.createObject("Corner", &safe.transform());
            // The width is two 96-unit buttons and a gap of 12, which makes 204.
            wb::rectOf(*corner).sizeDelta = {2 * 96 + 12, 96};
            for (const char* name : {"First", "Second"}) {
                wb::GameObject& b = s.createObject(name, &corner->transform());
                wb::rectOf(b).sizeDelta = {96, 96};
                b.addComponent<wb::Image>();
                items.push_back(&b);
            }
            // The anchor {0, 1} is the top left corner, and the offsets move the group 24 units in
            // from the left and 24 down from the top.
            layout->placements.push_back(
                {wb::Ref<wb::RectTransform>(wb::rectOf(*corner)), {0, 1}, {24, -24}, {24, -24}});
            HudLayout::Row row;
            // The buttons are given a size but no position: the row places them, in list order
            // from left to right, or from right to left for right-to-left text.
            for (wb::GameObject* b : items)
                row.items.emplace_back(wb::rectOf(*b));
            layout->rows.push_back(row);
        });
    }
    void TearDown() override {
        // The screen size and safe area are global, so they are put back for the tests that
        // follow.
        wb::Screen::setSize(1280, 720);
        wb::Screen::setSafeArea({});
        wb::SceneManager::reset();
        wb::Time::reset();
    }
    // An empty safe area means no inset, so the group then lies 24 units from the screen's own
    // edge.
    void show(int w, int h, wb::PixelRect safeArea = {}) {
        wb::Screen::setSize(w, h);
        wb::Screen::setSafeArea(safeArea);
        // Only the first call loads the scene. Later calls change the screen under a running
        // layout, which therefore has to adapt without a reload.
        if (!wb::SceneManager::activeScene()) {
            ASSERT_TRUE(wb::SceneManager::loadSceneNow("layout"));
        }
        wb::SceneManager::tick(1.0f / 60);
        wb::SceneManager::tick(1.0f / 60);
    }
    // The result is in pixels, so sizes given in canvas units must be multiplied by the scale
    // factor before they are compared with it.
    wb::Rect screenRect(int i) const { return wb::rectOf(*items[static_cast<std::size_t>(i)]).screenRect(); }

    Orvane::LocalisationController* localisation = nullptr;
    wb::Canvas* canvas = nullptr;
    HudLayout* layout = nullptr;
    wb::GameObject* corner = nullptr;
    std::vector<wb::GameObject*> items;
};

}  // namespace

TEST_F(HudLayoutTest, TheShorterSideIs1080UnitsAndGroupsKeepOutOfTheNotch) {
    const struct { int w, h; } screens[] = {{1280, 720}, {2400, 1080}, {1080, 2400}, {1600, 1200}};
    for (auto s : screens) {
        show(s.w, s.h);
        const float scale = canvas->scaleFactor();
        // For 1280x720 the scale is 720 / 1080, or 0.667, so a 96-unit button is 64 pixels wide
        // and starts at 16. Both 1080-pixel phones give exactly 1, upright or sideways, and
        // 1600x1200 gives 1.11.
        EXPECT_FLOAT_EQ(scale, static_cast<float>(std::min(s.w, s.h)) / 1080.0f) << s.w << "x" << s.h;
        EXPECT_NEAR(screenRect(0).width, 96.0f * scale, 0.01f) << "a fingertip on every screen";
        EXPECT_NEAR(screenRect(0).x, 24.0f * scale, 0.01f);
    }
    // A notch along the left of a phone held sideways: the corner group moves past it.
    show(2400, 1080, {120, 0, 2280, 1080});
    // The scale is 1 on this screen, so the left edge is simply the 120-pixel notch plus the
    // 24-unit margin, 144.
    EXPECT_NEAR(screenRect(0).x, 120.0f + 24.0f, 0.01f);
}

TEST_F(HudLayoutTest, RightToLeftTextMirrorsGroupsAndRows) {
    show(1920, 1080);
    ASSERT_LT(screenRect(0).x, screenRect(1).x);
    // The flag is changed while the layout is live, so the mirroring must also take effect without
    // a reload.
    localisation->RightToLeftLanguage = true;
    show(1920, 1080);
    // The right edge of item 0 belongs at 1896, so the 24-unit margin is kept on the other side.
    EXPECT_NEAR(screenRect(0).x + screenRect(0).width, 1920.0f - 24.0f, 0.01f)
        << "the first item sits in the right corner";
    EXPECT_GT(screenRect(0).x, screenRect(1).x) << "rows run right to left";
}

TEST(SaveFailureNoticeTest, ShowsWhileSavesFailUntilPutAwayOrASaveSucceeds) {
    wb::SceneManager::reset();
    wb::SaveNotice::reset();
    SaveFailureNotice* notice = nullptr;
    wb::GameObject* banner = nullptr;
    // The builder captures locals by reference, so the scene manager is reset at the end, before
    // they go out of scope.
    wb::SceneManager::registerScene("notice", [&](wb::Scene& s) {
        wb::GameObject& hud = s.createObject("Hud");
        notice = &hud.addComponent<SaveFailureNotice>();
        banner = &s.createObject("Banner", &hud.transform());
        banner->setActive(false);
        // The component sits on the parent and not on the banner, so it goes on running while the
        // banner is inactive and can show it again.
        notice->banner = banner;
    });
    ASSERT_TRUE(wb::SceneManager::loadSceneNow("notice"));
    auto frame = [] { wb::SceneManager::tick(1.0f / 60); };
    frame();
    EXPECT_FALSE(notice->Shown());
    wb::SaveNotice::reportFailure("settings store is read-only");
    frame();
    EXPECT_TRUE(notice->Shown());
    notice->Dismiss();
    frame();
    EXPECT_FALSE(notice->Shown()) << "put away by the player";
    // The message is the same as the first one. The notice must react to the new report itself,
    // because comparing texts would leave it dismissed.
    wb::SaveNotice::reportFailure("settings store is read-only");
    frame();
    EXPECT_TRUE(notice->Shown()) << "a later failure brings it back";
    wb::SaveNotice::reportSuccess();
    frame();
    EXPECT_FALSE(notice->Shown()) << "a save that reached the disk takes it down";
    wb::SceneManager::reset();
    wb::SaveNotice::reset();
}

TEST_F(HudTest, TheCustomPlanetOpensTheCreatePanelAndEveryOtherPlanetClosesIt) {
    wb::Scene& s = hud->scene();
    wb::GameObject& create = s.createObject("Create");
    create.addComponent<wb::Image>();
    hud->_createUI = &create.addComponent<wb::CanvasGroup>();
    wb::GameObject& counters = s.createObject("Counters");
    hud->_populationObject = &counters;

    // The argument reads the other way round from what one might expect: false opens the create
    // panel and true closes it. The enabled state must be set here even though there is no panel
    // to show yet.
    hud->ForceSetCreateUIState(false);  // the custom planet, before the creator's panel exists
    EXPECT_FLOAT_EQ(create.transform().localScale().x, 1.0f);
    EXPECT_TRUE(hud->_createPlanetUIEnabled);
    EXPECT_TRUE(counters.activeSelf()) << "with no panel to show the counters stay";

    wb::GameObject& panel = s.createObject("CreatorPanel");
    hud->_createPlanetUI = &panel;
    // The state is already enabled, so this call must set it and not switch it; a toggle would
    // close the panel. Now that a panel exists it takes the counters' place.
    hud->ForceSetCreateUIState(false);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(counters.activeSelf());
    hud->SetCreateUI();  // the create button closes it
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(counters.activeSelf());

    // The panel was already closed by the button, so this checks that closing twice leaves it
    // closed and that the create button goes away as well.
    hud->ForceSetCreateUIState(true);  // any other planet
    EXPECT_FLOAT_EQ(create.transform().localScale().x, 0.0f);
    EXPECT_FALSE(hud->_createPlanetUIEnabled);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(counters.activeSelf());
}
