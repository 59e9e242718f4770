// Sections: scene pieces (turning bodies, the moving light, backdrops, the grid, framing, group
// placement); the persistent panel; the scene's controls; the scene; probes.
#include "game/scenes/MainMenuScene.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/Probes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Starfield.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/mobile/MobileServices.h"
#include "game/planet/Atmosphere.h"
#include "game/progress/ProgressCatalogue.h"
#include "game/progress/ProgressWindows.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/HudLayout.h"
#include "game/ui/HudText.h"
#include "game/ui/Language.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuKit.h"
#include "game/ui/ScreenTransition.h"
#include "game/ui/UI.h"
#include "game/ui/UIButtonLocalisation.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UiStyle.h"
#include "game/ui/WindowTween.h"

namespace game {
namespace {

using game::ui::kBodySize;
using game::ui::kCaptionSize;
using game::ui::kTitleSize;
using game::ui::MenuKit;
using game::ui::MenuWindow;

// B is the side of a button, G the gap between neighbours, M the margin used to place groups
// inside the safe area and Pad the inner margin of a window. Rows are therefore B + G = 108 units
// apart, and the column and window heights below are sums of these values.
constexpr float B = 96.0f;
constexpr float G = 12.0f;
constexpr float M = 24.0f;
constexpr float Pad = 24.0f;
constexpr float Title = 56.0f;
// Head and foot share this width, which makes them read as one column although they hang on two
// canvases. Less a gap and halved, (640 - 12) / 2 = 314, it is the width of the two buttons in the
// foot's last row.
constexpr float kColumn = 640.0f;
// The mesh, the grid and the camera distance are derived from this radius. The atmosphere's scale
// of 18.5 is written out in buildMainMenuScene and has to be changed by hand along with it.
constexpr float kPlanetRadius = 16.0f;

// Every language by its own name, in the order of the language list.
constexpr const char* kOwnNames[Orvane::kLanguageCount] = {
    "\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
    "\u4E2D\u6587",
    "Nederlands",
    "English",
    "Fran\u00E7ais",
    "Filipino",
    "Deutsch",
    "\u05E2\u05D1\u05E8\u05D9\u05EA",
    "Bahasa Indonesia",
    "Italiano",
    "\u65E5\u672C\u8A9E",
    "\uD55C\uAD6D\uC5B4",
    "Bahasa Melayu",
    "Polski",
    "Portugu\u00EAs",
    "\u0420\u0443\u0441\u0441\u043A\u0438\u0439",
    "Espa\u00F1ol",
    "Svenska",
    "\u0E44\u0E17\u0E22",
    "T\u00FCrk\u00E7e",
    "Ti\u1EBFng Vi\u1EC7t",
    "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
};

// Names what the layout depends on: the screen size and the text direction. MenuFraming and
// GroupPlacer compare it with the key they last applied and return while it is unchanged, so they
// can run each frame and still react to a turned screen or a switch of language.
std::string screenKey() {
    return fmt::format("{}x{}/{}", wb::Screen::width(), wb::Screen::height(), game::ui::RightToLeft());
}

// A square screen counts as landscape, which agrees with the h > w test in MenuFraming.
bool portraitScreen() {
    return wb::Screen::height() > wb::Screen::width();
}

// ---- Scene pieces ----

// Turns its object about an axis, degrees per second of game time.
class Spin : public wb::Component {
  public:
    glm::vec3 axis{0, 1, 0};
    float degreesPerSecond = 4.0f;
    void update() override {
        // Multiplying from the left turns the object about an axis of its parent's space, not of
        // its own. The planet hangs under PlanetTilt, so its Y axis here is the tilted one. At 4
        // degrees per second a full turn takes 90 seconds.
        transform().setLocalRotation(wb::angleAxis(degreesPerSecond * wb::Time::deltaTime(), axis) *
                                     transform().localRotation());
    }
};

// One backdrop: a starfield of its own, made the first time it is shown and kept with the scene.
class Backdrop : public wb::Component {
  public:
    int index = 0;
    wb::StarfieldSettings settings;
    void onEnable() override {
        // The settings are read only when there is no sky yet; changing them afterwards has no
        // effect. Switching back to a backdrop reuses its cube map instead of generating it again.
        if (!sky_) sky_ = wb::Starfield::generate(settings);
        // There is no onDisable to put an earlier sky back, so the sky set here stays until
        // another backdrop is enabled.
        if (auto* rs = scene().findSystem<wb::RenderSystem>()) rs->setSkybox(sky_);
    }

  private:
    std::shared_ptr<wb::CubeMap> sky_;
};

// Keeps the planet where the menu leaves room for it: beside the column on a landscape screen (on the
// other side for right-to-left text), above it on a portrait one.
class MenuFraming : public wb::Component {
  public:
    // Has to be set before the first lateUpdate: the key is recorded before the camera is tested,
    // so an empty reference is not tried again until the screen or the text direction changes.
    wb::Ref<wb::Camera> camera;
    void lateUpdate() override {
        const std::string k = screenKey();
        if (k == applied_) return;
        applied_ = k;
        wb::Camera* cam = camera.get();
        if (!cam) return;
        // At least 1, so that a window reported with no width or height cannot cause a division by
        // zero below.
        const float w = static_cast<float>(std::max(wb::Screen::width(), 1));
        const float h = static_cast<float>(std::max(wb::Screen::height(), 1));
        const float aspect = w / h;
        // Tangent of half the vertical field of view: at a distance d the camera sees d * t units
        // above and below its centre, and d * t * aspect to either side.
        const float t = std::tan(glm::radians(cam->fieldOfView()) * 0.5f);
        float distance, tx = 0.0f, ty = 0.0f;
        if (h > w) {
            // In portrait the width is the tight side, so the distance makes 1.16 planet radii
            // fill 84% of half the width. Those 1.16 radii are 18.56 units, just enough to hold
            // the atmosphere shell of 18.5.
            distance = kPlanetRadius * 1.16f / (0.84f * t * aspect);
            ty = 0.3f;
        } else {
            // In landscape the height decides: 18.56 units fill 66% of half the height. With the
            // menu's 50 degree lens t is about 0.466, which gives a distance of about 60.3.
            distance = kPlanetRadius * 1.16f / (0.66f * t);
            tx = game::ui::RightToLeft() ? 0.36f : -0.36f;
        }
        // Half the height and width visible at the planet's distance. tx and ty are the planet's
        // place on the screen as fractions of these, and the camera moves the opposite way. At
        // 16:9 hw is about 50, so tx = -0.36 puts the camera at x = -18, to its own right, and the
        // planet appears 36% left of the centre.
        const float hh = distance * t, hw = hh * aspect;
        // The camera looks down -Z: screen right is world -X, screen up is world +Y.
        cam->transform().setLocalPosition({tx * hw, -ty * hh, distance});
    }

  private:
    std::string applied_;
};

// Groups hung from the safe area, with their own anchors in landscape and in portrait, mirrored for
// right-to-left text.
class GroupPlacer : public wb::Component {
  public:
    // Written straight to the rectangle: anchor is a point of the parent in 0..1, pivot the point
    // of the group held there, and offset the distance between them in canvas units, with y
    // pointing up.
    struct Place {
        glm::vec2 anchor, pivot, offset;
    };
    struct Group {
        wb::Ref<wb::RectTransform> rect;
        Place landscape, portrait;
    };
    // Filled by the builders after the component is added. A group appended once the current key
    // has been applied is not placed until the key changes.
    std::vector<Group> groups;
    void lateUpdate() override {
        const std::string k = screenKey();
        if (k == applied_) return;
        applied_ = k;
        const bool mirrored = game::ui::RightToLeft(), portrait = portraitScreen();
        for (const Group& g : groups) {
            wb::RectTransform* r = g.rect.get();
            if (!r) continue;
            // A copy, so mirroring does not touch the stored place and a return to left-to-right
            // text starts from the original numbers.
            Place p = portrait ? g.portrait : g.landscape;
            // Only x is flipped. The head's landscape place, anchor 1, pivot 1 and offset -64,
            // becomes 0, 0 and 64, while a centred group with 0.5, 0.5 and 0 stays where it is.
            if (mirrored) {
                p.anchor.x = 1.0f - p.anchor.x;
                p.pivot.x = 1.0f - p.pivot.x;
                p.offset.x = -p.offset.x;
            }
            // Both anchors are the same point, so the group keeps its own size instead of
            // stretching with the parent.
            r->anchorMin = r->anchorMax = p.anchor;
            r->pivot = p.pivot;
            r->anchoredPosition = p.offset;
        }
    }

  private:
    std::string applied_;
};

// Lights the button of the language in use.
class LanguageHighlight : public wb::Component {
  public:
    std::vector<std::pair<Orvane::Language, wb::Ref<wb::Image>>> buttons;
    void lateUpdate() override {
        auto* lc = wb::SceneManager::findObjectOfType<Orvane::LocalisationController>();
        // Without a controller the value is -1, which is handled like a change of language and
        // repaints the buttons.
        const int current = lc ? static_cast<int>(lc->currentLanguage) : -1;
        if (current == shown_) return;
        shown_ = current;
        for (auto& [language, image] : buttons)
            game::ui::PaintImage(image.get(), game::ui::ButtonColour(static_cast<int>(language) == current));
    }

  private:
    // Differs from the -1 that stands for no controller, so the first lateUpdate paints the
    // buttons even when none is found.
    int shown_ = -2;
};

std::shared_ptr<wb::Mesh> planetMesh() {
    // The Earth's map in daylight, its cities lit at night; no damage, no scorch.
    auto mesh = wb::MeshShapes::uvSphere(kPlanetRadius, 96, 48);
    // One colour per vertex, the same everywhere. The count is taken from the mesh, so the
    // sphere's 96 by 48 division can change without touching this line.
    mesh->setColors(std::vector<glm::vec4>(mesh->vertices().size(), glm::vec4(0.0f, 0.06f, 0.0f, 0.5f)));
    return mesh;
}

void buildGrid(wb::Scene& scene, wb::Transform& planet, wb::GameObject*& out) {
    wb::GameObject& grid = scene.createObject("Grid", &planet);
    // 16.32 units, slightly outside the surface. The straight pieces between two points dip by
    // less than 0.01 at their middle, so they stay above the planet's radius of 16.
    const float r = kPlanetRadius * 1.02f;
    auto circle = [&](const std::string& name, const std::function<glm::vec3(float)>& at) {
        wb::GameObject& g = scene.createObject(name, &grid.transform());
        auto& line = g.addComponent<wb::LineRenderer>();
        // The points are in the grid's own space, so the lines follow the planet as it turns.
        line.useWorldSpace = false;
        line.startWidth = line.endWidth = 0.08f;
        line.startColor = line.endColor = wb::Color(0.22f, 0.74f, 0.97f, 0.55f);
        std::vector<glm::vec3> points;
        // The bound is inclusive: 97 points make 96 pieces, and the last point falls on the first
        // to close the circle.
        for (int i = 0; i <= 96; ++i)
            points.push_back(at(glm::two_pi<float>() * static_cast<float>(i) / 96.0f));
        line.setPositions(points);
    };
    // Five parallels, from -60 to 60 degrees. At 60 degrees the circle lies at a height of about
    // 14.1 and has a radius of 8.16; at 90 it would shrink to a point, so the poles are left out.
    for (int lat = -60; lat <= 60; lat += 30) {
        const float y = r * std::sin(glm::radians(static_cast<float>(lat)));
        const float rr = r * std::cos(glm::radians(static_cast<float>(lat)));
        circle("Latitude" + std::to_string(lat),
               [y, rr](float a) { return glm::vec3(rr * std::cos(a), y, rr * std::sin(a)); });
    }
    // Each circle runs through both poles and so covers a longitude and the one opposite. Six
    // circles up to 150 degrees therefore draw twelve meridians, and going on to 360 would draw
    // them twice.
    for (int lon = 0; lon < 180; lon += 30) {
        const float c = std::cos(glm::radians(static_cast<float>(lon))),
                    s = std::sin(glm::radians(static_cast<float>(lon)));
        circle("Meridian" + std::to_string(lon), [r, c, s](float a) {
            return glm::vec3(r * std::cos(a) * c, r * std::sin(a), r * std::cos(a) * s);
        });
    }
    // Hidden until the grid button is pressed. The caller receives the object through out and
    // hands it to that button.
    grid.setActive(false);
    out = &grid;
}

// ---- The persistent panel ----

// Title and the scene buttons, the sound and the graphics pips; built once for the whole run.
void buildPanel(wb::Scene& scene) {
    // The panel outlives the scene that built it, so a later visit to the menu finds the instance
    // and must not build a second one.
    if (UIMainMenu::_instance) return;
    wb::GameObject& root = scene.createObject("MainMenuPanel");
    root.setLayer(5);
    auto& canvas = root.addComponent<wb::Canvas>();
    canvas.sortingOrder = 10;
    root.addComponent<wb::AudioSource>();
    auto& layout = root.addComponent<HudLayout>();
    layout.canvas = wb::Ref<wb::Canvas>(&canvas);
    auto& placer = root.addComponent<GroupPlacer>();
    MenuKit kit{scene, layout};
    root.addComponent<wb::CanvasGroup>();
    auto& menu = root.addComponent<UIMainMenu>();
    menu._buttonClick = wb::AudioClip::load("sounds/ui_click");
    // The button handlers capture this plain pointer. That works because the buttons stand under
    // the same root object that carries the menu.
    UIMainMenu* m = &menu;
    wb::GameObject& safe = kit.node("Safe", root, {0, 0});
    safe.addComponent<wb::SafeArea>();

    // The head of the column: the name, the line under it, and the two ways in.
    const float headHeight = 110 + 44 + 20 + 112 + G + B;
    // The height is the name 110, the tagline 44, a space of 20, the play button 112, a gap and
    // one button, 394 in all. The children hang from the top edge at 0, -110, -174 and -298, so
    // changing one height means changing the offsets after it.
    wb::GameObject& head = kit.node("Head", safe, {kColumn, headHeight});
    wb::Text& name = kit.text("Name", head, {kColumn, 110}, 76.0f, game::ui::kTextColour, "", "WORLDBREAKER");
    MenuKit::at(name.gameObject(), {0.5f, 1}, {0, 0}, {0.5f, 1});
    wb::Text& tagline =
        kit.text("Tagline", head, {kColumn, 44}, kTitleSize, game::ui::kIconColour, "MENU_TAGLINE");
    MenuKit::at(tagline.gameObject(), {0.5f, 1}, {0, -110}, {0.5f, 1});
    wb::Button& play =
        kit.labelButton("Play", head, {kColumn, 112}, "planet.earth", "PLAY", "mainmenu.play", [m] {
            m->ButtonClickAudio();
            m->LoadScene("planet");
        });
    // Painted in the selected colours for good, which sets the main action apart from the other
    // buttons.
    game::ui::PaintImage(play.gameObject().getComponent<wb::Image>(), game::ui::ButtonColour(true));
    game::ui::PaintImage(game::ui::FirstChildImage(play.gameObject()), game::ui::IconColour(true));
    // Takes the label to be the last child of the button. If labelButton came to add something
    // after it, the lookup would find no text there and this styling would be skipped.
    if (auto* label =
            play.gameObject().transform().children().back()->gameObject().getComponent<wb::Text>()) {
        label->color = game::ui::kSelectedIconColour;
        label->shadow = false;
        label->fontSize = kTitleSize * 1.2f;
    }
    MenuKit::at(play.gameObject(), {0.5f, 1}, {0, -174}, {0.5f, 1});
    // The button exists only when the solar scene is registered. The head keeps its height either
    // way, so the rest of the column does not move.
    if (wb::SceneManager::hasScene("solar")) {
        wb::Button& solar = kit.labelButton("Solar", head, {kColumn, B}, "planet.ringed", "MENU_SOLAR_SYSTEM",
                                            "mainmenu.solar", [m] {
                                                m->ButtonClickAudio();
                                                m->LoadScene("solar");
                                            });
        MenuKit::at(solar.gameObject(), {0.5f, 1}, {0, -(174 + 112 + G)}, {0.5f, 1});
    }
    // 413 is half the height of the whole column: head 394, gap 12 and foot 420 make 826, which
    // centres the two groups together on the middle line. In portrait the head's lower edge stands
    // at 24 + 420 + 12 = 456, one gap above the foot.
    placer.groups.push_back({wb::Ref<wb::RectTransform>(wb::rectOf(head)),
                             {{1, 0.5f}, {1, 1}, {-(M + 40), 413}},
                             {{0.5f, 0}, {0.5f, 0}, {0, M + 4 * B + 3 * G + G}}});

    // Sound and graphics in the top corner.
    wb::GameObject& corner = kit.node("Corner", safe, {300 + G + B, B});
    wb::Button& sound = kit.buttonBase("Sound", corner, {300, B}, "mainmenu.sound");
    wb::Image& soundIcon = kit.icon(sound.gameObject(), "hud.sound-on", 0);
    wb::Text& on = kit.text("On", sound.gameObject(), {0, 0}, kBodySize, game::ui::kTextColour, "SOUND_ON");
    wb::Text& off =
        kit.text("Off", sound.gameObject(), {0, 0}, kBodySize, game::ui::kTextColour, "SOUND_OFF");
    for (wb::Text* t : {&on, &off})
        layout.iconLabels.push_back({wb::Ref<wb::RectTransform>(soundIcon.rect()),
                                     wb::Ref<wb::RectTransform>(t->rect()), wb::Ref<wb::Text>(t), 56.0f,
                                     20.0f});
    menu._audioTextOn = wb::Ref<wb::Text>(&on);
    menu._audioTextOff = wb::Ref<wb::Text>(&off);
    auto& audioLabel = sound.gameObject().addComponent<UIAudio>();
    audioLabel._audioTextOn = wb::Ref<wb::Text>(&on);
    audioLabel._audioTextOff = wb::Ref<wb::Text>(&off);
    audioLabel._icon = wb::Ref<wb::Image>(&soundIcon);
    UIAudio* label = &audioLabel;
    // One handler does both steps so that their order is fixed: the menu deals with the press
    // first, and the label is refreshed after it.
    sound.onClick.add([m, label] {
        m->SetAudio();
        label->SetAudioText();
    });
    wb::Button& graphics =
        kit.iconButton("Graphics", corner, {B, B}, "hud.quality", "mainmenu.graphics", [m] {
            m->GraphicsClicked();
            m->ButtonClickAudio();
        });
    wb::rectOf(game::ui::FirstChildImage(graphics.gameObject())->gameObject()).setStretch(20, 30, 20, 12);
    // Four pips centred on the button: (i - 1.5) * 18 gives x = -27, -9, 9 and 27, which leaves 6
    // units between pips 12 wide. A corner radius of 6 makes them round. They are stored from left
    // to right, so a pip's index in the list is i.
    for (int i = 0; i < 4; ++i) {
        wb::GameObject& pip = kit.node("Pip" + std::to_string(i), graphics.gameObject(), {12, 12});
        MenuKit::at(pip, {0.5f, 0}, {(static_cast<float>(i) - 1.5f) * 18.0f, 16}, {0.5f, 0.5f});
        auto& img = pip.addComponent<wb::Image>();
        img.cornerRadius = 6;
        img.raycastTarget = false;
        menu._graphicsPips.emplace_back(img);
    }
    kit.row({&sound.gameObject(), &graphics.gameObject()}, 0);
    // The same corner in both orientations; right-to-left text moves it to the top right through
    // the placer.
    placer.groups.push_back({wb::Ref<wb::RectTransform>(wb::rectOf(corner)),
                             {{0, 1}, {0, 1}, {M, -M}},
                             {{0, 1}, {0, 1}, {M, -M}}});
}

// ---- The scene's controls ----

void buildControls(wb::Scene& scene, MenuControl& control, wb::GameObject& grid,
                   const std::vector<wb::GameObject*>& backdrops) {
    // Loaded once for this scene. The address of the other games goes to the control here, and the
    // links window further down uses the others and leaves out the empty ones.
    const MenuLinks links = MenuLinks::Load();
    control._otherGamesUrl = links.otherGames;
    auto click = wb::AudioClip::load("sounds/ui_click");
    auto back = wb::AudioClip::load("sounds/ui_back");

    wb::GameObject& root = scene.createObject("MenuControls");
    root.setLayer(5);
    auto& canvas = root.addComponent<wb::Canvas>();
    canvas.sortingOrder = 12;
    auto& source = root.addComponent<wb::AudioSource>();
    wb::AudioSource* sourcePtr = &source;
    // Makes a click handler for a clip. The inner lambda owns a share of the clip, so it stays
    // loaded as long as a button can play it, and a clip that is null makes the handler do
    // nothing.
    auto sound = [sourcePtr](std::shared_ptr<const wb::AudioClip> clip) {
        return [sourcePtr, clip] {
            if (clip) sourcePtr->playOneShot(clip);
        };
    };
    auto& layout = root.addComponent<HudLayout>();
    layout.canvas = wb::Ref<wb::Canvas>(&canvas);
    auto& placer = root.addComponent<GroupPlacer>();
    // Gathers this canvas's windows and the veil behind them; a press on the veil closes the
    // windows through CloseAll.
    auto& scrim = root.addComponent<game::ui::WindowScrim>();
    game::ui::WindowScrim* scrimPtr = &scrim;
    MenuKit kit{scene, layout};
    wb::GameObject& safe = kit.node("Safe", root, {0, 0});
    safe.addComponent<wb::SafeArea>();
    MenuControl* mc = &control;

    // The foot of the column: the progress windows, the language, the links and quitting.
    const float footHeight = 4 * B + 3 * G;
    wb::GameObject& foot = kit.node("Foot", safe, {kColumn, footHeight});
    float y = 0;
    // Stacks buttons downwards from the top edge. It captures y by reference and moves it by 108
    // each time: achievements at 0, statistics at -108 and language at -216, which leaves the slot
    // at -324 for the last row.
    auto next = [&](wb::GameObject& g) {
        MenuKit::at(g, {0.5f, 1}, {0, y}, {0.5f, 1});
        y -= B + G;
    };
    wb::Button& achievements =
        kit.labelButton("Achievements", foot, {kColumn, B}, "hud.achievements", "ACHIEVEMENTS",
                        "mainmenu.achievements", [mc] { mc->ShowAchievements(); });
    achievements.onClick.add(sound(click));
    next(achievements.gameObject());
    wb::Button& stats = kit.labelButton("Statistics", foot, {kColumn, B}, "hud.statistics", "STATISTICS",
                                        "mainmenu.statistics", [mc] { mc->ShowStats(); });
    stats.onClick.add(sound(click));
    next(stats.gameObject());
    // Made without an action because the window it opens does not exist yet; the handler is added
    // where the language window is built. The links button below is treated the same way.
    wb::Button& language = kit.labelButton("Language", foot, {kColumn, B}, "hud.language", "LANGUAGE",
                                           "mainmenu.language", nullptr);
    language.onClick.add(sound(click));
    next(language.gameObject());
    // Where the game cannot quit itself there is no quit button, and the links button takes the
    // full 640 units instead of 314.
    const bool quit = UI::CanQuit();
    const float half = (kColumn - G) * 0.5f;
    wb::Button& follow = kit.labelButton("Links", foot, {quit ? half : kColumn, B}, "hud.link", "FOLLOW_US",
                                         "mainmenu.links", nullptr);
    follow.onClick.add(sound(click));
    std::vector<wb::GameObject*> lastRow = {&follow.gameObject()};
    if (quit) {
        wb::Button& q = kit.labelButton("Quit", foot, {half, B}, "hud.close", "QUIT", "mainmenu.quit",
                                        [mc] { mc->QuitGame(); });
        lastRow.push_back(&q.gameObject());
    }
    // This height is measured from the foot's centre: -210 + 48 = -162 sets the row against the
    // lower edge, the same slot that the next step of the stack would have reached.
    kit.row(lastRow, -footHeight * 0.5f + B * 0.5f, G);
    // In landscape the top edge lies head and gap, 394 + 12 = 406, below the head's top: 413 - 406
    // = 7 above the middle line, and 420 units further down the column ends at -413. The head is
    // placed in buildPanel on another canvas, so only matching numbers keep the two apart; change
    // them together.
    placer.groups.push_back({wb::Ref<wb::RectTransform>(wb::rectOf(foot)),
                             {{1, 0.5f}, {1, 1}, {-(M + 40), 413 - (110 + 44 + 20 + 112 + G + B + G)}},
                             {{0.5f, 0}, {0.5f, 0}, {0, M}}});

    // The grid over the planet and the three backdrops.
    wb::GameObject& look = kit.node("Look", safe, {4 * B + 3 * G, B});
    // The switch component is added to the button's own object, so it can only be made after the
    // button. That is why the action is null here and is added below.
    auto& gridButton = kit.iconButton("Grid", look, {B, B}, "tool.ring", "mainmenu.grid", nullptr);
    auto& gridSwitch = gridButton.gameObject().addComponent<GridButton>();
    gridSwitch.grid = wb::Ref<wb::GameObject>(&grid);
    GridButton* gs = &gridSwitch;
    gridButton.onClick.add([gs] { gs->GridButtonClicked(); });
    gridButton.onClick.add(sound(click));
    std::vector<wb::GameObject*> lookRow = {&gridButton.gameObject()};
    auto& select = look.addComponent<BackgroundSelect>();
    BackgroundSelect* bs = &select;
    const wb::Color swatches[3] = {wb::Color::hex(0x1E3A8A), wb::Color::hex(0x6D28D9),
                                   wb::Color::hex(0x020617)};
    // Stops at three because there are three swatches, even if more backdrops are passed. With the
    // grid button they fill the row's width of 4 * 96 + 3 * 12 = 420.
    for (std::size_t i = 0; i < backdrops.size() && i < 3; ++i) {
        wb::Button& b = kit.buttonBase("Backdrop" + std::to_string(i), look, {B, B},
                                       "mainmenu.backdrop." + std::to_string(i));
        wb::GameObject& fill = kit.node("Swatch", b.gameObject(), {0, 0});
        wb::rectOf(fill).setStretch(16, 16, 16, 16);
        auto& fillImage = fill.addComponent<wb::Image>();
        fillImage.color = swatches[i];
        fillImage.cornerRadius = 10;
        fillImage.borderWidth = 1;
        fillImage.borderColor = wb::Color(1, 1, 1, 0.3f);
        fillImage.raycastTarget = false;
        // Plain pointers taken anew in each pass and captured by value, so each button keeps its
        // own backdrop and outline.
        wb::GameObject* backdrop = backdrops[i];
        wb::Image* outline = b.gameObject().getComponent<wb::Image>();
        b.onClick.add([bs, backdrop, outline] {
            bs->SelectBackground(backdrop);
            bs->SetOutline(outline);
        });
        b.onClick.add(sound(click));
        // buildMainMenuScene leaves backdrop 0 active, so it is recorded and painted as the chosen
        // one without a press. The two places have to name the same index.
        if (i == 0) {
            select._selectedBackground = wb::Ref<wb::GameObject>(backdrop);
            select._selectedOutline = wb::Ref<wb::Image>(outline);
            game::ui::PaintImage(outline, game::ui::ButtonColour(true));
        }
        lookRow.push_back(&b.gameObject());
    }
    kit.row(lookRow, 0);
    // Bottom left in landscape. In portrait the foot takes the bottom of the screen and the sound
    // corner the top left, so this row moves to the top right.
    placer.groups.push_back(
        {wb::Ref<wb::RectTransform>(wb::rectOf(look)), {{0, 0}, {0, 0}, {M, M}}, {{1, 1}, {1, 1}, {-M, -M}}});

    // Veil, then the windows over it.
    scrim.veil = wb::Ref<wb::GameObject>(&kit.veil(safe, [scrimPtr] { scrimPtr->CloseAll(); }));
    // The persistent panel draws over this scene's canvas: it steps aside while a window is open here.
    scrim.onVeil = [](bool open) {
        // Looked up at each call instead of captured: the panel is not part of this canvas, and
        // without one there is nothing to hide.
        UIMainMenu* m = UIMainMenu::_instance.get();
        auto* group = m ? m->gameObject().getComponent<wb::CanvasGroup>() : nullptr;
        if (!group) return;
        // The panel stays active and is only made transparent, so input has to be switched off
        // separately; otherwise its unseen buttons could still take presses meant for the window.
        group->alpha = open ? 0.0f : 1.0f;
        group->interactable = group->blocksRaycasts = !open;
    };

    // The language window: every language by its own name.
    {
        // Rounded up: 22 languages in 4 columns need (22 + 3) / 4 = 6 rows, the last one with two
        // buttons.
        const int columns = 4, rows = (Orvane::kLanguageCount + columns - 1) / columns;
        const float cell = 236.0f;
        // Four cells of 236 with three gaps and both margins make 1028 units across. The height is
        // margin, title, six rows of 108, the close button and margin: 24 + 56 + 648 + 96 + 24 =
        // 848.
        const glm::vec2 size(columns * cell + (columns - 1) * G + 2 * Pad,
                             Pad + Title + rows * (B + G) + B + Pad);
        MenuWindow w = kit.window("Languages", safe, size);
        w.tween->_buttonImage = wb::Ref<wb::Image>(language.gameObject().getComponent<wb::Image>());
        scrim.windows.emplace_back(w.tween);
        WindowTween* tw = w.tween;
        language.onClick.add([tw] { tw->TriggerTransition(false); });
        // Collects the title and the buttons as they are made; the list is handed to closeContents
        // once it is complete.
        std::vector<wb::GameObject*> elements;
        wb::Text& title = kit.text("Title", *w.body, {size.x - 2 * Pad, Title}, kTitleSize * 1.3f,
                                   game::ui::kTextColour, "LANGUAGE");
        MenuKit::at(title.gameObject(), {0.5f, 1}, {0, -Pad}, {0.5f, 1});
        elements.push_back(&title.gameObject());
        auto& highlight = w.root->addComponent<LanguageHighlight>();
        std::vector<wb::GameObject*> rowItems;
        for (int i = 0; i < Orvane::kLanguageCount; ++i) {
            const Orvane::Language lang = Orvane::kLanguages[static_cast<std::size_t>(i)];
            const std::string langName(Orvane::languageName(lang));
            wb::Button& b = kit.buttonBase(langName, *w.body, {cell, B}, "language." + langName);
            // Each language by its own name, the same in every table, so the fonts packed for the
            // tables carry it.
            wb::Text& t = kit.text("Name", b.gameObject(), {cell - 16, B}, kTitleSize, game::ui::kTextColour,
                                   game::ui::KeyFor("LANGUAGE_NAME_", langName), kOwnNames[i]);
            // Tagged with the language it names and not the one in use, because this list shows
            // many scripts side by side.
            t.language = std::string(Orvane::languageTag(lang));
            b.gameObject().addComponent<Orvane::UIButtonLocalisation>().selectedLanguage = lang;
            // The choice is kept at once: the next scene's controller, and a run cut short, start from it.
            b.onClick.add([lang, tw] {
                wb::Prefs::setString(Orvane::LocalisationController::kUserLocaleKey,
                                     std::string(Orvane::languageName(lang)));
                wb::Prefs::save();
                if (tw->CheckOpen()) tw->TriggerTransition(true);
            });
            b.onClick.add(sound(click));
            highlight.buttons.emplace_back(lang,
                                           wb::Ref<wb::Image>(b.gameObject().getComponent<wb::Image>()));
            elements.push_back(&b.gameObject());
            rowItems.push_back(&b.gameObject());
            // Lays out a row once it has four buttons, or fewer when the languages run out.
            // Without the second test the last two of 22 would not be placed.
            if (static_cast<int>(rowItems.size()) == columns || i + 1 == Orvane::kLanguageCount) {
                const int r = i / columns;
                // Measured from the window's centre: row 0 lies at 424 - 24 - 56 - 48 = 296 and
                // row 5 at -244. Its lower edge at -292 is one gap above the close button, whose
                // top is at -304.
                kit.row(rowItems, size.y * 0.5f - Pad - Title - r * (B + G) - B * 0.5f, G);
                rowItems.clear();
            }
        }
        wb::Button& close = kit.labelButton("Close", *w.body, {size.x - 2 * Pad, B}, "hud.close", "CLOSE",
                                            "languages.close", [tw] { tw->TriggerTransition(true); });
        close.onClick.add(sound(back));
        MenuKit::at(close.gameObject(), {0.5f, 0}, {0, Pad}, {0.5f, 0});
        elements.push_back(&close.gameObject());
        MenuKit::closeContents(w, elements);
    }

    // The links window: the maker's pages, each a setting.
    {
        auto& ext = root.addComponent<UIExternalLinks>();
        ext.privacyPolicyUrl = links.privacyPolicy;
        ext.socialUrl = links.social;
        ext.chatUrl = links.chat;
        ext.videoUrl = links.video;
        UIExternalLinks* e = &ext;
        // One candidate row of the links window. The shown flag is worked out from the same
        // setting that the press action opens, so a page without an address gets no button.
        struct Link {
            const char* icon;
            const char* key;
            const char* name;
            std::function<void()> press;
            bool shown;
        };
        const Link items[] = {
            {"hud.info", "PRIVACY_POLICY", "link.privacy", [e] { e->URLPrivacyPolicy(); },
             !links.privacyPolicy.empty()},
            {"hud.link", "LINK_NEWS", "link.social", [e] { e->URLTwitter(); }, !links.social.empty()},
            {"hud.link", "LINK_COMMUNITY", "link.chat", [e] { e->URLDiscord(); }, !links.chat.empty()},
            {"hud.link", "LINK_VIDEOS", "link.video", [e] { e->URLYoutube(); }, !links.video.empty()},
            {"hud.link", "MORE_GAMES", "link.games", [mc] { mc->OtherGames(); }, !links.otherGames.empty()},
        };
        int shown = 0;
        // Counted before the window is made, because its height depends on the number of buttons.
        for (const Link& l : items)
            shown += l.shown ? 1 : 0;
        // The close button counts as one more row, and the gap after the last row is taken off.
        // Three links give 24 + 56 + 4 * 108 - 12 + 24 = 524; with no link at all, 200 remains for
        // the title and the close button.
        const glm::vec2 size(560, Pad + Title + (shown + 1) * (B + G) - G + Pad);
        MenuWindow w = kit.window("Links", safe, size);
        w.tween->_buttonImage = wb::Ref<wb::Image>(follow.gameObject().getComponent<wb::Image>());
        scrim.windows.emplace_back(w.tween);
        WindowTween* tw = w.tween;
        follow.onClick.add([tw] { tw->TriggerTransition(false); });
        std::vector<wb::GameObject*> elements;
        wb::Text& title = kit.text("Title", *w.body, {size.x - 2 * Pad, Title}, kTitleSize * 1.3f,
                                   game::ui::kTextColour, "FOLLOW_US");
        MenuKit::at(title.gameObject(), {0.5f, 1}, {0, -Pad}, {0.5f, 1});
        elements.push_back(&title.gameObject());
        // Starts under the margin and the title, at -80, and goes down by 108 only for links that
        // are shown, so a missing one leaves no hole.
        float ly = -(Pad + Title);
        for (const Link& l : items) {
            if (!l.shown) continue;
            wb::Button& b =
                kit.labelButton(l.name, *w.body, {size.x - 2 * Pad, B}, l.icon, l.key, l.name, l.press);
            b.onClick.add(sound(click));
            MenuKit::at(b.gameObject(), {0.5f, 1}, {0, ly}, {0.5f, 1});
            ly -= B + G;
            elements.push_back(&b.gameObject());
        }
        wb::Button& close = kit.labelButton("Close", *w.body, {size.x - 2 * Pad, B}, "hud.close", "CLOSE",
                                            "links.close", [tw] { tw->TriggerTransition(true); });
        close.onClick.add(sound(back));
        MenuKit::at(close.gameObject(), {0.5f, 0}, {0, Pad}, {0.5f, 0});
        elements.push_back(&close.gameObject());
        MenuKit::closeContents(w, elements);
    }
}

}  // namespace

// ---- The scene ----

void buildMainMenuScene(wb::Scene& scene) {
    // Persistent settings, progress and scene loading; copies made by later scenes remove themselves.
    wb::GameObject& master = scene.createObject("Master");
    master.addComponent<MasterController>();
    master.addComponent<Graphics>();
    master.addComponent<Orvane::LocalisationController>();
    ProgressCatalogue::AddControllers(master);
    ScreenTransition::create(scene);

    wb::GameObject& control = scene.createObject("GameController");
    control.addComponent<wb::AudioSource>();
    control.addComponent<GameController>()._gameType = GameController::GameType::Menu;

    wb::RenderSystem& rs = scene.system<wb::RenderSystem>();
    rs.setAmbientColor(wb::Color(0.07f, 0.09f, 0.14f));

    // The light circles slowly, so day and night sweep across the planet.
    const glm::vec3 towardSun(0.75f, 0.5f, 0.55f);
    // The marker and the light are both children of this pivot, so they turn together and the
    // marker stays on the side the light comes from. At 3 degrees per second a round takes two
    // minutes.
    wb::GameObject& lightPivot = scene.createObject("LightPivot");
    auto& lightTurn = lightPivot.addComponent<Spin>();
    lightTurn.degreesPerSecond = 3.0f;
    wb::GameObject& lightMarker = scene.createObject("LightPosition", &lightPivot.transform());
    lightMarker.transform().setLocalPosition(glm::normalize(towardSun) * 600.0f);
    wb::GameObject& sun = scene.createObject("Sun", &lightPivot.transform());
    auto& light = sun.addComponent<wb::Light>(wb::LightType::Directional);
    light.setColor(wb::Color(1.0f, 0.95f, 0.86f));
    light.setIntensity(1.2f);
    // The light shines along its forward direction, so it looks away from the sun's side, back
    // through the origin where the planet stands. The pivot has not turned yet, so the world
    // rotation set here fits the marker's direction.
    sun.transform().setRotation(wb::lookRotation(-towardSun));

    wb::GameObject& camObj = scene.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setLocalPosition({0, 0, 60});
    // Turned half way round to look down -Z at the origin, the direction the signs in MenuFraming
    // rely on. The position above is only a start; MenuFraming replaces it.
    camObj.transform().setLocalRotation(wb::angleAxis(180.0f, {0, 1, 0}));
    auto& camera = camObj.addComponent<wb::Camera>();
    camera.setFieldOfView(50.0f);
    camera.setNearClipPlane(0.3f);
    camera.setFarClipPlane(2000.0f);
    camObj.addComponent<MenuFraming>().camera = wb::Ref<wb::Camera>(&camera);

    // The planet, tilted, turning on its axis under its atmosphere.
    wb::GameObject& tilt = scene.createObject("PlanetTilt");
    // The right-hand factor acts first: 12 degrees about X, then 18 about Z. The tilt sits on a
    // parent of its own so that the planet's turning does not change it.
    tilt.transform().setLocalRotation(wb::angleAxis(18.0f, {0, 0, 1}) * wb::angleAxis(12.0f, {1, 0, 0}));
    wb::GameObject& planet = scene.createObject("MenuPlanet", &tilt.transform());
    planet.transform().setLocalRotation(wb::angleAxis(200.0f, {0, 1, 0}));
    planet.addComponent<wb::MeshRenderer>(planetMesh(), wb::Material::load("PlanetMaterials/Surface/Earth"));
    planet.addComponent<Spin>().degreesPerSecond = 4.0f;
    // A sibling of the planet and not its child, so the shell shares the tilt but does not turn
    // with the surface.
    wb::GameObject& air = scene.createObject("Atmosphere", &tilt.transform());
    // Static, so the sphere is made on the first visit and shared by later ones. Its radius is 1,
    // which makes the scale set below the shell's radius in world units.
    static auto shell = wb::MeshShapes::uvSphere(1.0f, 64, 32);
    air.addComponent<wb::MeshRenderer>(shell, wb::Material::load("Effects/AtmosphereSimple"));
    auto& atmosphere = air.addComponent<Atmosphere>();
    atmosphere.colour = wb::Color::hex(0x6FB7FF);
    atmosphere.highQuality = wb::Material::load("Effects/Atmosphere");
    air.transform().setLocalScale(glm::vec3(18.5f));
    wb::GameObject* grid = nullptr;
    buildGrid(scene, planet.transform(), grid);

    // Three backdrops; the first shows.
    std::vector<wb::GameObject*> backdrops;
    const int face = Graphics::StarfieldFaceSize();
    for (int i = 0; i < 3; ++i) {
        wb::GameObject& b = scene.createObject("Backdrop" + std::to_string(i));
        auto& d = b.addComponent<Backdrop>();
        d.index = i;
        d.settings.faceSize = face;
        // Backdrop 0 keeps the default starfield settings; the other two get a seed, a nebula
        // strength and a star count of their own.
        if (i == 1) {
            d.settings.seed = 0x0b5e55;
            d.settings.nebulaStrength = 2.6f;
            d.settings.starCount = 3500;
        } else if (i == 2) {
            d.settings.seed = 0xda4c;
            d.settings.nebulaStrength = 0.0f;
            d.settings.starCount = 1800;
        }
        b.setActive(i == 0);
        backdrops.push_back(&b);
    }

    wb::GameObject& menuObj = scene.createObject("MenuControl");
    auto& mc = menuObj.addComponent<MenuControl>();
    mc._lightPos = wb::Ref<wb::Transform>(lightMarker.transform());
    // The window is looked up when the button is pressed, not now, since the progress windows are
    // built further down. Without an instance the press does nothing.
    mc._achievementsWindow = [] {
        if (Orvane::UIAchievement* a = Orvane::UIAchievement::instance.get()) a->TriggerTween();
    };
    mc._statisticsWindow = [] {
        if (Orvane::UIAchievement* a = Orvane::UIAchievement::instance.get()) a->TriggerStatsTween();
    };

    buildPanel(scene);
    // Comes after the grid and the backdrops because it stores references to them and dereferences
    // grid, which is null until buildGrid has run.
    buildControls(scene, mc, *grid, backdrops);
    BuildProgressWindows(scene);
    // The reminder follows every pause and resume, here as in the game's other scenes.
    MobileServices::AddToScene(scene);
}

// ---- Probes ----

void registerMainMenuProbes() {
    // Probes look their objects up when they are read, so they can be registered before a menu
    // exists. This one and the next two answer null when there is nothing to report.
    wb::Probes::add("scene.name", []() -> nlohmann::json {
        wb::Scene* s = wb::SceneManager::activeScene();
        return s ? nlohmann::json(s->name()) : nlohmann::json(nullptr);
    });
    // The declared return type is needed: it lets both nullptr and the braced pairs turn into
    // JSON, the first as null and the second as an object.
    wb::Probes::add("menu.panel", []() -> nlohmann::json {
        UIMainMenu* m = UIMainMenu::_instance.get();
        if (!m) return nullptr;
        return {{"active", m->gameObject().activeInHierarchy()}, {"graphicsLevel", m->_graphicsLevel}};
    });
    wb::Probes::add("menu.language", []() -> nlohmann::json {
        auto* lc = wb::SceneManager::findObjectOfType<Orvane::LocalisationController>();
        if (!lc) return nullptr;
        return {{"language", std::string(Orvane::languageName(lc->currentLanguage))},
                {"rightToLeft", lc->RightToLeftLanguage}};
    });
    wb::Probes::add("menu.grid", []() -> nlohmann::json {
        wb::GameObject* g = wb::SceneManager::find("Grid");
        return g != nullptr;
    });
}

}  // namespace game
