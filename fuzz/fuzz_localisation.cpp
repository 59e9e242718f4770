// The localisation controller reading a language's table from arbitrary bytes, the way the game does:
// the bytes are written as the English table of a scratch assets folder and loaded through the
// controller. An accepted table is exactly the JSON object of strings the bytes hold and answers every
// key; a refused one leaves the current table and language as they were (the reading direction is
// the requested language's either way).
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "fuzz/FuzzFolder.h"
#include "game/ui/LocalisationController.h"

using Orvane::Language;
using Orvane::LocalisationController;

namespace {

LocalisationController& controller() {
    static LocalisationController* c = [] {
        wb::Log::setEcho(false);
        wb::Prefs::useMemory();
        const std::string root = wb::fuzz::scratchFolder("l10n");
        std::filesystem::create_directories(root + "/Localisation");
        wb::fuzz::writeFile(root + "/Localisation/English.json", "{}", 2);
        wb::Resources::setRoot(root);
        static LocalisationController* made = nullptr;
        wb::SceneManager::registerScene("fuzz", [](wb::Scene& s) {
            made = &s.createObject("Localisation").addComponent<LocalisationController>();
        });
        if (!wb::SceneManager::loadSceneNow("fuzz") || !made) std::abort();
        return made;
    }();
    return *c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LocalisationController& c = controller();
    wb::fuzz::writeFile(wb::Resources::root() + "/Localisation/English.json", data, size);
    c.localisedTexts = {{"SENTINEL", "kept"}};
    c.currentLanguage = Language::Hebrew;
    c.RightToLeftLanguage = true;

    if (!c.SetLocalisation(Language::English)) {
        // The reading direction follows the language asked for, even when its table is refused.
        if (c.localisedTexts.size() != 1 || c.localisedTexts.at("SENTINEL") != "kept" ||
            c.currentLanguage != Language::Hebrew || c.RightToLeftLanguage)
            std::abort();
        return 0;
    }
    if (c.currentLanguage != Language::English || c.RightToLeftLanguage) std::abort();
    const nlohmann::json doc = nlohmann::json::parse(data, data + size);
    if (!doc.is_object() || doc.size() != c.localisedTexts.size()) std::abort();
    for (const auto& [key, value] : doc.items()) {
        const auto text = c.GetText(key);
        if (!text || *text != value.get<std::string>()) std::abort();
    }
    return 0;
}
