// The planet creator on the custom planet's surface shell: the terrain and population brushes, the
// brush cursor, the population-density view, the palette and climate globals, the ring and the
// shield switches, and the reset that heals the planet while keeping what the player built.
//
// Sections of PlanetCreator.cpp: frame; tool panels; brushes; painting; palette and colour picker;
// ring and shield; reset; save records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "game/control/InputController.h"
#include "game/creator/PlanetCreatorSaveData.h"
#include "game/planet/PlanetInterfaces.h"

namespace wb {
class GameObject;
class Image;
class Material;
}  // namespace wb
class ColourPicker;
class Earth;
class PlanetController;
class RingSpawner;
class Shield;
class SliderUpdate;
class TweenBase;
class WindowTween;

/// The planet creator component, on the shell object beside its Earth.
class PlanetCreator : public PlanetCreatorLink, public PlanetCreatorBrush {
  public:
    /// Shorthand for the brush choice the input reads.
    using brushType = PlanetCreatorBrush::Brush;

    /// Reset values of the creator's globals.
    static constexpr glm::vec4 kGroundColour{0.286f, 0.4f, 0.211f, 1.0f};
    static constexpr glm::vec4 kDesertColour{0.584f, 0.494f, 0.403f, 1.0f};
    static constexpr glm::vec4 kWaterColour{0.09f, 0.192f, 0.321f, 1.0f};
    static constexpr glm::vec4 kLightColour{1.0f, 0.858f, 0.654f, 1.0f};
    static constexpr float kTemperature = 0.85f;
    static constexpr float kCloudEdge = 0.9f;

    /// The live creator (empty when none).
    static inline wb::Ref<PlanetCreator> Control;

    // Designer data.
    bool shieldEnabled = false;                       ///< the shield is switched on
    std::shared_ptr<wb::Material> populationDensity;  ///< shell material of the density view
    std::shared_ptr<wb::Material> createMaterial;     ///< the custom planet's own shell material
    wb::Ref<RingSpawner> ringSpawner;                 ///< builds and removes the ring's pieces
    wb::Ref<wb::Transform> shieldParent;              ///< where the shield copy is built
    float shieldRadius = 21.0f;                       ///< radius of the shield copy, world units
    wb::Ref<wb::Image> ringSelect;                    ///< the ring toggle's background
    wb::Ref<wb::Image> shieldSelect;                  ///< the shield toggle's background
    wb::Ref<wb::GameObject> cursor;                   ///< the brush cursor (moved under the finger)
    wb::Ref<PlanetController> planetController;       ///< resets the planet when a save is loaded
    /// The creator's sliders; among them the ones driving "_Temperature" and "_CloudEdge".
    std::vector<wb::Ref<SliderUpdate>> slidersToUpdate;
    wb::Ref<WindowTween> colourPicker;    ///< the colour-picker window
    wb::Ref<ColourPicker> picker;         ///< the picker inside it
    wb::Ref<wb::Image> atmosphereSelect;  ///< the atmosphere colour's swatch
    /// The tool and colour buttons (backgrounds); the colour ones are named "Ground", "Desert",
    /// "Water", "Lights" and "Atmosphere", each showing its colour on its first child.
    std::vector<wb::Ref<wb::Image>> _planetBuildBtns;
    /// A tool panel and the button that opens it.
    struct ToolPanel {
        wb::Ref<TweenBase> tween;
        wb::Ref<wb::Image> button;
        std::string name;  ///< for the report ("brush", "colours", "climate")
    };
    std::vector<ToolPanel> toolPanels;
    wb::Ref<wb::GameObject> createPanel;  ///< the create bar; hiding it puts the tools away

    // State.
    float range = 1.0f;                  ///< brush radius, world units
    float intensity = 1.0f;              ///< brush strength; negative lowers terrain
    wb::Ref<Earth> earth;                ///< the shell on this object
    wb::Ref<wb::Image> selectedButton;   ///< the highlighted tool button, or none
    wb::Ref<TweenBase> currentTween;     ///< the tool panel now shown (or last shown)
    wb::Ref<TweenBase> nextTween;        ///< the panel queued to open once the current one is idle
    wb::Ref<wb::GameObject> shield;      ///< the live shield copy, or none
    bool popDensity = false;             ///< the density material is on the shell
    std::int32_t paintedFrame = -1;      ///< the frame the brush last painted (the cursor shows then)
    std::int64_t populationPainted = 0;  ///< people the population brush has added (millions)

    void awake() override;
    /// A palette nobody has set yet (the custom planet shown first) starts at the reset colours.
    void start() override;
    void update() override;
    void onDestroy() override;

    // --- Tool panels ---
    /// Opens a tool panel, or closes it when it is open; another open panel closes first.
    void ShowMenu(TweenBase* tween);
    /// The name of the open tool panel, or "" when none is open.
    std::string OpenPanelName() const;

    // --- Brushes ---
    /// The terrain brush, or no brush when it is on and image is the highlighted button.
    void SetTerrainBrush(wb::Image* image);
    /// The population brush with the density view, or no brush when it is on and image is highlighted.
    void SetPopulationBrush(wb::Image* image);
    /// Brush radius from a 0..1 slider value: 1 + 3 * value.
    void SetBrushRange(float value) { range = 1.0f + 3.0f * value; }
    /// Signed brush strength.
    void SetBrushIntensity(float value) { intensity = value; }
    /// Moves the highlight to image (its first child too with setIcon); the highlighted one pressed
    /// again clears it.
    void SetButton(wb::Image* image, bool setIcon);
    /// One frame of the selected brush at a world position.
    void PaintArea(const glm::vec3& pos) override;
    /// Paints with frame time dt (real seconds); PaintArea's body, for tests and benchmarks.
    void PaintAreaFor(const glm::vec3& pos, float dt);

    // --- Palette ---
    /// Writes one of the creator's colour globals ("_GroundColour", "_DesertColour", ...).
    static void SetColour(const std::string& parameter, const glm::vec4& colour);
    /// Writes "_Temperature".
    static void SetTemperature(float value);
    /// Writes "_CloudEdge".
    static void SetCloudEdge(float value);
    /// Opens the colour picker for a colour button, moves it to another colour button while open, or
    /// closes it when that colour's button is pressed again.
    void TriggerColourWheelTween(wb::Image* image);
    /// Closes the colour picker.
    void CloseColourWheel();
    /// The swatch (first child image) of the colour button with this object name, or null.
    wb::Image* Swatch(const std::string& buttonName) const;
    /// Paints every colour button's swatch with its global colour.
    void RefreshSwatches();
    /// The slider driving a global float, or null.
    SliderUpdate* SliderFor(const std::string& parameter) const;

    // --- Ring and shield ---
    void ToggleSetRing() { SetRing(!ringEnabled, false); }
    void ToggleSetShield() { SetShield(!shieldEnabled, false); }
    /// Stores the ring flag, lights its button, then rebuilds (forceReset) or checks the ring.
    void SetRing(bool enabled, bool forceReset);
    /// The same for the shield.
    void SetShield(bool enabled, bool forceReset);
    void CheckRing();
    void CheckShield();
    void ResetRing();
    void ResetShield();

    // --- Reset ---
    /// Custom planet: heals damage, keeps terrain and people, rebuilds ring and shield. Any other
    /// planet: the palette returns to its defaults and ring and shield go off.
    void ResetPlanet() override;
    /// The custom planet's own material back on the shell.
    void ResetMaterial();
    /// Closes the tools: no highlight, no brush, the normal material.
    void CloseOpenTools(bool reset);

    // --- Save records ---
    /// The custom planet as a save record, dated today (universal time, midnight).
    PlanetCreatorSaveData GetSaveData() const;
    /// Applies a save record to the custom planet. false, changing nothing, when it is not the current
    /// planet or the record's vertex count does not fit the shell.
    bool LoadSaveData(const PlanetCreatorSaveData& saveData);

    /// The shell's living population counted the way painting counts it.
    static std::int32_t CountPopulation(const std::vector<glm::vec4>& colours);

  private:
    static bool CustomIsCurrent();
    void PopulateShield();
    void RemoveShield();
};
