#include "game/creator/CreatorProbes.h"

#include <nlohmann/json.hpp>

#include "engine/app/Probes.h"
#include "engine/render/Shader.h"
#include "game/creator/ColourPicker.h"
#include "game/creator/PlanetCreator.h"
#include "game/creator/SaveLoadCustomPlanet.h"
#include "game/creator/SliderUpdate.h"
#include "game/ui/WindowTween.h"

namespace {

nlohmann::json colour(const char* parameter) {
    const glm::vec4 c = wb::Shader::getGlobalVector(parameter);
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

}  // namespace

void RegisterCreatorProbes() {
    using wb::Probes;
    // The open tool panel ("brush", "colours", "climate"), or "" when none is open.
    Probes::add("creator.panel", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        return c ? nlohmann::json(c->OpenPanelName()) : nlohmann::json(nullptr);
    });
    // The colour picker: open, the global it edits and its hue, saturation and value.
    Probes::add("creator.picker", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        ColourPicker* p = c ? c->picker.get() : nullptr;
        WindowTween* w = c ? c->colourPicker.get() : nullptr;
        if (!p || !w) return nullptr;
        return {{"open", w->CheckOpen()},
                {"parameter", p->_shaderColour},
                {"hsv", nlohmann::json::array({p->HSV.x, p->HSV.y, p->HSV.z})}};
    });
    // Each slider by the global it drives (or its caption's tool): value and whether it shows.
    Probes::add("creator.sliders", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        if (!c) return nullptr;
        nlohmann::json out = nlohmann::json::array();
        for (const auto& ref : c->slidersToUpdate)
            if (SliderUpdate* s = ref.get())
                out.push_back(
                    {{"parameter", s->ShaderValue()}, {"value", s->Value()}, {"shown", s->Shown()}});
        return out;
    });
    // The brush radius (world units) and signed strength.
    Probes::add("creator.brushSize", []() -> nlohmann::json {
        PlanetCreator* c = PlanetCreator::Control.get();
        return c ? nlohmann::json({{"range", c->range}, {"intensity", c->intensity}})
                 : nlohmann::json(nullptr);
    });
    // The creator's globals as the shaders see them.
    Probes::add("creator.globals", []() -> nlohmann::json {
        return {{"ground", colour("_GroundColour")},
                {"desert", colour("_DesertColour")},
                {"water", colour("_WaterColour")},
                {"light", colour("_LightColour")},
                {"atmosphere", colour("_AtmosphereColour")},
                {"temperature", wb::Shader::getGlobalFloat("_Temperature")},
                {"cloudEdge", wb::Shader::getGlobalFloat("_CloudEdge")}};
    });
    // The save/load window: open, its mode, and per slot its state ("empty", "saved", "damaged"), the
    // label shown and whether its button can be pressed.
    Probes::add("creator.slots", []() -> nlohmann::json {
        SaveLoadCustomPlanet* s = SaveLoadCustomPlanet::Control.get();
        return s ? s->Report() : nlohmann::json(nullptr);
    });
}
