/*
 * Builds the demo scenes from a few shared helpers: one makes the camera and canvas, one places a
 * text that carries a table key, and one puts such a text on a clickable image. Each scene gets
 * its own LocalisationController, and in the panel scenes a small component then passes it a fixed
 * language. Registration hands the scene manager one builder per name, and each panel's builder
 * holds the language it was registered with.
 */
#include "game/scenes/TransitionDemoScene.h"

#include <cctype>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/core/MasterController.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/ScreenTransition.h"
#include "game/ui/UIButtonLocalisation.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UiStyle.h"
#include "game/ui/WindowTween.h"

namespace game {
namespace {

// Switches the scene's localisation controller to a fixed language once the scene runs, so each
// panel scene shows its own language whatever the player chose.
class PanelLanguage : public wb::Component {
  public:
    Orvane::Language language = Orvane::Language::English;
    void start() override {
        // A scene without a controller is left as it is.
        if (auto* c = scene().findObjectOfType<Orvane::LocalisationController>())
            c->SetLocalisation(language);
    }
};

// The key also names the object, and no wording is set here: only UILocalisedText receives the
// key. Both anchors are the same point, so size is the label's full size and offset runs from that
// point to the label's centre.
wb::Text& localisedLabel(wb::Scene& scene, wb::Transform& parent, const char* key, glm::vec2 anchor,
                         glm::vec2 size, glm::vec2 offset, float fontSize, wb::TextAlign align) {
    wb::GameObject& g = scene.createObject(key, &parent);
    wb::RectTransform& r = wb::rectOf(g);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = size;
    r.anchoredPosition = offset;
    wb::Text& t = g.addComponent<wb::Text>();
    t.fontSize = fontSize;
    t.color = ui::kTextColour;
    t.alignment = align;
    g.addComponent<Orvane::UILocalisedText>().jsonKey = key;
    return t;
}

// No click action is attached here. A caller that wants one fetches the wb::Button from the
// returned object, as the transition demo does.
wb::GameObject& button(wb::Scene& scene, wb::Transform& parent, const char* key, glm::vec2 anchor,
                       glm::vec2 offset) {
    wb::GameObject& g = scene.createObject(std::string(key) + " Button", &parent);
    wb::rectOf(g).setAnchored(anchor, {260, ui::kMinTouchTarget}, offset);
    wb::Image& image = g.addComponent<wb::Image>();
    image.color = ui::kButtonColour;
    image.cornerRadius = ui::kCornerRadius;
    g.addComponent<wb::Button>();
    localisedLabel(scene, g.transform(), key, {0.5f, 0.5f}, {240, 80}, {0, 0}, ui::kBodySize * 1.5f,
                   wb::TextAlign::Centre);
    return g;
}

// The canvas comes back through the pointer reference; the scene creates the object, so callers
// pass in null and use the pointer only after this call.
void cameraAndCanvas(wb::Scene& scene, wb::GameObject*& canvas) {
    scene.createObject("Main Camera").addComponent<wb::Camera>();
    canvas = &scene.createObject("Canvas");
    canvas->addComponent<wb::Canvas>();
}

}  // namespace

void buildLocalisedPanelScene(wb::Scene& scene, Orvane::Language language) {
    wb::GameObject* canvas = nullptr;
    cameraAndCanvas(scene, canvas);
    wb::GameObject& l10n = scene.createObject("Localisation");
    l10n.addComponent<Orvane::LocalisationController>();
    // Set after the component is added, so it must be in place before start() reads it; otherwise
    // the panel would show the default, English.
    l10n.addComponent<PanelLanguage>().language = language;

    wb::GameObject& panel = scene.createObject("Panel", &canvas->transform());
    wb::rectOf(panel).setAnchored({0.5f, 0.5f}, {1400, 900});
    ui::makePanel(panel);
    wb::Transform& p = panel.transform();
    // Right-to-left languages read from the right edge of each column.
    const wb::TextAlign start = Orvane::isRightToLeft(language) ? wb::TextAlign::Right : wb::TextAlign::Left;
    localisedLabel(scene, p, "ACHIEVEMENTS", {0.5f, 1.0f}, {1300, 70}, {0, -60}, ui::kTitleSize * 2.0f,
                   wb::TextAlign::Centre);
    const char* left[] = {"PLANET_EARTH",  "PLANET_AEGIS",      "PLANET_FLAT_EARTH",  "WEAPON_BLACK_HOLE",
                          "WEAPON_DRAGON", "WEAPON_FREEZE_RAY", "CREATOR_ATMOSPHERE", "SECRET_PLANETS"};
    const char* right[] = {"STAT_TIME_PLAYED",       "STAT_POPULATION_KILLED",
                           "STAT_PLANETS_DESTROYED", "STAT_STARS_DESTROYED",
                           "STAT_WEAPONS_FIRED",     "SOLAR_RESET",
                           "ACHIEVEMENT_UNLOCKED",   "EMPTY"};
    // The bound must match the length of both arrays. Row centres run from -150 to -150 - 62 * 7 =
    // -584 below the panel's top edge, and the 56-high labels leave a gap of 6 between rows. The
    // last row ends at -612, above the achievement title, whose top lies at 900 - 258 = 642 below
    // that edge.
    for (int i = 0; i < 8; ++i) {
        const float y = -150.0f - 62.0f * static_cast<float>(i);
        localisedLabel(scene, p, left[i], {0.27f, 1.0f}, {620, 56}, {0, y}, ui::kBodySize * 1.6f, start);
        localisedLabel(scene, p, right[i], {0.73f, 1.0f}, {620, 56}, {0, y}, ui::kBodySize * 1.6f, start);
    }
    localisedLabel(scene, p, "ACH_EARTH_GHOST_TITLE", {0.5f, 0.0f}, {1300, 56}, {0, 230},
                   ui::kTitleSize * 1.5f, wb::TextAlign::Centre);
    localisedLabel(scene, p, "ACH_EARTH_GHOST_DESC", {0.5f, 0.0f}, {1300, 56}, {0, 175}, ui::kBodySize * 1.4f,
                   wb::TextAlign::Centre);
    button(scene, p, "PLAY", {0.5f, 0.0f}, {-300, 80});
    button(scene, p, "SETTINGS", {0.5f, 0.0f}, {0, 80});
    button(scene, p, "BACK", {0.5f, 0.0f}, {300, 80});
}

void buildTransitionDemoScene(wb::Scene& scene) {
    wb::GameObject* canvas = nullptr;
    cameraAndCanvas(scene, canvas);
    scene.createObject("Master").addComponent<MasterController>();
    ScreenTransition::create(scene);
    scene.createObject("Localisation").addComponent<Orvane::LocalisationController>();
    wb::Transform& c = canvas->transform();

    // The window grows from the size of its opening button; its contents pop in once it is open.
    wb::GameObject& opener = button(scene, c, "STATISTICS", {0.0f, 1.0f}, {200, -90});
    wb::GameObject& window = scene.createObject("Window", &c);
    // This is the closed size. The rows below are laid out for the 900 by 600 given to the
    // WindowTween.
    wb::rectOf(window).setAnchored({0.5f, 0.5f}, {96, 96});
    ui::makePanel(window);
    auto& contents = window.addComponent<ScaleTween>();
    contents._length = 0.3f;
    auto& tween = window.addComponent<WindowTween>();
    tween._rectSize = {900, 600};
    tween._buttonImage = opener.getComponent<wb::Image>();
    const char* rows[] = {"STAT_TIME_PLAYED", "STAT_PLANETS_DESTROYED", "STAT_WEAPONS_FIRED",
                          "STAT_MONSTERS_SUMMONED"};
    // Centres fall at -90, -200, -310 and -420, so the last 60-high row ends at -450, inside the
    // open height of 600.
    for (int i = 0; i < 4; ++i) {
        wb::Text& row = localisedLabel(scene, window.transform(), rows[i], {0.5f, 1.0f}, {800, 60},
                                       {0, -90.0f - 110.0f * static_cast<float>(i)}, ui::kBodySize * 1.6f,
                                       wb::TextAlign::Centre);
        // Inactive from the start, so that no row shows across the small closed window. The
        // ScaleTween receives the rows from top to bottom.
        row.gameObject().setActive(false);
        contents._objectsToTween.emplace_back(&row.transform());
    }
    // The capture refers to the component itself, not to a local of this function, so it stays
    // valid after the builder returns for as long as the window's component exists.
    opener.getComponent<wb::Button>()->onClick.add([&tween] { tween.TriggerTransition(false); });

    wb::GameObject& load = button(scene, c, "MENU_SOLAR_SYSTEM", {1.0f, 1.0f}, {-200, -90});
    load.getComponent<wb::Button>()->onClick.add([] {
        // The controller is looked up at each click, and a click does nothing if there is none.
        // The name must match the one registered below; it is this same scene.
        if (MasterController* m = MasterController::Control.get()) m->LoadScene("transition-demo");
    });
    const Orvane::Language languages[] = {Orvane::Language::English, Orvane::Language::Arabic,
                                          Orvane::Language::Japanese, Orvane::Language::Russian};
    // Centres run from -420 to 420 in steps of 280, so the 260-wide buttons leave gaps of 20 and
    // the row is centred.
    for (int i = 0; i < 4; ++i) {
        wb::GameObject& b = scene.createObject("Language", &c);
        wb::rectOf(b).setAnchored({0.5f, 0.0f}, {260, ui::kMinTouchTarget},
                                  {-420.0f + 280.0f * static_cast<float>(i), 90});
        b.addComponent<wb::Image>().color = ui::kButtonColour;
        b.addComponent<wb::Button>();
        b.addComponent<Orvane::UIButtonLocalisation>().selectedLanguage = languages[i];
        wb::Text& t = b.addComponent<wb::Text>();
        // Written directly, with no UILocalisedText to look up a key; the language tag goes with
        // it because each button's text is in its own language setting.
        t.text = std::string(Orvane::languageName(languages[i]));
        t.language = std::string(Orvane::languageTag(languages[i]));
        t.fontSize = ui::kBodySize * 1.4f;
        t.color = ui::kTextColour;
    }
}

void registerLocalisationDemoScenes() {
    wb::SceneManager::registerScene("transition-demo", buildTransitionDemoScene);
    for (Orvane::Language language : Orvane::kLanguages) {
        std::string name = "l10n-" + std::string(Orvane::languageName(language));
        // Works byte by byte. The cast to unsigned char is needed because std::tolower is
        // undefined for negative values other than EOF. A name of "English" would register as
        // "l10n-english".
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        wb::SceneManager::registerScene(name,
                                        [language](wb::Scene& s) { buildLocalisedPanelScene(s, language); });
    }
}

}  // namespace game
