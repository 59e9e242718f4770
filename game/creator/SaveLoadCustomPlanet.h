// The planet creator's save/load window: its controller (save mode or load mode), one date label per
// slot button (the slot's save date in the player's date pattern, "Empty", or "Damaged" for a slot
// whose file could not be read), and the load buttons greyed out while their slot is empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/creator/CustomPlanetSaves.h"

namespace wb {
class Button;
class GameObject;
class Text;
}  // namespace wb
namespace Orvane {
class LocalisationController;
}
class PlanetCreator;
class SetSaveDateToText;
class TweenBase;

/// The save/load window's controller.
class SaveLoadCustomPlanet : public wb::Component {
  public:
    /// The live window controller (empty when none).
    static inline wb::Ref<SaveLoadCustomPlanet> Control;

    // Designer data.
    std::vector<wb::Ref<TweenBase>> tweens;  ///< the save/load windows
    wb::Ref<wb::Text> title;                 ///< the window's title ("Save Planet" or "Load Planet")

    // State.
    wb::Ref<PlanetCreator> _planetCreator;                        ///< the scene's creator
    bool _saveStateEnabled = false;                               ///< save mode (else load mode)
    std::vector<wb::Ref<SetSaveDateToText>> _setSaveDateToTexts;  ///< every slot label

    /// True in save mode.
    bool SaveStateEnabled() const { return _saveStateEnabled; }

    void awake() override;
    /// Finds the creator and the slot labels.
    void start() override;
    void onDestroy() override;

    /// Save mode; every slot label refreshed.
    void SetSaveState();
    /// Load mode; every slot label refreshed.
    void SetLoadState();
    /// ShowDate on every slot label.
    void RefreshShowDate();
    /// A slot button: saves the creator's planet into it, or loads it and closes the windows.
    void SaveOrLoadGame(int slot);
    /// Closes every open window of it.
    void CloseWindows();
    /// True while any of its windows is open.
    bool Open() const;
    /// What the window shows, for the report: mode, open, and each slot's state, label and button.
    nlohmann::json Report() const;

  private:
    void findLabels();
    SetSaveDateToText* labelFor(int slot) const;
};

/// A slot button's date label and captions.
class SetSaveDateToText : public wb::Component {
  public:
    // Designer data.
    int _saveSlot = 1;                                   ///< slot number
    wb::Ref<wb::GameObject> _loadText;                   ///< the load caption
    wb::Ref<wb::GameObject> _saveText;                   ///< the save caption
    wb::Ref<wb::Text> _dateField;                        ///< the date label
    wb::Ref<wb::Text> _slotName;                         ///< the slot's name ("Slot 2"), optional
    wb::Ref<SaveLoadCustomPlanet> saveLoadCustomPlanet;  ///< the window controller
    wb::Ref<wb::Button> _button;                         ///< the slot button
    wb::Ref<Orvane::LocalisationController> controller;  ///< the localisation controller

    // State.
    CustomPlanetSaves::SlotState state = CustomPlanetSaves::SlotState::Empty;  ///< as last read
    bool saveFailed = false;  ///< the last save into this slot failed (shown until the next refresh)

    /// Refreshes once the scene runs and follows language changes.
    void start() override;
    void onEnable() override;
    void onDisable() override;
    /// Reads the slot and shows its date, "Empty" or "Damaged"; empty and damaged slots cannot be
    /// pressed in load mode.
    void ShowDate();
    /// Shows that a save into the slot failed.
    void ShowSaveFailed();

  private:
    wb::EventToken languageChanged_ = 0;
    bool started_ = false;
    std::int64_t readTicks_ = 0;                   // the date of the record last read
    std::uintmax_t readSize_ = 0;                  // its file's size
    std::filesystem::file_time_type readStamp_{};  // and modification time
};

/// Greys out the load button on the same object while its slot has no file.
class ShouldDisableLoadSaveGame : public wb::Component {
  public:
    int _saveSlot = 1;  ///< slot number (designer)
    /// The button is interactable exactly when the slot's file exists.
    void start() override;
};
