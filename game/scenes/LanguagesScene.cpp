/*
 * Reads sample texts from a JSON resource and lays them out as labels in a two-column panel. If
 * the resource cannot be used, an error is logged and the scene keeps just its camera and canvas.
 */
#include "game/scenes/LanguagesScene.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UiStyle.h"

namespace game {

void buildLanguagesScene(wb::Scene& scene) {
    scene.createObject("Main Camera").addComponent<wb::Camera>();
    wb::GameObject& root = scene.createObject("Canvas");
    root.addComponent<wb::Canvas>();

    std::string text;
    nlohmann::json samples;
    if (wb::Resources::loadText("ui/language-samples", text))
        samples = nlohmann::json::parse(text, nullptr, false);
    // Parsing with exceptions off gives a discarded value for malformed text. That is no object,
    // and neither is the null left when loading fails, so one test covers both.
    if (!samples.is_object() || !samples.contains("samples")) {
        wb::Log::error("ui/language-samples.json is missing or broken");
        return;
    }
    const auto& list = samples["samples"];
    // Half the entries, rounded up: 21 samples give 11 rows and a panel 90 + 11 * 78 = 948 units
    // high.
    int rows = static_cast<int>((list.size() + 1) / 2);
    wb::GameObject& panel = scene.createObject("Panel", &root.transform());
    wb::rectOf(panel).setAnchored({0.5f, 0.5f}, {1500, 90.0f + rows * 78.0f});
    ui::makePanel(panel);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Fills the left column first: with 11 rows, entry 13 goes to column 1, row 2. An empty
        // list gives 0 rows, but then the loop body does not run and nothing is divided by it.
        int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        wb::GameObject& label = scene.createObject(list[i].value("name", "?"), &panel.transform());
        auto& r = wb::rectOf(label);
        r.anchorMin = r.anchorMax = {col == 0 ? 0.25f : 0.75f, 1.0f};
        r.pivot = {0.5f, 1.0f};
        r.sizeDelta = {700, 70};
        r.anchoredPosition = {0, -45.0f - row * 78.0f};
        auto& t = label.addComponent<wb::Text>();
        t.text = list[i].value("name", "") + ":  " + list[i].value("text", "");
        t.language = list[i].value("code", "");
        t.fontSize = ui::kTitleSize * 1.4f;
        t.color = ui::kTextColour;
    }
}

}  // namespace game
