/*
 * Runs the window that saves the custom planet into numbered slots or loads it from them, and the
 * labels that show what each slot holds. One mode flag decides which: SetSaveState and
 * SetLoadState set it and refresh the labels, and SaveOrLoadGame acts on it for the given slot.
 * The labels ask the window for the mode and read the slots through CustomPlanetSaves, while the
 * record comes from and goes to the PlanetCreator. A separate small component enables or disables
 * a load button.
 */
#include "game/creator/SaveLoadCustomPlanet.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/creator/PlanetCreator.h"
#include "game/planet/PlanetController.h"
#include "game/ui/HudText.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/TweenBase.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UiStyle.h"

namespace {

const char* stateName(CustomPlanetSaves::SlotState s) {
    switch (s) {
        case CustomPlanetSaves::SlotState::Saved:
            return "saved";
        case CustomPlanetSaves::SlotState::Damaged:
            return "damaged";
        default:
            return "empty";
    }
}

}  // namespace

// ---- The window ----

void SaveLoadCustomPlanet::awake() {
    Control = wb::Ref<SaveLoadCustomPlanet>(this);
}

void SaveLoadCustomPlanet::onDestroy() {
    // Cleared only while it still names this window, so a newer one that registered itself in
    // awake is not wiped out.
    if (Control.get() == this) Control = {};
}

void SaveLoadCustomPlanet::start() {
    if (!_planetCreator)
        if (PlanetCreator* c = PlanetCreator::Control.get()) _planetCreator = wb::Ref<PlanetCreator>(c);
    findLabels();
}

void SaveLoadCustomPlanet::findLabels() {
    // The search runs only while the list is empty; a list filled beforehand is kept as it is.
    if (!_setSaveDateToTexts.empty()) return;
    for (SetSaveDateToText* t : scene().findObjectsOfType<SetSaveDateToText>(true))
        _setSaveDateToTexts.emplace_back(t);
}

SetSaveDateToText* SaveLoadCustomPlanet::labelFor(int slot) const {
    for (const auto& ref : _setSaveDateToTexts)
        if (SetSaveDateToText* t = ref.get(); t && t->_saveSlot == slot) return t;
    return nullptr;
}

void SaveLoadCustomPlanet::SetSaveState() {
    // Must be set before the refresh, since the labels ask for the mode while they redraw.
    _saveStateEnabled = true;
    if (wb::Text* t = title.get())
        if (auto* l = t->gameObject().getComponent<Orvane::UILocalisedText>()) {
            // The key changes together with the text, so the component does not keep the other
            // mode's key. A title without the component is left alone.
            l->jsonKey = "SAVE_PLANET";
            t->text = game::ui::Localised("SAVE_PLANET", "Save Planet");
        }
    RefreshShowDate();
}

void SaveLoadCustomPlanet::SetLoadState() {
    _saveStateEnabled = false;
    if (wb::Text* t = title.get())
        if (auto* l = t->gameObject().getComponent<Orvane::UILocalisedText>()) {
            l->jsonKey = "LOAD_PLANET";
            t->text = game::ui::Localised("LOAD_PLANET", "Load Planet");
        }
    RefreshShowDate();
}

void SaveLoadCustomPlanet::RefreshShowDate() {
    findLabels();
    for (const auto& ref : _setSaveDateToTexts)
        if (SetSaveDateToText* t = ref.get()) t->ShowDate();
}

void SaveLoadCustomPlanet::SaveOrLoadGame(int slot) {
    PlanetCreator* creator = _planetCreator.get();
    if (!creator) creator = PlanetCreator::Control.get();
    // Only the custom planet is the creator's to save or replace.
    const PlanetRef& current = PlanetController::_currentPlanetStatic;
    if (!current || current->planetType != PlanetObject::PlanetType::Custom) return;
    // Saving leaves the window open so the label can show the outcome; loading closes it whether
    // or not a record was applied.
    if (_saveStateEnabled) {
        if (!creator) return;
        const wb::Status saved = CustomPlanetSaves::SaveCustomPlanet(creator->GetSaveData(), slot);
        // The player sees at once that the slot now holds the planet, or that it does not.
        if (SetSaveDateToText* label = labelFor(slot)) {
            // ShowDate has to run first: it clears saveFailed and rewrites the text, so the
            // reverse order would lose the failure message.
            label->ShowDate();
            if (!saved) label->ShowSaveFailed();
        }
        return;
    }
    PlanetCreatorSaveData record;
    // The warning is reached only when the slot was read, a creator exists and LoadSaveData
    // refused the record.
    if (CustomPlanetSaves::LoadCustomPlanet(record, slot) && creator && !creator->LoadSaveData(record))
        wb::Log::warning(
            fmt::format("custom planet slot {} does not fit this planet's shell ({} vertices saved)", slot,
                        record.vertColours.size()));
    CloseWindows();
}

void SaveLoadCustomPlanet::CloseWindows() {
    for (const auto& ref : tweens)
        if (TweenBase* t = ref.get(); t && t->CheckOpen()) t->TriggerTransition(true);
}

bool SaveLoadCustomPlanet::Open() const {
    for (const auto& ref : tweens)
        if (TweenBase* t = ref.get(); t && t->CheckOpen()) return true;
    return false;
}

nlohmann::json SaveLoadCustomPlanet::Report() const {
    nlohmann::json slots = nlohmann::json::array();
    std::vector<const SetSaveDateToText*> labels;
    for (const auto& ref : _setSaveDateToTexts)
        if (const SetSaveDateToText* t = ref.get()) labels.push_back(t);
    // Sorted by slot number so the report does not depend on the order in which the labels were
    // found.
    std::sort(labels.begin(), labels.end(), [](const SetSaveDateToText* a, const SetSaveDateToText* b) {
        return a->_saveSlot < b->_saveSlot;
    });
    for (const SetSaveDateToText* t : labels) {
        const wb::Text* date = t->_dateField.get();
        const wb::Button* button = t->_button.get();
        slots.push_back({{"slot", t->_saveSlot},
                         {"state", stateName(t->state)},
                         {"label", date ? date->text : std::string()},
                         {"enabled", button && button->interactable}});
    }
    return {{"open", Open()}, {"mode", _saveStateEnabled ? "save" : "load"}, {"slots", slots}};
}

// ---- Slot labels ----

void SetSaveDateToText::start() {
    started_ = true;
    ShowDate();
    if (!controller)
        if (auto* c = scene().findObjectOfType<Orvane::LocalisationController>(true))
            controller = wb::Ref<Orvane::LocalisationController>(c);
}

void SetSaveDateToText::onEnable() {
    // The window refreshes its labels whenever it opens; a language chosen while it shows rewrites them.
    languageChanged_ = Orvane::LocalisationController::onLanguageChangedE.add([this] {
        // A language change before start is ignored, because start draws the label itself.
        if (started_) ShowDate();
    });
}

void SetSaveDateToText::onDisable() {
    // The handler captures this, so it must not stay registered once the label is disabled or
    // destroyed.
    Orvane::LocalisationController::onLanguageChangedE.remove(languageChanged_);
    languageChanged_ = 0;
}

void SetSaveDateToText::ShowDate() {
    saveFailed = false;
    wb::Button* button = _button.get();
    // Undoes the greying from an earlier call, so a slot that was empty in load mode becomes
    // usable again.
    if (button) button->interactable = true;
    SaveLoadCustomPlanet* window = saveLoadCustomPlanet.get();
    const bool saveMode = window && window->SaveStateEnabled();
    if (wb::GameObject* g = _saveText.get()) g->setActive(saveMode);
    if (wb::GameObject* g = _loadText.get()) g->setActive(!saveMode);
    // A slot read whole once is not read again while its file stays as it was (same size, same
    // modification time): switching the window's mode then costs nothing.
    const std::string path = CustomPlanetSaves::GetCustomPlanetSavePath(_saveSlot);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The time is asked for only when the size was read, and it reports into the same ec, so the
    // test below covers a failure of either.
    const auto stamp = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
    // Only a Saved slot can skip the read; an empty or damaged one is read afresh on each call, so
    // a file put there later is noticed.
    const bool unchanged =
        !ec && state == CustomPlanetSaves::SlotState::Saved && readSize_ == size && readStamp_ == stamp;
    if (!unchanged) {
        PlanetCreatorSaveData record;
        state = CustomPlanetSaves::ReadSlot(record, _saveSlot);
        readTicks_ = record.saveDateTicks;
        readSize_ = ec ? 0 : size;
        readStamp_ = stamp;
    }
    wb::Text* label = _dateField.get();
    if (label) label->color = game::ui::kTextColour;
    if (wb::Text* name = _slotName.get())
        name->text = fmt::format("{} {}", game::ui::Localised("SAVE_SLOT", "Slot"), _saveSlot);
    if (state != CustomPlanetSaves::SlotState::Saved) {
        const bool damaged = state == CustomPlanetSaves::SlotState::Damaged;
        if (label) {
            label->text = damaged ? game::ui::Localised("SLOT_DAMAGED", "Damaged")
                                  : game::ui::Localised("EMPTY", label->text);
            label->color = damaged ? game::ui::kKilledColour : game::ui::kTextColour;
        }
        // In save mode an empty or damaged slot keeps its button, because it can still be saved
        // into.
        if (!saveMode) {
            // Nothing to load: the button greys out and offers no action.
            if (button) button->interactable = false;
            if (wb::GameObject* g = _loadText.get()) g->setActive(false);
            if (label && !damaged) label->color = wb::Color(1, 1, 1, 0.45f);
        }
        return;
    }
    // Ticks outside the calendar range give no day and show as "?", while the button stays
    // enabled. A date of 0 ticks is inside the range and shows as 0001-01-01 in the default
    // pattern.
    const auto day = SaveDate::DayOf(readTicks_);
    if (label)
        label->text = day ? SaveDate::Format(*day, game::ui::Localised("SAVE_DATE_FORMAT", "yyyy-MM-dd"))
                          : std::string("?");
}

// Leaves state as it was; the message stays until the next ShowDate clears the flag and rewrites
// the label.
void SetSaveDateToText::ShowSaveFailed() {
    saveFailed = true;
    if (wb::Text* label = _dateField.get()) {
        label->text = game::ui::Localised("SLOT_NOT_SAVED", "Not saved");
        label->color = game::ui::kKilledColour;
    }
}

// ---- Load buttons ----

void ShouldDisableLoadSaveGame::start() {
    // Decided once, when the component starts; a save made afterwards does not change the button
    // from here.
    if (auto* b = gameObject().getComponent<wb::Button>())
        b->interactable = CustomPlanetSaves::DoesSaveCustomPlanetExists(_saveSlot);
}
