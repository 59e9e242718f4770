#include "game/creator/CreatePanel.h"

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/creator/PlanetCreator.h"
#include "game/planet/PlanetController.h"
#include "game/ui/HudButton.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/HudLayout.h"
#include "game/ui/HudText.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UIPlanet.h"
#include "game/ui/UiStyle.h"

namespace {

constexpr float B = 96.0f;  // a tool button: the smallest touch target at the reference
constexpr float G = 12.0f;  // gap between buttons
constexpr float M = 24.0f;  // margin inside the safe area
constexpr int kPerRow = 7;

glm::vec4 hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

wb::GameObject& node(wb::Scene& scene, const std::string& name, wb::GameObject& parent, glm::vec2 size) {
    wb::GameObject& g = scene.createObject(name, &parent.transform());
    g.setLayer(5);
    wb::rectOf(g).sizeDelta = size;
    return g;
}

// A tool button: the HUD's slate background, an icon (or a colour chip) as its first child, and a small
// caption along its foot.
struct Tool {
    wb::Button* button = nullptr;
    wb::Image* background = nullptr;
    wb::Image* chip = nullptr;
};

Tool toolButton(wb::Scene& scene, wb::GameObject& parent, const std::string& tool, const std::string& icon,
                const std::string& key, int index, std::function<void()> onClick) {
    wb::GameObject& g = node(scene, "Create" + tool, parent, {B, B});
    wb::RectTransform& r = wb::rectOf(g);
    r.anchorMin = r.anchorMax = {0.5f, 1.0f};
    r.pivot = {0.5f, 1.0f};
    const int row = index / kPerRow, col = index % kPerRow;
    const float width = kPerRow * B + (kPerRow - 1) * G;
    r.anchoredPosition = {-width * 0.5f + B * 0.5f + col * (B + G), -G - row * (B + G)};
    auto& bg = g.addComponent<wb::Image>();
    bg.color = game::ui::kButtonColour;
    bg.cornerRadius = game::ui::kCornerRadius;
    bg.borderWidth = 1.0f;
    bg.borderColor = game::ui::kHairline;
    auto& b = g.addComponent<wb::Button>();
    b.targetGraphic = wb::Ref<wb::Graphic>(&bg);
    b.setBaseColor(bg.color);
    g.addComponent<HudButton>().hudName = "create." + tool;
    Tool out{&b, &bg, nullptr};
    wb::GameObject& iconObj = node(scene, "Icon", g, {0, 0});
    wb::rectOf(iconObj).setStretch(22, 30, 22, 14);
    auto& img = iconObj.addComponent<wb::Image>();
    img.raycastTarget = false;
    img.color = game::ui::kIconColour;
    if (icon.empty()) {
        img.cornerRadius = 10.0f;
        img.borderWidth = 2.0f;
        img.borderColor = game::ui::kHairline;
        out.chip = &img;
    } else {
        wb::IconAtlas::apply(img, icon);
    }
    wb::GameObject& labelObj = node(scene, "Label", g, {B - 8, 22});
    wb::RectTransform& lr = wb::rectOf(labelObj);
    lr.anchorMin = lr.anchorMax = {0.5f, 0.0f};
    lr.pivot = {0.5f, 0.0f};
    lr.anchoredPosition = {0, 5};
    auto& t = labelObj.addComponent<wb::Text>();
    t.fontSize = game::ui::kCaptionSize;
    t.color = game::ui::kTextColour;
    t.autoSize = true;
    t.minSize = 10.0f;
    t.raycastTarget = false;
    t.text = game::ui::Localised(key, key);
    labelObj.addComponent<Orvane::UILocalisedText>().jsonKey = key;
    if (onClick) b.onClick.add(std::move(onClick));
    return out;
}

void paintChip(wb::Image* chip, const glm::vec4& c) {
    if (chip) chip->color = wb::Color(c.r, c.g, c.b, 1.0f);
}

}  // namespace

const std::array<CreateSwatches, 5>& CreateColourTools() {
    static const std::array<CreateSwatches, 5> tools = {{
        {"ground",
         "_GroundColour",
         "CREATE_GROUND",
         {PlanetCreator::kGroundColour, hex(0x6B8F3A), hex(0x8A5A3B), hex(0xC9D6DE)}},
        {"desert",
         "_DesertColour",
         "CREATE_DESERT",
         {PlanetCreator::kDesertColour, hex(0xD9B26F), hex(0xB0472F), hex(0x9AA3A8)}},
        {"water",
         "_WaterColour",
         "CREATE_WATER",
         {PlanetCreator::kWaterColour, hex(0x0E6E7A), hex(0x3C1F5C), hex(0x7A2A10)}},
        {"light",
         "_LightColour",
         "CREATE_LIGHT",
         {PlanetCreator::kLightColour, hex(0x7FE3FF), hex(0xFF6FB5), hex(0xB7FF6A)}},
        {"atmosphere",
         "_AtmosphereColour",
         "CREATE_ATMOSPHERE",
         {hex(0x9AD0FF), hex(0xFFB38A), hex(0xB79BFF), hex(0x8AF0C8)}},
    }};
    return tools;
}

const std::array<float, 4>& CreateTemperatures() {
    static const std::array<float, 4> values = {PlanetCreator::kTemperature, 1.0f, 0.25f, 0.55f};
    return values;
}

const std::array<float, 4>& CreateCloudEdges() {
    static const std::array<float, 4> values = {PlanetCreator::kCloudEdge, 0.7f, 0.5f, 1.0f};
    return values;
}

void BuildCreatePanel(wb::Scene& scene, UIPlanet& hud, PlanetCreator& creator, PlanetController* planets) {
    wb::GameObject* counters = hud._populationObject.get();
    wb::GameObject* parent = counters && counters->transform().parent()
                                 ? &counters->transform().parent()->gameObject()
                                 : &hud.gameObject();
    const float width = kPerRow * B + (kPerRow - 1) * G + 2 * G;
    const float height = 2 * B + 3 * G;
    wb::GameObject& panel = node(scene, "CreatePanel", *parent, {width, height});
    game::ui::makePanel(panel);
    wb::RectTransform& pr = wb::rectOf(panel);
    pr.anchorMin = pr.anchorMax = {0.5f, 1.0f};
    pr.pivot = {0.5f, 1.0f};
    pr.anchoredPosition = {0, -M};
    // Portrait puts the corner buttons across the top, so the panel sits below them like the counters.
    if (HudLayout* layout = hud.gameObject().getComponent<HudLayout>())
        layout->placements.push_back(
            {wb::Ref<wb::RectTransform>(pr), {0.5f, 1.0f}, {0, -M}, {0, -(M + B + 16)}});

    int index = 0;
    PlanetCreator* pc = &creator;
    // A brush a fingertip wide on the planet at the usual zoom.
    creator.SetBrushRange(0.5f);
    auto click = [&hud] { hud.ButtonClickAudio(); };
    Tool raise, lower, people;
    raise = toolButton(scene, panel, "raise", "tool.raise", "CREATE_RAISE", index++, nullptr);
    lower = toolButton(scene, panel, "lower", "tool.lower", "CREATE_LOWER", index++, nullptr);
    people = toolButton(scene, panel, "population", "tool.population", "CREATE_POPULATION", index++, nullptr);
    raise.button->onClick.add([pc, img = raise.background, click] {
        pc->SetBrushIntensity(1.0f);
        pc->SetTerrainBrush(img);
        click();
    });
    lower.button->onClick.add([pc, img = lower.background, click] {
        pc->SetBrushIntensity(-1.0f);
        pc->SetTerrainBrush(img);
        click();
    });
    people.button->onClick.add([pc, img = people.background, click] {
        pc->SetBrushIntensity(1.0f);
        pc->SetPopulationBrush(img);
        click();
    });

    auto swatchIndex = std::make_shared<std::array<int, 5>>();
    for (std::size_t i = 0; i < CreateColourTools().size(); ++i) {
        const CreateSwatches& s = CreateColourTools()[i];
        Tool t = toolButton(scene, panel, s.tool, "", s.key, index++, nullptr);
        paintChip(t.chip, s.colours[0]);
        t.button->onClick.add([swatchIndex, i, chip = t.chip, click] {
            const CreateSwatches& sw = CreateColourTools()[i];
            int& k = (*swatchIndex)[i];
            k = (k + 1) % static_cast<int>(sw.colours.size());
            PlanetCreator::SetColour(sw.parameter, sw.colours[static_cast<std::size_t>(k)]);
            paintChip(chip, sw.colours[static_cast<std::size_t>(k)]);
            click();
        });
        // A reset of the palette (another planet set) brings the chips back to the reset colours.
        creator.swatchReset.push_back([swatchIndex, i, chip = t.chip] {
            (*swatchIndex)[i] = 0;
            const CreateSwatches& sw = CreateColourTools()[i];
            const glm::vec4 c = i == 4 ? wb::Shader::getGlobalVector(sw.parameter) : sw.colours[0];
            paintChip(chip, c.a > 0.0f ? c : sw.colours[0]);
        });
    }
    auto step = std::make_shared<std::array<int, 2>>();
    toolButton(scene, panel, "temperature", "tool.temperature", "CREATE_TEMPERATURE", index++, [step, click] {
        int& k = (*step)[0];
        k = (k + 1) % static_cast<int>(CreateTemperatures().size());
        PlanetCreator::SetTemperature(CreateTemperatures()[static_cast<std::size_t>(k)]);
        click();
    });
    toolButton(scene, panel, "clouds", "tool.clouds", "CREATE_CLOUDS", index++, [step, click] {
        int& k = (*step)[1];
        k = (k + 1) % static_cast<int>(CreateCloudEdges().size());
        PlanetCreator::SetCloudEdge(CreateCloudEdges()[static_cast<std::size_t>(k)]);
        click();
    });
    creator.swatchReset.push_back([step] { *step = {0, 0}; });
    Tool ring = toolButton(scene, panel, "ring", "tool.ring", "CREATE_RING", index++, [pc, click] {
        pc->ToggleSetRing();
        click();
    });
    creator.ringSelect = wb::Ref<wb::Image>(ring.background);
    Tool shield = toolButton(scene, panel, "shield", "tool.shield", "CREATE_SHIELD", index++, [pc, click] {
        pc->ToggleSetShield();
        click();
    });
    creator.shieldSelect = wb::Ref<wb::Image>(shield.background);
    toolButton(scene, panel, "reset", "tool.reset", "CREATE_RESET", index++, [planets, pc, click] {
        if (planets)
            planets->ResetPlanet();
        else
            pc->ResetPlanet();
        click();
    });

    panel.setActive(hud._createPlanetUIEnabled);
    hud._createPlanetUI = wb::Ref<wb::GameObject>(&panel);
}
