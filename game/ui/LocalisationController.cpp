/*
 * Loads one language table at a time and replaces the current one only after the new text has been
 * fully checked. At awake the stored name picks the language, later the language buttons do, and
 * both go through SetLocalisation. A successful load updates the table, the language and the text
 * shaping tag before it raises the change event, so handlers read consistent state. On quit the
 * language in use is written back for the next run.
 */
#include "game/ui/LocalisationController.h"

#include <fmt/format.h>

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIButtonLocalisation.h"

namespace Orvane {

void LocalisationController::awake() {
    if (!wb::Prefs::hasKey(kUserLocaleKey)) {
        SetLocalisation(DEFAULT_LANGUAGE);
        return;
    }
    bool loaded = false;
    try {
        const std::string stored = wb::Prefs::getString(kUserLocaleKey);
        // The stored name must match exactly and its table must also load. A stored "Elvish"
        // matches nothing, so loaded stays false, the warning is logged and the default is loaded
        // at the end.
        for (Language language : kLanguages)
            if (languageName(language) == stored && SetLocalisation(language)) loaded = true;
        if (!loaded)
            wb::Log::warning(fmt::format("Stored language '{}' cannot be loaded; using {}", stored,
                                         languageName(DEFAULT_LANGUAGE)));
    } catch (const std::exception& e) {
        // An exception leaves loaded false unless a table was already in place, so the default
        // below still gets its turn.
        wb::Log::error(e.what());
    }
    // A stored name from another build, or a table that went missing, would otherwise leave every
    // text with its designer wording and every run-time key unanswered.
    if (!loaded) SetLocalisation(DEFAULT_LANGUAGE);
}

void LocalisationController::onEnable() {
    languageSelected_ = UIButtonLocalisation::onLanguageSelectedE.add(
        [this](Language language) { SetLocalisation(language); });
}

void LocalisationController::onDisable() {
    // The handler captures this and the event is static, so a handler left registered could run on
    // a destroyed controller.
    UIButtonLocalisation::onLanguageSelectedE.remove(languageSelected_);
    languageSelected_ = 0;
}

void LocalisationController::onApplicationQuit() {
    // This saves the language whose load last succeeded, so a switch that failed is not
    // remembered.
    wb::Prefs::setString(kUserLocaleKey, std::string(languageName(currentLanguage)));
}

bool LocalisationController::SetLocalisation(Language selectedLanguage) {
    // Set before the load, so it says which way the requested language reads even when its table is
    // missing or damaged.
    RightToLeftLanguage = isRightToLeft(selectedLanguage);
    const std::string_view languageNameText = languageName(selectedLanguage);
    if (languageNameText.empty()) {
        wb::Log::error(fmt::format("No such language: {}", static_cast<int>(selectedLanguage)));
        return false;
    }
    std::string text;
    if (!wb::Resources::loadText(std::string(kResourceFolder) + std::string(languageNameText), text)) {
        wb::Log::error("Text resource does not exist");
        return false;
    }
    // A damaged table must not half-replace the current one: parse it completely first.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    std::unordered_map<std::string, std::string> table;
    bool valid = doc.is_object();
    if (valid) {
        for (const auto& [key, value] : doc.items()) {
            if (!value.is_string()) {
                valid = false;
                break;
            }
            table.emplace(key, value.get<std::string>());
        }
    }
    if (!valid) {
        wb::Log::error(
            fmt::format("Localisation table {} is not a JSON object of strings", languageNameText));
        return false;
    }
    // From here nothing is rejected any more; the checks above return before the table or
    // currentLanguage is touched.
    localisedTexts = std::move(table);
    currentLanguage = selectedLanguage;
    loaded_ = true;
    wb::UiText::setLanguage(std::string(languageTag(selectedLanguage)));
    OnLanguageChanged();
    return true;
}

// Unlike game::ui::Localised, which quietly uses its fallback, a missing key is logged here and
// the caller must handle the empty optional.
std::optional<std::string> LocalisationController::GetText(const std::string& identifier) const {
    if (auto it = localisedTexts.find(identifier); it != localisedTexts.end()) return it->second;
    wb::Log::error(name() + identifier);
    wb::Log::error("Invalid Key: " + identifier);
    return std::nullopt;
}

void LocalisationController::OnLanguageChanged() {
    onLanguageChangedE.invoke();
}

}  // namespace Orvane
