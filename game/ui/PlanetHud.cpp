// Sections: names and icons; widget kit; the groups (corners, counters, planets, weapons, speed and
// customisation, windows, menu, totals, shoot controls); the panel animator; wiring.
#include "game/ui/PlanetHud.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/AnimationClip.h"
#include "engine/effects/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/control/InputController.h"
#include "game/control/PlayerJoystick.h"
#include "game/core/GameController.h"
#include "game/core/SpeedControl.h"
#include "game/planet/PlanetController.h"
#include "game/ui/CustomisationValues.h"
#include "game/ui/HoldButton.h"
#include "game/ui/HudButton.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/HudLayout.h"
#include "game/ui/HudSelectionText.h"
#include "game/ui/HudText.h"
#include "game/ui/LockedButtonLook.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuKit.h"
#include "game/ui/PressBlocker.h"
#include "game/ui/SaveFailureNotice.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UI.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UIPlanet.h"
#include "game/ui/UIWeaponMenu.h"
#include "game/ui/UiStyle.h"
#include "game/ui/WindowTween.h"
#include "game/weapons/UICustomisedWeapon.h"
#include "game/weapons/WeaponCatalogue.h"
#include "game/weapons/WeaponController.h"

namespace {

using game::ui::kBodySize;
using game::ui::kCaptionSize;
using game::ui::kCounterSize;
using game::ui::kTitleSize;

// The columns and bars below are sized from these values: n buttons take n * B + (n - 1) * G, so
// three take 312 and seven take 744. A change here moves every group that is built from them.
constexpr float B = 96.0f;    // a button: the smallest touch target at the reference
constexpr float G = 12.0f;    // the gap between buttons
constexpr float M = 24.0f;    // the margin inside the safe area
constexpr float Pad = 24.0f;  // a window's inner padding
constexpr float Title = 56.0f;
// A planet cell is a square of this side. Its button fills the top 112 units, which leaves 38 for
// a caption 34 high and a gap of 4.
constexpr float PlanetCell = 150.0f;
constexpr float PlanetButtonHeight = 112.0f;

// The menus along the bottom, in order, with their table keys and icons.
struct MenuInfo {
    const char* name;
    const char* key;
    const char* icon;
};
// The array order is the order of the buttons along the bar. Each name has to match a result of
// WeaponMenuName(), because weapons are sorted into menus by comparing the two; a name that
// matches nothing gets no button.
constexpr MenuInfo kMenus[] = {
    {"beams", "CATEGORY_BEAMS", "weapon.laser"},        {"missiles", "CATEGORY_MISSILES", "weapon.missiles"},
    {"area", "CATEGORY_AREA", "weapon.black-hole"},     {"balls", "CATEGORY_BALLS", "weapon.ball"},
    {"creatures", "CATEGORY_CREATURES", "weapon.worm"}, {"ships", "CATEGORY_SHIPS", "weapon.ufo"},
    {"special", "CATEGORY_SPECIAL", "weapon.dragon"},
};

// The speed buttons, top to bottom: time scale, stable name, icon.
struct SpeedInfo {
    float scale;
    const char* name;
    const char* icon;
    int fastSetting;  // the fast-forward widget's setting, or 0 for the slow ones
};
// For an entry whose fastSetting is above 1, the press handler compares the running time scale
// with this scale by ==. The value therefore has to be exactly the one SpeedControl sets for that
// setting, or a second press would not return to normal speed.
constexpr SpeedInfo kSpeeds[] = {
    {0.0f, "speed.0", "hud.pause", 0},     {0.25f, "speed.0.25", "hud.slow", 0},
    {1.0f, "speed.1", "hud.play", 1},      {10.0f, "speed.10", "hud.fast-x2", 2},
    {25.0f, "speed.25", "hud.fast-x3", 3},
};

// An empty string stands for a link that is not available, and the menu leaves out its button.
struct Links {
    std::string privacy, otherGames;
};

// A file that is missing or malformed gives empty links and a warning, so the HUD is still built,
// two buttons short.
Links loadLinks() {
    Links l;
    std::string text;
    if (!wb::Resources::loadText("config/links", text)) {
        wb::Log::warning("config/links is missing: the privacy and games buttons are hidden");
        return l;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object,
    // so the check below catches broken text as well as a wrong top-level type.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        wb::Log::warning("config/links is not a JSON object: the privacy and games buttons are hidden");
        return l;
    }
    l.privacy = j.value("privacyPolicy", std::string());
    // A missing key falls back to the empty string, which hides that one button and leaves the
    // other as it is.
    l.otherGames = j.value("otherGames", std::string());
    return l;
}

}  // namespace

// ---- Names and icons ----

std::string WeaponIconName(const std::string& weaponName) {
    // Built once, on the first call, and kept. The keys are record names and have to match
    // exactly, including case.
    static const std::map<std::string, std::string> icons = {
        {"Laser", "laser"},
        {"FreezeRay", "freeze"},
        {"GaussGun", "gauss"},
        {"Vortex", "vortex"},
        {"Railgun", "railgun"},
        {"MeteorShower", "meteors"},
        {"Asteroid", "asteroid"},
        {"MissileSalvo", "missiles"},
        {"LaserBlast", "bolt"},
        {"Antimatter", "antimatter"},
        {"BlackHole", "black-hole"},
        {"Drill", "drill"},
        {"Ball", "ball"},
        {"Present", "present"},
        {"VoxelAsteroid", "voxel-asteroid"},
        {"Spaceworm", "worm"},
        {"Tentacles", "tentacles"},
        {"UFO", "ufo"},
        {"PlanetKiller", "planet-killer"},
        {"OrbitalCannon", "orbital-cannon"},
        {"ShieldShip", "shield-ship"},
        {"Dragon", "dragon"},
        {"Celestial", "celestial"},
        {"Fighter", "fighter"},
    };
    auto it = icons.find(weaponName);
    // A weapon without an entry still gets a picture: "UFO" gives "weapon.ufo", while an unlisted
    // name gives "weapon.bolt".
    return "weapon." + (it != icons.end() ? it->second : std::string("bolt"));
}

// The planet's name is looked up before its type, so a named planet can have a picture that its
// type would not give it: "Rime" gives "planet.ice" whatever its type. Types without a case of
// their own end as "planet.rocky".
std::string PlanetIconName(const PlanetObject& planet) {
    static const std::map<std::string, std::string> byName = {
        {"Cinder", "molten"}, {"Scoria", "molten"}, {"Rime", "ice"}, {"Aegis", "machine"}, {"Halo", "belt"},
    };
    if (auto it = byName.find(planet.planetName); it != byName.end()) return "planet." + it->second;
    switch (planet.planetType) {
        case PlanetObject::PlanetType::Earth:
            return "planet.earth";
        case PlanetObject::PlanetType::Gas:
            return "planet.gas";
        case PlanetObject::PlanetType::GasRing:
            return "planet.ringed";
        case PlanetObject::PlanetType::Shielded:
            return "planet.machine";
        case PlanetObject::PlanetType::Belt:
            return "planet.belt";
        case PlanetObject::PlanetType::Custom:
            return "planet.custom";
        case PlanetObject::PlanetType::Flat:
            return "planet.flat";
        case PlanetObject::PlanetType::Donut:
            return "planet.donut";
        case PlanetObject::PlanetType::Cube:
            return "planet.cube";
        default:
            return "planet.rocky";
    }
}

// Turns a weapon's family into the name of the menu that holds it. Two families share "area", and
// a family that is not listed, or is empty because the catalogue has no entry for the record, goes
// to "special", so no weapon is left without a menu.
std::string WeaponMenuName(const std::string& family) {
    if (family == "beam") return "beams";
    if (family == "missile") return "missiles";
    if (family == "area" || family == "voxelAsteroid") return "area";
    if (family == "ball") return "balls";
    if (family == "creature") return "creatures";
    if (family == "ship") return "ships";
    return "special";
}

namespace {

// ---- Widget kit ----

struct Kit {
    // Both are borrowed. The kit itself lasts for one build, while the layout is a component on
    // the Hud object and goes on using the rows, placements and pairs that were queued in it.
    wb::Scene& scene;
    HudLayout& layout;

    // The new object is appended under its parent, so the order of these calls is the order of the
    // children. Code that asks for a button's first child image depends on the icon being made
    // first.
    wb::GameObject& node(const std::string& name, wb::GameObject& parent, glm::vec2 size) {
        wb::GameObject& g = scene.createObject(name, &parent.transform());
        g.setLayer(5);
        wb::RectTransform& r = wb::rectOf(g);
        r.sizeDelta = size;
        return g;
    }

    // Sets a fixed spot in the parent. It is static because it touches nothing but the rectangle,
    // and it may be called again to override an earlier spot, as the swatches and value rows do.
    static void at(wb::GameObject& g, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot) {
        wb::RectTransform& r = wb::rectOf(g);
        r.anchorMin = r.anchorMax = anchor;
        r.pivot = pivot;
        r.anchoredPosition = pos;
    }

    wb::GameObject& panel(const std::string& name, wb::GameObject& parent, glm::vec2 size) {
        wb::GameObject& g = node(name, parent, size);
        game::ui::makePanel(g);
        return g;
    }

    wb::Image& icon(wb::GameObject& parent, const std::string& iconName, float inset) {
        wb::GameObject& g = node("Icon", parent, {0, 0});
        wb::rectOf(g).setStretch(inset, inset, inset, inset);
        auto& img = g.addComponent<wb::Image>();
        // The icon lies over its button, so it must not take the press that is meant for the
        // button beneath it.
        img.raycastTarget = false;
        img.color = game::ui::kIconColour;
        wb::IconAtlas::apply(img, iconName);
        return img;
    }

    // A button: a rounded slate background, a first child (the icon or label), a stable name.
    wb::Button& buttonBase(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                           const std::string& hudName) {
        return game::ui::slateButton(node(name, parent, size), hudName);
    }

    // Several callers pass nullptr for onClick and add a handler once they have the button's
    // Image, which the handler needs and which does not exist before this call returns.
    wb::Button& iconButton(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                           const std::string& iconName, const std::string& hudName,
                           std::function<void()> onClick) {
        wb::Button& b = buttonBase(name, parent, size, hudName);
        icon(b.gameObject(), iconName, std::min(size.x, size.y) * 0.18f);
        if (onClick) b.onClick.add(std::move(onClick));
        return b;
    }

    wb::Text& text(const std::string& name, wb::GameObject& parent, glm::vec2 size, float fontSize,
                   const wb::Color& colour, const std::string& key, const std::string& fallback = {}) {
        wb::GameObject& g = node(name, parent, size);
        auto& t = g.addComponent<wb::Text>();
        t.fontSize = fontSize;
        t.color = colour;
        t.autoSize = true;
        // The floor for automatic shrinking is 60% of the size, but at least 10, so small captions
        // stay legible: 20 may shrink to 12, while 16 stops at 10 and not at 9.6.
        t.minSize = std::max(10.0f, fontSize * 0.6f);
        // A given fallback is shown first even when there is a key; without one the key is looked
        // up, with the key itself as the last resort. The component that follows the language is
        // added for a non-empty key, so texts that hold numbers or glyphs are left alone by it.
        t.text = fallback.empty() ? game::ui::Localised(key, key) : fallback;
        if (!key.empty()) g.addComponent<Orvane::UILocalisedText>().jsonKey = key;
        return t;
    }

    // A wide button with an icon at one end and a label, mirrored for right-to-left text.
    wb::Button& labelButton(const std::string& name, wb::GameObject& parent, glm::vec2 size,
                            const std::string& iconName, const std::string& key, const std::string& hudName,
                            std::function<void()> onClick) {
        wb::Button& b = buttonBase(name, parent, size, hudName);
        wb::Image& ic = icon(b.gameObject(), iconName, 0);
        wb::Text& t = text("Label", b.gameObject(), {0, 0}, kBodySize, game::ui::kTextColour, key);
        // The icon and label get their real rectangles from the layout through this entry, which
        // also holds the Text itself beside the two rectangles.
        layout.iconLabels.push_back({wb::Ref<wb::RectTransform>(ic.rect()),
                                     wb::Ref<wb::RectTransform>(t.rect()), wb::Ref<wb::Text>(&t), 56.0f,
                                     20.0f});
        if (onClick) b.onClick.add(std::move(onClick));
        return b;
    }

    // Queues the items for the layout and does not move them here. The height y counts from the
    // parent's centre, so callers that measure from a top edge convert first.
    void row(std::vector<wb::GameObject*> items, float y, float spacing = G) {
        HudLayout::Row r;
        r.spacing = spacing;
        r.y = y;
        for (wb::GameObject* g : items)
            r.items.emplace_back(wb::rectOf(*g));
        layout.rows.push_back(std::move(r));
    }

    // Keeps two offsets from one anchor, one for landscape and one for portrait, so a group can
    // make way for its neighbours on a narrow screen. The shorter form uses the same offset for
    // both.
    void place(wb::GameObject& g, glm::vec2 anchor, glm::vec2 offset, glm::vec2 portraitOffset) {
        layout.placements.push_back(
            {wb::Ref<wb::RectTransform>(wb::rectOf(g)), anchor, offset, portraitOffset});
    }
    void place(wb::GameObject& g, glm::vec2 anchor, glm::vec2 offset) { place(g, anchor, offset, offset); }
};

// Returns the group the object already has, so a second call for the same object does not stack
// another CanvasGroup on it.
wb::CanvasGroup& groupOf(wb::GameObject& g) {
    auto* cg = g.getComponent<wb::CanvasGroup>();
    return cg ? *cg : g.addComponent<wb::CanvasGroup>();
}

// Gives the button's own background, the Image that slateButton() adds, and not the icon, which
// sits on a child object.
wb::Image* imageOf(wb::Button& b) {
    return b.gameObject().getComponent<wb::Image>();
}

// A value row of a customisation window: caption, then [-] value [+].
struct ValueRow {
    wb::Text* value = nullptr;
    wb::Button* down = nullptr;
    wb::Button* up = nullptr;
    // Everything in the row, caption included, so the window can add it to the objects its
    // contents tween shows and hides.
    std::vector<wb::GameObject*> elements;
};

// y is a cursor that runs down from the window's top edge, and it is moved past the row: 32 for
// the caption and its gap, then 108 for the buttons and theirs. A row that starts at -76 leaves it
// at -216.
ValueRow valueRow(Kit& kit, wb::GameObject& window, float& y, const std::string& key,
                  const std::string& field, std::function<void(float)> change, float step) {
    ValueRow row;
    wb::Text& caption =
        kit.text(field + "Caption", window, {420, 28}, kCaptionSize, game::ui::kTextColour, key);
    Kit::at(caption.gameObject(), {0.5f, 1}, {0, y}, {0.5f, 1});
    y -= 28 + 4;
    // Makes one handler for each sign. The step, sign and callback are copied in, because the
    // handlers run long after this function has returned; with a step of 5 the two buttons call
    // change(-5) and change(5).
    auto press = [change, step](float sign) { return [change, step, sign] { change(sign * step); }; };
    auto textButton = [&](const std::string& name, const char* glyph, const std::string& hudName,
                          float sign) {
        wb::Button& b = kit.buttonBase(name, window, {B, B}, hudName);
        wb::Text& t =
            kit.text("Glyph", b.gameObject(), {B, B}, kCounterSize, game::ui::kTextColour, "", glyph);
        // The glyph's rectangle is as large as the button, so automatic sizing is turned off to
        // keep minus and plus at the same set size.
        t.autoSize = false;
        b.onClick.add(press(sign));
        auto& customised = b.gameObject().addComponent<UICustomisedWeapon>();
        b.onClick.add([&customised] { customised.OnButtonPress(); });
        return &b;
    };
    row.down = textButton(field + "Down", "\u2212", "customise." + field + ".down", -1.0f);
    // The single space is a fallback that is not empty, so no table lookup is made for the missing
    // key. The real value is written later through ValueRow::value.
    wb::Text& value = kit.text(field + "Value", window, {160, B}, kTitleSize, game::ui::kTextColour, "", " ");
    row.up = textButton(field + "Up", "+", "customise." + field + ".up", 1.0f);
    for (wb::GameObject* g : {&row.down->gameObject(), &value.gameObject(), &row.up->gameObject()})
        Kit::at(*g, {0.5f, 1}, {0, y}, {0.5f, 1});
    // The vertical centre of the buttons is half a button below the cursor. This height counts
    // from the top edge; addRow() in the builder replaces it with one that counts from the centre.
    kit.row({&row.down->gameObject(), &value.gameObject(), &row.up->gameObject()}, y - B * 0.5f);
    y -= B + G;
    row.value = &value;
    row.elements = {&caption.gameObject(), &row.down->gameObject(), &value.gameObject(),
                    &row.up->gameObject()};
    return row;
}

}  // namespace

// Builds the HUD in one pass and returns handles to the parts that other code fills or unlocks.
// The groups hang from a Safe node, while UIPlanet, UI and UIWeaponMenu sit on the Hud object
// above it, so button handlers can hold references to them. Order matters: siblings made later lie
// over earlier ones, planet indices run on from the first grid to the second, and rows.back() is
// read straight after its row is added. Panels and windows start at zero scale or size and are
// opened by tweens or the animator.
PlanetHud BuildPlanetHud(wb::Scene& scene, const PlanetHudSetup& setup) {
    PlanetHud out;
    PlanetController* pc = setup.planetController;
    WeaponController* wc = setup.weaponController;
    const Links links = loadLinks();
    auto uiClick = wb::AudioClip::load("sounds/ui_click");
    auto backClick = wb::AudioClip::load("sounds/ui_back");

    wb::GameObject& root = scene.createObject("Hud");
    root.setLayer(5);
    auto& canvas = root.addComponent<wb::Canvas>();
    canvas.sortingOrder = 10;
    root.addComponent<wb::AudioSource>();
    auto& layout = root.addComponent<HudLayout>();
    layout.canvas = wb::Ref<wb::Canvas>(&canvas);
    layout.margin = M;
    Kit kit{scene, layout};

    wb::GameObject& safe = kit.node("Safe", root, {0, 0});
    // The groups below are children of this object, so their anchors refer to the safe area and
    // not to the raw edges of the screen. Its name is also part of the animator's paths.
    safe.addComponent<wb::SafeArea>();

    auto& uiPlanet = root.addComponent<UIPlanet>();
    uiPlanet._buttonClick = uiClick;
    auto& ui = root.addComponent<UI>();
    ui._uiClick = uiClick;
    ui._weaponClick = uiClick;
    ui._privacyUrl = links.privacy;
    ui._otherGamesUrl = links.otherGames;
    ui._selected = game::ui::ButtonColour(true);
    ui._unselected = game::ui::ButtonColour(false);
    out.uiPlanet = wb::Ref<UIPlanet>(&uiPlanet);
    out.ui = wb::Ref<UI>(&ui);
    // A small handler that is copied into many buttons. It holds a reference to UIPlanet, which
    // lives on the Hud object above those buttons.
    auto click = [&uiPlanet] { uiPlanet.ButtonClickAudio(); };

    // ---- Top left: menu, sound, graphics ----
    wb::GameObject& topLeft = kit.node("TopLeft", safe, {3 * B + 2 * G, B});
    // Anchored to the top left corner, where going inward means right and down, hence the positive
    // x and the negative y.
    kit.place(topLeft, {0, 1}, {M, -M});
    wb::Button& menuButton =
        kit.iconButton("Menu", topLeft, {B, B}, "hud.menu", "menu", [&ui] { ui.TogglePanel(UI::Menu); });
    wb::Button& soundButton =
        kit.iconButton("Sound", topLeft, {B, B}, "hud.sound-on", "sound", [&uiPlanet, &ui] {
            uiPlanet.SetAudio();
            ui.OnButtonPressAudio();
        });
    // UI keeps the icon's image and not the button's background, so it is the picture that changes
    // with the sound setting.
    ui._soundImage = wb::Ref<wb::Image>(game::ui::FirstChildImage(soundButton.gameObject()));
    wb::Button& graphicsButton =
        kit.iconButton("Graphics", topLeft, {B, B}, "hud.quality", "graphics", [&uiPlanet] {
            uiPlanet.GraphicsClicked();
            uiPlanet.ButtonClickAudio();
        });
    // The icon sits higher to leave room for the four quality pips along the bottom.
    wb::rectOf(game::ui::FirstChildImage(graphicsButton.gameObject())->gameObject())
        .setStretch(20, 30, 20, 12);
    for (int i = 0; i < 4; ++i) {
        wb::GameObject& pip = kit.node("Pip" + std::to_string(i), graphicsButton.gameObject(), {12, 12});
        // Subtracting 1.5 centres the four pips on the button: their x offsets are -27, -9, 9 and
        // 27. Each is 12 wide with a radius of 6, which makes it a round dot with a gap of 6 to
        // the next.
        Kit::at(pip, {0.5f, 0}, {(static_cast<float>(i) - 1.5f) * 18.0f, 16}, {0.5f, 0.5f});
        auto& img = pip.addComponent<wb::Image>();
        img.cornerRadius = 6;
        img.raycastTarget = false;
        uiPlanet._graphicsPips.emplace_back(img);
    }
    uiPlanet._graphicsOn = game::ui::ButtonColour(true);
    uiPlanet._graphicsOff = wb::Color(1, 1, 1, 0.22f);
    kit.row({&menuButton.gameObject(), &soundButton.gameObject(), &graphicsButton.gameObject()}, 0);

    // ---- Top right: hide the HUD, shoot mode ----
    wb::GameObject& topRight = kit.node("TopRight", safe, {2 * B + G, B});
    kit.place(topRight, {1, 1}, {-M, -M});
    wb::Button& hideButton = kit.iconButton("Hide", topRight, {B, B}, "hud.hide", "layout.hide", [&uiPlanet] {
        uiPlanet.SetLayout(0);
        uiPlanet.ButtonClickAudio();
    });
    wb::Button& shootButton =
        kit.iconButton("Shoot", topRight, {B, B}, "weapon.fighter", "layout.shoot", [&uiPlanet, wc] {
            // Shoot mode flies a craft: entering it takes up the fighter unless a craft (the dragon) is
            // already in hand, and leaving it gives back the weapon the player held before.
            static std::int32_t heldBefore = -1;
            // The layout is read before SetLayout(1) is called, so the flags describe the state
            // that the press found. While one layout is still changing into another, both flags
            // stay false and the weapon in hand is not touched.
            const bool idle = uiPlanet._currentLayout == uiPlanet._targetLayout;
            const bool entering = idle && uiPlanet._currentLayout == UIPlanet::UILayout::Default;
            const bool leaving = idle && uiPlanet._currentLayout == UIPlanet::UILayout::Crosshair;
            uiPlanet.SetLayout(1);
            uiPlanet.ButtonClickAudio();
            if (!wc) return;
            if (entering) {
                // -2 means there is nothing to give back. It stays so when there is no fighter
                // record or when a craft is already held; otherwise the index of the weapon in
                // hand replaces it, which may be -1 for no weapon.
                heldBefore = -2;
                const std::int32_t craft = wc->FighterRecordIndex();
                if (craft >= 0 && !wc->IsCraftRecord(WeaponController::_weaponIndex)) {
                    heldBefore = WeaponController::_weaponIndex;
                    wc->SetSelectedWeapon(wc->_weapons[static_cast<std::size_t>(craft)]._weaponObject.get());
                }
            } else if (leaving && heldBefore != -2) {
                // The old weapon comes back if a craft is still in hand. If the player picked an
                // ordinary weapon during shoot mode, that choice stands.
                if (wc->IsCraftRecord(WeaponController::_weaponIndex)) {
                    // An index outside the list gives null. With 24 weapons, a stored 3 finds
                    // record 3, while a stored -1 finds nothing and leads to the deselecting call
                    // below.
                    WeaponBase* before =
                        heldBefore >= 0 && heldBefore < static_cast<std::int32_t>(wc->_weapons.size())
                            ? wc->_weapons[static_cast<std::size_t>(heldBefore)]._weaponObject.get()
                            : nullptr;
                    // Selecting the selected weapon again clears the selection, as the player had none.
                    wc->SetSelectedWeapon(before ? before : WeaponController::_selectedWeapon.get());
                }
                heldBefore = -2;
            }
        });
    uiPlanet._uiHideButton = wb::Ref<wb::CanvasGroup>(&groupOf(hideButton.gameObject()));
    uiPlanet._uiShootButton = wb::Ref<wb::CanvasGroup>(&groupOf(shootButton.gameObject()));
    kit.row({&hideButton.gameObject(), &shootButton.gameObject()}, 0);

    // ---- Top centre: the counters and what is selected ----
    wb::GameObject& counters = kit.panel("Counters", safe, {620, 132});
    // In portrait the panel would meet the corner buttons, so it drops below them: 24 of margin,
    // 96 of button and 16 of gap make 136, against 24 in landscape.
    kit.place(counters, {0.5f, 1}, {0, -M}, {0, -(M + B + 16)});
    uiPlanet._populationObject = wb::Ref<wb::GameObject>(&counters);
    // Builds a caption over a number and returns the number's text. The column object is not
    // returned, so the row below reaches it through the text's parent.
    auto counterColumn = [&](const char* name, const char* key, const wb::Color& colour) -> wb::Text& {
        wb::GameObject& col = kit.node(name, counters, {290, 84});
        wb::Text& caption = kit.text("Caption", col, {290, 28}, kCaptionSize, game::ui::kTextColour, key);
        Kit::at(caption.gameObject(), {0.5f, 1}, {0, 0}, {0.5f, 1});
        wb::Text& value = kit.text("Value", col, {290, 52}, kCounterSize, colour, "", "0 m");
        Kit::at(value.gameObject(), {0.5f, 0}, {0, 0}, {0.5f, 0});
        return value;
    };
    wb::Text& living = counterColumn("Living", "HUD_POPULATION", game::ui::kTextColour);
    wb::Text& killed = counterColumn("Killed", "HUD_KILLED", game::ui::kKilledColour);
    uiPlanet._populationText = wb::Ref<wb::Text>(&living);
    uiPlanet._killedPopText = wb::Ref<wb::Text>(&killed);
    // The two columns and their gap take 290 + 16 + 290 = 596 of the panel's 620. Raised by 16
    // from the centre, a column spans -26 to 58.
    kit.row({&living.gameObject().transform().parent()->gameObject(),
             &killed.gameObject().transform().parent()->gameObject()},
            16, 16);
    wb::Text& selection =
        kit.text("Selection", counters, {580, 34}, kCaptionSize, game::ui::kIconColour, "", " ");
    // The line is 34 high and starts 6 above the bottom edge, which puts its top at -26 from the
    // panel's centre, just where the counter columns end.
    Kit::at(selection.gameObject(), {0.5f, 0}, {0, 6}, {0.5f, 0});
    auto& selectionText = counters.addComponent<HudSelectionText>();
    selectionText.text = wb::Ref<wb::Text>(&selection);
    selectionText.weaponController = wb::Ref<WeaponController>(wc);

    // A save that failed says so under the counters; a tap puts the word away.
    wb::Button& notice = kit.buttonBase("SaveFailed", safe, {620, B}, "notice.save");
    // Both offsets add the counters' height of 132 and a gap of 12 to the counters' own offset:
    // 168 below the top in landscape and 280 in portrait. A change to the counters' height or
    // place has to be repeated here.
    kit.place(notice.gameObject(), {0.5f, 1}, {0, -(M + 132 + 12)}, {0, -(M + B + 16 + 132 + 12)});
    game::ui::PaintImage(imageOf(notice), wb::Color::hex(0x7F1D1D, 0.92f));
    kit.text("Text", notice.gameObject(), {580, B - 16}, kBodySize, game::ui::kTextColour, "HUD_SAVE_FAILED");
    auto& saveNotice = root.addComponent<SaveFailureNotice>();
    saveNotice.banner = wb::Ref<wb::GameObject>(&notice.gameObject());
    notice.onClick.add([&saveNotice] { saveNotice.Dismiss(); });
    // Switched off last, once its text and handler are in place. SaveFailureNotice sits on the Hud
    // object, which stays active, so it is still able to bring the banner back.
    notice.gameObject().setActive(false);

    // ---- Left: planets, reset, create ----
    wb::GameObject& left = kit.node("PlanetColumn", safe, {B, 3 * B + 2 * G});
    kit.place(left, {0, 0.5f}, {M, 0});
    wb::Button& planetsButton = kit.iconButton("Planets", left, {B, B}, "planet.earth", "planets",
                                               [&ui] { ui.TogglePanel(UI::Planets); });
    // The column is 312 high and its three buttons sit at 108, 0 and -108 from its centre, one
    // button and one gap apart.
    Kit::at(planetsButton.gameObject(), {0.5f, 0.5f}, {0, B + G}, {0.5f, 0.5f});
    ui._currentPlanetIcon = wb::Ref<wb::Image>(game::ui::FirstChildImage(planetsButton.gameObject()));
    // UI gets the icon lookup as a function, so the button for the current planet can follow the
    // selection with the same rules as the planet panel.
    ui._planetIcon = [](const PlanetObject& p) { return PlanetIconName(p); };
    wb::Button& resetButton = kit.iconButton("Reset", left, {B, B}, "tool.reset", "reset", [pc, click] {
        if (pc) pc->ResetPlanet();
        click();
    });
    Kit::at(resetButton.gameObject(), {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    wb::Button& createButton = kit.iconButton("Create", left, {B, B}, "tool.raise", "create", [&uiPlanet] {
        uiPlanet.SetCreateUI();
        uiPlanet.ButtonClickAudio();
    });
    Kit::at(createButton.gameObject(), {0.5f, 0.5f}, {0, -(B + G)}, {0.5f, 0.5f});
    uiPlanet._createUI = wb::Ref<wb::CanvasGroup>(&groupOf(createButton.gameObject()));
    // At zero scale the button takes up its place in the column but cannot be seen until something
    // scales it up.
    createButton.gameObject().transform().setLocalScale(glm::vec3(0.0f));

    // ---- Bottom: the weapon menus ----
    auto& weaponMenu = root.addComponent<UIWeaponMenu>();
    weaponMenu._uiPlanet = wb::Ref<UIPlanet>(&uiPlanet);
    weaponMenu._ui = wb::Ref<UI>(&ui);
    out.weaponMenu = wb::Ref<UIWeaponMenu>(&weaponMenu);
    wb::GameObject& bar = kit.node("WeaponBar", safe, {7 * B + 6 * G, B});
    kit.place(bar, {0.5f, 0}, {0, M});
    std::vector<wb::GameObject*> categoryButtons;
    const std::size_t recordCount = wc ? wc->_weapons.size() : 0;
    // Both lists run parallel to the controller's weapon records, so a record's index finds its
    // button image. They are sized in advance because the menus fill them out of order; records
    // without a weapon object keep an empty reference.
    weaponMenu._weaponButtons.resize(recordCount);
    ui._weaponSelection.resize(recordCount);
    for (const MenuInfo& info : kMenus) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < recordCount; ++i) {
            if (!wc->_weapons[i]._weaponObject) continue;
            const std::string family =
                setup.weapons && i < setup.weapons->_weapons.size() ? setup.weapons->_weapons[i].family : "";
            // One side is a std::string, so this compares the characters and not the addresses.
            if (WeaponMenuName(family) == info.name) members.push_back(i);
        }
        // A menu with no weapons gets no button, so the bar may hold fewer than seven.
        if (members.empty()) continue;
        wb::Button& cat = kit.iconButton(std::string("Menu ") + info.name, bar, {B, B}, info.icon,
                                         std::string("menu.") + info.name, nullptr);
        categoryButtons.push_back(&cat.gameObject());
        const float n = static_cast<float>(members.size());
        // Room for the weapon buttons plus 28 and 40 for the spaces and the title. Three weapons
        // give 28 + 324 + 40 = 392.
        const float height = 28 + n * (B + G) + 40;
        wb::GameObject& menu = kit.node("Weapons", cat.gameObject(), {B + 24, height});
        // The menu stands on its category button: its bottom edge is 12 above the button's top,
        // and it grows upward from there.
        Kit::at(menu, {0.5f, 1}, {0, 12}, {0.5f, 0});
        auto& tween = menu.addComponent<ScaleTween>();
        tween._length = 0.12f;
        wb::GameObject& back = kit.panel("Back", menu, {B + 24, height - 20});
        back.addComponent<PressBlocker>();
        Kit::at(back, {0.5f, 0}, {0, 20}, {0.5f, 0});
        tween._objectsToTween.emplace_back(back.transform());
        for (std::size_t k = 0; k < members.size(); ++k) {
            const std::size_t index = members[k];
            WeaponList& rec = wc->_weapons[index];
            WeaponBase* weapon = rec._weaponObject.get();
            wb::Button& weaponButton = kit.iconButton(rec.name, menu, {B, B}, WeaponIconName(rec.name),
                                                      "weapon." + rec.name, nullptr);
            // Buttons stack upward from 32, one every 108. With three weapons they start at 32,
            // 140 and 248 and the last ends at 344, which leaves 12 below the title, whose
            // rectangle runs from 356 to 388.
            Kit::at(weaponButton.gameObject(), {0.5f, 0}, {0, 32 + static_cast<float>(k) * (B + G)},
                    {0.5f, 0});
            wb::Image* image = imageOf(weaponButton);
            // weapon and image are copied in, since both are variables of this pass of the loop.
            // UI and the weapon menu are captured by reference.
            weaponButton.onClick.add([&ui, &weaponMenu, weapon, image] {
                ui.WeaponSelected(weapon);
                weaponMenu.SelectedWeaponIcon(image);
            });
            // The same background image goes to the weapon menu here and to UI below, under the
            // same index, so the two must be kept in step.
            weaponMenu._weaponButtons[index] = wb::Ref<wb::Image>(image);
            out.weaponButtons.emplace_back(rec.name, wb::Ref<wb::Button>(&weaponButton));
            ui._weaponSelection[index] = wb::Ref<wb::Image>(image);
            tween._objectsToTween.emplace_back(weaponButton.gameObject().transform());
        }
        wb::Text& title = kit.text("Title", menu, {220, 32}, kCaptionSize, game::ui::kTextColour, info.key);
        Kit::at(title.gameObject(), {0.5f, 1}, {0, -4}, {0.5f, 1});
        tween._objectsToTween.emplace_back(title.gameObject().transform());
        // Runs after the background, the buttons and the title have been added, so the whole menu
        // starts closed. An object added after this loop would stay visible over a closed menu.
        for (auto& t : tween._objectsToTween) {
            t->setLocalScale(glm::vec3(0.0f));
            t->gameObject().setActive(false);
        }
        TweenBase* tb = &tween;
        cat.onClick.add([&weaponMenu, tb, click] {
            weaponMenu.ShowWeaponMenu(tb);
            click();
        });
        // The category's name, its tween and its background image are stored together, one entry
        // for each button that was made.
        weaponMenu._menus.push_back({info.name, wb::Ref<TweenBase>(tb), wb::Ref<wb::Image>(imageOf(cat))});
    }
    kit.row(categoryButtons, 0);
    // The marker under the open menu, above its category button.
    wb::GameObject& arrow = kit.node("Arrow", bar, {44, 8});
    auto& arrowImage = arrow.addComponent<wb::Image>();
    arrowImage.color = game::ui::ButtonColour(true);
    arrowImage.cornerRadius = 4;
    arrowImage.raycastTarget = false;
    arrow.setActive(false);
    weaponMenu._arrow = wb::Ref<wb::GameObject>(&arrow);
    weaponMenu._arrowHeight = 6;
    Kit::at(arrow, {0.5f, 0}, {0, 6}, {0.5f, 0.5f});

    // The fire flash travels into the selected weapon's button.
    wb::GameObject& flash = kit.node("FireFlash", safe, {B, B});
    auto& flashImage = flash.addComponent<wb::Image>();
    flashImage.color = wb::Color(1, 1, 1, 0);
    flashImage.cornerRadius = game::ui::kCornerRadius;
    // The flash passes over buttons on its way, so it must not catch presses. It also starts
    // inactive and with zero alpha.
    flashImage.raycastTarget = false;
    flash.setActive(false);
    ui._usedFlash = wb::Ref<wb::Image>(&flashImage);

    // ---- Right: the speed state, customisation and speeds ----
    const float columnHeight = 64 + 6 * B + 6 * G;
    wb::GameObject& right = kit.node("RightColumn", safe, {B, columnHeight});
    kit.place(right, {1, 0.5f}, {-M, 0});
    // A cursor that runs down from the column's top edge, measured from its centre. The column is
    // 712 high, so it starts at 356: the slow-motion sign is centred at 324, the customise button
    // at 232 and the speed buttons at 124, 16, -92, -200 and -308. The last one ends at -356, the
    // bottom edge, so another button needs a larger columnHeight.
    float y = columnHeight * 0.5f;
    wb::GameObject& slowIcon = kit.node("SlowMotion", right, {64, 64});
    Kit::at(slowIcon, {0.5f, 0.5f}, {0, y - 32}, {0.5f, 0.5f});
    game::ui::makePanel(slowIcon);
    slowIcon.getComponent<wb::Image>()->cornerRadius = 32;
    wb::Image& slowImage = kit.icon(slowIcon, "hud.slow", 12);
    ui._slowMo = wb::Ref<wb::Image>(&slowImage);
    y -= 64 + G;
    wb::Button& customise =
        kit.iconButton("Customise", right, {B, B}, "tool.picker", "customise", [&uiPlanet] {
            uiPlanet.SelectWeaponCustomisationWindow();
            uiPlanet.ButtonClickAudio();
        });
    Kit::at(customise.gameObject(), {0.5f, 0.5f}, {0, y - B * 0.5f}, {0.5f, 0.5f});
    // Kept in its place but shrunk to nothing. UIWeaponMenu gets the object below and with it the
    // means to show it.
    customise.gameObject().transform().setLocalScale(glm::vec3(0.0f));
    weaponMenu._weaponCustomisation = wb::Ref<wb::GameObject>(&customise.gameObject());
    y -= B + G;
    auto& speedControl = right.addComponent<SpeedControl>();
    speedControl._speedOn = game::ui::kTextColour;
    speedControl._speedOff = wb::Color::hex(0x64748B);
    uiPlanet._speedControl = wb::Ref<SpeedControl>(&speedControl);
    for (const SpeedInfo& s : kSpeeds) {
        wb::Button& b =
            kit.iconButton(std::string("Speed ") + s.name, right, {B, B}, s.icon, s.name, nullptr);
        Kit::at(b.gameObject(), {0.5f, 0.5f}, {0, y - B * 0.5f}, {0.5f, 0.5f});
        y -= B + G;
        wb::Image* image = imageOf(b);
        // Pairs the time scale with the button's background, so the button can be found from a
        // speed as well as from a press.
        uiPlanet._speedButtons.emplace_back(s.scale, wb::Ref<wb::Image>(image));
        // The entries for normal and fast speeds add their icon painters in order, so position 0
        // belongs to setting 1, position 1 to setting 2 and position 2 to setting 3. Reordering
        // kSpeeds would change which icon lights up.
        if (s.fastSetting > 0) {
            wb::Image* icon = game::ui::FirstChildImage(b.gameObject());
            speedControl._speedArrows.push_back(
                [icon](const wb::Color& c) { game::ui::PaintImage(icon, c); });
        }
        // Plain copies for the handler below, which outlives this pass of the loop.
        const float scale = s.scale;
        const int fast = s.fastSetting;
        b.onClick.add([&uiPlanet, &speedControl, image, scale, fast] {
            GameController* gc = GameController::Control.get();
            if (fast > 1) {
                // A fast-forward press at the speed it gives returns to normal speed, as the slow-motion
                // buttons do; from slow motion the pitch returns to normal first.
                if (wb::Time::timeScale() == scale) {
                    if (gc) gc->SetSpeed(1.0f);
                } else {
                    if (gc && wb::Time::timeScale() < 1.0f) gc->SetSpeed(1.0f);
                    speedControl.ChangeSpeed(fast);
                }
            } else if (gc) {
                // Pause, slow motion and normal speed go straight to the game controller with
                // their own scale. If there is no controller the speed stays as it is, but the
                // press still selects the button and clicks.
                gc->SetSpeed(scale);
            }
            uiPlanet.UISelectSpeed(image);
            uiPlanet.ButtonClickAudio();
        });
    }

    // The groups that fade together. The top right corner is not among them: its two buttons were
    // given groups of their own above, so they can be handled apart from the rest.
    uiPlanet._objectsToFade = {
        wb::Ref<wb::CanvasGroup>(&groupOf(topLeft)), wb::Ref<wb::CanvasGroup>(&groupOf(left)),
        wb::Ref<wb::CanvasGroup>(&groupOf(bar)), wb::Ref<wb::CanvasGroup>(&groupOf(right))};

    // ---- Customisation windows: beam, projectile, cluster, creature ----
    auto& values = root.addComponent<CustomisationValues>();
    values.weaponController = wb::Ref<WeaponController>(wc);
    const std::size_t paletteSize = wc ? wc->_weaponColours.size() : 0;
    struct WindowKind {
        const char* name;
        bool colour, speed, cluster;
    };
    // The order fixes the positions in the window list: 0 beam, 1 projectile, 2 cluster, 3
    // creature. Titles and intensity texts get one entry for each window, but the speed texts,
    // cluster texts and swatch rows get entries just from the kinds that have them, so their
    // positions do not match the window's.
    const WindowKind kinds[] = {{"Beam", true, false, false},
                                {"Projectile", true, true, false},
                                {"Cluster", false, false, true},
                                {"Creature", false, true, false}};
    for (const WindowKind& kind : kinds) {
        // Four swatches fit in a row, and a part-filled row needs its full height: 8 colours take
        // two rows and 9 take three.
        const float swatchRows = kind.colour ? std::ceil(static_cast<float>(paletteSize) / 4.0f) : 0.0f;
        float height = Pad + 40 + G + Pad;
        if (kind.colour) height += 32 + swatchRows * (B + G);
        // One row for intensity, which each kind has, and one more for speed and for cluster where
        // they apply. A beam window with 8 colours is 100 + 32 + 216 + 140 = 488 high; a creature
        // window is 100 + 280 = 380. The placing code below uses up the same amounts, so a new
        // item has to be counted here too.
        height += (32 + B + G) * (1 + (kind.speed ? 1 : 0) + (kind.cluster ? 1 : 0));
        // Four swatches with their gaps and the padding on both sides: 384 + 36 + 48 = 468.
        const glm::vec2 size(4 * B + 3 * G + 2 * Pad, height);
        wb::GameObject& window = kit.node(std::string("Customise ") + kind.name, safe, {0, 0});
        // 136 in from the right edge of the safe area, which clears the margin and the button
        // column and leaves a gap of 16.
        kit.place(window, {1, 0.5f}, {-(M + B + 16), 0});
        game::ui::makePanel(window);
        auto& contents = window.addComponent<ScaleTween>();
        auto& tween = window.addComponent<WindowTween>();
        tween._rectSize = size;
        // The four windows share the one customise button, so each tween gets that button's
        // background and icon.
        tween._buttonImage = wb::Ref<wb::Image>(imageOf(customise));
        tween._iconImage = wb::Ref<wb::Image>(game::ui::FirstChildImage(customise.gameObject()));
        uiPlanet._weaponCustomisationWindow.emplace_back(&tween);
        // The contents hang from the open window's top edge.
        wb::GameObject& body = kit.node("Body", window, size);
        // Centred at full size in a window that starts with none, so the contents do not shift
        // while the window grows around them.
        Kit::at(body, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
        // The distance from the body's top edge, which goes further below zero with each item that
        // is placed.
        float top = -Pad;
        std::vector<wb::GameObject*> elements;
        wb::Text& title =
            kit.text("Title", body, {size.x - 2 * Pad, 40}, kTitleSize, game::ui::kTextColour, "", " ");
        Kit::at(title.gameObject(), {0.5f, 1}, {0, top}, {0.5f, 1});
        values.titles.emplace_back(&title);
        elements.push_back(&title.gameObject());
        top -= 40 + G;
        if (kind.colour) {
            wb::Text& caption = kit.text("ColourCaption", body, {420, 28}, kCaptionSize,
                                         game::ui::kTextColour, "CUSTOM_COLOUR");
            Kit::at(caption.gameObject(), {0.5f, 1}, {0, top}, {0.5f, 1});
            elements.push_back(&caption.gameObject());
            top -= 32;
            // Collects the swatches' backgrounds, which frame the colour fills. They are stored in
            // palette order, so a colour's index also finds its frame.
            std::vector<wb::Ref<wb::Image>> frames;
            std::vector<wb::GameObject*> rowItems;
            for (std::size_t i = 0; i < paletteSize; ++i) {
                wb::Button& sw = kit.buttonBase("Swatch" + std::to_string(i), body, {B, B},
                                                "customise.colour." + std::to_string(i));
                wb::GameObject& fill = kit.node("Colour", sw.gameObject(), {0, 0});
                wb::rectOf(fill).setStretch(10, 10, 10, 10);
                auto& fillImage = fill.addComponent<wb::Image>();
                fillImage.color = wc->_weaponColours[i];
                fillImage.cornerRadius = 10;
                fillImage.raycastTarget = false;
                const auto index = static_cast<std::int32_t>(i);
                auto& customised = sw.gameObject().addComponent<UICustomisedWeapon>();
                sw.onClick.add([wc, index, click, &customised] {
                    wc->ChangeWeaponColour(index);
                    customised.OnButtonPress();
                    click();
                });
                frames.emplace_back(imageOf(sw));
                Kit::at(sw.gameObject(), {0.5f, 1}, {0, 0}, {0.5f, 0.5f});
                rowItems.push_back(&sw.gameObject());
                elements.push_back(&sw.gameObject());
                // A row is closed at four swatches or at the last colour, so a part-filled last
                // row is laid out too.
                if (rowItems.size() == 4 || i + 1 == paletteSize) {
                    // Turns a distance from the top edge into a height from the centre. In the 488
                    // high window the first row has top at -108, so its centre is at 244 - 108 -
                    // 48 = 88.
                    kit.row(rowItems, size.y * 0.5f + top - B * 0.5f);
                    // The row height above counts from the body's centre, so the swatches are
                    // anchored there in place of the top edge they were given when made.
                    for (wb::GameObject* g : rowItems)
                        Kit::at(*g, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
                    rowItems.clear();
                    top -= B + G;
                }
            }
            if (kind.name == std::string("Beam")) wc->_UIcolours = frames;
            values.swatchRows.push_back(frames);
        }
        auto addRow = [&](const char* key, const std::string& field, std::function<void(float)> change,
                          float step) {
            // valueRow() moves this copy, so top still holds the start of the row when its height
            // is worked out below.
            float rowTop = top;
            ValueRow row = valueRow(kit, body, rowTop, key, field, std::move(change), step);
            // Rows are laid out from the body's centre.
            for (wb::GameObject* g :
                 {&row.down->gameObject(), &row.value->gameObject(), &row.up->gameObject()})
                Kit::at(*g, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
            // Corrects the row that valueRow() has just queued, so no other row may be added
            // between that call and this line. 32 is the caption with its gap: with a height of
            // 488 and top at -324 the buttons are centred at 244 - 324 - 32 - 48 = -160.
            kit.layout.rows.back().y = size.y * 0.5f + top - 32 - B * 0.5f;
            top = rowTop;
            elements.insert(elements.end(), row.elements.begin(), row.elements.end());
            return row;
        };
        if (kind.cluster) {
            // The steps arrive as -5 or 5, whole numbers, so the conversion to an integer loses
            // nothing.
            ValueRow r = addRow(
                "CUSTOM_CLUSTER", "cluster",
                [wc](float d) {
                    if (wc) wc->ChangeWeaponCluster(static_cast<std::int32_t>(d));
                },
                5.0f);
            values.clusterTexts.emplace_back(r.value);
            // The buttons are stored beside the text, down first and then up, so they can be
            // changed along with the value.
            values.clusterButtons.emplace_back(r.down);
            values.clusterButtons.emplace_back(r.up);
        }
        if (kind.speed) {
            ValueRow r = addRow(
                "HUD_SPEED", "speed",
                [wc](float d) {
                    if (wc) wc->ChangeWeaponSpeed(d);
                },
                1.0f);
            values.speedTexts.emplace_back(r.value);
        }
        ValueRow r = addRow(
            "CUSTOM_INTENSITY", "intensity",
            [wc](float d) {
                if (wc) wc->ChangeWeaponIntensity(d);
            },
            0.5f);
        values.intensityTexts.emplace_back(r.value);
        // Closes everything that was collected for this window, so an element left out of the list
        // would show before the window opens.
        for (wb::GameObject* g : elements) {
            contents._objectsToTween.emplace_back(g->transform());
            g->transform().setLocalScale(glm::vec3(0.0f));
            g->setActive(false);
        }
    }
    // Handed over after the loop, when the list holds the texts of all four windows.
    if (wc) wc->_UIintensityText = values.intensityTexts;

    // ---- Panels: planets, secret planets, the in-game menu ----
    // Under an open panel the rest of the HUD is veiled; a tap on the veil closes the panel and never
    // reaches the planet.
    wb::GameObject& scrim = kit.node("PanelScrim", safe, {0, 0});
    wb::rectOf(scrim).setStretch(-4000, -4000, -4000, -4000);
    auto& scrimImage = scrim.addComponent<wb::Image>();
    scrimImage.color = wb::Color(0, 0, 0, 0.35f);
    auto& scrimButton = scrim.addComponent<wb::Button>();
    scrimButton.targetGraphic = wb::Ref<wb::Graphic>(&scrimImage);
    scrimButton.setBaseColor(scrimImage.color);
    // One tint for the normal, highlighted and pressed states, so the veil does not flicker under
    // a pointer or a tap.
    scrimButton.normalTint = scrimButton.highlightedTint = scrimButton.pressedTint = wb::Color::white();
    scrimButton.onClick.add([&ui] { ui.SetPanel(UI::None); });
    scrim.setActive(false);
    ui._panelScrim = wb::Ref<wb::GameObject>(&scrim);
    // The three panels are made after the scrim and so lie over it and keep their presses. Their
    // sizes are set further down, once their contents have been counted.
    wb::GameObject& planetsPanel = kit.panel("PlanetsPanel", safe, {0, 0});
    wb::GameObject& secretPanel = kit.panel("SecretPanel", safe, {0, 0});
    wb::GameObject& menuPanel = kit.panel("MenuPanel", safe, {0, 0});
    // Both panels open at the same spot beside the planet column, 136 from the left, since the
    // animator shows one of them at a time.
    for (wb::GameObject* p : {&planetsPanel, &secretPanel})
        kit.place(*p, {0, 0.5f}, {M + B + 16, 0});
    kit.place(menuPanel, {0.5f, 0.5f}, {0, 0});

    // Builds one planet's button and caption and returns the cell for the row. The index passed in
    // has to equal the planet's position in the two lists that are filled below.
    auto planetCell = [&](wb::GameObject& parent, const PlanetRef& planet, int index, bool secret) {
        wb::GameObject& cell = kit.node(planet->planetName, parent, {PlanetCell, PlanetCell});
        wb::Button& b = kit.iconButton("Button", cell, {PlanetCell, PlanetButtonHeight},
                                       PlanetIconName(*planet), "planet." + planet->planetName, nullptr);
        Kit::at(b.gameObject(), {0.5f, 1}, {0, 0}, {0.5f, 1});
        wb::Text& caption =
            kit.text("Caption", cell, {PlanetCell + 8, 34}, kCaptionSize, game::ui::kTextColour,
                     game::ui::PlanetKey(planet->planetName), planet->planetName);
        Kit::at(caption.gameObject(), {0.5f, 0}, {0, 0}, {0.5f, 0});
        wb::Image* image = imageOf(b);
        b.onClick.add([pc, planet, image, index, &uiPlanet, &ui] {
            // Pressing the current planet does not load it again, but the selection below is still
            // refreshed.
            if (pc && PlanetController::_currentPlanetStatic != planet) pc->SetPlanet(planet);
            uiPlanet.SetSelectedPlanet(image);
            ui.PlanetSelect(index);
        });
        // The two lists grow together, one entry for each cell, so a single index serves both the
        // image and the planet.
        ui._planetSelection.emplace_back(image);
        ui._planets.push_back(planet);
        if (secret) {
            SecretPlanetWidgets w;
            w.planet = planet;
            w.image = wb::Ref<wb::Image>(game::ui::FirstChildImage(b.gameObject()));
            w.button = wb::Ref<wb::Button>(&b);
            w.caption = wb::Ref<wb::GameObject>(&caption.gameObject());
            auto& look = b.gameObject().addComponent<LockedButtonLook>();
            look.button = wb::Ref<wb::Button>(&b);
            look.icon = w.image;
            look.lockedIcon = "planet.rocky";
            look.unlockedIcon = PlanetIconName(*planet);
            // Locked until the progress screens unlock it.
            b.interactable = false;
            caption.gameObject().setActive(false);
            out.secretPlanets.push_back(w);
        }
        return &cell;
    };
    auto grid = [&](wb::GameObject& panel, const std::vector<PlanetRef>& planets, bool secret, int firstIndex,
                    float extraHeight) {
        // Adding columns - 1 before the whole-number division rounds up: 10 planets in 4 columns
        // give 13 / 4 = 3 rows, and an empty list gives none.
        const int columns = secret ? 3 : 4;
        const int rowsCount = static_cast<int>((planets.size() + columns - 1) / columns);
        // Ten planets in four columns give a panel of 684 by 686: the height is 24 + 56 + 3 * 162
        // + 96 + 24. Each row counts its gap, so the last gap separates the grid from the button
        // in extraHeight.
        const glm::vec2 size(columns * PlanetCell + (columns - 1) * G + 2 * Pad,
                             Pad + Title + rowsCount * (PlanetCell + G) + extraHeight + Pad);
        wb::rectOf(panel).sizeDelta = size;
        std::vector<wb::GameObject*> rowItems;
        for (std::size_t i = 0; i < planets.size(); ++i) {
            rowItems.push_back(planetCell(panel, planets[i], firstIndex + static_cast<int>(i), secret));
            // The last row is queued even when it is not full.
            if (static_cast<int>(rowItems.size()) == columns || i + 1 == planets.size()) {
                const int r = static_cast<int>(i) / columns;
                // Steps down from the panel's top edge, past the padding and title, to the middle
                // of row r. In a panel 686 high, row 0 is centred at 343 - 24 - 56 - 75 = 188 and
                // row 1 at 26.
                kit.row(rowItems, size.y * 0.5f - Pad - Title - r * (PlanetCell + G) - PlanetCell * 0.5f);
                rowItems.clear();
            }
        }
        return size;
    };
    // The ordinary planets have to be built first: their indices start at 0 and the secret planets
    // carry on from their count. The returned size is needed for the widths of the title and the
    // button.
    const glm::vec2 planetsSize = grid(planetsPanel, setup.planets, false, 0, B);
    wb::Text& planetsTitle = kit.text("Title", planetsPanel, {planetsSize.x - 2 * Pad, Title}, kTitleSize,
                                      game::ui::kTextColour, "MENU_PLANETS");
    Kit::at(planetsTitle.gameObject(), {0.5f, 1}, {0, -Pad + 4}, {0.5f, 1});
    wb::Button& secretButton =
        kit.labelButton("SecretPlanets", planetsPanel, {planetsSize.x - 2 * Pad, B}, "planet.cube",
                        "SECRET_PLANETS", "planets.secret", [&ui] { ui.SetPanel(UI::SecretPlanets); });
    Kit::at(secretButton.gameObject(), {0.5f, 0}, {0, Pad}, {0.5f, 0});
    // Shrunk out of sight at the start, and returned in the result so other code can reveal it.
    // The height of the panel already includes its place.
    secretButton.gameObject().transform().setLocalScale(glm::vec3(0.0f));
    out.secretPlanetsButton = wb::Ref<wb::GameObject>(&secretButton.gameObject());

    // The first index is the number of ordinary planets: with 10 of them, the first secret planet
    // is number 10 in the shared lists.
    const glm::vec2 secretSize =
        grid(secretPanel, setup.secretPlanets, true, static_cast<int>(setup.planets.size()), B);
    wb::Text& secretTitle = kit.text("Title", secretPanel, {secretSize.x - 2 * Pad, Title}, kTitleSize,
                                     game::ui::kTextColour, "SECRET_PLANETS");
    Kit::at(secretTitle.gameObject(), {0.5f, 1}, {0, -Pad + 4}, {0.5f, 1});
    wb::Button& secretBack = kit.labelButton("Back", secretPanel, {secretSize.x - 2 * Pad, B}, "hud.back",
                                             "BACK", "secret.back", [&ui] { ui.SetPanel(UI::Planets); });
    Kit::at(secretBack.gameObject(), {0.5f, 0}, {0, Pad}, {0.5f, 0});

    // The in-game menu: what a player reaches from the menu button or Escape. The open panel outlives
    // the scene, so a scene change closes the menu first and the way back finds the planet free.
    struct MenuItem {
        const char* icon;
        const char* key;
        const char* name;
        std::function<void()> press;
        // Decided once, while the HUD is being built. An item that is not shown gets no button and
        // leaves no gap, as the rows are filled from the shown items.
        bool shown;
    };
    // The scene buttons appear just when their scenes exist, so the menu does not offer a way to
    // nowhere.
    const bool hasMenuScene = wb::SceneManager::hasScene(kMainMenuScene);
    const bool hasSolarScene = wb::SceneManager::hasScene("solar");
    std::vector<MenuItem> items = {
        {"hud.achievements", "ACHIEVEMENTS", "menu.achievements",
         [&uiPlanet, &ui] {
             ui.SetPanel(UI::None);
             uiPlanet.ShowAchievements();
         },
         static_cast<bool>(setup.achievementsWindow)},
        {"hud.statistics", "STATISTICS", "menu.statistics",
         [&ui, open = setup.statisticsWindow] {
             ui.SetPanel(UI::None);
             // open is a copy held by the handler, so it does not depend on the setup object,
             // which the caller may drop after the build.
             if (open) open();
         },
         static_cast<bool>(setup.statisticsWindow)},
        {"hud.back", "MAIN_MENU", "menu.main",
         [&uiPlanet, &ui] {
             ui.SetPanel(UI::None);
             uiPlanet.LoadScene(kMainMenuScene);
         },
         hasMenuScene},
        {"planet.ringed", "MENU_SOLAR_SYSTEM", "menu.solar",
         [&uiPlanet, &ui] {
             ui.SetPanel(UI::None);
             uiPlanet.LoadScene("solar");
         },
         hasSolarScene},
        {"hud.info", "PRIVACY_POLICY", "menu.privacy", [&ui] { ui.OnButtonPressPrivacy(); },
         !links.privacy.empty()},
        {"hud.link", "MORE_GAMES", "menu.games", [&ui] { ui.OnButtonPressOtherGames(); },
         !links.otherGames.empty()},
        {"hud.close", "QUIT", "menu.quit", [&ui] { ui.Exit(); }, UI::CanQuit()},
        {"hud.play", "HUD_RESUME", "menu.close", [&ui] { ui.SetPanel(UI::None); }, true},
    };
    // These pointers lead into items, so nothing may be added to that list from here on. The
    // resume item has shown set to true, which keeps the menu from being empty.
    std::vector<MenuItem*> shownItems;
    for (MenuItem& item : items)
        if (item.shown) shownItems.push_back(&item);
    const float itemWidth = 420.0f;
    // Two items to a row, rounded up: five shown items need three rows.
    const int menuRows = static_cast<int>((shownItems.size() + 1) / 2);
    // Three rows give 24 + 56 + 324 - 12 + 24 = 416 in height. One gap is taken off because
    // nothing follows the last row; the width is 840 + 12 + 48 = 900.
    const glm::vec2 menuSize(2 * itemWidth + G + 2 * Pad, Pad + Title + menuRows * (B + G) - G + Pad);
    wb::rectOf(menuPanel).sizeDelta = menuSize;
    wb::Text& menuTitle = kit.text("Title", menuPanel, {menuSize.x - 2 * Pad, Title}, kTitleSize,
                                   game::ui::kTextColour, "HUD_MENU");
    Kit::at(menuTitle.gameObject(), {0.5f, 1}, {0, -Pad + 4}, {0.5f, 1});
    std::vector<wb::GameObject*> menuRow;
    for (std::size_t i = 0; i < shownItems.size(); ++i) {
        MenuItem& item = *shownItems[i];
        wb::Button& b =
            kit.labelButton(item.name, menuPanel, {itemWidth, B}, item.icon, item.key, item.name, item.press);
        // The click sound is added as a second handler, so the items' own actions need not play
        // it, and the achievements item does not add one either.
        b.onClick.add(click);
        // The name is a plain character pointer, so it is wrapped in a string to compare the text
        // itself.
        if (std::string(item.name) == "menu.achievements")
            out.achievementsButton = wb::Ref<wb::GameObject>(&b.gameObject());
        menuRow.push_back(&b.gameObject());
        if (menuRow.size() == 2 || i + 1 == shownItems.size()) {
            const int r = static_cast<int>(i / 2);
            // In a menu 416 high the rows are centred at 80, -28 and -136, and the last one ends
            // 24 above the bottom edge.
            kit.row(menuRow, menuSize.y * 0.5f - Pad - Title - r * (B + G) - B * 0.5f);
            menuRow.clear();
        }
    }
    uiPlanet._achievementsWindow = setup.achievementsWindow;

    // ---- The lifetime totals window ----
    {
        // The position in this array is the position in totals.labels and totals.values, so code
        // that fills in the values has to follow the same order.
        const char* keys[7] = {"STAT_POPULATION_KILLED", "STAT_PLANETS_DESTROYED", "STAT_STARS_DESTROYED",
                               "STAT_WEAPONS_FIRED",     "STAT_SHIPS_DESTROYED",   "STAT_TIME_PLAYED",
                               "STAT_MONSTERS_SUMMONED"};
        const float rowHeight = 56.0f;
        // 24 + 56 + 392 + 12 + 96 + 24 = 604 in height. An eighth line would need a longer key
        // array, a larger factor here, a higher loop limit and room in the totals arrays.
        const glm::vec2 size(720, Pad + Title + 7 * rowHeight + G + B + Pad);
        wb::GameObject& window = kit.node("Totals", safe, {0, 0});
        kit.place(window, {0.5f, 0.5f}, {0, 0});
        game::ui::makePanel(window);
        auto& contents = window.addComponent<ScaleTween>();
        auto& tween = window.addComponent<WindowTween>();
        tween._rectSize = size;
        out.totals.tween = wb::Ref<WindowTween>(&tween);
        wb::GameObject& body = kit.node("Body", window, size);
        std::vector<wb::GameObject*> elements;
        wb::Text& title = kit.text("Title", body, {size.x - 2 * Pad, Title}, kTitleSize,
                                   game::ui::kTextColour, "HUD_TOTALS");
        Kit::at(title.gameObject(), {0.5f, 1}, {0, -Pad + 4}, {0.5f, 1});
        elements.push_back(&title.gameObject());
        for (int i = 0; i < 7; ++i) {
            // The first line is centred at 302 - 24 - 56 - 28 = 194 and the seventh at -142. That
            // one ends at -170, which is 12 above the close button's top edge at -182.
            const float rowY = size.y * 0.5f - Pad - Title - i * rowHeight - rowHeight * 0.5f;
            wb::Text& label =
                kit.text("Label", body, {420, rowHeight}, kBodySize, game::ui::kTextColour, keys[i]);
            wb::Text& value = kit.text("Value", body, {220, rowHeight}, kTitleSize,
                                       i == 0 ? game::ui::kKilledColour : game::ui::kTextColour, "", "0");
            // The label and the value keep to opposite ends of the line. They are registered with
            // the layout and not set on the texts, so that both swap sides in a mirrored language.
            layout.alignments.emplace_back(wb::Ref<wb::Text>(&label), static_cast<int>(wb::TextAlign::Left));
            layout.alignments.emplace_back(wb::Ref<wb::Text>(&value), static_cast<int>(wb::TextAlign::Right));
            // 420 + 16 + 220 = 656, which fits in the 672 between the paddings.
            kit.row({&label.gameObject(), &value.gameObject()}, rowY, 16);
            out.totals.labels[static_cast<std::size_t>(i)] = wb::Ref<wb::Text>(&label);
            out.totals.values[static_cast<std::size_t>(i)] = wb::Ref<wb::Text>(&value);
            elements.push_back(&label.gameObject());
            elements.push_back(&value.gameObject());
        }
        WindowTween* tw = &tween;
        wb::Button& close = kit.labelButton("Close", body, {size.x - 2 * Pad, B}, "hud.close", "CLOSE",
                                            "totals.close", [tw] { tw->TriggerTransition(true); });
        // Closing has a sound of its own. It is skipped when the clip did not load or the audio
        // source is missing, and the window closes all the same.
        close.onClick.add([backClick, &uiPlanet] {
            if (wb::AudioSource* s = uiPlanet._audioSource.get(); s && backClick) s->playOneShot(backClick);
        });
        Kit::at(close.gameObject(), {0.5f, 0}, {0, Pad}, {0.5f, 0});
        elements.push_back(&close.gameObject());
        // Registers the whole content with the tween and hides it, so the title, the lines and the
        // close button appear when the window opens.
        for (wb::GameObject* g : elements) {
            contents._objectsToTween.emplace_back(g->transform());
            g->transform().setLocalScale(glm::vec3(0.0f));
            g->setActive(false);
        }
    }

    // ---- Shoot mode: crosshair, joystick, fire ----
    wb::GameObject& shoot = kit.node("ShootControls", safe, {0, 0});
    wb::rectOf(shoot).setStretch();
    auto& shootGroup = groupOf(shoot);
    shootGroup.alpha = 0;
    // The group covers the whole safe area. Zero alpha alone would leave its invisible stick and
    // fire button in the way of presses, so it must also let them through until shoot mode is on.
    shootGroup.interactable = shootGroup.blocksRaycasts = false;
    uiPlanet._shootUI = wb::Ref<wb::CanvasGroup>(&shootGroup);
    wb::GameObject& crosshair = kit.node("Crosshair", shoot, {96, 96});
    Kit::at(crosshair, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    wb::Image& crossImage = kit.icon(crosshair, "weapon.planet-killer", 0);
    crossImage.color = game::ui::kTextColour;
    wb::GameObject& ring = kit.node("Joystick", shoot, {256, 256});
    kit.place(ring, {0, 0}, {M + 16, M + 16});
    auto& ringImage = ring.addComponent<wb::Image>();
    ringImage.color = game::ui::kPanelColour;
    // Half of the side of 256, which makes the square a circle. The knob and the fire button below
    // use half of theirs in the same way, 52 of 104 and 96 of 192, so size and radius have to
    // change together.
    ringImage.cornerRadius = 128;
    ringImage.borderWidth = 2;
    ringImage.borderColor = game::ui::kHairline;
    wb::GameObject& knob = kit.node("Knob", ring, {104, 104});
    auto& knobImage = knob.addComponent<wb::Image>();
    knobImage.color = game::ui::kIconColour;
    knobImage.cornerRadius = 52;
    knobImage.raycastTarget = false;
    auto& stick = ring.addComponent<wb::Joystick>();
    stick.knob = wb::Ref<wb::RectTransform>(wb::rectOf(knob));
    stick.range = 0.6f;
    ring.addComponent<PlayerJoystick>().joystick = wb::Ref<wb::Joystick>(&stick);
    ring.addComponent<HudButton>().hudName = "shoot.stick";
    wb::GameObject& fire = kit.node("Fire", shoot, {192, 192});
    kit.place(fire, {1, 0}, {-(M + 16), M + 16});
    auto& fireImage = fire.addComponent<wb::Image>();
    fireImage.color = game::ui::kKilledColour;
    fireImage.cornerRadius = 96;
    // A HoldButton reports the press and the release, which fire needs; a click would tell of a
    // single moment.
    auto& fireButton = fire.addComponent<HoldButton>();
    fireButton.targetGraphic = wb::Ref<wb::Graphic>(&fireImage);
    fireButton.setBaseColor(fireImage.color);
    fire.addComponent<HudButton>().hudName = "shoot.fire";
    kit.text("Label", fire, {180, 60}, kTitleSize, game::ui::kTextColour, "HUD_FIRE");
    // The input controller is looked up at each event and not captured, so the button works with
    // whichever controller exists then and does nothing if there is none.
    fireButton.onHold.add([](bool held) {
        if (InputController* input = InputController::Control.get()) input->HoldFire(held);
    });

    // ---- The panel animator: each panel index scales its panel in and the others out ----
    auto& animator = root.addComponent<wb::Animator>();
    // The pause button sets the time scale to 0, and panels still have to open and close then.
    animator.useUnscaledTime = true;
    // Paths from the Hud object, which holds the animator, down to the panels. They repeat the
    // names given to the nodes above, so renaming a node means changing its path here.
    const char* paths[3] = {"Safe/PlanetsPanel", "Safe/MenuPanel", "Safe/SecretPanel"};
    // Indexed by state, giving a position in paths: state 0 shows no panel, 1 the planets, 2 the
    // menu and 3 the secret planets. The numbers have to agree with the values written to the
    // Panel parameter.
    const int panelOf[4] = {-1, 0, 1, 2};
    for (int state = 0; state < 4; ++state) {
        auto clip = std::make_shared<wb::AnimationClip>("Panel" + std::to_string(state));
        clip->looping = false;
        // Each clip sets the scale of all three panels, so going from one panel to another also
        // closes the first.
        for (int p = 0; p < 3; ++p) {
            const float s = panelOf[state] == p ? 1.0f : 0.0f;
            // Both keys hold the same scale, so the clip itself does not move. The growing and
            // shrinking come from the blend of 0.15 seconds between two states.
            clip->setScaleCurve(paths[p], {{0.0f, glm::vec3(s)}, {0.1f, glm::vec3(s)}});
        }
        animator.addState("Panel" + std::to_string(state), clip);
        wb::AnimatorTransition t;
        t.to = "Panel" + std::to_string(state);
        // A state is entered when Panel equals its number, so setting that one parameter is enough
        // to switch panels.
        t.conditions = {{wb::AnimatorConditionMode::Equals, "Panel", static_cast<float>(state)}};
        t.duration = 0.15f;
        animator.addTransition(t);
    }
    animator.setDefaultState("Panel0");
    // The default state asks for the same scale. Setting it here as well keeps the panels out of
    // sight before the animator has run for the first time.
    for (wb::GameObject* p : {&planetsPanel, &secretPanel, &menuPanel})
        p->transform().setLocalScale(glm::vec3(0.0f));

    // ---- Wiring ----
    if (pc) pc->_uiPlanet = wb::Ref<CreateUiLink>(&uiPlanet);
    if (wc) {
        wc->_ui = wb::Ref<wb::Component>(&ui);
    }
    return out;
}
