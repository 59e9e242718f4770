// Sections: helpers, the scene (world, camera rig, input and beam, the play plane and its walls, the
// system), the HUD, the probes.
#include "game/scenes/SolarScene.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <SDL_scancode.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/Probes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Starfield.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/core/PoolManager.h"
#include "game/scenes/PhysicsLinks.h"
#include "game/solar/AsteroidBelt.h"
#include "game/solar/BlackHoleOrbital.h"
#include "game/solar/Body.h"
#include "game/solar/BodySensor.h"
#include "game/solar/Borders.h"
#include "game/solar/GravityController.h"
#include "game/solar/OrbitLines.h"
#include "game/solar/OrbitalCamera.h"
#include "game/solar/OrbitalGameController.h"
#include "game/solar/OrbitalInput.h"
#include "game/solar/PlanetRing.h"
#include "game/solar/SolarInterfaces.h"
#include "game/solar/SolarSystem.h"
#include "game/solar/StarExplode.h"
#include "game/solar/StarOrbital.h"
#include "game/solar/TemperatureBeam.h"
#include "game/solar/UISolar.h"
#include "game/solar/VoxelBody.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ScreenTransition.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UiStyle.h"

namespace game {
namespace {

// Turns a layer index into its mask bit, so layer 3 gives 8. The index has to be from 0 to 31.
constexpr std::uint32_t bit(int layer) {
    return 1u << layer;
}

// Heat and cold of the beam buttons, and the speeds of the speed buttons.
constexpr int kHeat = 2;
constexpr int kCold = -2;
// The three speed arrays are read with the same index in buildHud(), whose loop runs to 4, so they
// have to change together.
constexpr float kSpeeds[] = {0.1f, 0.5f, 2.0f, 4.0f};
constexpr const char* kSpeedNames[] = {"Speed 0.1x", "Speed 0.5x", "Speed 2x", "Speed 4x"};
constexpr const char* kSpeedLabels[] = {"0.1x", "0.5x", "2x", "4x"};

// Where Back leads: the scene the player came from (the main menu or the planet scene), else the menu,
// else the planet scene.
std::string backScene() {
    // "solar" is ruled out because after a reload of this scene Back would lead to where the
    // player already is. The scene must also be registered, since a build of the scene list may
    // lack it.
    const MasterController* m = MasterController::Control.get();
    if (m && !m->_previousScene.empty() && m->_previousScene != "solar" &&
        wb::SceneManager::hasScene(m->_previousScene))
        return m->_previousScene;
    return wb::SceneManager::hasScene(kMainMenuScene) ? kMainMenuScene : "planet";
}

// Escape (and a phone's back button) goes back.
class SolarBackKey : public wb::Component {
  public:
    wb::Ref<UISolar> ui;
    void update() override {
        // The target is worked out at the key press, so it follows the previous scene known at
        // that moment.
        if (wb::Input::getKeyDown(SDL_SCANCODE_ESCAPE) || wb::Input::getKeyDown(SDL_SCANCODE_AC_BACK))
            if (UISolar* u = ui.get()) u->LoadScene(backScene());
    }
};

// A body label's text kept in the current language: the sensor sets its key.
class BodyLabelText : public LocalisedKey {
  public:
    // May stay unset, as bodyLabels() leaves it; SetKey() then looks for the text on its own
    // object.
    wb::Ref<Orvane::UILocalisedText> text;
    void SetKey(const std::string& key) override {
        // An empty key keeps the text already shown.
        if (key.empty()) return;
        Orvane::UILocalisedText* t = text.get();
        if (!t) t = gameObject().getComponent<Orvane::UILocalisedText>();
        if (!t) return;
        // The key is set before the refresh, so that UpdateLocale() works with the new one.
        t->jsonKey = key;
        t->UpdateLocale();
    }
};

// The off-screen arrow's point: the interface draws no turned rectangles, so the arrow is the glyph of
// the nearest of eight directions to the turn the sensor gives it.
class ArrowGlyph : public wb::Component {
  public:
    wb::Ref<wb::Text> glyph;
    void lateUpdate() override {
        wb::Text* t = glyph.get();
        // The turn is read from the direct parent, so this component has to sit on a child of the
        // arrow object, as "Point" does in bodyLabels().
        wb::Transform* arrow = transform().parent();
        if (!t || !arrow) return;
        const glm::quat q = arrow->localRotation();
        // For a turn about z alone, twice atan2(z, w) is the angle. The added 90 means that an
        // unturned arrow points up: 0 + 90 gives index 2, the up glyph.
        const float turn = glm::degrees(2.0f * std::atan2(q.z, q.w)) + 90.0f;  // direction, 0 = right
        static const char* const kArrows[8] = {"\u2192", "\u2197", "\u2191", "\u2196",
                                               "\u2190", "\u2199", "\u2193", "\u2198"};
        // In C++ the remainder of a negative number is negative, so 8 is added before the second
        // modulus. A turn of -90 rounds to -2, then becomes 6, the down glyph.
        const int k = ((static_cast<int>(std::lround(turn / 45.0f)) % 8) + 8) % 8;
        t->text = kArrows[k];
        // The pill hangs inward of its point, so it stays whole on screen at every edge.
        const float a = glm::radians(turn);
        // Pointing right (a = 0) puts the pivot at (1, 0.5): the pill's right edge sits on the
        // point and its body reaches left, into the screen. Pointing up gives (0.5, 1), so it
        // hangs down.
        wb::rectOf(arrow->gameObject()).pivot =
            glm::vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
};

// The label over a body and the arrow toward one off screen, in the HUD's type.
BodyLabels bodyLabels() {
    // Makes two templates whose builders capture nothing, so they do not depend on anything local
    // to this call. Both carry a BodyLabelText, through which a body's name key reaches the text.
    BodyLabels labels;
    labels.icon = wb::Template("Body Label", [](wb::GameObject& g) {
        // A pivot below the rectangle lifts the label clear of its body: at height 34, the lower
        // edge is 0.9 * 34 = 30.6 units above the anchored point.
        wb::rectOf(g).setAnchored({0, 0}, {240, 34}, {0, 0}, {0.5f, -0.9f});
        auto& t = g.addComponent<wb::Text>();
        t.fontSize = 22.0f;
        t.wrap = false;
        t.color = wb::Color(1, 1, 1, 0.9f);
        g.addComponent<Orvane::UILocalisedText>();
        g.addComponent<BodyLabelText>();
    });
    labels.indicator = wb::Template("Body Arrow", [](wb::GameObject& g) {
        wb::rectOf(g).setAnchored({0, 0}, {190, 40});
        auto& pill = g.addComponent<wb::Image>();
        pill.color = wb::Color(1, 1, 1, 0.16f);
        pill.cornerRadius = 20.0f;
        // Keeps the pill from catching presses meant for what lies under it.
        pill.raycastTarget = false;
        wb::GameObject& name = g.scene().createObject("Name", &g.transform());
        // The wide left inset leaves room for the arrow glyph at that end of the pill.
        wb::rectOf(name).setStretch(34, 2, 8, 2);
        auto& t = name.addComponent<wb::Text>();
        t.fontSize = 19.0f;
        t.wrap = false;
        t.autoSize = true;
        t.color = wb::Color(1, 1, 1, 0.95f);
        name.addComponent<Orvane::UILocalisedText>();
        name.addComponent<BodyLabelText>();
        wb::GameObject& point = g.scene().createObject("Point", &g.transform());
        wb::rectOf(point).setAnchored({0, 0.5f}, {30, 36}, {20, 0});
        auto& glyph = point.addComponent<wb::Text>();
        glyph.fontSize = 24.0f;
        glyph.wrap = false;
        glyph.color = wb::Color(1, 1, 1, 1.0f);
        // The glyph turns by changing its character while the arrow object holds the rotation,
        // which is why this goes on the child and reads its parent.
        point.addComponent<ArrowGlyph>().glyph = &glyph;
    });
    return labels;
}

// A faint polar grid on the play plane: rings every 100 units and twelve spokes.
void addPlaneGrid(wb::Scene& scene, wb::Transform& parent) {
    const wb::Color ring(0.35f, 0.55f, 0.85f, 0.10f);
    for (int k = 1; k <= 7; ++k) {
        wb::GameObject& g = scene.createObject("Grid Ring", &parent);
        auto& line = g.addComponent<wb::LineRenderer>();
        line.blend = wb::EffectBlend::Alpha;
        line.startColor = line.endColor = ring;
        line.startWidth = line.endWidth = 0.9f;
        std::vector<glm::vec3> pts;
        const float r = 100.0f * static_cast<float>(k);
        // The loop includes 180, so the 181st point falls on the first and closes the ring, in
        // steps of 2 degrees.
        for (int i = 0; i <= 180; ++i) {
            const float a = static_cast<float>(i) / 180.0f * 6.2831853f;
            pts.emplace_back(r * std::cos(a), -0.5f, r * std::sin(a));
        }
        line.setPositions(pts);
    }
    for (int s = 0; s < 12; ++s) {
        wb::GameObject& g = scene.createObject("Grid Spoke", &parent);
        auto& line = g.addComponent<wb::LineRenderer>();
        line.blend = wb::EffectBlend::Alpha;
        line.startColor = wb::Color(ring.r, ring.g, ring.b, 0.08f);
        // Spokes fade to nothing at their outer end, at 720, just past the last ring at 700. They
        // start at 40, which keeps the centre clear.
        line.endColor = wb::Color(ring.r, ring.g, ring.b, 0.0f);
        line.startWidth = line.endWidth = 0.7f;
        const float a = static_cast<float>(s) / 12.0f * 6.2831853f;
        line.setPositions({glm::vec3(40.0f * std::cos(a), -0.5f, 40.0f * std::sin(a)),
                           glm::vec3(720.0f * std::cos(a), -0.5f, 720.0f * std::sin(a))});
    }
}

// A button's caption: text is shown until the localisation table gives the key's text (no key: kept).
wb::Text& label(wb::Scene& scene, wb::Transform& parent, const std::string& text, const char* key,
                float size) {
    wb::GameObject& g = scene.createObject(text + " Label", &parent);
    wb::rectOf(g).setStretch(6, 4, 6, 4);
    auto& t = g.addComponent<wb::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = ui::kIconColour;
    // Without a key there is no localised text component, so captions such as "0.5x" stay the same
    // in every language.
    if (key) g.addComponent<Orvane::UILocalisedText>().jsonKey = key;
    return t;
}

// Returns the button so the caller can add its own handler; the click sound is already in place by
// then. The caption is the button's first child, which the sound button in buildHud() counts on.
wb::Button& button(wb::Scene& scene, wb::Transform& parent, const std::string& name, const std::string& text,
                   const char* key, glm::vec2 anchor, glm::vec2 offset,
                   glm::vec2 size = {180, ui::kMinTouchTarget}) {
    wb::GameObject& g = scene.createObject(name, &parent);
    wb::rectOf(g).setAnchored(anchor, size, offset);
    auto& image = g.addComponent<wb::Image>();
    image.color = ui::kButtonColour;
    image.cornerRadius = ui::kCornerRadius;
    auto& b = g.addComponent<wb::Button>();
    // Loaded on the first call and shared by all the buttons made here. Being static, it needs no
    // capture in the handler below.
    static const auto click = wb::AudioClip::load("sounds/ui_click");
    b.onClick.add([] { OrbitalGameController::PlaySound(click, true); });
    label(scene, g.transform(), text, key, ui::kTitleSize);
    return b;
}

// The handlers hold plain references to the input, the game controller and the HUD component, so
// those have to live at least as long as the buttons. All of them belong to the same scene.
void buildHud(wb::Scene& scene, OrbitalInput& input, OrbitalGameController& gc) {
    wb::GameObject& hud = scene.createObject("Solar HUD");
    hud.setLayer(5);
    hud.addComponent<wb::Canvas>();
    auto& ui = hud.addComponent<UISolar>();
    wb::GameObject& labels = scene.createObject("Body Labels", &hud.transform());
    wb::rectOf(labels).setStretch();
    ui._bodyHolder = &labels.transform();
    ui._gameController = &gc;
    hud.addComponent<SolarBackKey>().ui = &ui;

    // Tools down the left edge, on a panel.
    wb::GameObject& tools = scene.createObject("Tools", &hud.transform());
    // Five rows of 112 plus 12 of padding at each end make the height 584. The x offset is the 24
    // margin plus half the width, as the rectangle is placed by its middle.
    wb::rectOf(tools).setAnchored({0, 0.5f}, {220, 5 * 112 + 24}, {24 + 110, 0});
    ui::makePanel(tools);
    struct Tool {
        const char* name;
        const char* text;
        const char* key;
        std::function<void()> pick;
    };
    OrbitalInput* in = &input;
    // Each entry keeps the input pointer by value, so the functions remain usable after this list
    // is gone.
    const Tool list[] = {{"Tool Fling", "Fling", "SOLAR_FLING", [in] { in->SetFling(); }},
                         {"Tool Asteroids", "Asteroids", "SOLAR_ASTEROIDS", [in] { in->SetAsteroid(); }},
                         {"Tool Black Hole", "Black Hole", "WEAPON_BLACK_HOLE", [in] { in->SetBlackHole(); }},
                         {"Tool Heat", "Heat", "SOLAR_HEAT", [in] { in->SetBeam(kHeat); }},
                         {"Tool Freeze", "Freeze", "SOLAR_FREEZE", [in] { in->SetBeam(kCold); }}};
    std::vector<wb::Button*> toolButtons;
    for (int i = 0; i < 5; ++i) {
        wb::Button& b =
            button(scene, tools.transform(), list[i].name, list[i].text, list[i].key, {0.5f, 1.0f},
                   {0, -12 - 56 - 112.0f * static_cast<float>(i)}, {196, ui::kMinTouchTarget});
        toolButtons.push_back(&b);
        // A second press of the active tool returns to dragging and clears the highlight alike.
        b.onClick.add([pick = list[i].pick, &ui, &b] {
            // pick is the handler's own copy, because list ends with buildHud(). b is captured by
            // reference, which names the button itself and not the loop's local name for it.
            pick();
            ui.SelectTool(b);
        });
    }

    // Speeds down the right edge.
    wb::GameObject& speeds = scene.createObject("Speeds", &hud.transform());
    // Four rows of 112 plus padding make 472; the negative offset moves the panel inward from the
    // right edge.
    wb::rectOf(speeds).setAnchored({1, 0.5f}, {160, 4 * 112 + 24}, {-24 - 80, 0});
    ui::makePanel(speeds);
    for (int i = 0; i < 4; ++i) {
        wb::Button& b =
            button(scene, speeds.transform(), kSpeedNames[i], kSpeedLabels[i], nullptr, {0.5f, 1.0f},
                   {0, -12 - 56 - 112.0f * static_cast<float>(i)}, {136, ui::kMinTouchTarget});
        // Copied into the handler by value, since this local ends with each turn of the loop.
        const float speed = kSpeeds[i];
        b.onClick.add([&gc, &ui, &b, speed] {
            gc.SetSpeed(speed);
            ui.SelectSpeed(b);
        });
    }

    // Top corners: the way back on the left; reset, sound and graphics on the right.
    button(scene, hud.transform(), "Back", "Back", "BACK", {0, 1}, {24 + 90, -24 - 48}).onClick.add([&ui] {
        // backScene() is called at the press and not while the HUD is built.
        ui.LoadScene(backScene());
    });
    button(scene, hud.transform(), "Reset", "Reset System", "SOLAR_RESET", {1, 1}, {-24 - 110, -24 - 48},
           {220, ui::kMinTouchTarget})
        .onClick.add([&ui, &input] {
            ui.ResetScene();
            // The prediction lines belong to the input, so they are hidden separately from the
            // reset that goes through the HUD.
            input.HidePredictionLines();
        });
    // The caption starts from the current mute state, so a scene entered with the sound off shows
    // that at once. Both the text and the key depend on it, as the text stands until the table has
    // an entry.
    wb::Button& sound =
        button(scene, hud.transform(), "Sound", MasterController::_mute ? "Sound Off" : "Sound On",
               MasterController::_mute ? "SOUND_OFF" : "SOUND_ON", {1, 1}, {-24 - 220 - 16 - 90, -24 - 48});
    // Child 0 is the caption made by button(). If another child were added there first, the lookup
    // would no longer find this text.
    auto* soundText = sound.transform().child(0).gameObject().getComponent<Orvane::UILocalisedText>();
    sound.onClick.add([&ui, soundText] {
        // The state is changed before it is read, so the caption shows the setting after the
        // press.
        ui.SetAudio();
        if (!soundText) return;
        soundText->jsonKey = MasterController::_mute ? "SOUND_OFF" : "SOUND_ON";
        soundText->UpdateLocale();
    });
    // The top right row is laid out from the edge inward with gaps of 16: Reset covers 24 to 244,
    // Sound 260 to 440 and Graphics 456 to 636.
    wb::Button& gfx = button(scene, hud.transform(), "Graphics", "Graphics", "GRAPHICS", {1, 1},
                             {-24 - 220 - 16 - 180 - 16 - 90, -24 - 48});
    for (int i = 0; i < 3; ++i) {
        wb::GameObject& pip = scene.createObject("Pip", &gfx.transform());
        // The pips sit at -36, 0 and 36 and are handed to the HUD from left to right, so their
        // index follows their place.
        wb::rectOf(pip).setAnchored({0.5f, 0}, {28, 8}, {-36.0f + 36.0f * static_cast<float>(i), 12});
        auto& image = pip.addComponent<wb::Image>();
        image.color = ui::kSelectedButtonColour;
        image.cornerRadius = 4;
        image.raycastTarget = false;
        ui._graphicsPips.emplace_back(&image);
    }
    gfx.onClick.add([&ui] { ui.ChangeGraphics(); });
}

// Gives names that do not depend on the language, so the solar.tool probe reads the same whatever
// language the buttons show.
const char* toolName(OrbitalInput::InputType t) {
    switch (t) {
        case OrbitalInput::InputType::Fling:
            return "Fling";
        case OrbitalInput::InputType::Asteroid:
            return "Asteroid";
        case OrbitalInput::InputType::BlackHole:
            return "BlackHole";
        case OrbitalInput::InputType::Beam:
            return "Beam";
        default:
            return "Default";
    }
}

}  // namespace

void buildSolarScene(wb::Scene& scene) {
    installPhysicsLinks();
    // The scene's fixed step is taken from the gravity code's own time step, so both advance by
    // the same amount.
    scene.setFixedDeltaTime(GravityController::_physicsTimeStep);
    wb::PhysicsWorld& physics = scene.system<wb::PhysicsWorld>();
    // There is no uniform pull here; the attraction between bodies is the gravity controller's
    // matter.
    physics.setGravity(glm::vec3(0.0f));
    // The play plane and the walls only answer queries and triggers; nothing bounces off them.
    for (int l = 0; l < 32; ++l)
        physics.setLayerCollision(SolarLayers::kGrid, l, false);
    // Neighbouring walls overlap along their edges, as one spans 4400 to 4800 where the next
    // reaches 4600. Without this they could report each other.
    physics.setLayerCollision(SolarLayers::kBorder, SolarLayers::kBorder, false);
    // A spray of rocks does not burst on itself.
    physics.setLayerCollision(SolarLayers::kRock, SolarLayers::kRock, false);

    // Persistent settings and scene loading; a second copy removes itself.
    wb::GameObject& master = scene.createObject("Master");
    master.addComponent<MasterController>();
    master.addComponent<Graphics>();
    master.addComponent<Orvane::LocalisationController>();
    ScreenTransition::create(scene);

    wb::RenderSystem& rs = scene.system<wb::RenderSystem>();
    rs.setSkybox(wb::Starfield::generate());
    rs.setAmbientColor(wb::Color(0.07f, 0.08f, 0.12f));

    wb::GameObject& control = scene.createObject("GameController");
    auto& game = control.addComponent<GameController>();
    // The controller is shared with other game types, so it has to be told which one this scene
    // is.
    game._gameType = GameController::GameType::Solar;
    game._bodyMask = bit(SolarLayers::kBody) | bit(SolarLayers::kStar);
    game._selectableMask = bit(SolarLayers::kBody) | bit(SolarLayers::kStar);

    wb::GameObject& pools = scene.createObject("PoolManager");
    // The same template goes to the pool here and to the input's asteroid tool below.
    const wb::Template rock = SolarSystem::Rock();
    pools.addComponent<Core::Utilities::PoolManager>().poolables = {rock};

    // Camera rig: the rig pans and turns on the plane; the camera looks down at it from above and
    // behind, and eases toward the zoom target.
    wb::GameObject& rig = scene.createObject("CameraRig");
    wb::GameObject& camObj = scene.createObject("Main Camera", &rig.transform());
    camObj.setTag("MainCamera");
    const glm::vec3 eye(0.0f, 190.0f, -165.0f);
    camObj.transform().setLocalPosition(eye);
    // Looking along -eye aims the camera at the rig's origin, about 252 units away and some 49
    // degrees down. If eye changes, the aim follows.
    camObj.transform().setLocalRotation(wb::lookRotation(-eye));
    auto& camera = camObj.addComponent<wb::Camera>();
    camera.setFieldOfView(50.0f);
    camera.setNearClipPlane(1.0f);
    camera.setFarClipPlane(8000.0f);
    wb::GameObject& target = scene.createObject("CameraTarget", &rig.transform());
    auto& orbital = rig.addComponent<OrbitalCamera>();
    orbital._cameraTarget = &target.transform();
    orbital._camera = &camObj.transform();
    // These are static and outlive a scene, so without the reset a reload would open with the last
    // pan, zoom and turn.
    OrbitalInput::MovePos = glm::vec3(0.0f);
    OrbitalInput::ZoomAmount = 0.5f;
    OrbitalInput::RotateAmount = 0.0f;

    // The beam comes from just below and right of the viewer.
    wb::GameObject& beamObj = scene.createObject("Beam", &camObj.transform());
    // The offset is in the camera's space, so the beam's origin moves with the view.
    beamObj.transform().setLocalPosition({-40.0f, -30.0f, 60.0f});
    beamObj.addComponent<wb::LineRenderer>();
    beamObj.addComponent<wb::AudioSource>();
    wb::GameObject& glowObj = scene.createObject("Beam Glow", &beamObj.transform());
    glowObj.addComponent<wb::LineRenderer>();
    // Added after the line, the audio source and the glow child, so these are in place when the
    // beam component is created.
    auto& beam = beamObj.addComponent<TemperatureBeam>();
    beam.heatAudio = wb::AudioClip::load("sounds/laser_beam_loop");
    beam.freezeAudio = wb::AudioClip::load("sounds/freeze_ray_loop");

    // The play plane (queries only) and the walls of the play volume.
    wb::GameObject& plane = scene.createObject("Grid");
    plane.setLayer(SolarLayers::kGrid);
    auto& planeBox = plane.addComponent<wb::BoxCollider>();
    planeBox.setSize({12000.0f, 1.0f, 12000.0f});
    // A box 1 thick centred at -0.5 has its top face at y = 0, so a ray from above meets the plane
    // at height zero.
    planeBox.setCenter({0.0f, -0.5f, 0.0f});
    addPlaneGrid(scene, plane.transform());
    // The walls are centred 4600 out and 400 thick, so their inner faces stand at 4400.
    const float wall = 4600.0f, thick = 400.0f;
    const glm::vec3 walls[6][2] = {
        {{wall, 0, 0}, {thick, 2 * wall, 2 * wall}}, {{-wall, 0, 0}, {thick, 2 * wall, 2 * wall}},
        {{0, wall, 0}, {2 * wall, thick, 2 * wall}}, {{0, -wall, 0}, {2 * wall, thick, 2 * wall}},
        {{0, 0, wall}, {2 * wall, 2 * wall, thick}}, {{0, 0, -wall}, {2 * wall, 2 * wall, thick}}};
    for (const auto& w : walls) {
        wb::GameObject& g = scene.createObject("Border");
        g.setLayer(SolarLayers::kBorder);
        g.transform().setPosition(w[0]);
        auto& box = g.addComponent<wb::BoxCollider>();
        box.setSize(w[1]);
        // A trigger only reports what touches it, so a body reaching the wall is handed to Borders
        // and does not bounce.
        box.setIsTrigger(true);
        g.addComponent<Borders>();
    }

    wb::GameObject& input = scene.createObject("OrbitalInput");
    auto& in = input.addComponent<OrbitalInput>();
    in._gridLayer = bit(SolarLayers::kGrid);
    in._bodyLayer = bit(SolarLayers::kBody) | bit(SolarLayers::kStar);
    in._asteroidLayer = bit(SolarLayers::kRock);
    // The range is flat in y, which matches the play plane at height zero, and reaches 900 each
    // way in x and z.
    in._minRange = glm::vec3(-900.0f, 0.0f, -900.0f);
    in._maxRange = glm::vec3(900.0f, 0.0f, 900.0f);
    in._asteroid = rock;
    // One set of labels serves the system's bodies and the black holes placed later, so they look
    // alike.
    const BodyLabels labels = bodyLabels();
    in._blackHole = SolarSystem::BlackHole("solar/system.json", labels);
    in._beam = &beam;

    // The gravity controller and the scene's driver, which spawns the system when it is created.
    wb::GameObject& gravity = scene.createObject("Gravity");
    gravity.addComponent<GravityController>();
    gravity.addComponent<wb::AudioSource>();
    gravity.addComponent<OrbitLines>();
    auto& gc = gravity.addComponent<OrbitalGameController>();
    gc._solarSystem = SolarSystem::System("solar/system.json", labels);

    // Comes last because its handlers bind the input and the game controller made above.
    buildHud(scene, in, gc);
}

// Probes are registered once for the whole program and not per scene, so each looks up its objects
// when it is read. Those that test inSolar() give null in another scene, which keeps "not here"
// apart from a count of zero.
void registerSolarProbes() {
    using wb::Probes;
    auto live = [] {
        std::vector<Body*> out;
        // The shared list can hold references whose body is gone and bodies already marked
        // destroyed; both are left out of the counts.
        for (const auto& ref : GravityController::_bodies)
            if (Body* b = ref.get(); b && !b->_destroyed) out.push_back(b);
        return out;
    };
    // The game controller of this scene serves as the sign that the scene is loaded.
    auto inSolar = [] { return wb::SceneManager::findObjectOfType<OrbitalGameController>() != nullptr; };
    Probes::add("solar.bodies", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        return live().size();
    });
    Probes::add("solar.rocks", [inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        return AsteroidBelt::Alive();
    });
    Probes::add("solar.blackHoles", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        int n = 0;
        for (Body* b : live())
            if (b->_bodyType == Body::BodyType::Blackhole) ++n;
        return n;
    });
    Probes::add("solar.tool", [inSolar]() -> nlohmann::json {
        OrbitalInput* in = wb::SceneManager::findObjectOfType<OrbitalInput>();
        if (!inSolar() || !in) return nullptr;
        return toolName(in->_inputType);
    });
    Probes::add("solar.kinetic", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        // Sums half of mass times speed squared in double precision: mass 2 at speed 3 adds 9.
        // Added to solar.potential it gives the total energy, whose drift can be followed over a
        // run.
        double e = 0.0;
        for (Body* b : live())
            e += 0.5 * b->mass * glm::dot(glm::dvec3(b->_velocity), glm::dvec3(b->_velocity));
        return e;
    });
    Probes::add("solar.potential", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        const std::vector<Body*> bodies = live();
        double e = 0.0;
        // j starts after i, so each pair counts once: three bodies give three pairs.
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (std::size_t j = i + 1; j < bodies.size(); ++j) {
                const double d =
                    glm::distance(glm::dvec3(bodies[i]->Position()), glm::dvec3(bodies[j]->Position()));
                // Bodies at the same point are skipped, as the division would give infinity and
                // spoil the whole sum.
                if (d > 1e-6)
                    e -= GravityController::_gravitationalConstant * static_cast<double>(bodies[i]->mass) *
                         bodies[j]->mass / d;
            }
        return e;
    });
    Probes::add("solar.names", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        nlohmann::json names = nlohmann::json::array();
        // Asteroids are left out. Bodies with equal names are listed once each here, while the
        // probes keyed by name keep one entry for them.
        for (Body* b : live())
            if (b->_bodyType != Body::BodyType::Asteroid) names.push_back(b->gameObject().name());
        return names;
    });
    Probes::add("solar.pan", [inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        // The pan lies in the plane, so y is left out. Two plain numbers in braces become a JSON
        // array.
        return {OrbitalInput::MovePos.x, OrbitalInput::MovePos.z};
    });
    // Where each named body is on screen, as the runner's input files count it (0..1, top left).
    Probes::add("solar.screen", [live, inSolar]() -> nlohmann::json {
        wb::Camera* cam = wb::Camera::main();
        if (!inSolar() || !cam) return nullptr;
        const float w = static_cast<float>(wb::Screen::width()), h = static_cast<float>(wb::Screen::height());
        nlohmann::json out = nlohmann::json::object();
        for (Body* b : live()) {
            if (b->_bodyType == Body::BodyType::Asteroid) continue;
            const glm::vec3 p = cam->worldToScreenPoint(b->Position());
            // A positive z means in front of the camera; a point behind it would project to a
            // misleading place. Bodies beyond the screen's edge are still listed, with values
            // outside 0 to 1.
            if (p.z > 0.0f) out[b->gameObject().name()] = {p.x / w, p.y / h};
        }
        return out;
    });
    // The stars: gravitational mass stays, the star's own mass (its physics body) and size and colour
    // follow the beam and the black holes.
    Probes::add("solar.stars", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        nlohmann::json out = nlohmann::json::array();
        for (Body* b : live()) {
            StarOrbital* star = b->gameObject().getComponent<StarOrbital>();
            if (!star) continue;
            const wb::Rigidbody* rb = b->Rigidbody();
            // Each inner pair starts with a string, so the library builds an object and not an
            // array. A star without a physics body reports mass 0.
            out.push_back({{"name", b->gameObject().name()},
                           {"mass", rb ? rb->mass() : 0.0f},
                           {"scale", b->transform().localScale().x},
                           {"target", b->_targetScale.x},
                           {"colour", {star->starColour.r, star->starColour.g, star->starColour.b}}});
        }
        return out;
    });
    // Streams of matter black holes draw off stars: how many play and how many particles they carry.
    Probes::add("solar.streams", [inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        int playing = 0, particles = 0, captured = 0;
        for (BlackHoleOrbital* h : wb::SceneManager::findObjectsOfType<BlackHoleOrbital>()) {
            // Counts every stream held, including those whose particle system is gone; the two
            // other figures cover only systems that still exist.
            captured += static_cast<int>(h->ejectParticles.size());
            for (const auto& ref : h->ejectParticles)
                if (wb::ParticleSystem* p = ref.get()) {
                    if (p->isPlaying()) ++playing;
                    particles += p->particleCount();
                }
        }
        return {{"captured", captured}, {"playing", playing}, {"particles", particles}};
    });
    // A star's shockwave: how many are spreading and the widest one's radius.
    Probes::add("solar.shockwave", [inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        // Stays 0 when no shockwave exists, so the count tells that case apart from one that has
        // just begun.
        float radius = 0.0f;
        int n = 0;
        for (StarExplode* e : wb::SceneManager::findObjectsOfType<StarExplode>()) {
            ++n;
            radius = std::max(radius, e->radius);
        }
        return {{"count", n}, {"radius", radius}};
    });
    // Planet rings still whole (their dust still flowing).
    Probes::add("solar.rings", [inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        int n = 0;
        for (PlanetRing* r : wb::SceneManager::findObjectsOfType<PlanetRing>())
            if (r->_playing) ++n;
        return n;
    });
    // Labels over bodies in view and arrows toward bodies out of it.
    Probes::add("solar.labels", [inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        int labels = 0, arrows = 0;
        nlohmann::json texts = nlohmann::json::object();
        for (BodySensor* s : wb::SceneManager::findObjectsOfType<BodySensor>()) {
            // A label object can exist while hidden, so only active ones count. The same test
            // applies to the arrows below.
            if (wb::GameObject* g = s->_bodyIcon.get(); g && g->activeSelf()) {
                ++labels;
                if (auto* t = g->getComponentInChildren<wb::Text>()) texts[s->gameObject().name()] = t->text;
            }
            if (wb::GameObject* g = s->_bodyIndicator.get(); g && g->activeSelf()) ++arrows;
        }
        return {{"labels", labels}, {"arrows", arrows}, {"texts", texts}};
    });
    // What is left of each named body's interior (1 = whole), and how many bodies carry craters.
    Probes::add("solar.interiors", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        nlohmann::json left = nlohmann::json::object();
        int cratered = 0;
        for (Body* b : live()) {
            const VoxelBody* v = b->gameObject().getComponent<VoxelBody>();
            // Bodies without an interior are skipped, and the test for a positive default mass
            // also protects the division below.
            if (!v || v->_defaultMass <= 0) continue;
            // Cratered asteroids are counted here although they get no entry in left. A named body
            // with 750 of 1000 remaining reports 0.75.
            if (v->_currentMass < v->_defaultMass) ++cratered;
            if (b->_bodyType != Body::BodyType::Asteroid)
                left[b->gameObject().name()] =
                    static_cast<double>(v->_currentMass) / static_cast<double>(v->_defaultMass);
        }
        return {{"left", left}, {"cratered", cratered}};
    });
    Probes::add("orbit.lines", [live, inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        int n = 0;
        // A line needs at least two points to show, so a body with an empty or single-point line
        // is not counted.
        for (Body* b : live())
            if (b->_lineRenderer && b->_lineRenderer->positionCount() > 1) ++n;
        return n;
    });
    Probes::add("solar.buttons", [inSolar]() -> nlohmann::json {
        if (!inSolar()) return nullptr;
        nlohmann::json out = nlohmann::json::object();
        const float w = static_cast<float>(wb::Screen::width()), h = static_cast<float>(wb::Screen::height());
        for (wb::Button* b : wb::SceneManager::findObjectsOfType<wb::Button>()) {
            const wb::Rect r = wb::rectOf(b->gameObject()).screenRect();
            // As the runner's input files count them: 0..1 of the screen, origin top left.
            out[b->gameObject().name()] = {r.centre().x / w, 1.0f - r.centre().y / h, r.width / w,
                                           r.height / h};
        }
        return out;
    });
    // The planet scene reads the camera's distance from the planet at the origin; here it is the
    // distance from the camera to the point of the plane it looks at.
    Probes::add("camera.distance", []() -> nlohmann::json {
        // This probe does not test for the solar scene. Without an orbital camera it falls back to
        // the main camera's distance from the origin, and to null when there is no camera.
        if (OrbitalCamera* cam = wb::SceneManager::findObjectOfType<OrbitalCamera>()) return cam->Distance();
        wb::Camera* c = wb::Camera::main();
        return c ? nlohmann::json(glm::length(c->transform().position())) : nlohmann::json(nullptr);
    });
}

}  // namespace game
