// Sections: look and widget kit; the gradients; the bar and its tool panels; the sliders; the colour
// picker; the save/load window.
#include "game/creator/CreatePanel.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/creator/ColourPicker.h"
#include "game/creator/PlanetCreator.h"
#include "game/creator/SaveLoadCustomPlanet.h"
#include "game/creator/SliderUpdate.h"
#include "game/planet/PlanetController.h"
#include "game/ui/HudButton.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/HudLayout.h"
#include "game/ui/HudText.h"
#include "game/ui/MenuKit.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UIPlanet.h"
#include "game/ui/UiStyle.h"
#include "game/ui/WindowTween.h"

namespace {

constexpr float B = 96.0f;    // a tool button: the smallest touch target at the reference
constexpr float G = 12.0f;    // gap between buttons
constexpr float M = 24.0f;    // margin inside the safe area
constexpr float Pad = 24.0f;  // a window's inner padding
// The picker turns pointer distances into hue, saturation and value with this same constant, so
// the square and the bar must be laid out at this width for the markers to sit under the pointer.
constexpr float Side = ColourPicker::kSize;

// Splits a 0xRRGGBB number into three bytes and scales each by 255, with alpha fixed at 1. For
// 0x9AD0FF the bytes are 154, 208 and 255, which gives about (0.604, 0.816, 1, 1).
glm::vec4 hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

// ---- Look and widget kit ----

struct Kit {
    wb::Scene& scene;
    // May be null. row and place then record nothing and objects keep the position set through at,
    // so a window that also calls place still needs its own at call.
    HudLayout* layout;

    // The size goes into sizeDelta, which is the real size while both anchors coincide. Callers
    // that stretch the child over its parent afterwards pass {0, 0}.
    wb::GameObject& node(const std::string& name, wb::GameObject& parent, glm::vec2 size) {
        wb::GameObject& g = scene.createObject(name, &parent.transform());
        g.setLayer(5);
        wb::rectOf(g).sizeDelta = size;
        return g;
    }
    // Pins both anchors to one point, so the object keeps its own size when the parent resizes.
    // pos runs from that point of the parent to the object's pivot: anchor and pivot (0.5, 1) with
    // y = -24 put the top edge 24 below the parent's top.
    static void at(wb::GameObject& g, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot) {
        wb::RectTransform& r = wb::rectOf(g);
        r.anchorMin = r.anchorMax = anchor;
        r.pivot = pivot;
        r.anchoredPosition = pos;
    }
    wb::Text& text(const std::string& name, wb::GameObject& parent, glm::vec2 size, float fontSize,
                   const std::string& key, const std::string& fallback = {}) {
        wb::GameObject& g = node(name, parent, size);
        auto& t = g.addComponent<wb::Text>();
        t.fontSize = fontSize;
        t.color = game::ui::kTextColour;
        t.autoSize = true;
        t.minSize = 10.0f;
        t.raycastTarget = false;
        // Without a key the fallback is shown as it stands, even when empty. With a key and no
        // fallback, the key itself serves as the fallback. Keyed texts also get a UILocalisedText;
        // unkeyed ones do not, which leaves them to code that fills them in, such as the slot
        // names and dates.
        t.text = key.empty() ? fallback : game::ui::Localised(key, fallback.empty() ? key : fallback);
        if (!key.empty()) g.addComponent<Orvane::UILocalisedText>().jsonKey = key;
        return t;
    }
    // A row of children centred in their parent, mirrored for right-to-left languages.
    void row(const std::vector<wb::GameObject*>& items, float y, float spacing = G) {
        // The row is recorded in the layout, which positions the children itself, so row items are
        // created without an at call of their own.
        if (!layout) return;
        HudLayout::Row r;
        r.spacing = spacing;
        r.y = y;
        for (wb::GameObject* g : items)
            r.items.emplace_back(wb::rectOf(*g));
        layout->rows.push_back(std::move(r));
    }
    void place(wb::GameObject& g, glm::vec2 anchor, glm::vec2 offset, glm::vec2 portraitOffset,
               glm::vec2 portraitAnchor) {
        // The window hangs from one point in landscape and another in portrait: two placements would
        // fight, so the portrait one is kept by the layout's own rule (anchor = pivot).
        if (!layout) return;
        // A window with the same anchor in both orientations fits one layout placement with two
        // offsets. The save/load window takes this path with (0.5, 0.5) twice; the colour picker,
        // at (0, 1) and (0.5, 0), takes the other.
        if (anchor == portraitAnchor) {
            layout->placements.push_back(
                {wb::Ref<wb::RectTransform>(wb::rectOf(g)), anchor, offset, portraitOffset});
            return;
        }
        // Held until the end of BuildCreatePanel, which copies the list into a DualPlacement
        // component. A place call made after that copy would not reach the component.
        portraitPlacements.push_back({&g, anchor, offset, portraitAnchor, portraitOffset});
    }
    struct Dual {
        // A plain pointer, followed every frame by DualPlacement, so the object must live as long
        // as the component that holds the entry.
        wb::GameObject* g;
        glm::vec2 anchor, offset, portraitAnchor, portraitOffset;
    };
    std::vector<Dual> portraitPlacements;
};

// A tool button: the HUD's slate background, an icon (or a colour chip) as its first child, and a small
// caption along its foot.
struct Tool {
    wb::Button* button = nullptr;
    wb::Image* background = nullptr;
    // Set for buttons made without an icon name and null for the others; paintChip accepts null.
    wb::Image* chip = nullptr;
};

// objectName names the scene object, while tool becomes the HUD name "create." + tool. The icon
// argument picks one of three looks: empty for a colour chip, "circle" for a drawn dot, and
// another name for an atlas image. The button is B square, which toolPanel and the bar rely on
// when they work out their width from a button count.
Tool toolButton(Kit& kit, wb::GameObject& parent, const std::string& objectName, const std::string& tool,
                const std::string& icon, const std::string& key, std::function<void()> onClick) {
    wb::GameObject& g = kit.node(objectName, parent, {B, B});
    wb::Button& b = game::ui::slateButton(g, "create." + tool);
    // The background is looked up on the button's object, so this has to come after slateButton.
    Tool out{&b, g.getComponent<wb::Image>(), nullptr};
    wb::GameObject& iconObj = kit.node("Icon", g, {0, 0});
    wb::rectOf(iconObj).setStretch(22, 30, 22, 14);
    auto& img = iconObj.addComponent<wb::Image>();
    img.raycastTarget = false;
    img.color = game::ui::kIconColour;
    // A chip shows its image's own colour, so no atlas icon is applied. Its address goes back to
    // the caller, who paints it once; the picker repaints it later through SetColourImage and
    // apply.
    if (icon.empty()) {
        img.cornerRadius = 10.0f;
        img.borderWidth = 2.0f;
        img.borderColor = game::ui::kHairline;
        out.chip = &img;
    } else if (icon == "circle") {
        // The brush's footprint: a round dot.
        img.cornerRadius = 20.0f;
        // Insets of 28 + 28 across and 36 + 20 down leave 40 by 40 of the 96 unit button, so the
        // corner radius of 20 closes into a circle.
        wb::rectOf(iconObj).setStretch(28, 36, 28, 20);
    } else {
        wb::IconAtlas::apply(img, icon);
    }
    wb::Text& t = kit.text("Label", g, {B - 8, 22}, game::ui::kCaptionSize, key);
    Kit::at(t.gameObject(), {0.5f, 0.0f}, {0, 5}, {0.5f, 0.0f});
    // An empty handler is allowed: save, load and the panel tools pass nullptr and add their
    // listeners later, once the objects those listeners capture exist.
    if (onClick) b.onClick.add(std::move(onClick));
    return out;
}

// Forces alpha to 1, so a chip stays solid whatever the fourth component of c holds.
void paintChip(wb::Image* chip, const glm::vec4& c) {
    if (chip) chip->color = wb::Color(c.r, c.g, c.b, 1.0f);
}

// A wide button with a text label as its first child.
wb::Button& textButton(Kit& kit, wb::GameObject& parent, const std::string& objectName, glm::vec2 size,
                       const std::string& hudName, const std::string& key, std::function<void()> onClick) {
    // With an empty key the label stays blank, and callers put their own children on the button:
    // the close icon, a preset's chip or a slot's texts.
    wb::GameObject& g = kit.node(objectName, parent, size);
    wb::Button& b = game::ui::slateButton(g, hudName);
    wb::Text& t = kit.text("Label", g, {0, 0}, game::ui::kBodySize, key);
    wb::rectOf(t.gameObject()).setStretch(12, 0, 12, 0);
    if (onClick) b.onClick.add(std::move(onClick));
    return b;
}

// A transparent layer over a picker area that takes presses and drags and shows in ui.buttons.
void touchLayer(Kit& kit, wb::GameObject& area, ColourPicker& picker, bool hueBar,
                const std::string& hudName) {
    // The layer is a child of the square or bar, so its bounds follow theirs. The picker still
    // measures positions from the gradient image and not from this object.
    wb::GameObject& g = kit.node("Touch", area, {0, 0});
    wb::rectOf(g).setStretch();
    auto& img = g.addComponent<wb::Image>();
    // Invisible, yet it leaves raycastTarget alone, while the square, the shade, the bar and the
    // markers switch theirs off. Presses in the area are thus left to this image.
    img.color = wb::Color(0, 0, 0, 0);
    auto& feed = g.addComponent<ColourPickerArea>();
    feed.picker = wb::Ref<ColourPicker>(&picker);
    feed.hueBar = hueBar;
    auto& s = g.addComponent<wb::Selectable>();
    s.targetGraphic = wb::Ref<wb::Graphic>(&img);
    g.addComponent<HudButton>().hudName = hudName;
}

// ---- The gradients ----

// The square's shade over the pure hue: alpha 1 - s v and grey v (1 - s) / (1 - s v), so that the
// blend over the hue gives v ((1 - s) + s hue), the hexcone colour of (hue, s, v).
std::shared_ptr<wb::Texture2D> shadeTexture() {
    static std::shared_ptr<wb::Texture2D> tex;
    static unsigned generation = 0;
    if (!wb::GraphicsDevice::current()) return nullptr;
    // A texture belongs to the graphics context it was made in. The generation stored beside the
    // cached one tells whether that context is still current; after a change the pixels are
    // computed again. With no device the function returns null before touching the cache, so a
    // later call can still build it.
    if (tex && generation == wb::GraphicsDevice::contextGeneration()) return tex;
    constexpr int N = 64;
    std::vector<std::uint8_t> px(N * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Dividing by N - 1 makes the outer texels land exactly on 0 and 1. Row 0 holds v = 0
            // and has to show at the lower edge, where ColourSelect reads value 0.
            const float s = static_cast<float>(x) / (N - 1), v = static_cast<float>(y) / (N - 1);
            const float a = 1.0f - s * v;
            // For s = v = 0.5 alpha is 0.75 and grey is 0.25 / 0.75 = 0.333. Over pure red that
            // blends to (0.5, 0.25, 0.25), the same as ColourOf gives. At s = v = 1 alpha is 0 and
            // the division has no meaning, but that texel is fully transparent, so its grey does
            // not matter.
            const float grey = a > 1e-4f ? v * (1.0f - s) / a : 0.0f;
            std::uint8_t* p = &px[static_cast<std::size_t>((y * N + x) * 4)];
            p[0] = p[1] = p[2] =
                static_cast<std::uint8_t>(std::lround(std::clamp(grey, 0.0f, 1.0f) * 255.0f));
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    tex = std::make_shared<wb::Texture2D>(N, N);
    tex->setPixels(px.data());
    generation = wb::GraphicsDevice::contextGeneration();
    return tex;
}

// Builds a single row of texels that the image stretches over the bar's height. Hue rises from
// left to right, in step with SetHue, and the cache follows the same generation rule as
// shadeTexture.
std::shared_ptr<wb::Texture2D> hueTexture() {
    static std::shared_ptr<wb::Texture2D> tex;
    static unsigned generation = 0;
    if (!wb::GraphicsDevice::current()) return nullptr;
    if (tex && generation == wb::GraphicsDevice::contextGeneration()) return tex;
    constexpr int N = 256;
    std::vector<std::uint8_t> px(N * 4);
    for (int x = 0; x < N; ++x) {
        // The factor keeps the last texel inside the sixth sector: 0.9999 * 6 = 5.9994, which
        // leaves a blue of 0.0006 that rounds to 0. Both ends of the bar are therefore pure red,
        // and the middle is cyan.
        const glm::vec4 c = ColourPicker::ColourOf({static_cast<float>(x) / (N - 1) * 0.9999f, 1.0f, 1.0f});
        for (int k = 0; k < 3; ++k)
            px[static_cast<std::size_t>(x * 4 + k)] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
        px[static_cast<std::size_t>(x * 4 + 3)] = 255;
    }
    tex = std::make_shared<wb::Texture2D>(N, 1);
    tex->setPixels(px.data());
    generation = wb::GraphicsDevice::contextGeneration();
    return tex;
}

// A tool panel under the bar: a holder with the panel's tween, and the slate panel it pops in.
struct Panel {
    // The tween sits on the holder and not on the body, because the body is switched off while the
    // panel is closed and the holder stays on.
    ScaleTween* tween = nullptr;
    wb::GameObject* body = nullptr;
};

Panel toolPanel(Kit& kit, wb::GameObject& bar, const std::string& name, int buttons) {
    // Room for the buttons, the gaps between them and a margin of G all round. Five buttons need 5
    // * 96 + 4 * 12 + 24 = 552 by 120, so the count must match the number of tools later added to
    // the body.
    const glm::vec2 size(buttons * B + (buttons - 1) * G + 2 * G, B + 2 * G);
    wb::GameObject& holder = kit.node(name, bar, size);
    // Hangs the holder's top edge G below the bar's foot. The panels made here share that place,
    // so two open at once would overlap.
    Kit::at(holder, {0.5f, 0.0f}, {0, -G}, {0.5f, 1.0f});
    auto& tween = holder.addComponent<ScaleTween>();
    wb::GameObject& body = kit.node("Panel", holder, size);
    Kit::at(body, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    game::ui::makePanel(body);
    tween._objectsToTween.emplace_back(body.transform());
    // The closed state, scale 0 and inactive, from which the tween pops the body in.
    body.transform().setLocalScale(glm::vec3(0.0f));
    body.setActive(false);
    return {&tween, &body};
}

// ---- Sliders ----

struct SliderSetup {
    const char* name;       // "size", "strength", "temperature", "clouds"
    const char* key;        // its caption
    // The brush sliders pass "" and reach the creator through listeners added in BuildCreatePanel;
    // the climate sliders name a global.
    const char* parameter;  // the global it drives, or ""
    float minValue, maxValue, defaultValue;
};

// Builds a caption, a track with its line, fill and handle, and a separate SliderUpdate that ties
// the slider to its button and strip. The row needs 150 + 16 + 460 = 626 of the 680 wide strip.
// Strips of one panel hang at the same place below it, so sliderToggle shows one at a time.
SliderUpdate& sliderStrip(Kit& kit, wb::GameObject& panelBody, const SliderSetup& setup, wb::Image* button) {
    const glm::vec2 size(680, B + 2 * G);
    wb::GameObject& strip = kit.node(std::string("Slider ") + setup.name, panelBody, size);
    Kit::at(strip, {0.5f, 0.0f}, {0, -G}, {0.5f, 1.0f});
    game::ui::makePanel(strip);
    wb::Text& caption = kit.text("Caption", strip, {150, B}, game::ui::kBodySize, setup.key);
    wb::GameObject& track = kit.node("Track", strip, {460, B});
    auto& hit = track.addComponent<wb::Image>();
    // The visible line is 8 high. This transparent image spans the full track, B high, and catches
    // the finger; the line, fill and handle turn their own raycasts off.
    hit.color = wb::Color(0, 0, 0, 0);
    wb::GameObject& line = kit.node("Line", track, {0, 8});
    wb::RectTransform& lr = wb::rectOf(line);
    // Anchors at the two ends of the track make the width follow it, so a sizeDelta x of 0 means
    // full width and y alone sets the thickness.
    lr.anchorMin = {0, 0.5f};
    lr.anchorMax = {1, 0.5f};
    lr.sizeDelta = {0, 8};
    auto& lineImage = line.addComponent<wb::Image>();
    lineImage.color = game::ui::kButtonColour;
    lineImage.cornerRadius = 4;
    lineImage.raycastTarget = false;
    wb::GameObject& fillArea = kit.node("FillArea", track, {0, 8});
    wb::RectTransform& far = wb::rectOf(fillArea);
    far.anchorMin = {0, 0.5f};
    far.anchorMax = {1, 0.5f};
    far.sizeDelta = {0, 8};
    wb::GameObject& fill = kit.node("Fill", fillArea, {0, 0});
    auto& fillImage = fill.addComponent<wb::Image>();
    fillImage.color = game::ui::kSelectedButtonColour;
    fillImage.cornerRadius = 4;
    fillImage.raycastTarget = false;
    wb::GameObject& handle = kit.node("Handle", track, {44, 44});
    auto& handleImage = handle.addComponent<wb::Image>();
    handleImage.color = game::ui::kTextColour;
    // Half of 44, which makes the handle round.
    handleImage.cornerRadius = 22;
    handleImage.raycastTarget = false;
    auto& slider = track.addComponent<wb::Slider>();
    slider.targetGraphic = wb::Ref<wb::Graphic>(&hit);
    slider.minValue = setup.minValue;
    slider.maxValue = setup.maxValue;
    slider.fillRect = wb::Ref<wb::RectTransform>(wb::rectOf(fill));
    slider.handleRect = wb::Ref<wb::RectTransform>(wb::rectOf(handle));
    // Set before the listener below is added, so the starting value does not run UpdateSliderVal.
    // The same default goes into _defaultValue.
    slider.setValue(setup.defaultValue, true);
    track.addComponent<HudButton>().hudName = std::string("create.slider.") + setup.name;
    kit.row({&caption.gameObject(), &track}, 0, 16);
    if (kit.layout)
        kit.layout->alignments.emplace_back(wb::Ref<wb::Text>(&caption),
                                            static_cast<int>(wb::TextAlign::Left));
    strip.setActive(false);

    // The slider's state lives on an object that is always on, so a climate slider writes its default
    // when the scene starts even while the create panel is closed.
    wb::GameObject& owner = kit.scene.createObject(std::string("CreatorSlider ") + setup.name);
    auto& update = owner.addComponent<SliderUpdate>();
    update._sliderButton = wb::Ref<wb::Image>(button);
    update._shaderValue = setup.parameter;
    update._defaultValue = setup.defaultValue;
    update._slider = wb::Ref<wb::Slider>(&slider);
    update._sliderObject = wb::Ref<wb::GameObject>(&strip);
    // The listener holds a plain pointer, so the SliderUpdate must live as long as the slider.
    SliderUpdate* u = &update;
    slider.onValueChanged.add([u](float) { u->UpdateSliderVal(); });
    return update;
}

// The button of a slider: shows it, and hides the panel's other sliders.
std::function<void()> sliderToggle(std::shared_ptr<std::vector<SliderUpdate*>> group, std::size_t index,
                                   std::function<void()> click) {
    // The group is shared and read at click time, so it must outlive this call and hold the
    // sliders in the order the indices assume. An index past its end is not checked.
    return [group, index, click] {
        // Strips that are showing are dealt with first, and hidden ones are skipped so that the
        // call does not touch them. The chosen strip then toggles, which lets a second press on
        // its button close it.
        for (std::size_t i = 0; i < group->size(); ++i)
            if (i != index && (*group)[i]->Shown()) (*group)[i]->ElementDisplay(true, false);
        (*group)[index]->ElementDisplay();
        click();
    };
}

}  // namespace

// The order here is the order of the buttons in the colours panel. Each entry supplies the HUD
// name, object name, global parameter and caption key that BuildCreatePanel reads.
const std::array<CreateColourTool, 5>& CreateColourTools() {
    static const std::array<CreateColourTool, 5> tools = {{
        {"ground", "Ground", "_GroundColour", "CREATE_GROUND"},
        {"desert", "Desert", "_DesertColour", "CREATE_DESERT"},
        {"water", "Water", "_WaterColour", "CREATE_WATER"},
        {"light", "Lights", "_LightColour", "CREATE_LIGHT"},
        {"atmosphere", "Atmosphere", "_AtmosphereColour", "CREATE_ATMOSPHERE"},
    }};
    return tools;
}

// The first four entries are the creator's own constants for ground, desert, water and light. The
// picker has room for the first seven entries, so the order decides which ones appear there.
const std::array<glm::vec4, 12>& CreatePresetColours() {
    static const std::array<glm::vec4, 12> colours = {
        PlanetCreator::kGroundColour,
        PlanetCreator::kDesertColour,
        PlanetCreator::kWaterColour,
        PlanetCreator::kLightColour,
        hex(0x9AD0FF),
        hex(0x6B8F3A),
        hex(0xD9B26F),
        hex(0x0E6E7A),
        hex(0xB0472F),
        hex(0x3C1F5C),
        hex(0xFF6FB5),
        hex(0xC9D6DE),
    };
    return colours;
}

// Builds the bar and its tools, then the picker and the save/load window, and hands references to
// creator, hud and the layout as it goes. Click handlers keep plain pointers or references to the
// HUD, the creator, the planet controller and the windows, so those must outlive the buttons.
// planets and the HUD's layout may be null. Each call creates a new set of objects.
void BuildCreatePanel(wb::Scene& scene, UIPlanet& hud, PlanetCreator& creator, PlanetController* planets) {
    // The panel goes beside the population counters, under their parent. If there are no counters
    // or they have no parent, it goes directly under the HUD.
    wb::GameObject* counters = hud._populationObject.get();
    wb::GameObject* parent = counters && counters->transform().parent()
                                 ? &counters->transform().parent()->gameObject()
                                 : &hud.gameObject();
    HudLayout* layout = hud.gameObject().getComponent<HudLayout>();
    Kit kit{scene, layout, {}};
    PlanetCreator* pc = &creator;
    if (planets) creator.planetController = wb::Ref<PlanetController>(planets);
    // Copied into the handlers below, with the HUD held by reference.
    auto click = [&hud] { hud.ButtonClickAudio(); };

    // ---- The bar ----
    constexpr int kBar = 8;
    // Eight buttons give 768 + 84 + 24 = 876. kBar has to match the number of barTool calls, since
    // the row is laid out from barItems and the background from this width.
    const float width = kBar * B + (kBar - 1) * G + 2 * G;
    wb::GameObject& bar = kit.node("CreatePanel", *parent, {width, B + 2 * G});
    game::ui::makePanel(bar);
    Kit::at(bar, {0.5f, 1.0f}, {0, -M}, {0.5f, 1.0f});
    // Portrait puts the corner buttons across the top, so the panel sits below them like the counters.
    if (layout)
        layout->placements.push_back(
            {wb::Ref<wb::RectTransform>(wb::rectOf(bar)), {0.5f, 1.0f}, {0, -M}, {0, -(M + B + 16)}});
    std::vector<wb::GameObject*> barItems;
    // Besides making the button, this adds it to the bar's row and registers its background in
    // _planetBuildBtns. The order of the calls is therefore the order on the bar.
    auto barTool = [&](const std::string& tool, const std::string& icon, const std::string& key,
                       std::function<void()> onClick) {
        Tool t = toolButton(kit, bar, "Create" + tool, tool, icon, key, std::move(onClick));
        barItems.push_back(&t.button->gameObject());
        creator._planetBuildBtns.emplace_back(t.background);
        return t;
    };
    // Made before the bar's buttons because the buttons' handlers capture the tweens. As children
    // of the bar, the panels are hidden along with it.
    Panel brushPanel = toolPanel(kit, bar, "BrushTools", 5);
    Panel colourPanel = toolPanel(kit, bar, "ColourTools", 5);
    Panel climatePanel = toolPanel(kit, bar, "ClimateTools", 2);
    auto showPanel = [pc, click](ScaleTween* t) {
        return [pc, t, click] {
            pc->ShowMenu(t);
            click();
        };
    };
    Tool brushTool = barTool("brush", "tool.raise", "CREATE_BRUSH", showPanel(brushPanel.tween));
    Tool colourTool = barTool("colours", "tool.picker", "CREATE_COLOURS", showPanel(colourPanel.tween));
    Tool climateTool =
        barTool("climate", "tool.temperature", "CREATE_CLIMATE", showPanel(climatePanel.tween));
    // Each entry joins a panel's tween to the button that opens it and to a name, so the creator
    // can find one from the other.
    creator.toolPanels.push_back(
        {wb::Ref<TweenBase>(brushPanel.tween), wb::Ref<wb::Image>(brushTool.background), "brush"});
    creator.toolPanels.push_back(
        {wb::Ref<TweenBase>(colourPanel.tween), wb::Ref<wb::Image>(colourTool.background), "colours"});
    creator.toolPanels.push_back(
        {wb::Ref<TweenBase>(climatePanel.tween), wb::Ref<wb::Image>(climateTool.background), "climate"});
    Tool ring = barTool("ring", "tool.ring", "CREATE_RING", [pc, click] {
        pc->ToggleSetRing();
        click();
    });
    creator.ringSelect = wb::Ref<wb::Image>(ring.background);
    Tool shield = barTool("shield", "tool.shield", "CREATE_SHIELD", [pc, click] {
        pc->ToggleSetShield();
        click();
    });
    creator.shieldSelect = wb::Ref<wb::Image>(shield.background);
    // No handlers yet: they need the save/load window, which is built further down.
    Tool save = barTool("save", "tool.save", "SAVE", nullptr);
    Tool load = barTool("load", "tool.load", "LOAD", nullptr);
    // Goes through the planet controller when there is one, and resets the creator directly
    // otherwise.
    barTool("reset", "tool.reset", "CREATE_RESET", [planets, pc, click] {
        if (planets)
            planets->ResetPlanet();
        else
            pc->ResetPlanet();
        click();
    });
    kit.row(barItems, 0);

    // ---- Brushes ----
    std::vector<wb::GameObject*> items;
    auto panelTool = [&](Panel& panel, const std::string& objectName, const std::string& tool,
                         const std::string& icon, const std::string& key) {
        Tool t = toolButton(kit, *panel.body, objectName, tool, icon, key, nullptr);
        items.push_back(&t.button->gameObject());
        creator._planetBuildBtns.emplace_back(t.background);
        return t;
    };
    // The strength slider sets how hard the brush works; raise and lower give it its sign.
    auto strength = std::make_shared<float>(1.0f);
    Tool raise = panelTool(brushPanel, "Raise", "raise", "tool.raise", "CREATE_RAISE");
    Tool lower = panelTool(brushPanel, "Lower", "lower", "tool.lower", "CREATE_LOWER");
    Tool people = panelTool(brushPanel, "People", "population", "tool.population", "CREATE_POPULATION");
    Tool size = panelTool(brushPanel, "Size", "size", "circle", "CREATE_SIZE");
    Tool power = panelTool(brushPanel, "Strength", "strength", "weapon.bolt", "CREATE_STRENGTH");
    raise.button->onClick.add([pc, img = raise.background, strength, click] {
        // The intensity is set before the brush is chosen, since the previous tool may have left
        // it negative.
        pc->SetBrushIntensity(*strength);
        pc->SetTerrainBrush(img);
        click();
    });
    lower.button->onClick.add([pc, img = lower.background, strength, click] {
        // The slider stores a positive size and the sign is added here: with the slider at 2,
        // lowering works at -2.
        pc->SetBrushIntensity(-*strength);
        pc->SetTerrainBrush(img);
        click();
    });
    people.button->onClick.add([pc, img = people.background, strength, click] {
        pc->SetBrushIntensity(*strength);
        pc->SetPopulationBrush(img);
        click();
    });
    kit.row(items, 0);
    items.clear();
    auto brushSliders = std::make_shared<std::vector<SliderUpdate*>>();
    // The default of 0.5 has to agree with the SetBrushRange call below. The slider's first value
    // is set before any listener is attached, so it never reaches the creator by itself.
    SliderUpdate& sizeSlider =
        sliderStrip(kit, *brushPanel.body, {"size", "CREATE_SIZE", "", 0.0f, 1.0f, 0.5f}, size.background);
    SliderUpdate& powerSlider = sliderStrip(
        kit, *brushPanel.body, {"strength", "CREATE_STRENGTH", "", 0.2f, 3.0f, 1.0f}, power.background);
    sizeSlider._slider->onValueChanged.add([pc](float v) { pc->SetBrushRange(v); });
    // Moving the slider keeps the direction of the active brush: at intensity -1, a new value of
    // 2.5 becomes -2.5. The slider runs from 0.2 to 3, so the stored strength stays positive and
    // the sign is never lost at zero.
    powerSlider._slider->onValueChanged.add([pc, strength](float v) {
        *strength = v;
        pc->SetBrushIntensity(pc->intensity < 0.0f ? -v : v);
    });
    // A brush a fingertip wide on the planet at the usual zoom.
    creator.SetBrushRange(0.5f);
    // The positions in this list are the indices given to sliderToggle: 0 for size and 1 for
    // strength.
    brushSliders->push_back(&sizeSlider);
    brushSliders->push_back(&powerSlider);
    size.button->onClick.add(sliderToggle(brushSliders, 0, click));
    power.button->onClick.add(sliderToggle(brushSliders, 1, click));
    creator.slidersToUpdate.emplace_back(&sizeSlider);
    creator.slidersToUpdate.emplace_back(&powerSlider);

    // ---- Climate ----
    Tool heat =
        panelTool(climatePanel, "Temperature", "temperature", "tool.temperature", "CREATE_TEMPERATURE");
    Tool clouds = panelTool(climatePanel, "Clouds", "clouds", "tool.clouds", "CREATE_CLOUDS");
    kit.row(items, 0);
    items.clear();
    auto climateSliders = std::make_shared<std::vector<SliderUpdate*>>();
    // These two name a global, unlike the brush sliders, and need no further listener. Temperature
    // is pushed first to match index 0 in the handlers below.
    climateSliders->push_back(&sliderStrip(
        kit, *climatePanel.body,
        {"temperature", "CREATE_TEMPERATURE", "_Temperature", 0.0f, 1.0f, PlanetCreator::kTemperature},
        heat.background));
    climateSliders->push_back(&sliderStrip(
        kit, *climatePanel.body,
        {"clouds", "CREATE_CLOUDS", "_CloudEdge", 0.0f, 1.0f, PlanetCreator::kCloudEdge}, clouds.background));
    heat.button->onClick.add(sliderToggle(climateSliders, 0, click));
    clouds.button->onClick.add(sliderToggle(climateSliders, 1, click));
    for (SliderUpdate* s : *climateSliders)
        creator.slidersToUpdate.emplace_back(s);

    // ---- The colour picker ----
    // The square and the hue bar on the left; the close button and the presets in two columns beside
    // them. The window hangs below the tool panels, so the colour buttons stay in reach while it shows.
    const glm::vec2 pickerSize(Pad + Side + 16 + 2 * B + G + Pad, Pad + Side + 16 + 56 + Pad);
    // The bar ends at 24 + 120 = 144, a tool panel runs from 156 to 276, and another gap gives 24
    // + 240 + 24 = 288.
    const float panelsBottom = M + 2 * (B + 2 * G) + 2 * G;
    // The window itself starts with no size, and the full size goes to WindowTween as _rectSize.
    // The contents sit in a body of fixed size, so their positions do not depend on the window's
    // current one.
    wb::GameObject& pickerWindow = kit.node("ColourPicker", *parent, {0, 0});
    Kit::at(pickerWindow, {0.0f, 1.0f}, {M + B + 24, -panelsBottom}, {0.0f, 1.0f});
    // The two anchors differ, so this placement is applied by DualPlacement. The at call above
    // repeats the landscape values for the case of no layout.
    kit.place(pickerWindow, {0.0f, 1.0f}, {M + B + 24, -panelsBottom}, {0, M + B + 24}, {0.5f, 0.0f});
    game::ui::makePanel(pickerWindow);
    auto& pickerContents = pickerWindow.addComponent<ScaleTween>();
    auto& pickerTween = pickerWindow.addComponent<WindowTween>();
    pickerTween._rectSize = pickerSize;
    auto& picker = pickerWindow.addComponent<ColourPicker>();
    creator.colourPicker = wb::Ref<WindowTween>(&pickerTween);
    creator.picker = wb::Ref<ColourPicker>(&picker);
    wb::GameObject& pickerBody = kit.node("Body", pickerWindow, pickerSize);
    Kit::at(pickerBody, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    std::vector<wb::GameObject*> pickerElements;
    wb::Button& pickerClose = textButton(kit, pickerBody, "Close", {B, B}, "picker.close", "", [pc, click] {
        pc->CloseColourWheel();
        click();
    });
    {
        wb::GameObject& icon = kit.node("Icon", pickerClose.gameObject(), {0, 0});
        wb::rectOf(icon).setStretch(22, 22, 22, 22);
        auto& img = icon.addComponent<wb::Image>();
        img.raycastTarget = false;
        img.color = game::ui::kIconColour;
        wb::IconAtlas::apply(img, "hud.close");
        // textButton made the blank label first; this moves the icon ahead of it to become the
        // first child.
        icon.transform().setSiblingIndex(0);
    }
    Kit::at(pickerClose.gameObject(), {1.0f, 1.0f}, {-Pad, -Pad}, {1.0f, 1.0f});
    // Collects what the window's ScaleTween has to pop in. An element left out of this list would
    // not get the closed state set below.
    pickerElements.push_back(&pickerClose.gameObject());
    // The square: the pure hue under a shade, the marker, and the touch layer.
    wb::GameObject& square = kit.node("Square", pickerBody, {Side, Side});
    Kit::at(square, {0.0f, 1.0f}, {Pad, -Pad}, {0.0f, 1.0f});
    auto& squareImage = square.addComponent<wb::Image>();
    squareImage.raycastTarget = false;
    // Red is the pure colour of hue 0, with which HSV starts. placeMarkers replaces it as soon as
    // a colour is loaded.
    squareImage.color = wb::Color(1, 0, 0, 1);
    wb::GameObject& shade = kit.node("Shade", square, {0, 0});
    wb::rectOf(shade).setStretch();
    auto& shadeImage = shade.addComponent<wb::Image>();
    shadeImage.sprite = shadeTexture();
    shadeImage.raycastTarget = false;
    wb::GameObject& squareMarker = kit.node("Marker", square, {40, 40});
    // placeMarkers writes offsets from the centre, between -240 and 240, so the anchor and pivot
    // must both be the centre.
    Kit::at(squareMarker, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    auto& squareMarkerImage = squareMarker.addComponent<wb::Image>();
    // The transparent middle lets the chosen colour show through; the border alone draws the ring.
    squareMarkerImage.color = wb::Color(0, 0, 0, 0);
    squareMarkerImage.cornerRadius = 20;
    squareMarkerImage.borderWidth = 4;
    squareMarkerImage.borderColor = game::ui::kTextColour;
    squareMarkerImage.raycastTarget = false;
    touchLayer(kit, square, picker, false, "picker.square");
    pickerElements.push_back(&square);
    // The hue bar.
    wb::GameObject& hue = kit.node("Hue", pickerBody, {Side, 56});
    Kit::at(hue, {0.0f, 0.0f}, {Pad, Pad}, {0.0f, 0.0f});
    auto& hueImage = hue.addComponent<wb::Image>();
    hueImage.sprite = hueTexture();
    hueImage.cornerRadius = 8;
    hueImage.raycastTarget = false;
    // At 72 high the marker stands 8 above and 8 below the 56 high bar. placeMarkers changes its x
    // and leaves the y set here.
    wb::GameObject& hueMarker = kit.node("Marker", hue, {18, 72});
    Kit::at(hueMarker, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    auto& hueMarkerImage = hueMarker.addComponent<wb::Image>();
    hueMarkerImage.color = wb::Color(0, 0, 0, 0);
    hueMarkerImage.cornerRadius = 6;
    hueMarkerImage.borderWidth = 4;
    hueMarkerImage.borderColor = game::ui::kTextColour;
    hueMarkerImage.raycastTarget = false;
    touchLayer(kit, hue, picker, true, "picker.hue");
    pickerElements.push_back(&hue);
    // The picker measures pointers against the two gradient images and moves the two markers. The
    // markers must be children of their own image for those offsets to fit.
    picker._colourGradient = wb::Ref<wb::Image>(&squareImage);
    picker._colourPickerPos = wb::Ref<wb::Image>(&squareMarkerImage);
    picker._hueGradient = wb::Ref<wb::Image>(&hueImage);
    picker._huePickerPos = wb::Ref<wb::Image>(&hueMarkerImage);
    // Preset swatches in two columns beside the square.
    const auto& presets = CreatePresetColours();
    // Eight cells make four rows of two, and the close button uses one, which leaves seven
    // presets. The second test guards against a shorter list.
    for (std::size_t i = 0; i < 7 && i < presets.size(); ++i) {
        // The close button takes the first cell of the right-hand column.
        const int cell = static_cast<int>(i) + (i >= 1 ? 1 : 0);
        // Preset 0 takes cell 0. Preset 1 skips to cell 2, the left of the second row, and preset
        // 6 takes cell 7, the right of the fourth.
        const int col = cell % 2, rowIndex = cell / 2;
        wb::Button& b = textButton(kit, pickerBody, "Preset" + std::to_string(i), {B, B},
                                   "picker.preset." + std::to_string(i), "", nullptr);
        wb::GameObject& chipObj = kit.node("Colour", b.gameObject(), {0, 0});
        wb::rectOf(chipObj).setStretch(12, 12, 12, 12);
        chipObj.transform().setSiblingIndex(0);
        auto& chip = chipObj.addComponent<wb::Image>();
        chip.cornerRadius = 10;
        chip.raycastTarget = false;
        paintChip(&chip, presets[i]);
        ColourPicker* pk = &picker;
        // The handler reads the chip's colour at click time, so it applies whatever the chip then
        // shows.
        b.onClick.add([pk, chipImage = &chip, click] {
            pk->ColourSelectButton(chipImage);
            click();
        });
        // The right-hand column starts at 24 + 480 + 16 + 108 = 628, which is also the left edge
        // of the close button: 748 - 24 - 96.
        Kit::at(b.gameObject(), {0.0f, 1.0f}, {Pad + Side + 16 + col * (B + G), -Pad - rowIndex * (B + G)},
                {0.0f, 1.0f});
        pickerElements.push_back(&b.gameObject());
    }
    for (wb::GameObject* g : pickerElements) {
        pickerContents._objectsToTween.emplace_back(g->transform());
        // Starts each element closed, scaled to 0 and inactive, in the same way as the tool
        // panels' bodies.
        g->transform().setLocalScale(glm::vec3(0.0f));
        g->setActive(false);
    }

    // ---- Colours ----
    for (const CreateColourTool& c : CreateColourTools()) {
        // The empty icon name gives the button a chip, which the picker edits as its swatch.
        Tool t = panelTool(colourPanel, c.button, c.tool, "", c.key);
        // An alpha of 0 is taken to mean that the global has not been set, and the chip then shows
        // mid grey instead of black.
        paintChip(t.chip, wb::Shader::getGlobalVector(c.parameter).a > 0.0f
                              ? wb::Shader::getGlobalVector(c.parameter)
                              : glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        if (std::string(c.parameter) == "_AtmosphereColour")
            creator.atmosphereSelect = wb::Ref<wb::Image>(t.chip);
        const std::string parameter = c.parameter;
        // The parameter and the chip are both set before the window is triggered, so the picker
        // shows this chip's colour when it opens. SetColourImage reads the chip without writing
        // the global, so opening the picker changes nothing on the planet. The parameter is
        // captured as its own string copy.
        t.button->onClick.add([pc, pk = &picker, chip = t.chip, bg = t.background, parameter, click] {
            pk->SetColourString(parameter);
            pk->SetColourImage(chip);
            pc->TriggerColourWheelTween(bg);
            click();
        });
    }
    kit.row(items, 0);
    items.clear();

    // ---- The save/load window ----
    const float slotHeight = 112.0f;
    // From the top: padding, a 56 high title and a gap, then each slot with a gap after it, then
    // the close button and padding. The height thus follows kCreatorSlots.
    const glm::vec2 slotsSize(640, Pad + 56 + G + kCreatorSlots * (slotHeight + G) + B + Pad);
    wb::GameObject& slotsWindow = kit.node("CustomPlanetSlots", *parent, {0, 0});
    Kit::at(slotsWindow, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    // The anchors match, so this goes straight to the layout's placements and needs no
    // DualPlacement.
    kit.place(slotsWindow, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    game::ui::makePanel(slotsWindow);
    auto& slotsContents = slotsWindow.addComponent<ScaleTween>();
    auto& slotsTween = slotsWindow.addComponent<WindowTween>();
    slotsTween._rectSize = slotsSize;
    auto& saveLoad = slotsWindow.addComponent<SaveLoadCustomPlanet>();
    saveLoad.tweens.emplace_back(&slotsTween);
    saveLoad._planetCreator = wb::Ref<PlanetCreator>(&creator);
    wb::GameObject& slotsBody = kit.node("Body", slotsWindow, slotsSize);
    Kit::at(slotsBody, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    std::vector<wb::GameObject*> slotElements;
    wb::Text& slotsTitle =
        kit.text("Title", slotsBody, {slotsSize.x - 2 * Pad, 56}, game::ui::kTitleSize, "SAVE_PLANET");
    Kit::at(slotsTitle.gameObject(), {0.5f, 1.0f}, {0, -Pad}, {0.5f, 1.0f});
    saveLoad.title = wb::Ref<wb::Text>(&slotsTitle);
    slotElements.push_back(&slotsTitle.gameObject());
    SaveLoadCustomPlanet* window = &saveLoad;
    // Slots count from 1, in the object names, in SaveOrLoadGame and in the offsets below, which
    // is why the position uses slot - 1.
    for (int slot = 1; slot <= kCreatorSlots; ++slot) {
        const std::string n = std::to_string(slot);
        wb::Button& b = textButton(kit, slotsBody, "Slot" + n, {slotsSize.x - 2 * Pad, slotHeight},
                                   "slots." + n, "", [window, slot, click] {
                                       window->SaveOrLoadGame(slot);
                                       click();
                                   });
        // Name and date have no key and start as a space; the SetSaveDateToText below gets
        // references to both.
        wb::Text& slotName =
            kit.text("SlotName", b.gameObject(), {190, slotHeight}, game::ui::kTitleSize, "", " ");
        wb::Text& date = kit.text("Date", b.gameObject(), {220, slotHeight}, game::ui::kBodySize, "", " ");
        wb::Text& saveCaption =
            kit.text("SaveCaption", b.gameObject(), {140, slotHeight}, game::ui::kBodySize, "SAVE");
        wb::Text& loadCaption =
            kit.text("LoadCaption", b.gameObject(), {140, slotHeight}, game::ui::kBodySize, "LOAD");
        saveCaption.color = loadCaption.color = game::ui::kSelectedButtonColour;
        // The two rows share the name and date and differ in the last item, so the save and load
        // captions fall on the same spot. Each row needs 190 + 220 + 140 + 16 = 566 of the
        // button's 592.
        kit.row({&slotName.gameObject(), &date.gameObject(), &saveCaption.gameObject()}, 0, 8);
        kit.row({&slotName.gameObject(), &date.gameObject(), &loadCaption.gameObject()}, 0, 8);
        if (layout) {
            layout->alignments.emplace_back(wb::Ref<wb::Text>(&slotName),
                                            static_cast<int>(wb::TextAlign::Left));
            layout->alignments.emplace_back(wb::Ref<wb::Text>(&saveCaption),
                                            static_cast<int>(wb::TextAlign::Right));
            layout->alignments.emplace_back(wb::Ref<wb::Text>(&loadCaption),
                                            static_cast<int>(wb::TextAlign::Right));
        }
        // Gives the label its slot number, both captions, both text fields, the button and the
        // window. The window in turn keeps it in _setSaveDateToTexts, so each side can reach the
        // other.
        auto& label = b.gameObject().addComponent<SetSaveDateToText>();
        label._saveSlot = slot;
        label._saveText = wb::Ref<wb::GameObject>(&saveCaption.gameObject());
        label._loadText = wb::Ref<wb::GameObject>(&loadCaption.gameObject());
        label._dateField = wb::Ref<wb::Text>(&date);
        label._slotName = wb::Ref<wb::Text>(&slotName);
        label.saveLoadCustomPlanet = wb::Ref<SaveLoadCustomPlanet>(&saveLoad);
        label._button = wb::Ref<wb::Button>(&b);
        saveLoad._setSaveDateToTexts.emplace_back(&label);
        // Slot 1 starts 24 + 56 + 12 = 92 below the top, and each later one 124 further down, so
        // slot 2 starts at 216.
        Kit::at(b.gameObject(), {0.5f, 1.0f}, {0, -(Pad + 56 + G) - (slot - 1) * (slotHeight + G)},
                {0.5f, 1.0f});
        slotElements.push_back(&b.gameObject());
    }
    WindowTween* slotsWin = &slotsTween;
    wb::Button& slotsClose = textButton(kit, slotsBody, "Close", {slotsSize.x - 2 * Pad, B}, "slots.close",
                                        "CLOSE", [slotsWin, click] {
                                            // True closes the window, and the save and load
                                            // buttons below pass false to open it.
                                            slotsWin->TriggerTransition(true);
                                            click();
                                        });
    Kit::at(slotsClose.gameObject(), {0.5f, 0.0f}, {0, Pad}, {0.5f, 0.0f});
    slotElements.push_back(&slotsClose.gameObject());
    // The same closed state as for the picker's elements, applied once the title, the slots and
    // the close button are in the list.
    for (wb::GameObject* g : slotElements) {
        slotsContents._objectsToTween.emplace_back(g->transform());
        g->transform().setLocalScale(glm::vec3(0.0f));
        g->setActive(false);
    }
    // Save and load open the window in their mode; the same button again closes it, the other one
    // switches the open window over.
    auto openSlots = [window, slotsWin, pc, click, saveImg = save.background,
                      loadImg = load.background](bool saving) {
        return [=] {
            // Read once, before anything changes, because the branches below need the state the
            // window had when the button was pressed.
            const bool open = slotsWin->CheckOpen();
            if (open && window->SaveStateEnabled() == saving) {
                slotsWin->TriggerTransition(true);
                click();
                return;
            }
            // The mode is set before the window opens, so the slots are already in the right mode
            // when they appear.
            if (saving)
                window->SetSaveState();
            else
                window->SetLoadState();
            // The window is shared by two buttons, so its button and icon are pointed at the one
            // just pressed; a later transition then works on that button.
            slotsWin->_buttonImage = wb::Ref<wb::Image>(saving ? saveImg : loadImg);
            slotsWin->_iconImage =
                wb::Ref<wb::Image>(game::ui::FirstChildImage((saving ? saveImg : loadImg)->gameObject()));
            game::ui::HighlightButton(saving ? loadImg : saveImg, false);
            if (open) {
                // Switching an open window over runs no transition, so the pressed button is
                // highlighted by hand.
                game::ui::HighlightButton(saving ? saveImg : loadImg, true);
            } else {
                // Other open tools are closed before this window starts to open.
                pc->CloseOpenTools(false);
                slotsWin->TriggerTransition(false);
            }
            click();
        };
    };
    save.button->onClick.add(openSlots(true));
    load.button->onClick.add(openSlots(false));

    if (!kit.portraitPlacements.empty() && layout) {
        // A window hung from different points in the two orientations: follow the layout each frame.
        struct DualPlacement : wb::Component {
            std::vector<Kit::Dual> items;
            wb::Ref<HudLayout> layout;
            void lateUpdate() override {
                HudLayout* l = layout.get();
                if (!l) return;
                for (const Kit::Dual& d : items) {
                    // Chosen again each frame, so a rotation or a change of language direction
                    // takes effect without any event.
                    glm::vec2 anchor = l->Portrait() ? d.portraitAnchor : d.anchor;
                    glm::vec2 offset = l->Portrait() ? d.portraitOffset : d.offset;
                    // Anchor (0, 1) with x offset 144 becomes (1, 1) with -144, the same distance
                    // from the other side. An anchor x of 0.5 maps to itself.
                    if (l->Mirrored()) {
                        anchor.x = 1.0f - anchor.x;
                        offset.x = -offset.x;
                    }
                    // Using the anchor as the pivot too makes the window grow inwards from the
                    // edge it hangs on.
                    Kit::at(*d.g, anchor, offset, anchor);
                }
            }
        };
        auto& dual = hud.gameObject().addComponent<DualPlacement>();
        // kit is local to this function, so the component takes its own copy of the list.
        dual.items = kit.portraitPlacements;
        dual.layout = wb::Ref<HudLayout>(layout);
    }

    creator.createPanel = wb::Ref<wb::GameObject>(&bar);
    // The bar starts in the state the HUD already has. The picker and the save/load window are
    // siblings of the bar and not its children, so this switch does not reach them.
    bar.setActive(hud._createPlanetUIEnabled);
    hud._createPlanetUI = wb::Ref<wb::GameObject>(&bar);
}
