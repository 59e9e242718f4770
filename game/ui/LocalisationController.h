// Interface texts by key: one JSON table per language under "Localisation/", the chosen language kept
// in the settings store across runs, and an event that tells every localised text to refresh.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/Language.h"

namespace Orvane {

/// Loads a language's table, answers look-ups and announces language changes. One per scene.
class LocalisationController : public wb::Component {
  public:
    /// Handler type of onLanguageChangedE.
    using LanguageChangedEventHandler = wb::Event<>::Handler;

    /// Settings key holding the chosen language's name.
    static constexpr const char* kUserLocaleKey = "USER_LOCALE";
    /// Resource folder of the tables; a table's path is this followed by the language name.
    static constexpr const char* kResourceFolder = "Localisation/";

    /// Raised after a table has been loaded.
    static inline wb::Event<> onLanguageChangedE;

    /// The current table: key to text.
    std::unordered_map<std::string, std::string> localisedTexts;
    /// The language loaded when nothing usable is stored.
    Language DEFAULT_LANGUAGE = Language::English;
    /// The language whose table is loaded.
    Language currentLanguage = Language::English;
    /// The language last asked for runs right to left (Arabic, Hebrew); set even when its load fails.
    bool RightToLeftLanguage = false;

    /// Loads the stored language, or the default one when none is stored or it cannot be loaded.
    void awake() override;
    /// Follows the language buttons.
    void onEnable() override;
    /// Stops following the language buttons.
    void onDisable() override;
    /// Stores the current language's name under "USER_LOCALE" (the platform saves the store on quit).
    void onApplicationQuit() override;

    /// Loads a language's table and announces it; on failure logs why, keeps the old table and
    /// language, and returns false.
    bool SetLocalisation(Language selectedLanguage);
    /// The text for a key; none (with two error lines) when the table lacks it.
    std::optional<std::string> GetText(const std::string& identifier) const;
    /// Raises onLanguageChangedE.
    virtual void OnLanguageChanged();
    /// True once a table has been loaded.
    bool IsLoaded() const { return loaded_; }

  private:
    wb::EventToken languageSelected_ = 0;
    bool loaded_ = false;
};

}  // namespace Orvane
